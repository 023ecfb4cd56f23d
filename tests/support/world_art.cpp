/*
 * Paints the demo map's tiles, objects and roof pieces from formulas, with no picture files and no
 * random state. Each maker fills a Pic, adds shading and sometimes an outline, and hands it over
 * as a fixture through Tile or Object. DemoTiles, DemoObjects and DemoRoofs gather the fixtures;
 * the other public functions encode them for the map archive, the global lists or a preview scene.
 * Every pseudo-random choice comes from Hash, so the same ids and coordinates give the same pixels
 * on each run. Two pixel values are reserved throughout: 0 is see-through and 31 is shadow.
 */
#include "tests/support/world_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/support/demo_map.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace world_art {

namespace {

constexpr float kPi = 3.14159265f;

// Mixes three numbers into 32 well spread bits, relying on unsigned arithmetic wrapping. Callers
// cut several small choices out of one result by shifting, or vary the arguments to get separate
// ones.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
// Keeps 24 bits, which a float holds exactly, so the result can be 0 but never reaches 1.
float Rand01(uint32_t a, uint32_t b = 0, uint32_t c = 0) { return float(Hash(a, b, c) & 0xFFFFFF) / float(0x1000000); }

// Smooth noise on a lattice that wraps every periodX by periodY cells, so a
// tile made from it joins its neighbours without a seam.
float Noise(float x, float y, int periodX, int periodY, uint32_t seed) {
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = x - float(x0), fy = y - float(y0);
  auto at = [&](int ix, int iy) {
    // The second modulo brings negative cells back into range: with a period of 8, cell -1 becomes
    // 7.
    return Rand01(uint32_t(((ix % periodX) + periodX) % periodX), uint32_t(((iy % periodY) + periodY) % periodY), seed);
  };
  // Smoothed weights are flat at both ends, so no crease shows where lattice cells meet: a
  // fraction of 0.25 weighs 0.156 and 0.5 stays 0.5.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Channels run from 0 to 31 but may leave that range while colours are scaled and added; Pack
// clamps them at the end.
struct Rgb {
  float r = 0, g = 0, b = 0;
  Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
  Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
};
Rgb Mix(const Rgb& a, const Rgb& b, float t) { return a * (1 - t) + b * t; }

// A drawn colour: never 0 (see-through) and never the shadow key 31.
uint16_t Pack(const Rgb& c) {
  auto ch = [](float v) { return std::clamp(int(std::lround(v)), 0, 31); };
  uint16_t v = KwRGB(ch(c.r), ch(c.g), ch(c.b));
  if (v == 0) v = KwRGB(1, 1, 1);
  // 31 is full blue with no red or green, so one step of green keeps such a colour apart from the
  // shadow.
  if (v == 31) v = KwRGB(0, 1, 31);
  return v;
}
// Has to be written with Set or Ellipse, since Put goes through Pack, which never yields this
// value.
constexpr uint16_t kShadow = 31;

// A picture being drawn: pixels of all frames, frame after frame.
struct Pic {
  int w, h, frames;
  std::vector<uint16_t> px;
  // All pixels start at 0, so whatever a maker does not draw stays see-through.
  Pic(int w_, int h_, int frames_ = 1) : w(w_), h(h_), frames(frames_), px(size_t(w_ * h_ * frames_), 0) {}
  // Clips x and y, which lets the makers draw over the edges freely; f is not checked and must be
  // below frames.
  void Set(int f, int x, int y, uint16_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(f * w * h + y * w + x)] = c;
  }
  void Put(int f, int x, int y, const Rgb& c) { Set(f, x, y, Pack(c)); }
  uint16_t Get(int f, int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(f * w * h + y * w + x)] : 0;
  }
  // Darkens drawn pixels that touch a see-through one: a soft outline.
  void Outline(int f, float k) {
    std::vector<uint16_t> copy(px.begin() + f * w * h, px.begin() + (f + 1) * w * h);
    auto see = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h || copy[size_t(y * w + x)] == 0; };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint16_t c = copy[size_t(y * w + x)];
        // Shadow pixels are left alone, and a drawn pixel beside one is not an edge on that side.
        if (c == 0 || c == kShadow) continue;
        if (see(x - 1, y) || see(x + 1, y) || see(x, y - 1) || see(x, y + 1)) {
          // Unpacks the five-bit channels to scale them: with k at 0.55, a channel of 20 becomes
          // 11.
          Rgb d{float((c >> 10) & 31) * k, float((c >> 5) & 31) * k, float(c & 31) * k};
          Put(f, x, y, d);
        }
      }
  }
  // Tests pixel centres against the ellipse, over a box a pixel wider so rounding cuts nothing
  // off. The colour is stored raw, which lets kShadow through, and both radii must be above 0.
  void Ellipse(int f, float cx, float cy, float rx, float ry, uint16_t c) {
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
      for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
        const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
        if (dx * dx + dy * dy <= 1) Set(f, x, y, c);
      }
  }
};

// ---------------------------------------------------------------- ground

constexpr int kTw = 32, kTh = 24;

Rgb GrassBase(int shade) {
  return shade == 0 ? Rgb{7.5f, 18, 5} : shade == 1 ? Rgb{6, 16, 4} : Rgb{5, 13.5f, 3.5f};
}

void GrassPixel(Pic& p, int f, int x, int y, const Rgb& base, uint32_t seed) {
  // The soft patches wrap at the tile's size and are the same in every
  // variant and shade, so neighbouring grass tiles join without a seam.
  const float n = Noise(float(x) / 4, float(y) / 4, 8, 6, 1000);
  // The steps match the periods, 8 pixels by 4 cells across and 8 by 3 down, which is exactly one
  // tile. Only the grain uses the caller's seed.
  const float m = Noise(float(x) / 8, float(y) / 8, 4, 3, 1007);
  const float grain = Rand01(uint32_t(x), uint32_t(y), seed) - 0.5f;
  Rgb c = base * (0.83f + 0.3f * n + 0.08f * m);
  c.g += grain * 2.2f;
  c.r += grain * 0.8f;
  p.Put(f, x, y, c);
}

