// Generated pictures of the account window for the demo folder and the
// window tests: the three page backgrounds (a framed dark surface with the
// page's title and a caption and sunken field at each edit's place) and the
// button pictures of the three pages, captioned, one hue per role (confirm
// green, close red, page buttons blue).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace account_art {

// The fields' flat inside and the frame line (15-bit).
uint16_t FieldColor();
uint16_t FrameColor();

// The UI archive's entries: the change and find backgrounds and every button
// picture, under their UTF-8 names.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();
// The register page's background, a loose file under <root>/UI/login/, under
// the name the program folder's resolver finds for the window's code-page
// name. False when it cannot be written.
bool WriteLoosePictures(const std::string& root);

}  // namespace account_art
