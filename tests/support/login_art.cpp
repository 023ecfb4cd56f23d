/*
 * Paints the login window's background once, then cuts each button's pictures with that background
 * as input, so the background must be finished first. The rectangles and colours handed out to
 * callers are the same ones the painting uses, which keeps checks against the art in step with it.
 * Writing stops at the first failure and leaves earlier files in place.
 */
#include "tests/support/login_art.h"

#include <filesystem>

#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace login_art {

namespace {

using demo_art::Rgb;

constexpr Rgb kFrame{196, 160, 88};

// The login window's layout: its edits at (395, 321) and (395, 360), 139x16;
// its buttons at x 306, 392 and 475, y 391, 65x23.
constexpr TKwRect kIdField{393, 319, 536, 339};
// Each field reaches two pixels beyond its edit on every side: 395 - 2 = 393 and 395 + 139 + 2 =
// 536 across, 360 - 2 = 358 and 360 + 16 + 2 = 378 down.
constexpr TKwRect kPasswordField{393, 358, 536, 378};

struct Button {
  const char* name;
  const char* caption;
  int x;
  Rgb hue;
};
constexpr Button kButtons[] = {{"login", "로그인", 306, {40, 150, 70}},
                               {"newname", "회원가입", 392, {48, 96, 184}},
                               {"exit", "종료", 475, {176, 44, 40}}};
constexpr int kButtonY = 391, kButtonW = 65, kButtonH = 23;
// File suffixes of the four pictures: normal, under the mouse, pressed,
// disabled (the window's own names for them).
constexpr const char* kSuffixes[4] = {"white", "red", "gray", "black"};

bool Save(const std::string& path, const TKwImage& img) {
  return fixtures::WriteBytes(path, fixtures::WriteBmpOf(img, 24));
}

}  // namespace

uint16_t FrameColor() { return demo_art::Pack(kFrame); }
uint16_t FieldColor() { return KwRGB(2, 2, 5); }
TKwRect PanelRect() { return {280, 250, 660, 430}; }
TKwRect BannerRect() { return {310, 172, 630, 230}; }
TKwRect IdCaptionRect() { return {300, 319, 390, 339}; }
TKwRect PasswordCaptionRect() { return {300, 358, 390, 378}; }

bool WriteLoginArt(const std::string& root) {
  const std::string dir = root + "/UI/login";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  TKwImage back(800, 600, 0, 0);
  demo_art::Landscape(back, 7);
  demo_art::Banner(back, BannerRect(), "Orvane", Rgb{236, 196, 100});
  // The strip, fields and captions all lie inside the panel's rectangle, so the panel has to be
  // painted before them.
  demo_art::Panel(back, PanelRect(), kFrame);
  // A darker strip for the info line, a rule under it.
  const TKwRect info{298, 279, 634, 299};
  demo_art::Bevel(back, info, Rgb{10, 10, 20}, Rgb{70, 64, 90});
  demo_art::Field(back, kIdField, FieldColor());
  demo_art::Field(back, kPasswordField, FieldColor());
  demo_art::TextStyle caption;
  caption.color = Rgb{230, 214, 170};
  for (const auto& [rect, text] : {std::pair{IdCaptionRect(), "아이디"}, std::pair{PasswordCaptionRect(), "비밀번호"}}) {
    const int w = demo_art::TextWidth(text, caption), h = demo_art::TextHeight(caption);
    // Right-aligned, so both captions end at x 390, three pixels short of the fields, whatever
    // their width. A text 12 high in the 20-pixel row starts 4 pixels down.
    demo_art::DrawText(back, rect.Right - w, rect.Top + (rect.Bottom - rect.Top - h) / 2, text, caption);
  }
  if (!Save(dir + "/loginmain.bmp", back)) return false;
  for (const Button& b : kButtons) {
    const auto pictures = demo_art::ButtonPictures(kButtonW, kButtonH, b.hue, b.caption, back, b.x, kButtonY);
    // Picture i takes suffix i, so the order of kSuffixes must match that of ButtonPictures; the
    // first file is loginwhite.bmp.
    for (int i = 0; i < 4; ++i)
      if (!Save(dir + "/" + b.name + kSuffixes[i] + ".bmp", pictures[static_cast<size_t>(i)])) return false;
  }
  return true;
}

}  // namespace login_art