// Draws blades two to four pixels tall, from a dark root up to a light, yellowish tip; only the
// last pixel leans aside.
void GrassBlades(Pic& p, int f, const Rgb& base, uint32_t seed, int count) {
  for (int k = 0; k < count; ++k) {
    const int x = int(Hash(seed, uint32_t(k), 1) % kTw), y = int(Hash(seed, uint32_t(k), 2) % kTh);
    const int len = 2 + int(Hash(seed, uint32_t(k), 3) % 3);
    const int lean = int(Hash(seed, uint32_t(k), 4) % 3) - 1;
    for (int i = 0; i < len; ++i) {
      const float t = float(i) / float(len);
      // Wraps blades around the tile so they go on at the opposite edge: a root on row 1 has its
      // third pixel on row 23.
      const int bx = ((x + (i == len - 1 ? lean : 0)) % kTw + kTw) % kTw, by = ((y - i) % kTh + kTh) % kTh;
      p.Put(f, bx, by, base * (0.7f + 0.75f * t) + Rgb{t * 2.5f, t * 1.5f, 0});
    }
  }
}

fixtures::TileFixture Tile(int32_t id, const Pic& p) {
  fixtures::TileFixture t;
  t.id = id;
  t.framesA = p.frames;
  t.width = p.w;
  t.height = p.h;
  t.pixels = p.px;
  return t;
}

fixtures::TileFixture GrassTile(int32_t id, int shade) {
  Pic p(kTw, kTh, 4);
  const Rgb base = GrassBase(shade);
  for (int f = 0; f < 4; ++f) {
    const uint32_t seed = uint32_t(id * 16 + f);
    for (int y = 0; y < kTh; ++y)
      for (int x = 0; x < kTw; ++x) GrassPixel(p, f, x, y, base, seed);
    GrassBlades(p, f, base, seed, 14);
    // Now and then a yellow speck of a seed head.
    if (f % 2 == 1) p.Put(f, int(Hash(seed, 9) % kTw), int(Hash(seed, 10) % kTh), Rgb{24, 24, 8});
  }
  return Tile(id, p);
}

fixtures::TileFixture RoadTile() {
  Pic p(kTw, kTh, 4);
  const Rgb dirt{17, 13, 8};
  for (int f = 0; f < 4; ++f) {
    const uint32_t seed = uint32_t(300 + f);
    for (int y = 0; y < kTh; ++y)
      for (int x = 0; x < kTw; ++x) {
        const float n = Noise(float(x) / 5, float(y) / 4, 6, 6, seed) * 0.7f + Noise(float(x) / 16, float(y) / 12, 2, 2, seed + 3) * 0.5f;
        const float grain = Rand01(uint32_t(x), uint32_t(y), seed) - 0.5f;
        p.Put(f, x, y, dirt * (0.78f + 0.3f * n + 0.12f * grain));
      }
    // Small stones, lit from the upper left.
    for (int k = 0; k < 6; ++k) {
      // Stops two short of the edge so the whole two by two stone fits.
      const int x = int(Hash(seed, uint32_t(k), 5) % (kTw - 2)), y = int(Hash(seed, uint32_t(k), 6) % (kTh - 2));
      p.Put(f, x, y, Rgb{22, 19, 15});
      p.Put(f, x + 1, y, Rgb{19, 16, 12});
      p.Put(f, x + 1, y + 1, Rgb{9, 7, 4});
      p.Put(f, x, y + 1, Rgb{12, 9, 6});
    }
  }
  return Tile(kRoad, p);
}

fixtures::TileFixture CobbleTile() {
  Pic p(kTw, kTh, 4);
  for (int f = 0; f < 4; ++f) {
    for (int y = 0; y < kTh; ++y) {
      const int row = y / 6, ry = y % 6;
      for (int x = 0; x < kTw; ++x) {
        // Stones are 8 by 6 and odd rows shift by half a stone. Wrapping at the tile width keeps a
        // split stone whole across two tiles: in row 1, x of 30 gives 2 and x of 0 gives 4, both
        // in column 0.
        const int sx = (x + (row % 2) * 4) % kTw;
        const int col = sx / 8, rx = sx % 8;
        const uint32_t stone = Hash(uint32_t(row), uint32_t(col), uint32_t(f + 40));
        const float tone = 0.8f + 0.35f * float(stone & 255) / 255.f;
        const Rgb grey = Rgb{16, 16, 15} * tone + Rgb{float(stone >> 8 & 3), float(stone >> 10 & 1), 0};
        Rgb c;
        // Mortar is tested first, so it wins at the corners; the light edge wins over the shaded
        // one.
        if (rx == 7 || ry == 5)
          c = Rgb{6, 6, 5};  // mortar
        else if (rx == 0 || ry == 0)
          c = grey * 1.22f;  // lit edge
        else if (rx == 6 || ry == 4)
          c = grey * 0.72f;  // shaded edge
        else
          c = grey * (0.95f + 0.1f * (Rand01(uint32_t(x), uint32_t(y), uint32_t(f)) - 0.5f));
        p.Put(f, x, y, c);
      }
    }
  }
  return Tile(kCobbles, p);
}

