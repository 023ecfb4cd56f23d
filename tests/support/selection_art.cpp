/*
 * Draws the pictures of the character selection window in code and encodes them as BMP or JPEG
 * bytes. Loose pictures are written below a root folder, while the archive's are returned as name
 * and byte pairs for the caller to pack. The background and the rectangle functions share the same
 * coordinates, so a test can look for a slot where it was painted. Buttons are drawn against that
 * same background at their own positions.
 */
#include "tests/support/selection_art.h"

#include <filesystem>

#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace selection_art {
namespace {

using demo_art::Rgb;

constexpr Rgb kFrame{196, 160, 88};
// Left edges of the five slots; SlotRect adds the common width of 131.
constexpr int kSlotX[5] = {40, 187, 334, 480, 627};

bool SaveBmp(const std::string& path, const TKwImage& img) {
  return fixtures::WriteBytes(path, fixtures::WriteBmpOf(img, 24));
}

// Widens each 5-bit channel to 8 bits by shifting it to the top of its byte, with alpha full. The
// low three bits stay zero, so white 0x7FFF becomes 0xFFF8F8F8, not 0xFFFFFFFF.
std::vector<uint8_t> Jpeg(const TKwImage& img) {
  std::vector<uint32_t> argb(size_t(img.Width) * size_t(img.Height));
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) {
      const uint16_t c = img.GetPixel(x, y);
      const uint32_t r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
      argb[size_t(y) * size_t(img.Width) + size_t(x)] = 0xFF000000u | (r << 19) | (g << 11) | (b << 3);
    }
  return fixtures::WriteJpeg(img.Width, img.Height, argb);
}

// The file names stand in the order down, up, mouse, and the table below relies on it. Position
// and size are in pixels of the 800 x 600 background.
struct Button {
  const char* down;
  const char* up;
  const char* mouse;
  const char* caption;
  int x, y, w, h;
  Rgb hue;
};
// Where the window puts them, with what each does written on it.
const Button kButtons[] = {
    {"choicedown.bmp", "choiceup.bmp", "choicemouse.bmp", "선택", 330, 500, 90, 28, {40, 150, 70}},
    {"deletdown.bmp", "deletup.bmp", "deletmouse.bmp", "삭제", 440, 500, 90, 28, {176, 44, 40}},
    {"credown.bmp", "cretup.bmp", "cremous.bmp", "만들기", 172, 432, 90, 28, {48, 96, 184}},
    {"woman-brown.bmp", "woman-red.bmp", "woman-white.bmp", "남", 172, 380, 40, 40, {60, 110, 190}},
    {"man-black.bmp", "man-blue.bmp", "man-white.bmp", "여", 218, 380, 40, 40, {190, 80, 120}},
};

// The landscape covers the whole picture, so it has to come first; panels, captions and fields go
// on top. The captions and the name field must stay inside CreationPanelRect, as must the last
// three buttons: the create button, for one, spans 172 to 262 across and 432 to 460 down.
TKwImage Background() {
  TKwImage back(800, 600, 0, 0);
  demo_art::Landscape(back, 11);
  for (int slot = 1; slot <= 5; ++slot) demo_art::Panel(back, SlotRect(slot), kFrame);
  demo_art::Panel(back, CreationPanelRect(), kFrame);
  demo_art::TextStyle title;
  title.size = 11;
  title.bold = true;
  title.color = Rgb{236, 204, 120};
  demo_art::DrawText(back, 118, 296, "캐릭터 만들기", title);
  demo_art::TextStyle caption;
  caption.color = Rgb{230, 214, 170};
  demo_art::DrawText(back, 118, 319, "이름", caption);
  demo_art::DrawText(back, 118, 349, "마을", caption);
  demo_art::DrawText(back, 118, 393, "성별", caption);
  demo_art::Field(back, {170, 316, 304, 336}, KwRGB(2, 2, 5));
  demo_art::Bevel(back, {146, 563, 654, 584}, Rgb{10, 10, 20}, Rgb{70, 64, 90});
  return back;
}

}  // namespace

