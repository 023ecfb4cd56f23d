// Generated pictures of the inventory and equipment window for the demo
// folder and the window tests: the loose pictures under UI/item (the two
// page backgrounds with the preview well and the bag grid, the page tabs,
// the row and display-mode buttons, the locked slot, the ring and title
// slots) and the archive's empty-slot silhouettes, look base and balance
// frame (the slot frame is char_attrib_art's).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wear_art {

// The entries of the user-interface archive (bmp.pgk), by entry name (UTF-8).
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();
// <root>/UI/item/*.bmp. False when one cannot be written.
bool WriteLoosePictures(const std::string& root);

// Colours the window tests look for.
uint16_t GridLineColour();
uint16_t SilhouetteColour();

}  // namespace wear_art