fixtures::TileFixture SandTile() {
  Pic p(kTw, kTh, 4);
  const Rgb sand{27, 23, 14};
  for (int f = 0; f < 4; ++f)
    for (int y = 0; y < kTh; ++y)
      for (int x = 0; x < kTw; ++x) {
        const float n = Noise(float(x) / 4, float(y) / 4, 8, 6, uint32_t(500 + f));
        // Two whole waves fit across and two down, so ripples meet at the tile's edges; each frame
        // shifts them by one radian.
        const float ripple = std::sin(2 * kPi * (float(x) / 32 * 2 + float(y) / 24 * 2) + n * 2.5f + float(f));
        const float grain = Rand01(uint32_t(x), uint32_t(y), uint32_t(f + 50)) - 0.5f;
        p.Put(f, x, y, sand * (0.9f + 0.06f * ripple + 0.08f * n + 0.1f * grain));
      }
  return Tile(kSand, p);
}

fixtures::TileFixture WaterTile() {
  Pic p(kTw, kTh, 4);
  const Rgb deep{3, 9, 19}, light{15, 23, 29};
  for (int f = 0; f < 4; ++f)
    for (int y = 0; y < kTh; ++y)
      for (int x = 0; x < kTw; ++x) {
        // A quarter turn per frame, so frame 3 leads back to frame 0 without a jump.
        const float phase = float(f) * kPi / 2;
        // Two waves cross each other, both with whole cycles over the tile, and the noise keeps
        // one seed so it stands still while they move.
        const float w = std::sin(2 * kPi * (float(x) / 32 * 2 + float(y) / 24) + phase) +
                        0.7f * std::sin(2 * kPi * (-float(x) / 32 + float(y) / 24 * 2) - phase) +
                        0.5f * (Noise(float(x) / 4, float(y) / 4, 8, 6, 77) - 0.5f);
        Rgb c = deep * (0.9f + 0.12f * w);
        // Only crests above 1.25 glint: 1.6 mixes in 77 percent of light, and from about 1.7 the
        // light colour is full.
        if (w > 1.25f) c = Mix(c, light, std::min(1.f, (w - 1.25f) * 2.2f));
        p.Put(f, x, y, c);
      }
  return Tile(kWater, p);
}

// ---------------------------------------------------------------- overlays

fixtures::TileFixture FlowerTile() {
  Pic p(kTw, kTh, 4);
  const Rgb petals[] = {{29, 29, 27}, {30, 26, 6}, {27, 8, 8}, {20, 10, 27}};
  for (int f = 0; f < 4; ++f) {
    for (int k = 0; k < 4; ++k) {
      const uint32_t h = Hash(uint32_t(f), uint32_t(k), 600);
      // These ranges, 3 to 28 and 3 to 20, keep the whole tuft inside the tile, down to its lowest
      // row at cy + 3.
      const int cx = 3 + int(h % 26), cy = 3 + int((h >> 8) % 18);
      const Rgb petal = petals[(h >> 16) % 4];
      // A leafy tuft under the bloom, thinning out to see-through.
      for (int dy = -1; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
          const float d = std::sqrt(float(dx * dx) + float((dy - 1) * (dy - 1)) * 1.6f);
          // The middle is always drawn, since the limit there is above 1, and the chance falls to
          // nothing at a distance of about 3.5.
          if (Rand01(uint32_t(cx + dx), uint32_t(cy + dy), h) < 1.1f - d / 3.2f)
            p.Put(f, cx + dx, cy + dy, Rgb{4, 13, 3} * (0.7f + 0.5f * Rand01(uint32_t(dx), uint32_t(dy), h)));
        }
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) p.Put(f, cx + dx, cy + dy, petal);
      p.Put(f, cx - 1, cy + 1, petal * 0.7f);
      p.Put(f, cx, cy, Rgb{30, 24, 4});
    }
  }
  return Tile(kFlowers, p);
}

fixtures::TileFixture PebbleTile() {
  Pic p(kTw, kTh, 2);
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 6; ++k) {
      const uint32_t h = Hash(uint32_t(f), uint32_t(k), 700);
      const float cx = 3 + float(h % 26), cy = 3 + float((h >> 8) % 18);
      const float rx = 1.2f + float((h >> 16) % 3) * 0.6f, ry = rx * 0.7f;
      const Rgb stone = Rgb{17, 16, 14} * (0.8f + 0.3f * float((h >> 20) % 8) / 8.f);
      for (int y = int(cy - ry - 1); y <= int(cy + ry + 1); ++y)
        for (int x = int(cx - rx - 1); x <= int(cx + rx + 1); ++x) {
          const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
          const float d = dx * dx + dy * dy;
          // Lit towards the upper left. The contact shadow is a drawn dark colour, not kShadow, so
          // it covers the ground instead of dimming it.
          if (d <= 1) p.Put(f, x, y, stone * (1.15f - 0.35f * (dx + dy)));
          else if (d <= 1.8f && dx + dy > 0.6f) p.Put(f, x, y, Rgb{7, 8, 4});  // contact shadow
        }
    }
  return Tile(kPebbles, p);
}

