// Generated pictures of the shared dialogs for the demo folder and the
// window tests: each dialog's background (a dark panel with a light frame
// and a title band), the common OK and Cancel buttons in their four states
// (normal, pressed, under the mouse, disabled: green and red hues with a
// light mark), the text box's button and scroll pieces.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dialog_art {

// The panel colour inside every dialog background, and the normal colours
// of the OK and Cancel buttons.
uint16_t PanelColor();
uint16_t OkColor();
uint16_t CancelColor();

// The entries of the user-interface archive (bmp.pgk), by entry name.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();
// The loose pictures under <root>/UI/NEWUI/. False when one cannot be written.
bool WriteLoosePictures(const std::string& root);

}  // namespace dialog_art
