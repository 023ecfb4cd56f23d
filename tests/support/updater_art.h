// Generated pictures of the patcher window for the demo folder and the
// window tests: the 294x206 background, a dark vertical gradient inside a
// two-pixel frame, and the 274x54 banner, a blue gradient with the service's
// name drawn in with the project's text raster.
#pragma once
#include <cstdint>
#include <string>

namespace updater_art {

// Colours (15-bit) of the background's top and bottom rows inside the frame,
// of the frame, of the banner's left column and of the banner's text.
uint16_t BackgroundTop();
uint16_t BackgroundBottom();
uint16_t FrameColor();
uint16_t BannerLeft();
uint16_t BannerText();

// The name drawn into the banner.
constexpr const char* kServiceName = "Orvane";

// Writes UI/updater/UpdaterBackground.bmp and UpdaterBanner.bmp under
// <root>. False when a file cannot be written.
bool WriteUpdaterArt(const std::string& root);

}  // namespace updater_art
