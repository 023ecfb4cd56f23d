/*
 * Paints the chat windows' pictures and encodes them as BMP bytes. ArchivePictures returns the
 * chooser's buttons and the history panel under their entry names, while WriteLoosePictures puts
 * the help background on disk, with its two buttons already drawn in since they have no picture
 * files here.
 */
#include "tests/support/chat_art.h"

#include <filesystem>

#include "character/frm_chat.h"
#include "engine/kw_image.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace chat_art {

namespace {

using demo_art::Rgb;

constexpr Rgb kFrame{150, 120, 70};

TKwImage HistoryPanel() {
  TKwImage back(618, 480, 0, 0);
  demo_art::DarkFramedBackground(back, kFrame);
  demo_art::Field(back, {14, 18, 613, 467}, KwRGB(1, 1, 2));
  return back;
}

TKwImage HelpBackground() {
  TKwImage back(372, 337, 0, 0);
  demo_art::DarkFramedBackground(back, kFrame);
  demo_art::Bevel(back, {14, 40, 358, 70}, Rgb{70, 60, 40}, Rgb{10, 8, 6});
  demo_art::Field(back, {16, 75, 356, 269}, KwRGB(1, 1, 2));
  // A copy without buttons serves as the backdrop for both. The offsets given to the painter must
  // equal those given to DrawImage below, so that each picture fits its place.
  const TKwImage plain = back;
  const auto cancel = demo_art::ButtonPictures(42, 24, Rgb{176, 44, 40}, "취소", plain, 16, 303);
  const auto ok = demo_art::ButtonPictures(42, 24, Rgb{40, 150, 70}, "확인", plain, 313, 303);
  back.DrawImage(&cancel[demo_art::kNormal], 16, 303, false);
  back.DrawImage(&ok[demo_art::kNormal], 313, 303, false);
  return back;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  // Captions, hues and PictureName share the index b, so their orders must agree. If kButtons grew
  // without a new caption here, the code would still compile and the extra entry would be a null
  // pointer.
  const char* captions[TFrmChat::kButtons] = {"일반", "쪽지", "단체", "문파", "지도", "외침"};
  const Rgb hues[TFrmChat::kButtons] = {{90, 90, 100}, {150, 80, 150}, {40, 150, 70},
                                        {150, 110, 40}, {60, 100, 150}, {176, 60, 40}};
  TKwImage plain(52, 19, 0, 0);
  plain.Clear(KwRGB(2, 2, 3));
  // The kit's order is up, down, hover, disabled; the painter's is normal,
  // mouse, pressed, disabled.
  const int painted[4] = {demo_art::kNormal, demo_art::kPressed, demo_art::kMouse, demo_art::kDisabled};
  for (int b = 0; b < TFrmChat::kButtons; ++b) {
    const auto pictures = demo_art::ButtonPictures(52, 19, hues[b], captions[b], plain, 0, 0);
    for (int state = 0; state < 4; ++state)
      files.emplace_back(TFrmChat::PictureName(b, state), fixtures::WriteBmpOf(pictures[size_t(painted[state])], 24));
  }
  files.emplace_back("History.bmp", fixtures::WriteBmpOf(HistoryPanel(), 24));
  return files;
}

bool WriteLoosePictures(const std::string& root) {
  // An error in ec is not read; a missing folder makes the write below fail.
  std::error_code ec;
  std::filesystem::create_directories(root + "/UI/help", ec);
  return fixtures::WriteBytes(root + "/UI/help/help_notice_bg.bmp", fixtures::WriteBmpOf(HelpBackground(), 24));
}

}  // namespace chat_art
