// The hint box's rounded shape, drawn row by row, against the plain
// pixel-by-pixel rule: inside when the pixel centre lies within the corner
// circle of radius 4.5 (or away from the corners), frame when any of the
// four neighbours lies outside.
#include <gtest/gtest.h>

#include "engine/kw_hint.h"

namespace {

TKwImage Reference(int width, int height, uint16_t fill, uint16_t border) {
  TKwImage img;
  img.SetExactSize(width, height);
  const int w = width - 1, h = height - 1;
  const double r = 4.5;
  auto inside = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const double cx = x + 0.5, cy = y + 0.5;
    double ex = 0, ey = 0;
    if (cx < r) ex = r - cx;
    else if (cx > w - r) ex = cx - (w - r);
    if (cy < r) ey = r - cy;
    else if (cy > h - r) ey = cy - (h - r);
    return ex * ex + ey * ey <= r * r;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inside(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      img.Row(y)[x] = edge ? border : fill;
    }
  return img;
}

TEST(HintBoxShape, EverySizeMatchesThePixelRule) {
  for (int w : {1, 2, 3, 5, 8, 9, 10, 11, 17, 40, 213})
    for (int h : {1, 2, 4, 9, 10, 12, 33, 500}) {
      TKwImage img;
      img.SetExactSize(w, h);
      DrawRoundedBox(img, 0x1234, 0x4321);
      EXPECT_EQ(img.Bits, Reference(w, h, 0x1234, 0x4321).Bits) << w << " x " << h;
    }
}

}  // namespace
