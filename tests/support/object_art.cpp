#include "tests/support/object_art.h"

#include <algorithm>
#include <cmath>

#include "engine/kw_color.h"
#include "tests/support/image_fixtures.h"

namespace object_art {
namespace {

constexpr double kPi = 3.14159265358979;
// Pure blue in object art darkens the ground beneath: the shadows.
constexpr uint16_t kShadow = 31;

// 8-bit channels, scaled by `light`, to a 15-bit colour that is never the
// transparent 0 nor the shadow key.
uint16_t Colour(double r, double g, double b, double light = 1.0) {
  auto ch = [light](double v) { return std::clamp(int(v * light) >> 3, 0, 31); };
  uint16_t c = KwRGB(ch(r), ch(g), ch(b));
  if (c == 0 || c == kShadow) c = KwRGB(1, 1, 1);
  return c;
}

using fixtures::PutPixel;

// An elliptic shadow around (cx, cy) where nothing else is drawn yet.
void Shadow(TKwImage& im, double cx, double cy, double rx, double ry) {
  for (int y = 0; y < im.Height; ++y)
    for (int x = 0; x < im.Width; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0 && im.Row(y)[x] == 0) im.Row(y)[x] = kShadow;
    }
}

// Dressed stone: courses of blocks with darker joints, lit from the left.
uint16_t Stone(int x, int y, int left, int width, double extra = 1.0) {
  const int course = y / 10;
  const bool joint = y % 10 == 0 || (x + (course % 2) * 7) % 14 == 0;
  const double across = double(x - left) / std::max(1, width);
  const double light = (1.15 - 0.45 * across) * extra * (joint ? 0.55 : 1.0) * (0.94 + 0.06 * ((x * 7 + y * 13) % 5) / 4.0);
  return Colour(150, 144, 132, light);
}

}  // namespace

std::vector<TKwImage> GateFrames() {
  constexpr int W = 112, H = 128;
  constexpr double cx = 56, archY = 58, outer = 54, inner = 36;
  std::vector<TKwImage> frames;
  for (int k = 0; k <= kGateLast; ++k) {
    TKwImage im = fixtures::BlankPicture(W, H, -56, -122);
    const double phase = k * 2 * kPi / (kGateLast + 1);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - archY, r = std::sqrt(dx * dx + dy * dy);
        const bool pillar = y >= archY && y < H - 6 && ((x >= 2 && x < 20) || (x >= W - 20 && x < W - 2));
        const bool ring = y < archY && r <= outer && r >= inner;
        const bool plinth = y >= H - 10 && y < H - 2 && ((x >= 0 && x < 22) || (x >= W - 22 && x < W));
        if (plinth) {
          PutPixel(im, x, y, Colour(120, 112, 100, y == H - 10 ? 1.25 : 0.9));
        } else if (pillar) {
          PutPixel(im, x, y, Stone(x, y, x < W / 2 ? 2 : W - 20, 18));
        } else if (ring) {
          // Voussoirs: joints along the radius every 15 degrees.
          const double a = std::atan2(-dy, dx) * 180 / kPi;
          const bool joint = std::fmod(a + 7.5, 15.0) < 1.6 || r < inner + 1.2 || r > outer - 1.2;
          const bool key = a > 82 && a < 98;
          const double light = (joint ? 0.55 : 1.0) * (1.1 - 0.3 * (dx + outer) / (2 * outer));
          PutPixel(im, x, y, key ? Colour(178, 160, 120, light) : Colour(150, 144, 132, light));
        } else if ((y < archY ? r < inner : std::abs(dx) < cx - 20) && y < H - 6) {
          // The portal: a violet swirl turning with the frames.
          const double a = std::atan2(dy, dx);
          const double swirl = 0.5 + 0.5 * std::sin(3 * a + r * 0.22 - phase * 3);
          const double glow = std::clamp(1.25 - r / 70.0, 0.35, 1.2);
          PutPixel(im, x, y, Colour(90 + 120 * swirl, 50 + 80 * swirl * swirl, 200 + 40 * swirl, glow));
        }
      }
    Shadow(im, cx, H - 3, 58, 4);
    frames.push_back(std::move(im));
  }
  return frames;
}