// Grass reaching over the road from the given sides: dense at the edge,
// breaking up into single blades towards the road.
fixtures::TileFixture BorderTile(int32_t id, bool north, bool south, bool west, bool east) {
  Pic p(kTw, kTh, 2);
  const Rgb base = GrassBase(1);
  for (int f = 0; f < 2; ++f) {
    const uint32_t seed = uint32_t(id * 8 + f);
    std::vector<bool> grass(size_t(kTw * kTh));
    for (int y = 0; y < kTh; ++y)
      for (int x = 0; x < kTw; ++x) {
        // 99 lies beyond any grass edge, so a side that was not asked for stays bare.
        float d = 99;
        if (north) d = std::min(d, float(y));
        if (south) d = std::min(d, float(kTh - 1 - y));
        // Scales the 32 pixel width to the 24 pixel height, so side borders reach further in
        // pixels: an edge of 6 is 8 pixels wide.
        if (west) d = std::min(d, float(x) * 0.75f);
        if (east) d = std::min(d, float(kTw - 1 - x) * 0.75f);
        const float edge = 5 + 4 * Noise(float(x) / 4, float(y) / 4, 8, 6, seed);
        const bool solid = d < edge;
        // The chance of a stray blade falls from 0.35 at the edge to 0 five steps out.
        const bool stray = !solid && d < edge + 5 && Rand01(uint32_t(x), uint32_t(y), seed) < 0.35f - (d - edge) * 0.07f;
        grass[size_t(y * kTw + x)] = solid || stray;
      }
    for (int y = 0; y < kTh; ++y)
      for (int x = 0; x < kTw; ++x)
        if (grass[size_t(y * kTw + x)]) GrassPixel(p, f, x, y, base, seed);
    // After the whole frame is drawn, because it judges edges by the neighbouring pixels.
    p.Outline(f, 0.7f);
  }
  return Tile(id, p);
}

// ---------------------------------------------------------------- objects

fixtures::ObjectFixture Object(int32_t id, const Pic& p, int32_t px, int32_t py) {
  fixtures::ObjectFixture o;
  o.id = id;
  o.frameCount = p.frames;
  o.width = p.w;
  o.height = p.h;
  // px and py shift the picture from the upper left corner of its cell: a wall 64 high at -40 ends
  // at 24, the foot of its cell.
  o.px = px;
  o.py = py;
  o.pixels = p.px;
  return o;
}

// Lit from the upper left and in front.
float Light(float nx, float ny) {
  // Rebuilds the third part of a unit normal; the floor of 0 keeps the root valid for points just
  // outside the ball. A surface facing the viewer gets 0.66.
  const float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
  return std::max(0.f, -0.45f * nx - 0.6f * ny + 0.66f * nz);
}

void Trunk(Pic& p, int cx, int top, int bottom, int half, uint32_t seed) {
  for (int y = top; y <= bottom; ++y) {
    // The foot spreads by one more pixel a side on each of the last four rows.
    const int flare = y > bottom - 4 ? (y - (bottom - 4)) : 0;
    for (int x = cx - half - flare; x <= cx + half + flare; ++x) {
      const float t = float(x - (cx - half - flare)) / float(2 * (half + flare));
      const float bark = Noise(float(x) / 1.5f, float(y) / 5, 64, 64, seed);
      p.Put(0, x, y, Rgb{13, 9, 5} * (1.25f - 0.75f * t) * (0.8f + 0.35f * bark));
    }
  }
}

fixtures::ObjectFixture OakTree() {
  Pic p(64, 84);
  // The ground shadow goes in first so that trunk and crown cover it.
  p.Ellipse(0, 42, 78, 24, 6, kShadow);
  Trunk(p, 32, 44, 80, 3, 11);
  struct Ball {
    float x, y, r;
  } balls[] = {{32, 30, 21}, {17, 38, 13}, {47, 38, 13}, {25, 17, 12}, {41, 18, 12}, {32, 46, 11}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The ball the pixel lies deepest in gives its surface.
      float best = 2;
      const Ball* on = nullptr;
      for (const Ball& b : balls) {
        const float ragged = b.r + 2.2f * (Noise(float(x) / 3, float(y) / 3, 64, 64, 21) - 0.5f);
        const float d = std::hypot(float(x) - b.x, float(y) - b.y) / ragged;
        if (d < best) best = d, on = &b;
      }
      if (!on || best > 1) continue;
      // The plain radius is used here, so the ragged rim does not disturb the lighting.
      const float nx = (float(x) - on->x) / on->r, ny = (float(y) - on->y) / on->r;
      const float leaf = Noise(float(x) / 2.2f, float(y) / 2.2f, 64, 64, 23);
      float lit = 0.3f + 0.9f * Light(nx * 0.9f, ny * 0.9f);
      lit *= 0.75f + 0.45f * leaf;
      Rgb c = Rgb{5, 14, 4} * lit;
      if (lit > 0.95f) c = Mix(c, Rgb{15, 24, 7}, std::min(1.f, (lit - 0.95f) * 2));
      p.Put(0, x, y, c);
    }
  p.Outline(0, 0.55f);
  return Object(kOak, p, -16, -62);
}

fixtures::ObjectFixture PineTree() {
  Pic p(48, 92);
  p.Ellipse(0, 30, 87, 17, 5, kShadow);
  Trunk(p, 24, 64, 88, 2, 31);
  for (int layer = 0; layer < 4; ++layer) {
    // Layers start 15 rows apart and are 28 rows deep, so each lower one overlaps the one above
    // and is drawn over it.
    const float top = 4 + float(layer) * 15, bottom = top + 28;
    const float half = 9 + float(layer) * 4;
    for (int y = int(top); y <= int(bottom); ++y) {
      const float t = (float(y) - top) / (bottom - top);
      const float w = half * t + 1;
      for (int x = 0; x < 48; ++x) {
        const float dx = float(x) - 24;
        const float jag = 1.5f * std::sin(float(y) * 1.7f + float(layer));
        // The widest row, 22 plus a jag of 1.5 to each side of 24, still fits the 48 pixel frame.
        if (std::fabs(dx) > w + jag) continue;
        const float side = dx / (w + 1);
        const float needle = Noise(float(x) / 1.8f, float(y) / 1.3f, 64, 64, 33 + uint32_t(layer));
        float lit = (0.55f - 0.45f * side) * (0.7f + 0.5f * needle) * (0.8f + 0.3f * (1 - t));
        p.Put(0, x, y, Rgb{3, 11, 6} * (0.6f + lit));
      }
    }
  }
  p.Outline(0, 0.55f);
  return Object(kPine, p, -8, -68);
}

