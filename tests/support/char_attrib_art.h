// The demo folder's pictures of the character stats window, the other
// player's equipment window and the energy indicator: both windows'
// backgrounds (loose files), the title and rankings buttons, the title
// list's pictures and the equipment slot frame (user-interface archive),
// and the energy library (ect/energy.zim: one orb a frame, shaded by grade,
// with a highlight that turns from frame to frame).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/kw_image.h"

namespace char_attrib_art {

// The 167 frames of ect/energy.zim, 44 x 44 each.
std::vector<TKwImage> EnergyFrames();
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();
bool WriteLoosePictures(const std::string& root);

}  // namespace char_attrib_art
