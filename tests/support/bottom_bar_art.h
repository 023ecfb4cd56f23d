// The demo folder's pictures of the bottom bar's buttons: the archive words
// in their four states (user-interface archive) and the loose files under
// UI/macro, UI/help, UI/minigame_button, UI/magic and UI/NEWUI/auction_btn.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bottom_bar_art {

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();
bool WriteLoosePictures(const std::string& root);

}  // namespace bottom_bar_art
