/*
 * Draws the pictures of the equipment and bag window: the panel backgrounds, slot frames, buttons,
 * page tabs and a few special slots. SlotFrame is the common base of the silhouettes, the ring
 * slot and the title slot, so a change there shows in all of them. ArchivePictures returns encoded
 * entries in memory, while WriteLoosePictures first draws its whole list and then writes it to
 * disk. Everything is encoded by the same 24-bit helper.
 */
#include "tests/support/wear_art.h"

#include <array>
#include <filesystem>

#include "engine/kw_color.h"
#include "engine/kw_image.h"
#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace wear_art {

namespace {

using demo_art::Rgb;

constexpr Rgb kFrame{150, 120, 70};

std::vector<uint8_t> Bmp(const TKwImage& img) { return fixtures::WriteBmpOf(img, 24); }

// The window's background: the equipment panel with its preview well, the
// 5 x 6 bag grid and the bands of the balance and status lines.
TKwImage Background(bool pageTwo) {
  TKwImage back(180, 483, 0, 0);
  demo_art::DarkFramedBackground(back, kFrame);
  demo_art::Field(back, {0, 0, 169, 129}, KwRGB(6, 4, 4));
  demo_art::Bevel(back, {6, 25, 70, 124}, Rgb{40, 32, 24}, Rgb{90, 74, 50});
  // The colour of the preview well is the only difference between the two pages.
  demo_art::Field(back, {7, 26, 69, 123}, pageTwo ? KwRGB(2, 3, 5) : KwRGB(3, 2, 2));
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) {
      // Cells are 32 pixels apart starting at (12,144). The last one, column 4 and row 5, spans
      // 140 to 172 across and 304 to 336 down.
      const TKwRect cell{12 + 32 * c, 144 + 32 * r, 12 + 32 * c + 32, 144 + 32 * r + 32};
      demo_art::Field(back, cell, KwRGB(2, 2, 2));
      // Only the top and left edges are drawn, since the next cell supplies the line on the other
      // side. They must follow Field, which would paint over them.
      back.FillRect({cell.Left, cell.Top, cell.Right, cell.Top + 1}, GridLineColour());
      back.FillRect({cell.Left, cell.Top, cell.Left + 1, cell.Bottom}, GridLineColour());
    }
  for (int y : {386, 403, 421}) demo_art::Field(back, {20, y, 176, y + 16}, KwRGB(2, 2, 3));
  return back;
}

TKwImage SlotFrame() {
  TKwImage f(32, 32, 0, 0);
  f.Clear(KwRGB(3, 3, 3));
  demo_art::Bevel(f, {0, 0, 32, 32}, Rgb{120, 100, 70}, Rgb{30, 24, 18});
  return f;
}

// The frame with a light silhouette of what the slot takes: a few bars.
TKwImage Silhouette(std::initializer_list<TKwRect> parts) {
  TKwImage f = SlotFrame();
  // Rectangles are left, top, right, bottom within the 32 x 32 frame, with right and bottom not
  // included.
  for (const TKwRect& r : parts) f.FillRect(r, SilhouetteColour());
  return f;
}

std::array<TKwImage, 3> Button(int w, int h, Rgb hue, const char* caption) {
  TKwImage plain(w, h, 0, 0);
  plain.Clear(KwRGB(2, 2, 3));
  const auto p = demo_art::ButtonPictures(w, h, hue, caption, plain, 0, 0);
  // The order normal, mouse, pressed must match the state names in WriteLoosePictures, which pairs
  // the two by index.
  return {p[demo_art::kNormal], p[demo_art::kMouse], p[demo_art::kPressed]};
}

TKwImage Tab(bool on, const char* caption) {
  TKwImage t(18, 36, 0, 0);
  t.Clear(on ? KwRGB(12, 9, 4) : KwRGB(4, 3, 2));
  demo_art::Bevel(t, {0, 0, 18, 36}, Rgb{150, 120, 70}, Rgb{30, 24, 18});
  demo_art::TextStyle s;
  s.color = on ? Rgb{250, 230, 160} : Rgb{150, 140, 120};
  demo_art::DrawTextCentred(t, {0, 0, 18, 36}, caption, s);
  return t;
}

}  // namespace