fixtures::ObjectFixture RockObject(int32_t id, int w, int h, uint32_t seed, int32_t px, int32_t py) {
  Pic p(w, h);
  const float cx = float(w) * 0.45f, cy = float(h) * 0.55f, rx = float(w) * 0.4f, ry = float(h) * 0.38f;
  p.Ellipse(0, cx + rx * 0.35f, cy + ry * 0.55f, rx * 1.05f, ry * 0.55f, kShadow);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float ang = std::atan2(float(y) - cy, float(x) - cx);
      // Whole lobes, three and seven, make the outline close where the angle jumps from pi to
      // minus pi; the seed turns the larger ones.
      const float bump = 1 + 0.12f * std::sin(ang * 3 + float(seed)) + 0.07f * std::sin(ang * 7);
      const float nx = (float(x) + 0.5f - cx) / (rx * bump), ny = (float(y) + 0.5f - cy) / (ry * bump);
      if (nx * nx + ny * ny > 1) continue;
      const float crack = Noise(float(x) / 3, float(y) / 3, 64, 64, seed);
      const float lit = 0.35f + 0.85f * Light(nx * 0.85f, ny * 0.85f);
      p.Put(0, x, y, Rgb{17, 16, 15} * lit * (0.8f + 0.3f * crack));
    }
  p.Outline(0, 0.6f);
  return Object(id, p, px, py);
}

fixtures::ObjectFixture FenceObject() {
  Pic p(32, 30);
  for (int x = 0; x < 32; ++x) p.Set(0, x + 2, 28, kShadow), p.Set(0, x + 3, 29, kShadow);
  const Rgb wood{17, 11, 6};
  auto plank = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float grain = Noise(float(x) / 6, float(y) / 1.2f, 64, 64, 41);
        const float edge = (y == y0 || x == x0) ? 1.25f : (y == y1 || x == x1) ? 0.6f : 1.f;
        p.Put(0, x, y, wood * edge * (0.8f + 0.3f * grain));
      }
  };
  // The rails span the full width so fences in neighbouring cells join; the posts come after and
  // cover them.
  plank(0, 9, 31, 12);
  plank(0, 18, 31, 21);
  plank(3, 2, 7, 28);
  plank(24, 2, 28, 28);
  return Object(kFence, p, 0, -8);
}

// The house front: plaster between timber, a stone plinth; end parts carry
// the corner posts, middle parts a window or the door.
fixtures::ObjectFixture WallObject(int32_t id) {
  Pic p(32, 64);
  const Rgb plaster{25, 22, 16}, timber{12, 7, 4}, stone{15, 15, 14};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) {
      Rgb c = plaster * (0.92f + 0.1f * Noise(float(x) / 3, float(y) / 3, 64, 64, 51)) * (0.85f + 0.15f * float(y) / 64);
      if (y >= 54) {
        const int row = (y - 54) / 5, rx = (x + row * 5) % 10;
        c = (rx == 0 || (y - 54) % 5 == 4) ? Rgb{6, 6, 6} : stone * (0.85f + 0.3f * Rand01(uint32_t((x + row * 5) / 10), uint32_t(row), uint32_t(id)));
      } else if (y < 4 || (y >= 50 && y < 54)) {
        c = timber * (y == 0 || y == 50 ? 1.4f : 1.f);
      }
      // Every pixel is drawn and no outline follows, so the four parts join without a gap or dark
      // seam.
      p.Put(0, x, y, c);
    }
  auto post = [&](int x0) {
    for (int y = 0; y < 54; ++y)
      for (int x = x0; x < x0 + 4; ++x) p.Put(0, x, y, timber * (x == x0 ? 1.4f : x == x0 + 3 ? 0.7f : 1.f));
  };
  if (id == kWallLeft) post(0);
  if (id == kWallRight) post(28);
  if (id == kWallLeft || id == kWallRight) {
    // A diagonal brace.
    for (int i = 0; i < 40; ++i) {
      // Runs 24 columns over 40 rows, away from the post; the right part mirrors it. The last
      // step, i of 39, lies 23 columns in.
      const int x = id == kWallLeft ? 4 + i * 24 / 40 : 27 - i * 24 / 40;
      p.Put(0, x, 8 + i, timber);
      p.Put(0, x + 1, 8 + i, timber * 0.8f);
    }
  }
  if (id == kWallWindow) {
    for (int y = 14; y <= 38; ++y)
      for (int x = 7; x <= 24; ++x) {
        const bool frame = x <= 8 || x >= 23 || y <= 15 || y >= 37 || x == 15 || x == 16 || y == 26;
        Rgb c = frame ? timber * 1.1f : Rgb{5, 9, 14} * (1 + 0.15f * float(38 - y) / 24);
        if (!frame && (x - y + 40) % 11 < 2) c = Rgb{16, 21, 26};  // glint
        p.Put(0, x, y, c);
      }
    for (int x = 5; x <= 26; ++x) p.Put(0, x, 39, timber * 1.4f), p.Put(0, x, 40, timber * 0.7f);
  }
  if (id == kWallDoor) {
    for (int y = 18; y <= 53; ++y)
      for (int x = 7; x <= 24; ++x) {
        const bool frame = x <= 8 || x >= 23 || y <= 19;
        Rgb c = frame ? timber * 0.9f : Rgb{15, 9, 5} * ((x - 9) % 4 == 3 ? 0.6f : 0.9f + 0.2f * Noise(float(x) / 4, float(y) / 1.5f, 64, 64, 61));
        p.Put(0, x, y, c);
      }
    p.Put(0, 20, 37, Rgb{26, 22, 8});
    p.Put(0, 20, 38, Rgb{14, 11, 4});
  }
  return Object(id, p, 0, -40);
}

