/*
 * Paints the bottom bar's buttons from two tables, one for the archive entries and one for the
 * loose files. Each row gives a caption and a hue, from which one set of state pictures is painted
 * and then saved under the row's file names. The names stand in a fixed state order, so the arrays
 * that map a position to a painted state must keep that same order.
 */
#include "tests/support/bottom_bar_art.h"

#include <filesystem>

#include "engine/kw_image.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace bottom_bar_art {

namespace {

using demo_art::Rgb;

std::vector<uint8_t> Bmp(const TKwImage& img) { return fixtures::WriteBmpOf(img, 24); }

// The buttons are painted on a flat dark backdrop of their own size, since the bar itself is not
// at hand here, unlike the account buttons, which are cut to their page.
std::array<TKwImage, 4> Button(int w, int h, Rgb hue, const char* caption) {
  TKwImage plain(w, h, 0, 0);
  plain.Clear(demo_art::Pack({8, 8, 10}));
  return demo_art::ButtonPictures(w, h, hue, caption, plain, 0, 0);
}

// The archive's four states, in the order up, down, hover, disabled.
constexpr const char* kStates[4] = {"弹起", "按下", "鼠标", "禁止"};
// Runs parallel to kStates: entry s says which painted picture is saved under state word s.
// Reorder one and the other must follow.
constexpr int kPainted[4] = {demo_art::kNormal, demo_art::kPressed, demo_art::kMouse, demo_art::kDisabled};

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  struct Word {
    const char* word;
    const char* caption;
    Rgb hue;
  } words[] = {{"商城", "상", {170, 120, 40}}, {"任务", "임", {90, 140, 60}},   {"门派管理", "문", {140, 60, 60}},
               {"玩家互动", "단", {60, 110, 160}}, {"角色属性", "속", {120, 90, 150}}, {"物品栏", "배", {150, 110, 60}},
               {"武功", "무", {160, 70, 40}},     {"退出", "종", {110, 40, 40}},    {"游戏设置", "설", {80, 80, 90}}};
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  for (const Word& w : words) {
    const auto pics = Button(24, 24, w.hue, w.caption);
    for (int s = 0; s < 4; ++s)
      out.emplace_back(std::string("操作界面_") + w.word + "_" + kStates[s] + ".bmp", Bmp(pics[size_t(kPainted[s])]));
  }
  return out;
}

bool WriteLoosePictures(const std::string& root) {
  struct Set {
    const char* folder;
    std::vector<std::string> names;  // up, down, hover[, disabled]
    int w, h;
    const char* caption;
    Rgb hue;
  } sets[] = {
      {"UI/macro", {"버튼기본.bmp", "클릭.bmp", "버튼마우스.bmp"}, 23, 25, "자", {60, 130, 130}},
      {"UI/macro", {"도감_up.bmp", "도감_down.bmp", "도감_hover.bmp"}, 25, 22, "도", {130, 100, 60}},
      {"UI/help", {"help_up.bmp", "help_down.bmp", "help_hover.bmp"}, 23, 25, "?", {70, 120, 70}},
      {"UI/minigame_button", {"minigame_up.bmp", "minigame_down.bmp", "minigame_hover.bmp"}, 44, 29, "게임",
       {150, 80, 130}},
      {"UI/NEWUI/auction_btn",
       {"auction_bottom_up.bmp", "auction_bottom_down.bmp", "auction_bottom_hover.bmp",
        "auction_bottom_disabled.bmp"},
       25, 26, "거", {150, 130, 50}},
      {"UI/magic", {"아이템.bmp"}, 22, 22, "배", {150, 110, 60}},
      {"UI/magic", {"기본.bmp"}, 22, 22, "무", {160, 70, 40}},
      {"UI/magic", {"초식.bmp", "초식.bmp", "초식up.bmp"}, 22, 22, "장", {90, 90, 160}},
  };
  // Position i in a set's names takes state order[i], so a set may hold up to four names. One with
  // a single name gets just the normal picture, and one with three has no disabled picture.
  const int order[4] = {demo_art::kNormal, demo_art::kPressed, demo_art::kMouse, demo_art::kDisabled};
  for (const Set& s : sets) {
    std::error_code ec;
    // The error code keeps this call from throwing and is not looked at; only a failed write makes
    // the function return false.
    std::filesystem::create_directories(root + "/" + s.folder, ec);
    const auto pics = Button(s.w, s.h, s.hue, s.caption);
    for (size_t i = 0; i < s.names.size(); ++i)
      if (!fixtures::WriteBytes(root + "/" + s.folder + "/" + s.names[i], Bmp(pics[size_t(order[i])]))) return false;
  }
  return true;
}

}  // namespace bottom_bar_art
