// The prestige gourd's five stage pictures (".\UI\prestige_gourd\gourd_0.bmp"
// .. "gourd_4.bmp"): a shaded gourd, empty to full, on black (the key
// colour), 67 x 164 with room at the foot for the value strip. Plain library
// code: no test framework in here.
#pragma once
#include <string>

#include "engine/kw_image.h"

namespace gourd_art {

TKwImage GourdPicture(int stage);
// Writes the five under `root`; false when a file cannot be written.
bool WriteGourdPictures(const std::string& root);

}  // namespace gourd_art