fixtures::ObjectFixture WellObject() {
  Pic p(48, 56);
  p.Ellipse(0, 30, 50, 20, 5, kShadow);
  const Rgb stone{16, 16, 15}, wood{15, 9, 5};
  // The ring: a front wall of stones under a dark opening.
  for (int y = 26; y < 52; ++y)
    for (int x = 4; x < 44; ++x) {
      // The same ellipse twice, at row 32 for the rim and row 44 for the foot; the wall lies
      // between.
      const float dx = (float(x) + 0.5f - 24) / 20, dyTop = (float(y) + 0.5f - 32) / 7, dyBottom = (float(y) + 0.5f - 44) / 7;
      const bool top = dx * dx + dyTop * dyTop <= 1;
      const bool body = std::fabs(dx) <= 1 && y >= 32 && dx * dx + dyBottom * dyBottom <= 1.0f + (y < 44 ? 1 : 0);
      if (!top && !body) continue;
      const float inner = ((float(x) + 0.5f - 24) / 15) * ((float(x) + 0.5f - 24) / 15) + ((float(y) + 0.5f - 32) / 4.5f) * ((float(y) + 0.5f - 32) / 4.5f);
      if (top && inner <= 1) {
        p.Put(0, x, y, Rgb{2, 5, 9} * (1 + 0.4f * float(y - 27) / 6));
        // The opening is finished here; going on would paint stones over it.
        continue;
      }
      const int row = (y - 26) / 4, rx = (x + row * 3) % 7;
      Rgb c = (rx == 0 || (y - 26) % 4 == 3) ? Rgb{6, 6, 5} : stone * (0.8f + 0.35f * Rand01(uint32_t((x + row * 3) / 7), uint32_t(row), 71));
      c = c * (1.15f - 0.45f * (dx + 1) / 2);
      p.Put(0, x, y, c);
    }
  // Posts, a crossbar with the rope and a little roof.
  for (int y = 8; y < 34; ++y)
    for (int x : {7, 8, 9, 38, 39, 40}) p.Put(0, x, y, wood * (x == 7 || x == 38 ? 1.3f : 0.9f));
  for (int x = 9; x < 39; ++x) p.Put(0, x, 14, wood), p.Put(0, x, 15, wood * 0.7f);
  for (int y = 16; y < 24; ++y) p.Put(0, 24, y, Rgb{22, 20, 14});
  for (int y = 24; y < 29; ++y)
    for (int x = 21; x < 28; ++x) p.Put(0, x, y, wood * (x == 21 ? 1.3f : 0.85f));
  // Each row is three pixels wider on both sides. The last starts at -4 and ends past 48, and Set
  // clips both.
  for (int y = 0; y < 9; ++y)
    for (int x = 20 - 3 * y; x < 28 + 3 * y; ++x) {
      const float t = float(y) / 9;
      p.Put(0, x, y, Rgb{19, 7, 5} * (((x + y) % 6 == 0 || y % 3 == 2) ? 0.65f : 1.05f - 0.2f * t));
    }
  p.Outline(0, 0.6f);
  return Object(kWell, p, -8, -32);
}

// A torch on a pole; its flame flickers over four frames.
fixtures::ObjectFixture TorchObject(int32_t id) {
  Pic p(32, 60, 4);
  for (int f = 0; f < 4; ++f) {
    p.Ellipse(f, 20, 56, 7, 2.5f, kShadow);
    for (int y = 22; y < 57; ++y)
      for (int x = 14; x <= 17; ++x) p.Put(f, x, y, Rgb{14, 9, 5} * (x == 14 ? 1.3f : x == 17 ? 0.65f : 1.f));
    for (int y = 17; y < 22; ++y)
      for (int x = 11 + (y - 17) / 2; x <= 20 - (y - 17) / 2; ++x) p.Put(f, x, y, Rgb{8, 8, 9} * (y == 17 ? 1.6f : 1.f));
    // Sway and height repeat after four frames, so the flicker loops, and the id shifts the phase
    // to keep neighbouring torches out of step.
    const float sway = std::sin(float(f) * kPi / 2 + float(id)) * 1.5f;
    const float tall = 14 + 2.5f * std::sin(float(f) * kPi / 2 * 3 + float(id) * 0.7f);
    for (int y = 0; y < 18; ++y)
      for (int x = 6; x < 26; ++x) {
        const float t = (17.f - float(y)) / tall;  // 0 at the bowl, 1 at the tip
        if (t < 0 || t > 1) continue;
        const float cx = 15.5f + sway * t;
        const float half = 4.5f * std::sqrt(1 - t) * (0.6f + 0.8f * t * (1 - t) * 2);
        // The flame narrows to nothing at the tip, so the floor of 0.4 prevents a division by
        // zero.
        const float d = std::fabs(float(x) + 0.5f - cx) / std::max(half, 0.4f);
        const float flick = Rand01(uint32_t(x), uint32_t(y), uint32_t(f * 7 + id));
        // The outer 30 percent loses about two pixels in five, at random, for a ragged rim.
        if (d > 1 || (d > 0.7f && flick < 0.4f)) continue;
        const float heat = (1 - d) * (1 - t * 0.7f);
        // Heat falls outwards and upwards: the middle of the bowl has 1 and is nearly white, while
        // the middle at 0.9 of the height has 0.37 and is orange.
        const Rgb c = heat > 0.6f ? Rgb{31, 30, 20} : heat > 0.3f ? Rgb{31, 21, 5} : Rgb{26, 9, 2};
        p.Put(f, x, y, c);
      }
  }
  fixtures::ObjectFixture o = Object(id, p, 0, -36);
  o.animKind = 1;
  o.groupRows = 1;
  o.groupFirstId = kTorchFirst;
  o.groupLastId = kTorchLast;
  o.frameDelay = 12;
  return o;
}

