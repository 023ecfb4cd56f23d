// Generated pictures of the chat windows for the demo folder and the window
// tests: the channel chooser's six buttons in their four states, the chat
// history's framed panel and the command help's background with its tab
// strip and its two buttons.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chat_art {

// The entries of the user-interface archive (bmp.pgk), by entry name (UTF-8).
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();
// <root>/UI/help/help_notice_bg.bmp. False when it cannot be written.
bool WriteLoosePictures(const std::string& root);

}  // namespace chat_art
