// Generated pictures of the pouch window and the item workshop window for
// the demo folder and the window tests: the pouch background with its 80
// slot frames (loose, under UI/NEWUI), its empty-slot picture and close
// button states, the workshop background with its panel frames, the
// progress-bar pair and the execute buttons (archive entries).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace workshop_art {

// The colours the window tests look for.
uint16_t PouchPanelColor();
uint16_t SlotFrameColor();
uint16_t EmptySlotColor();
uint16_t WorkshopPanelColor();
uint16_t ProgressColor();

// The entries of the user-interface archive (bmp.pgk), by entry name.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();
// <root>/UI/NEWUI/store.bmp. False when it cannot be written.
bool WriteLoosePictures(const std::string& root);

}  // namespace workshop_art