// ---------------------------------------------------------------- roofs

// Rows of staggered shingles; ridge pieces carry the rounded ridge tiles at
// the top, eave pieces the fascia board and its shadow at the bottom, end
// pieces the verge board.
fixtures::ObjectFixture RoofPiece(int32_t id) {
  Pic p(32, 24);
  // Ids run from 1, three to a row: id 8 gives kind 2 and side 1, the middle of the eave.
  // DemoScenePreview counts the same way.
  const int kind = (id - 1) / 3, side = (id - 1) % 3;  // kind 0 ridge, 1 slope, 2 eave; side 0 left, 2 right
  const Rgb tile{21, 8, 5}, wood{13, 8, 4};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      const int gy = y + kind * 24;  // the shingle rows run on across pieces
      const int row = gy / 6, ry = gy % 6;
      const int sx = x + (row % 2) * 4, col = sx / 8, rx = sx % 8;
      // A left piece and the middle one beside it agree on a split shingle: on an odd row the last
      // pixel has column 4 of side 0, and the first pixel next door column 0 of side 1, which both
      // hash as 4.
      const float tone = 0.85f + 0.3f * Rand01(uint32_t(col + side * 4), uint32_t(row), 81);
      Rgb c = tile * tone * (ry == 0 ? 1.2f : ry == 5 ? 0.55f : 1.f - 0.05f * float(ry)) * (rx == 7 ? 0.65f : 1.f);
      c = c * (1.05f - 0.15f * float(gy) / 72);
      // Later tests paint over earlier ones, so the verge board runs down the whole side, over
      // ridge and fascia.
      if (kind == 0 && y < 7) {
        // The ridge: half-round tiles, lit along their top.
        const float t = float(y) / 6;
        c = Rgb{17, 7, 5} * (1.3f - std::fabs(t - 0.3f) * 1.2f) * ((x % 10) == 9 ? 0.6f : 1.f);
      }
      if (kind == 2 && y >= 19) c = y == 19 ? wood * 1.4f : y < 22 ? wood : wood * 0.6f;
      if ((side == 0 && x < 3) || (side == 2 && x > 28)) c = wood * ((x == 0 || x == 29) ? 1.4f : 0.85f);
      p.Put(0, x, y, c);
    }
  return Object(id, p, 0, -60);
}

void Place(std::vector<fixtures::TileFixture>& tiles, fixtures::TileFixture t) { tiles.push_back(std::move(t)); }

// Encodes one list in either of two formats, so that a library and its companion are built from
// the same objects.
std::vector<uint8_t> Bytes(const std::vector<fixtures::ObjectFixture>& objects, bool companion) {
  return companion ? fixtures::WriteObjH3(objects) : fixtures::WriteZimObj3(objects);
}

}  // namespace

std::vector<fixtures::TileFixture> DemoTiles() {
  std::vector<fixtures::TileFixture> tiles;
  Place(tiles, GrassTile(kGrassLight, 0));
  Place(tiles, GrassTile(kGrass, 1));
  Place(tiles, GrassTile(kGrassDark, 2));
  Place(tiles, RoadTile());
  Place(tiles, CobbleTile());
  Place(tiles, SandTile());
  Place(tiles, WaterTile());
  Place(tiles, FlowerTile());
  Place(tiles, PebbleTile());
  Place(tiles, BorderTile(kBorderNorth, true, false, false, false));
  Place(tiles, BorderTile(kBorderSouth, false, true, false, false));
  Place(tiles, BorderTile(kBorderWest, false, false, true, false));
  Place(tiles, BorderTile(kBorderEast, false, false, false, true));
  Place(tiles, BorderTile(kBorderNorthWest, true, false, true, false));
  Place(tiles, BorderTile(kBorderNorthEast, true, false, false, true));
  Place(tiles, BorderTile(kBorderSouthWest, false, true, true, false));
  Place(tiles, BorderTile(kBorderSouthEast, false, true, false, true));
  return tiles;
}

std::vector<fixtures::ObjectFixture> DemoObjects() {
  std::vector<fixtures::ObjectFixture> objects = {
      OakTree(),
      PineTree(),
      RockObject(kRock, 28, 20, 91, 2, 2),
      RockObject(kBoulder, 48, 40, 93, -8, -18),
      FenceObject(),
      WallObject(kWallLeft),
      WallObject(kWallWindow),
      WallObject(kWallDoor),
      WallObject(kWallRight),
      WellObject(),
  };
  for (int32_t id = kTorchFirst; id <= kTorchLast; ++id) objects.push_back(TorchObject(id));
  return objects;
}

std::vector<fixtures::ObjectFixture> DemoRoofs() {
  std::vector<fixtures::ObjectFixture> roofs;
  for (int32_t id = kRidgeLeft; id <= kEaveRight; ++id) roofs.push_back(RoofPiece(id));
  return roofs;
}

std::vector<fixtures::PgkEntry> DemoMapArchiveEntries() {
  const auto objects = DemoObjects();
  const auto roofs = DemoRoofs();
  return {
      {kTileLibrary, fixtures::WriteZimTil2(DemoTiles())},
      {kObjectLibrary, Bytes(objects, false)},
      {"demoobj.hdf", Bytes(objects, true)},
      {kRoofLibrary, Bytes(roofs, false)},
      {"demoroof.hdf", Bytes(roofs, true)},
  };
}

