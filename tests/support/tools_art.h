// Generated pictures of the automation tools window for the demo folder and
// the window tests: the title strip, the six tabs in three states, the load
// and save buttons, the tick and blank boxes, the spin, add and minus
// buttons, the list's scroll pieces, the close button, and the six page
// backgrounds with the page texts beside the controls.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools_art {

// The colour inside a ticked box's mark, and the disabled tab's face.
uint16_t TickColor();
uint16_t SelectedTabColor();

// The entries of the user-interface archive (bmp.pgk), by entry name.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();
// The loose pictures under <root>/UI/macro/. False when one cannot be written.
bool WriteLoosePictures(const std::string& root);

}  // namespace tools_art