uint16_t GridLineColour() { return KwRGB(14, 11, 6); }
uint16_t SilhouetteColour() { return KwRGB(13, 13, 12); }

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  // The equipment frame itself comes with the other equipment window's
  // pictures (char_attrib_art).
  files.emplace_back("角色物品_护腕底框.bmp", Bmp(Silhouette({{10, 12, 22, 20}})));
  files.emplace_back("角色物品_内衣底框.bmp", Bmp(Silhouette({{9, 8, 23, 24}})));
  files.emplace_back("角色物品_鞋子底框.bmp", Bmp(Silhouette({{8, 18, 16, 24}, {16, 20, 25, 24}})));
  // A waist bar and two legs, with columns 14 to 17 left open between the legs.
  files.emplace_back("角色物品_裤子底框.bmp", Bmp(Silhouette({{9, 6, 23, 12}, {9, 12, 14, 27}, {18, 12, 23, 27}})));
  files.emplace_back("角色物品_上衣底框.bmp", Bmp(Silhouette({{6, 7, 26, 12}, {10, 12, 22, 26}})));
  files.emplace_back("角色物品_头发底框.bmp", Bmp(Silhouette({{9, 6, 23, 12}, {7, 10, 11, 22}, {21, 10, 25, 22}})));
  files.emplace_back("角色物品_帽子底框.bmp", Bmp(Silhouette({{5, 18, 27, 21}, {10, 9, 22, 18}})));
  // A long upright bar, a crosspiece at rows 22 and 23, and a short piece below it.
  files.emplace_back("角色物品_武器底框.bmp", Bmp(Silhouette({{15, 4, 17, 24}, {10, 22, 22, 24}, {15, 24, 17, 28}})));
  TKwImage base(32, 32, 0, 0);
  base.Clear(KwRGB(2, 2, 3));
  demo_art::Bevel(base, {0, 0, 32, 32}, Rgb{90, 80, 60}, Rgb{20, 16, 12});
  files.emplace_back("物品底框.bmp", Bmp(base));
  TKwImage money(120, 23, 0, 0);
  money.Clear(KwRGB(3, 2, 1));
  demo_art::Bevel(money, {0, 0, 120, 23}, Rgb{200, 160, 80}, Rgb{40, 30, 16});
  files.emplace_back("角色物品_元宝数量底框.bmp", Bmp(money));
  return files;
}

bool WriteLoosePictures(const std::string& root) {
  const std::string dir = root + "/UI/item/";
  std::error_code ec;
  // The error code keeps this from throwing; if the folder cannot be made, the first write below
  // fails and the result is false.
  std::filesystem::create_directories(dir, ec);
  std::vector<std::pair<std::string, TKwImage>> out;
  out.emplace_back("wear_back.bmp", Background(false));
  out.emplace_back("wear_back_page2.bmp", Background(true));
  out.emplace_back("wear_page_1_on.bmp", Tab(true, "1"));
  out.emplace_back("wear_page_1_off.bmp", Tab(false, "1"));
  out.emplace_back("wear_page_2_on.bmp", Tab(true, "2"));
  out.emplace_back("wear_page_2_off.bmp", Tab(false, "2"));
  // Same order as the array Button returns; the loop below uses one index for both.
  const char* states[3] = {"up", "mouse", "down"};
  const auto up = Button(80, 10, Rgb{90, 80, 60}, "");
  const auto down = Button(80, 10, Rgb{80, 70, 50}, "");
  const auto icon = Button(23, 21, Rgb{60, 100, 150}, "");
  const auto option = Button(68, 17, Rgb{70, 60, 40}, "");
  for (int s = 0; s < 3; ++s) {
    out.emplace_back(std::string("item_page_up_") + states[s] + ".bmp", up[size_t(s)]);
    out.emplace_back(std::string("item_page_down_") + states[s] + ".bmp", down[size_t(s)]);
    out.emplace_back(std::string("display_mode_icon_") + states[s] + ".bmp", icon[size_t(s)]);
    out.emplace_back(std::string("display_mode_option68_") + states[s] + ".bmp", option[size_t(s)]);
  }
  TKwImage locked(32, 32, 0, 0);
  locked.Clear(KwRGB(4, 3, 3));
  demo_art::Bevel(locked, {0, 0, 32, 32}, Rgb{60, 50, 40}, Rgb{10, 8, 6});
  // A padlock in three steps: the body, a solid block above it, then a hole in the block. The hole
  // uses the background colour, so it must come last and must change along with the Clear above.
  locked.FillRect({11, 15, 21, 25}, KwRGB(20, 16, 6));
  locked.FillRect({13, 9, 19, 15}, KwRGB(14, 12, 8));
  locked.FillRect({15, 11, 17, 15}, KwRGB(4, 3, 3));
  out.emplace_back("item_slot_locked.bmp", locked);
  TKwImage ring = SlotFrame();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Compares squared distances from (16,16), so no root is needed: 36 to 64 means a radius of
      // 6 to 8. Pixel (22,16) gives 36 and is drawn, (21,16) gives 25 and is not.
      const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
      if (d >= 36 && d <= 64) ring.SetPixel(x, y, KwRGB(26, 22, 8));
    }
  out.emplace_back("wear_slot_10_ring.bmp", ring);
  TKwImage title = SlotFrame();
  title.FillRect({6, 12, 26, 20}, KwRGB(24, 8, 6));
  out.emplace_back("wear_slot_11_title.bmp", title);
  // Stops at the first failed write; files written before it stay on disk.
  for (const auto& [name, img] : out)
    if (!fixtures::WriteBytes(dir + name, Bmp(img))) return false;
  return true;
}

}  // namespace wear_art