TKwImage DemoScenePreview() {
  constexpr int kCols = 14, kRows = 12;
  TTileDataList tiles;
  TObjectDataList objects, roofs;
  // The fixtures go through the file formats and the loaders, not straight to the canvas, so the
  // preview shows what a loaded library holds.
  const auto tileBytes = fixtures::WriteZimTil2(DemoTiles());
  const auto objectBytes = fixtures::WriteZimObj3(DemoObjects());
  const auto roofBytes = fixtures::WriteZimObj3(DemoRoofs());
  tiles.LoadFromBytes(tileBytes);
  objects.LoadFromBytes(objectBytes);
  roofs.LoadFromBytes(roofBytes);

  // 0 in overlay, object or roof means none. Cells are later assigned from short lists, and
  // members left out go back to these defaults.
  struct Cell {
    int ground = kGrass, groundFrame = 0, overlay = 0, overlayFrame = 0, object = 0, objectFrame = 0, roof = 0;
  };
  std::vector<Cell> cells(size_t(kCols * kRows));
  auto at = [&](int x, int y) -> Cell& { return cells[size_t(y * kCols + x)]; };
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kCols; ++x) {
      const uint32_t h = Hash(uint32_t(x), uint32_t(y), 5);
      Cell& c = at(x, y);
      // Shades in patches, the way a map lays them.
      const float patch = Noise(float(x) / 3, float(y) / 3, 64, 64, 9);
      c.ground = patch > 0.62f ? kGrassLight : patch < 0.36f ? kGrassDark : kGrass;
      c.groundFrame = int((h >> 4) % 4);
      // One cell in nine gets flowers and another one in nine pebbles, on average; the frame
      // limits, 4 and 2, match those tiles.
      if ((h >> 8) % 9 == 0) c.overlay = kFlowers, c.overlayFrame = int((h >> 12) % 4);
      if ((h >> 8) % 9 == 1) c.overlay = kPebbles, c.overlayFrame = int((h >> 12) % 2);
    }
  // A road across, its edges under the grass.
  for (int x = 0; x < kCols; ++x) {
    // Replaces the whole cell, so flowers and pebbles under the road vanish. The ground has to be
    // laid before objects and roofs are set, or these would be wiped too.
    at(x, 7) = {kRoad, x % 4, kBorderNorth, x % 2};
    at(x, 8) = {kRoad, (x + 1) % 4, kBorderSouth, x % 2};
  }
  // A cobbled yard in front of the house, a pond with a sandy shore.
  for (int y = 5; y <= 6; ++y)
    for (int x = 1; x <= 6; ++x) at(x, y) = {kCobbles, (x + y) % 4};
  for (int y = 9; y < kRows; ++y)
    for (int x = 8; x < kCols; ++x) at(x, y) = {(x == 8 || y == 9) ? kSand : kWater, (x * 3 + y) % 4};
  // The house: four parts of front wall and three rows of roof above.
  const int wall[] = {kWallLeft, kWallWindow, kWallDoor, kWallRight};
  for (int i = 0; i < 4; ++i) {
    at(1 + i, 4).object = wall[i];
    // Counts as RoofPiece does: r of 2 and i of 3 give 1 + 6 + 2, or 9, the right end of the eave.
    // With their offset of -60 the eaves hang over the top four rows of the wall.
    for (int r = 0; r < 3; ++r) at(1 + i, 2 + r).roof = 1 + r * 3 + (i == 0 ? 0 : i == 3 ? 2 : 1);
  }
  at(5, 4).object = kFence;
  at(6, 4).object = kFence;
  at(8, 5).object = kWell;
  at(10, 4).object = kOak;
  at(12, 6).object = kPine;
  at(11, 1).object = kPine;
  at(7, 2).object = kOak;
  at(9, 10).object = kRock;
  at(12, 9).object = kBoulder;
  for (int i = 0; i < 3; ++i) at(1 + i, 6).object = kTorchFirst + i, at(1 + i, 6).objectFrame = 1;

  TKwImage scene(kCols * 32, kRows * 24);
  // Three passes: all ground first, so no tile covers an object that reaches into the cell beside
  // it; then objects from the back row to the front; roofs last, over the walls.
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kCols; ++x) {
      const Cell& c = at(x, y);
      scene.DrawImage(tiles.GetTileImage(c.ground, c.groundFrame), x * 32, y * 24, false);
      if (c.overlay) scene.DrawImage(tiles.GetTileImage(c.overlay, c.overlayFrame), x * 32, y * 24, true);
    }
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kCols; ++x) {
      const Cell& c = at(x, y);
      if (!c.object) continue;
      // The offsets are read at once, so each id placed above must be one that DemoObjects makes.
      const TKwImage* im = objects.GetObjectImage(c.object, c.objectFrame);
      // 31 is the shadow value: HalfBrightTable dims the ground there instead of painting blue.
      scene.DrawImageRemap(im, x * 32 + im->Px, y * 24 + im->Py, 31, HalfBrightTable);
    }
  for (int y = kRows - 1; y >= 0; --y)
    for (int x = 0; x < kCols; ++x) {
      const Cell& c = at(x, y);
      if (!c.roof) continue;
      const TKwImage* im = roofs.GetImage(c.roof, 0);
      scene.DrawImageRemap(im, x * 32 + im->Px, y * 24 + im->Py, 31, HalfBrightTable);
    }
  return scene;
}

// Fills the global lists and the global map, which must exist before this call, and centres the
// map on its start cell. The pictures are the ones DemoMapArchiveEntries packs.
void LoadDemoMapAtStart(const std::string& mapFile) {
  const demo_map::TDemoMapFacts& demo = demo_map::kDemoMap;
  TileDataList->LoadFromBytes(fixtures::WriteZimTil2(DemoTiles()));
  ObjectDataList->LoadFromBytes(fixtures::WriteZimObj3(DemoObjects()));
  RoofDataList->LoadFromBytes(fixtures::WriteZimObj3(DemoRoofs()));
  Map->LoadFromFile(mapFile, demo.StartX, demo.StartY);
  Map->SetCenter(demo.StartX, demo.StartY);
}

}  // namespace world_art