TKwRect SlotRect(int slot) {
  // Slots count from 1, and numbers out of range are clamped: 0 gives slot 1 and 9 gives slot 5.
  // Slot 2 spans x 187 to 318.
  const int x = kSlotX[(slot < 1 ? 1 : slot > 5 ? 5 : slot) - 1];
  return {x, 58, x + 131, 255};
}
TKwRect CreationPanelRect() { return {104, 286, 316, 472}; }
// The frame colour packed to 16 bits, the same hue that Background hands to Panel for each slot.
uint16_t SlotFillColor() { return demo_art::Pack(kFrame); }

bool WriteLoosePictures(const std::string& root) {
  std::error_code ec;
  // Errors are ignored here because a missing folder makes the writes below fail, which returns
  // false.
  std::filesystem::create_directories(root + "/UI/login", ec);
  std::filesystem::create_directories(root + "/UI/selchar", ec);
  const TKwImage back = Background();
  if (!fixtures::WriteBytes(root + "/UI/login/choose.jpg", Jpeg(back))) return false;
  for (const Button& b : kButtons) {
    // The finished background and the button's place on it go in together, so a button moved in
    // the table needs no other change here.
    const auto pictures = demo_art::ButtonPictures(b.w, b.h, b.hue, b.caption, back, b.x, b.y);
    const std::string dir = root + "/UI/selchar/";
    if (!SaveBmp(dir + b.up, pictures[demo_art::kNormal]) || !SaveBmp(dir + b.mouse, pictures[demo_art::kMouse]) ||
        !SaveBmp(dir + b.down, pictures[demo_art::kPressed]))
      return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  // The rename panel over a dark plate, with its two captions.
  TKwImage panel(182, 66, 0, 0);
  panel.Clear(KwRGB(4, 4, 8));
  demo_art::Panel(panel, {0, 0, 182, 66}, kFrame);
  demo_art::TextStyle caption;
  caption.color = Rgb{230, 214, 170};
  demo_art::DrawText(panel, 8, 10, "현재 이름", caption);
  demo_art::DrawText(panel, 8, 41, "새 이름", caption);
  demo_art::Field(panel, {69, 7, 174, 27}, KwRGB(2, 2, 5));
  demo_art::Field(panel, {69, 38, 174, 58}, KwRGB(2, 2, 5));
  files.emplace_back("登陆界面_修改名字.bmp", fixtures::WriteBmpOf(panel, 24));
  // Backdrop for the archive's buttons, which have no place on the big background. At 90 x 28 it
  // covers the largest of them, 90 x 24, from its top left corner.
  TKwImage plain(90, 28, 0, 0);
  demo_art::Gradient(plain, {0, 0, 90, 28}, Rgb{30, 26, 40}, Rgb{12, 10, 16});
  struct Stem {
    const char* stem;
    const char* caption;
    int w, h;
    Rgb hue;
  };
  const Stem stems[] = {{"登陆界面_修改名字", "이름 바꾸기", 90, 24, {150, 110, 40}},
                        {"登陆界面_确认", "확인", 65, 22, {40, 150, 70}},
                        {"登陆界面_取消", "취소", 65, 22, {176, 44, 40}},
                        {"人物选项_密码修改", "암호", 90, 24, {80, 80, 150}}};
  // The order must match the picture order of ButtonPictures, since one index picks both the
  // suffix and the picture.
  const char* suffixes[4] = {"_弹起.bmp", "_鼠标.bmp", "_按下.bmp", "_禁止.bmp"};
  for (const Stem& s : stems) {
    const auto pictures = demo_art::ButtonPictures(s.w, s.h, s.hue, s.caption, plain, 0, 0);
    for (int i = 0; i < 4; ++i)
      files.emplace_back(std::string(s.stem) + suffixes[i], fixtures::WriteBmpOf(pictures[size_t(i)], 24));
  }
  return files;
}

std::unique_ptr<TKwImageLib> PortraitLayerLibrary(uint16_t color, int w, int h, int px, int py) {
  auto lib = std::make_unique<TKwImageLib>();
  TKwImage blank(1, 1, 0, 0);
  // The 57 blank pictures of one pixel fill the places before the pose, which is added as the 58th
  // and is the only one with the given size and colour.
  for (int i = 0; i < 57; ++i) lib->AddImage(&blank);
  TKwImage pose(w, h, px, py);
  pose.Clear(color);
  lib->AddImage(&pose);
  return lib;
}

}  // namespace selection_art
