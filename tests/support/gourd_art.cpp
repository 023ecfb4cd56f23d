#include "tests/support/gourd_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/paths.h"
#include "tests/support/image_fixtures.h"

namespace gourd_art {

namespace {

uint16_t C(int r, int g, int b) {
  return uint16_t((std::clamp(r, 0, 31) << 10) | (std::clamp(g, 0, 31) << 5) | std::clamp(b, 0, 31));
}

// Half-width of the body on row r of the picture: two bulbs and a waist.
int HalfWidth(int r) {
  if (r < 14) return 4;
  if (r < 26) return 4 + (r - 14);
  if (r < 44) return 16 - (r - 26) / 3;
  if (r < 56) return 10;
  if (r < 76) return 10 + (r - 56) / 2;
  if (r < 120) return 22 - std::abs(r - 98) / 6;
  const double t = (r - 120) / 22.0;  // the bottom rounds off
  return t >= 1 ? 0 : int(22 * std::sqrt(1 - t * t));
}

}  // namespace

TKwImage GourdPicture(int stage) {
  stage = std::clamp(stage, 0, 4);
  TKwImage img;
  img.SetExactSize(67, 164);
  img.Clear(0);
  const int cx = 33;
  // Liquid rises with the stage: none at 0, to the neck at 4.
  const int surface = 140 - stage * 30;
  for (int r = 2; r < 142; ++r) {
    const int k = HalfWidth(r);
    if (k <= 0) continue;
    for (int dx = -k; dx <= k; ++dx) {
      const int edge = k - std::abs(dx);  // 0 at the rim
      uint16_t c;
      if (edge == 0) {
        c = C(20, 15, 6);  // rim
      } else if (r >= surface && stage > 0) {
        const int shade = std::min(edge, 8);
        c = C(4 + shade / 2, 10 + stage * 3 + shade, 6 + shade / 2);
      } else {
        const int shade = std::min(edge, 6);
        c = C(6 + shade, 5 + shade, 3 + shade / 2);  // the gourd's own skin
      }
      // A highlight streak on the left of each bulb.
      if (dx == -k + 3 && ((r > 16 && r < 40) || (r > 80 && r < 120))) c = C(28, 28, 22);
      img.SetPixel(cx + dx, r, c);
    }
  }
  // The cord around the waist.
  for (int dx = -11; dx <= 11; ++dx) img.SetPixel(cx + dx, 50, C(26, 6, 4));
  return img;
}

bool WriteGourdPictures(const std::string& root) {
  const std::string dir = root + "/UI/prestige_gourd";
  if (!platform::MakeFolders(dir)) return false;
  for (int i = 0; i < 5; ++i)
    if (!fixtures::WriteBytes(dir + "/gourd_" + std::to_string(i) + ".bmp", fixtures::WriteBmpOf(GourdPicture(i))))
      return false;
  return true;
}

}  // namespace gourd_art
