#include "tests/support/attrib_art.h"

#include "engine/kw_color.h"
#include "tests/support/image_fixtures.h"

namespace attrib_art {

namespace {

TKwImage Filled(int w, int h, uint16_t c) {
  TKwImage im;
  im.SetExactSize(w, h);
  im.FillRect({0, 0, w, h}, c);
  return im;
}

// A scroll: a parchment sheet between two darker rolled ends; each number
// a little longer than the one before.
TKwImage Scroll(int n) {
  const int w = 60 + 12 * n, h = 40;
  TKwImage im = Filled(w, h, KwRGB(27, 24, 17));
  im.FillRect({0, 0, 6, h}, KwRGB(14, 9, 4));
  im.FillRect({w - 6, 0, w, h}, KwRGB(14, 9, 4));
  for (int y = 8; y < h - 8; y += 6) im.FillRect({12, y, w - 12, y + 1}, KwRGB(18, 15, 10));
  return im;
}

// A key mark: a dark plate with n + 1 light bars (F5 one bar .. F12 eight).
TKwImage KeyMark(int n) {
  TKwImage im = Filled(16, 12, KwRGB(4, 4, 8));
  for (int i = 0; i <= n; ++i) im.FillRect({1 + i * 2, 3, 2 + i * 2, 9}, KwRGB(30, 30, 12));
  return im;
}

// A padlock, shut or with its shackle raised.
TKwImage Padlock(bool open) {
  TKwImage im = Filled(12, 14, 0);
  im.FillRect({1, 6, 11, 14}, KwRGB(26, 22, 6));
  im.FillRect({3, open ? 0 : 2, 4, 6}, KwRGB(20, 20, 20));
  im.FillRect({8, 2, 9, 6}, KwRGB(20, 20, 20));
  im.FillRect({3, open ? 0 : 2, 9, open ? 1 : 3}, KwRGB(20, 20, 20));
  return im;
}

}  // namespace

std::vector<TKwImage> ViewImages() {
  std::vector<TKwImage> out;
  for (int i = 0; i < 12; ++i) out.push_back(i >= 4 && i <= 9 ? Scroll(i - 4) : fixtures::PatternImage(32, 32, uint16_t(20 + i)));
  return out;
}

std::vector<TKwImage> FuncImages() {
  std::vector<TKwImage> out;
  for (int i = 0; i < 26; ++i) {
    if (i >= 10 && i <= 17) out.push_back(KeyMark(i - 10));
    else if (i == 24 || i == 25) out.push_back(Padlock(i == 25));
    else out.push_back(fixtures::PatternImage(16, 16, uint16_t(60 + i)));
  }
  return out;
}

std::vector<TKwImage> WwwImages() {
  std::vector<TKwImage> out;
  for (int i = 0; i < 6; ++i) out.push_back(fixtures::PatternImage(24, 24, uint16_t(90 + i)));
  return out;
}

bool WriteLooseLibraries(const std::string& programDir) {
  return fixtures::WriteBytes(programDir + "/ect/view.zim", fixtures::WriteZim1(ViewImages())) &&
         fixtures::WriteBytes(programDir + "/ect/funcimg.zim", fixtures::WriteZim1(FuncImages()));
}

std::vector<fixtures::PgkEntry> EctArchiveEntries() { return {{"www.zim", fixtures::WriteZim1(WwwImages())}}; }

}  // namespace attrib_art