std::vector<TKwImage> TotemFrames() {
  constexpr int W = 48, H = 100;
  std::vector<TKwImage> frames;
  const double pulse[] = {0.45, 0.7, 1.0, 0.8};
  for (int k = 0; k <= kTotemBrokenLast; ++k) {
    TKwImage im = fixtures::BlankPicture(W, H, -24, -96);
    const bool broken = k >= kTotemBrokenFirst;
    // Broken frames: the crack at row 48 widens, the top part leans and
    // slides off, and last only the stump and its pieces lie there.
    const int stage = broken ? k - kTotemBrokenFirst : -1;
    const int topShift = stage <= 0 ? 0 : stage == 1 ? 2 : 7;
    const int topDrop = stage >= 2 ? 5 : 0;
    const bool fallen = stage == 3;
    for (int y = 0; y < H - 4; ++y)
      for (int x = 10; x < 38; ++x) {
        const bool top = y < 48;
        if (top && fallen) continue;
        int sx = x, sy = y;
        if (top) {
          sx = x + topShift + (stage >= 2 ? (48 - y) / 8 : 0);
          sy = y + topDrop;
        }
        // Three carved heads: a band of shadow under each brow.
        const int head = y / 32, inHead = y % 32;
        const double across = (x - 10) / 28.0;
        double light = 1.15 - 0.5 * across;
        if (inHead == 10 || inHead == 11 || inHead == 24) light *= 0.55;
        uint16_t c = Colour(150, 96, 52, light * (0.95 + 0.05 * ((x + y * 3) % 4) / 3.0));
        // Painted bands per head.
        if (inHead >= 26 && inHead < 30) c = head == 1 ? Colour(40, 120, 150, light) : Colour(170, 40, 36, light);
        // Eyes: two slots per head, glowing while the totem stands.
        const bool eye = inHead >= 14 && inHead < 18 && ((x >= 15 && x < 20) || (x >= 28 && x < 33));
        if (eye) c = (broken && stage >= 1) ? Colour(30, 20, 14) : Colour(255, 90 + 100 * pulse[k % 4], 40, 0.5 + 0.5 * pulse[k % 4]);
        // Crack.
        if (broken && std::abs(y - (48 + (x % 5) - 2)) <= stage) continue;
        PutPixel(im, sx, sy, c);
      }
    if (fallen) {
      // The top part's pieces on the ground beside the stump.
      for (int i = 0; i < 9; ++i) {
        const int bx = 2 + (i * 17) % 42, by = H - 10 + (i * 5) % 6, s = 3 + i % 3;
        for (int y = by; y < by + s; ++y)
          for (int x = bx; x < bx + s + 2; ++x) PutPixel(im, x, y, Colour(150, 96, 52, 0.7 + 0.1 * (i % 4)));
      }
    }
    // The base stone.
    for (int y = H - 8; y < H - 2; ++y)
      for (int x = 6; x < 42; ++x) PutPixel(im, x, y, Colour(128, 124, 116, y == H - 8 ? 1.2 : 0.85));
    Shadow(im, 24, H - 3, 24, 3.5);
    frames.push_back(std::move(im));
  }
  return frames;
}

std::vector<TKwImage> BannerFrames() {
  constexpr int W = 64, H = 118;
  std::vector<TKwImage> frames;
  for (int k = 0; k <= kBannerLast; ++k) {
    TKwImage im = fixtures::BlankPicture(W, H, -6, -114);
    const double phase = k * 2 * kPi / (kBannerLast + 1);
    // The cloth: each column hangs from the pole, waving more the further
    // it is from it.
    for (int x = 8; x < 58; ++x) {
      const double t = (x - 8) / 50.0;
      const double wave = std::sin(x * 0.16 - phase) * 4.0 * t;
      const double slope = std::cos(x * 0.16 - phase);
      const int top = 8 + int(std::lround(wave)), bottom = 56 + int(std::lround(wave * 1.3)) - (x > 48 ? (x - 48) : 0);
      for (int y = top; y < bottom; ++y) {
        const bool border = y < top + 3 || y >= bottom - 3 || x >= 55;
        const double ex = x - 30, ey = y - top - 24;
        const bool emblem = ex * ex + ey * ey < 90 && ex * ex + ey * ey > 30;
        const double light = 0.85 + 0.25 * slope * t;
        PutPixel(im, x, y, border || emblem ? Colour(230, 190, 80, light) : Colour(170, 30, 34, light));
      }
    }
    // The pole with its gilt finial.
    for (int y = 4; y < H - 4; ++y)
      for (int x = 4; x < 8; ++x) PutPixel(im, x, y, Colour(110, 74, 40, x == 4 ? 1.25 : 0.9));
    for (int y = 0; y < 5; ++y)
      for (int x = 3; x < 9; ++x) PutPixel(im, x, y, Colour(240, 200, 90, 1.1 - y * 0.08));
    Shadow(im, 6, H - 3, 8, 2.5);
    frames.push_back(std::move(im));
  }
  return frames;
}

std::vector<fixtures::PgkEntry> SpriteArchiveEntries() {
  auto entry = [](int32_t shape, const std::vector<TKwImage>& frames) {
    return fixtures::PgkEntry{"x" + std::to_string(shape) + ".zim", fixtures::WriteZim1(frames)};
  };
  return {entry(kGateShape, GateFrames()), entry(kTotemShape, TotemFrames()), entry(kBannerShape, BannerFrames())};
}

}  // namespace object_art
