#include "tests/support/login_art.h"

#include <filesystem>

#include "engine/kw_image.h"
#include "tests/support/image_fixtures.h"

namespace login_art {

namespace {

struct Hue {
  const char* name;
  uint8_t r, g, b;  // the normal look
};
constexpr Hue kHues[] = {{"login", 8, 22, 10}, {"newname", 8, 14, 26}, {"exit", 24, 8, 8}};

uint16_t Scaled(const Hue& h, int percent) {
  auto c = [&](uint8_t v) { return static_cast<uint16_t>(std::min(31, v * percent / 100)); };
  return KwRGB(c(h.r), c(h.g), c(h.b));
}

void Box(TKwImage& img, int x, int y, int w, int h, uint16_t fill, uint16_t edge) {
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) {
      const bool border = row == y || row == y + h - 1 || col == x || col == x + w - 1;
      img.SetPixel(col, row, border ? edge : fill);
    }
  }
}

bool Save(const std::string& path, const TKwImage& img) {
  return fixtures::WriteBytes(path, fixtures::WriteBmpOf(img, 24));
}

}  // namespace

uint16_t BackgroundColor() { return KwRGB(2, 4, 10); }
uint16_t FrameColor() { return KwRGB(6, 8, 16); }
uint16_t FieldColor() { return KwRGB(1, 1, 3); }
uint16_t NormalColor(const std::string& button) {
  for (const Hue& h : kHues) {
    if (button == h.name) return Scaled(h, 100);
  }
  return 0;
}

bool WriteLoginArt(const std::string& root) {
  const std::string dir = root + "/UI/login";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  TKwImage back(800, 600, 0, 0);
  back.Clear(BackgroundColor());
  Box(back, 280, 250, 380, 180, FrameColor(), KwRGB(14, 16, 24));
  Box(back, 393, 319, 143, 20, FieldColor(), KwRGB(12, 14, 20));
  Box(back, 393, 358, 143, 20, FieldColor(), KwRGB(12, 14, 20));
  if (!Save(dir + "/loginmain.bmp", back)) return false;
  for (const Hue& h : kHues) {
    struct State {
      const char* suffix;
      uint16_t fill;
    } states[] = {{"white", Scaled(h, 100)},
                  {"red", Scaled(h, 125)},
                  {"gray", Scaled(h, 60)},
                  {"black", KwRGB(9, 9, 9)}};
    for (const State& s : states) {
      TKwImage pic(65, 23, 0, 0);
      // The picture's width is rounded up to a multiple of 4: fill all of it.
      Box(pic, 0, 0, pic.Width, pic.Height, s.fill, KwRGB(3, 3, 3));
      if (!Save(dir + "/" + h.name + s.suffix + ".bmp", pic)) return false;
    }
  }
  return true;
}

}  // namespace login_art
