#include "engine/kw_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/kw_image_rows.h"
#include "tests/support/image_fixtures.h"

namespace {

struct Rgb {
  int r, g, b;
};
Rgb Split(uint16_t c) { return {(c >> 10) & 31, (c >> 5) & 31, c & 31}; }

TKwImage Exact(int32_t w, int32_t h, std::vector<uint16_t> px) {
  TKwImage im;
  im.Width = w;
  im.Height = h;
  im.Bits = std::move(px);
  im.Right = w - 1;
  im.Bottom = h - 1;
  return im;
}

class ColourTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitKwColorTables(); }
};

}  // namespace

TEST(KwColour, FunctionsFollowTheirRules) {
  EXPECT_EQ(KwRGB(31, 31, 31), 0x7FFF);
  EXPECT_EQ(KwRGB(32, 0, 0), 0x8000);  // components are not masked
  EXPECT_EQ(KwRGB(0, 0, 32), KwRGB(0, 1, 0));
  EXPECT_EQ(MakeRGB555(22, 22, 0), KwRGB(22, 22, 0));
  // Red in the low byte of a system colour.
  EXPECT_EQ(ColorToKwColor(0x00C08040), KwRGB(8, 16, 24));
  EXPECT_EQ(ColorToRGB555(0xFF0000FF), KwRGB(31, 0, 0));  // high byte ignored
  EXPECT_EQ(KwColorToColor(KwRGB(1, 2, 3)), 0x180008u | (16u << 8));
  uint16_t r, g, b;
  KwColorSplit(KwRGB(3, 10, 31) | 0x8000, r, g, b);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(g, 10);
  EXPECT_EQ(b, 31);
  EXPECT_EQ(KwColorScale(KwRGB(31, 31, 31), 50), KwRGB(15, 15, 15));
  EXPECT_EQ(KwColorDarken(KwRGB(3, 10, 31), 5), KwRGB(0, 5, 26));
  // Scaling above 100 spills a channel into the next one up.
  EXPECT_EQ(KwColorScale(KwRGB(0, 0, 31), 200), 62);
  EXPECT_EQ(AlignWidth4(10), 12);
  EXPECT_EQ(AlignWidth4(12), 12);
  EXPECT_EQ(AlignWidth4(1), 4);
  EXPECT_EQ(AlignWidth4(0), 0);
}

TEST_F(ColourTables, TablesHoldTheShadesAndIgnoreBit15) {
  EXPECT_EQ(DarkerBy5Table[31], 26);
  EXPECT_EQ(DarkerBy4Table[KwRGB(3, 10, 31)], KwRGB(0, 6, 27));
  EXPECT_EQ(HalfBrightTable[0x7FFF], KwRGB(15, 15, 15));
  for (uint32_t c : {0u, 1u, 0x1234u, 0x7FFFu}) {
    EXPECT_EQ(HalfBrightTable[c | 0x8000], HalfBrightTable[c]);
    EXPECT_EQ(DarkerBy4Table[c | 0x8000], DarkerBy4Table[c]);
    EXPECT_EQ(DarkerBy5Table[c | 0x8000], DarkerBy5Table[c]);
  }
}

TEST(KwImageShape, CreateAndSetsizeRoundWidthAndReallocateOnlyOnChange) {
  TKwImage im(10, 5, 7, 8);
  EXPECT_EQ(im.Width, 12);
  EXPECT_EQ(im.Height, 5);
  EXPECT_EQ(im.Bits.size(), 60u);
  EXPECT_EQ(im.Right, 11);
  EXPECT_EQ(im.Bottom, 4);
  EXPECT_EQ(im.TransparentColor, 0u);

  im.Clear(9);
  im.Setsize(12, 5);  // same size: only cleared
  EXPECT_EQ(im.Px, 7);
  EXPECT_EQ(im.Py, 8);
  EXPECT_EQ(im.GetPixel(3, 3), 0);

  im.Clear(9);
  im.Setsize(10, 5);  // 10 never equals the rounded width: new buffer
  EXPECT_EQ(im.Width, 12);
  EXPECT_EQ(im.Px, 0);
  EXPECT_EQ(im.Py, 0);
  EXPECT_EQ(im.GetPixel(3, 3), 0);

  im.Setsize(0, 5);
  im.Setsize(4, -1);
  EXPECT_EQ(im.Width, 12);
  EXPECT_EQ(im.Height, 5);
}

TEST(KwImageShape, ResizeIsNearestNeighbourAndScalesOffset) {
  TKwImage im = Exact(2, 2, {1, 2, 3, 4});
  im.Px = 3;
  im.Py = -5;
  im.Resize(5, 3);  // exact size, no rounding
  ASSERT_EQ(im.Width, 5);
  ASSERT_EQ(im.Height, 3);
  // Column j takes source Trunc(2/5*j): 0 0 0 1 1; row i Trunc(2/3*i): 0 0 1.
  std::vector<uint16_t> want = {1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4};
  EXPECT_EQ(im.Bits, want);
  EXPECT_EQ(im.Px, 3 * 5 / 2);
  EXPECT_EQ(im.Py, -5 * 3 / 2);
  EXPECT_EQ(im.Right, 4);
  EXPECT_EQ(im.Bottom, 2);
}

TEST(KwImageShape, CopyToCopiesEverything) {
  TKwImage a = fixtures::PatternImage(5, 3);
  a.Px = 4;
  a.Py = 6;
  a.TransparentColor = 77;
  TKwImage b(40, 40);
  a.CopyTo(b);
  EXPECT_EQ(b.Width, 5);
  EXPECT_EQ(b.Height, 3);
  EXPECT_EQ(b.Bits, a.Bits);
  EXPECT_EQ(b.Px, 4);
  EXPECT_EQ(b.Py, 6);
  EXPECT_EQ(b.TransparentColor, 77u);
  EXPECT_EQ(b.Right, a.Right);
}

TEST(KwImagePixels, ClearFillRectAndSetPixelClip) {
  TKwImage im(4, 3);
  im.Clear(0x0101);  // byte-fill path
  EXPECT_EQ(im.GetPixel(3, 2), 0x0101);
  im.Clear(0x1234);
  EXPECT_EQ(im.GetPixel(0, 0), 0x1234);

  im.Clear(0);
  im.FillRect({-1, 1, 2, 9}, 5);  // right and bottom exclusive, clipped
  std::vector<uint16_t> want = {0, 0, 0, 0, 5, 5, 0, 0, 5, 5, 0, 0};
  EXPECT_EQ(im.Bits, want);

  im.Clear(0);
  im.SetPixel(-1, 0, 9);
  im.SetPixel(4, 0, 9);
  im.SetPixel(0, 3, 9);
  im.SetPixel(3, 2, 9);
  EXPECT_EQ(im.Bits[11], 9);
  EXPECT_EQ(std::count(im.Bits.begin(), im.Bits.end(), 9), 1);
}

TEST(KwImagePixels, LineRules) {
  struct Case {
    const char* what;
    std::function<void(TKwImage&)> draw;
    int drawn;  // pixels set to 1
  };
  // An 8 x 6 image.
  const Case cases[] = {
      {"HLine of full width ends on the last column: nothing", [](TKwImage& i) { i.HLine(0, 0, 8, 1); }, 0},
      {"HLine of width - 1", [](TKwImage& i) { i.HLine(0, 0, 7, 1); }, 7},
      {"HLine from -1", [](TKwImage& i) { i.HLine(-1, 0, 3, 1); }, 0},
      {"HLine below the image", [](TKwImage& i) { i.HLine(0, 6, 3, 1); }, 0},
      {"VLine of height - 1 fills the column", [](TKwImage& i) { i.VLine(0, 0, 5, 1); }, 6},
      {"VLine of height", [](TKwImage& i) { i.VLine(0, 0, 6, 1); }, 0},
      {"VLine right of the image", [](TKwImage& i) { i.VLine(8, 0, 1, 1); }, 0},
      {"HLineClipped draws n + 1, clipped", [](TKwImage& i) { i.HLineClipped(-2, 1, 4, 1); }, 3},
      {"HLineClipped past the right edge", [](TKwImage& i) { i.HLineClipped(5, 1, 10, 1); }, 3},
      {"HLineClipped off the rows", [](TKwImage& i) { i.HLineClipped(0, -1, 4, 1); }, 0},
      {"VLineClipped draws n + 1, clipped", [](TKwImage& i) { i.VLineClipped(2, 4, 9, 1); }, 2},
      {"VLineClipped off the columns", [](TKwImage& i) { i.VLineClipped(-1, 0, 4, 1); }, 0},
  };
  for (const auto& c : cases) {
    TKwImage im(8, 6);
    c.draw(im);
    EXPECT_EQ(std::count(im.Bits.begin(), im.Bits.end(), 1), c.drawn) << c.what;
  }
  TKwImage im(8, 6);
  im.HLine(2, 3, 5, 1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(im.GetPixel(x, 3), x >= 2 && x <= 6 ? 1 : 0);
}

TEST(KwImageDraw, GetImageCopiesTheClippedAreaAndKeepsTheRest) {
  TKwImage src = fixtures::PatternImage(4, 4);
  TKwImage target(4, 4);
  target.Clear(9);
  src.GetImage(&target, 2, -1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool inside = x + 2 < 4 && y - 1 >= 0;
      EXPECT_EQ(target.GetPixel(x, y), inside ? src.GetPixel(x + 2, y - 1) : 9) << x << "," << y;
    }
}

// The row kernels run eight pixels at a time with a scalar tail; a plain
// reference per pixel checks them over odd widths, positions and clips at
// every edge, on noisy sources and on solid shapes (long opaque stretches).
namespace {

using PixelRule = std::function<uint16_t(uint16_t d, uint16_t s, uint16_t key)>;
using DrawFn = std::function<void(TKwImage&, const TKwImage&, int, int)>;

void FillSource(TKwImage& src, std::mt19937& rng, bool solid) {
  const uint16_t palette[] = {0, 31, 0x0421, 0x7FFF, 0x1234, 0x03E0, 0x4210, 0x8001};
  if (!solid) {
    for (auto& v : src.Bits) v = rng() % 3 ? palette[rng() % 8] : uint16_t(rng());
    return;
  }
  // Alternating stretches of the key and of opaque colours (the shadow value
  // 31 among them), each 1 to 20 pixels long, running on across rows.
  const uint16_t key = uint16_t(src.TransparentColor);
  bool opaque = rng() % 2;
  for (size_t i = 0; i < src.Bits.size();) {
    const size_t n = std::min<size_t>(1 + rng() % 20, src.Bits.size() - i);
    for (size_t k = 0; k < n; ++k, ++i) {
      uint16_t v = rng() % 4 ? palette[1 + rng() % 7] : uint16_t(rng());
      src.Bits[i] = opaque ? (v == key ? uint16_t(key ^ 1) : v) : key;
    }
    opaque = !opaque;
  }
}

void CheckAgainstReference(const char* what, const PixelRule& rule, const DrawFn& draw) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 120; ++trial) {
    const bool solid = trial % 2 == 1;
    const int sw = 1 + int(rng() % (solid ? 60 : 37)), sh = 1 + int(rng() % (solid ? 20 : 9));
    TKwImage src = Exact(sw, sh, std::vector<uint16_t>(size_t(sw * sh)));
    src.TransparentColor = trial % 3 == 0 ? 0x0421 : 0;
    FillSource(src, rng, solid);
    TKwImage dst = Exact(29, 11, std::vector<uint16_t>(29 * 11));
    for (auto& v : dst.Bits) v = uint16_t(rng());
    const int x = int(rng() % (sw + 49)) - sw - 10, y = int(rng() % (sh + 19)) - sh - 4;
    TKwImage want = dst;
    for (int r = 0; r < sh; ++r)
      for (int c = 0; c < sw; ++c) {
        int dx = x + c, dy = y + r;
        if (dx < 0 || dy < 0 || dx >= 29 || dy >= 11) continue;
        uint16_t& d = want.Bits[size_t(dy * 29 + dx)];
        d = rule(d, src.Bits[size_t(r * sw + c)], uint16_t(src.TransparentColor));
      }
    draw(dst, src, x, y);
    ASSERT_EQ(dst.Bits, want.Bits) << what << " trial " << trial << " at " << x << "," << y << " size " << sw
                                   << "x" << sh;
  }
}

uint16_t Channels(int r, int g, int b) { return KwRGB(r, g, b); }

}  // namespace

TEST_F(ColourTables, BlitKernelsMatchThePerPixelRules) {
  CheckAgainstReference(
      "opaque", [](uint16_t, uint16_t s, uint16_t) { return s; },
      [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImage(&s, x, y, false); });
  CheckAgainstReference(
      "keyed", [](uint16_t d, uint16_t s, uint16_t k) { return s == k ? d : s; },
      [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImageKeyed(&s, x, y, true); });
  // Drawn twice before, the source is then drawn by its opaque runs, which
  // must cut the same way at every edge.
  int byRuns = 0;
  CheckAgainstReference(
      "keyed by runs", [](uint16_t d, uint16_t s, uint16_t k) { return s == k ? d : s; },
      [&byRuns](TKwImage& d, const TKwImage& s, int x, int y) {
        TKwImage scratch(4, 4);
        scratch.DrawImage(&s, 0, 0, true);
        scratch.DrawImage(&s, 0, 0, true);
        if (s.Bits.Runs() && !s.Bits.Runs()->UseKernels) ++byRuns;
        d.DrawImage(&s, x, y, true);
      });
  EXPECT_GT(byRuns, 40) << "most solid sources are drawn by runs";
  for (const uint16_t* table : {static_cast<const uint16_t*>(DarkerBy5Table), static_cast<const uint16_t*>(nullptr)}) {
    int shadedByRuns = 0;
    CheckAgainstReference(
        "remap by runs",
        [table](uint16_t d, uint16_t s, uint16_t k) {
          if (s == k) return d;
          if (s != 31) return s;
          Rgb c = Split(d);
          return table ? table[d] : Channels(c.r >> 1, c.g >> 1, c.b >> 1);
        },
        [table, &shadedByRuns](TKwImage& d, const TKwImage& s, int x, int y) {
          TKwImage scratch(4, 4);
          scratch.DrawImageRemap(&s, 0, 0, 31, table);
          scratch.DrawImageRemap(&s, 0, 0, 31, table);
          if (s.Bits.Runs(1) && !s.Bits.Runs(1)->UseKernels) ++shadedByRuns;
          d.DrawImageRemap(&s, x, y, 31, table);
        });
    // These sources scatter 31 among the colours: few run lists pay.
    EXPECT_GE(shadedByRuns, 1);
  }
  CheckAgainstReference(
      "mask", [](uint16_t d, uint16_t s, uint16_t) { return s == 0 ? d : uint16_t(0x2A5A); },
      [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImageMask(&s, x, y, 0x2A5A); });
  CheckAgainstReference(
      "remap with table",
      [](uint16_t d, uint16_t s, uint16_t k) { return s == k ? d : s == 31 ? DarkerBy5Table[d] : s; },
      [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImageRemap(&s, x, y, 31, DarkerBy5Table); });
  CheckAgainstReference(
      "remap halving",
      [](uint16_t d, uint16_t s, uint16_t k) {
        Rgb c = Split(d);
        return s == k ? d : s == 31 ? Channels(c.r >> 1, c.g >> 1, c.b >> 1) : s;
      },
      [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImageRemap(&s, x, y, 31, nullptr); });
  CheckAgainstReference(
      "add",
      [](uint16_t d, uint16_t s, uint16_t) {
        Rgb a = Split(d), b = Split(s);
        return Channels(std::min(31, a.r + b.r), std::min(31, a.g + b.g), std::min(31, a.b + b.b));
      },
      [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImageAdd(&s, x, y); });
  for (int p : {0, 37, 100}) {
    const int w = p * 32 / 100;
    CheckAgainstReference(
        "overlay",
        [w](uint16_t d, uint16_t s, uint16_t k) -> uint16_t {
          if (s == k) return d;
          Rgb a = Split(d), b = Split(s);
          auto mix = [w](int dc, int sc) { return sc > dc ? (w * dc + (32 - w) * sc) >> 5 : dc; };
          return uint16_t(Channels(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)) | (d & 0x8000));
        },
        [p](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImageOverlay(&s, x, y, p); });
  }
}

// Every way of changing a picture's pixels drops the runs its keyed draws
// made, so the next draw shows the change; a copy keeps the runs of the
// pixels it copied and loses them only when it is changed itself.
TEST(KwImageDraw, KeyedDrawShowsEveryChangeMadeAfterItsRunsWereMade) {
  auto sprite = [] {
    TKwImage s(16, 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 2; x < 14; ++x) s.Row(y)[x] = uint16_t(0x1000 + y * 16 + x);
    return s;
  };
  // The picture as the row kernels draw it: a fresh copy drawn once.
  auto expected = [](const TKwImage& s) {
    TKwImage fresh = s, d(20, 8);
    d.Bits = TKwPixels(std::vector<uint16_t>(d.Bits.size(), 0x7777));
    d.DrawImage(&fresh, 1, 1, true);
    return d.Bits.Vector();
  };
  auto drawn = [](const TKwImage& s) {
    TKwImage d(20, 8);
    d.Bits = TKwPixels(std::vector<uint16_t>(d.Bits.size(), 0x7777));
    d.DrawImage(&s, 1, 1, true);
    return d.Bits.Vector();
  };
  const std::vector<std::pair<const char*, std::function<void(TKwImage&)>>> changes = {
      {"index", [](TKwImage& s) { s.Bits[5] = 0x2222; }},
      {"row", [](TKwImage& s) { s.Row(3)[4] = 0; }},
      {"data", [](TKwImage& s) { s.Bits.data()[17] = 0x3333; }},
      {"iterator", [](TKwImage& s) { *(s.Bits.begin() + 40) = 0x4444; }},
      {"set pixel", [](TKwImage& s) { s.SetPixel(0, 0, 0x5555); }},
      {"fill rect", [](TKwImage& s) { s.FillRect({0, 2, 8, 4}, 0x6666); }},
      {"clear", [](TKwImage& s) { s.Clear(0x0101); }},
      {"assign", [](TKwImage& s) { s.Bits.assign(s.Bits.size(), 0x0707); }},
      {"vector", [](TKwImage& s) { s.Bits = std::vector<uint16_t>(s.Bits.size(), 0x0909); }},
      {"transparent colour", [](TKwImage& s) { s.TransparentColor = s.Row(0)[2]; }},
      {"make transparent", [](TKwImage& s) { s.MakeColorTransparent(s.Row(1)[5]); }},
      {"draw into it", [](TKwImage& s) { s.DrawImage(nullptr, 0, 0, true), s.HLine(0, 2, 9, 0x0505); }},
      {"resize", [](TKwImage& s) { s.Resize(12, 5); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    TKwImage s = sprite();
    drawn(s);
    drawn(s);
    ASSERT_NE(s.Bits.Runs(), nullptr) << "made on the second draw";
    ASSERT_FALSE(s.Bits.Runs()->UseKernels);
    const TKwImage copy = s;
    change(s);
    EXPECT_EQ(drawn(s), expected(s));
    drawn(s);
    EXPECT_EQ(drawn(s), expected(s)) << "runs made again from the changed pixels";
    EXPECT_EQ(drawn(copy), expected(sprite())) << "the copy keeps its own pixels and runs";
  }
}

// A sprite with a shadow band, drawn shadow-keyed by its runs at every edge
// of the destination, as the kernels draw a fresh copy of it.
TEST_F(ColourTables, ShadowKeyedSpriteByRunsMatchesTheKernelsAtEveryEdge) {
  TKwImage sprite(24, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 24; ++x)
      sprite.Row(y)[x] = y >= 7 && x > 3 && x < 20 ? 31 : (x - 12) * (x - 12) + (y - 4) * (y - 4) < 30 ? uint16_t(0x1000 + x) : 0;
  for (const uint16_t* table : {static_cast<const uint16_t*>(HalfBrightTable), static_cast<const uint16_t*>(nullptr)})
    for (auto [x, y] : {std::pair{-9, 3}, {30, 2}, {5, -6}, {8, 25}, {-10, -5}, {28, 24}, {6, 6}}) {
      TKwImage base(40, 30);
      for (auto& v : base.Bits) v = uint16_t((&v - base.Bits.data()) * 37 & 0x7FFF);
      TKwImage want = base, got = base, fresh = sprite;
      want.DrawImageRemap(&fresh, x, y, 31, table);
      for (int k = 0; k < 3; ++k) {
        got = base;
        got.DrawImageRemap(&sprite, x, y, 31, table);
      }
      ASSERT_NE(sprite.Bits.Runs(1), nullptr);
      ASSERT_FALSE(sprite.Bits.Runs(1)->UseKernels);
      EXPECT_EQ(got.Bits, want.Bits) << x << "," << y << " table " << (table != nullptr);
    }
}

// Each form of the run blit this processor has (not only the one picked),
// on runs of every length from 1 to past 64 (each length class of the
// copies and the loop past them), cut to random windows, against the
// per-pixel rule.
TEST_F(ColourTables, EveryRunBlitFormCopiesExactlyTheOpaquePixelsOfTheWindow) {
  std::mt19937 rng(11);
  const auto forms = kw_rows::RunsBlitForms();
  for (int trial = 0; trial < 600; ++trial) {
    const int sw = 1 + int(rng() % 150), sh = 1 + int(rng() % 6);
    std::vector<uint16_t> src(size_t(sw * sh));
    bool opaque = rng() % 2;
    for (size_t i = 0; i < src.size();) {
      const size_t n = std::min<size_t>(1 + rng() % (rng() % 4 ? 20 : 90), src.size() - i);
      // Shadow stretches (31) now and then inside the opaque ones.
      const bool shadow = opaque && rng() % 4 == 0;
      for (size_t k = 0; k < n; ++k, ++i) src[i] = shadow ? 31 : opaque ? uint16_t(1 + rng() % 0xFFFE) : 0;
      opaque = !opaque;
    }
    const bool shaded = trial % 2 == 1;
    const TKwRuns runs = kw_rows::MakeRuns(src.data(), sw, sh, 0, shaded ? 31 : kNoShadeKey);
    if (runs.UseKernels) continue;
    // A third of the windows take whole rows (the draw clipped at most at
    // the top or bottom), which walks the runs as one list; the rest cut
    // runs on the left and right as well.
    const bool wholeRows = trial % 3 == 0;
    const int sx = wholeRows ? 0 : int(rng() % sw), sy = int(rng() % sh);
    const int w = wholeRows ? sw : 1 + int(rng() % (sw - sx)), h = 1 + int(rng() % (sh - sy));
    std::vector<uint16_t> under(size_t(w + 2) * size_t(h));
    for (auto& v : under) v = uint16_t(rng() & 0x7FFF);
    std::vector<uint16_t> want = under;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        uint16_t& d = want[size_t(r * (w + 2) + c + 1)];
        const uint16_t v = src[size_t((sy + r) * sw + sx + c)];
        if (shaded && v == 31) d = HalfBrightTable[d];
        else if (v) d = v;
      }
    for (size_t f = 0; f < forms.size(); ++f) {
      std::vector<uint16_t> got = under;
      forms[f](got.data() + 1, size_t(w + 2), runs, sx, sy, w, h, HalfBrightTable);
      ASSERT_EQ(got, want) << "form " << f << " trial " << trial;
    }
  }
}

TEST(KwImageDraw, AbsentOrOutsideSourceChangesNothing) {
  TKwImage dst = fixtures::PatternImage(8, 8);
  const auto before = dst.Bits;
  TKwImage src = fixtures::PatternImage(4, 4, 3);
  TKwImage empty;
  for (TKwImage* s : {static_cast<TKwImage*>(nullptr), &empty}) {
    dst.DrawImage(s, 0, 0, true);
    dst.DrawImageRemap(s, 0, 0, 31, nullptr);
    dst.DrawImageOverlay(s, 0, 0, 0);
    dst.DrawImageAdd(s, 0, 0);
    dst.DrawImageTinted(s, 0, 0, 0, 0);
    dst.DrawRefracted(s, 0, 0, 1, 1);
    dst.DrawImageMask(s, 0, 0, 1);
    dst.DrawImageDither(s, 0, 0, 1, false);
  }
  for (auto [x, y] : {std::pair{8, 0}, {-4, 0}, {0, 8}, {0, -4}, {-2147483647, 5}, {2147483647, 2147483647}})
    dst.DrawImage(&src, x, y, false);
  EXPECT_EQ(dst.Bits, before);
}

TEST(KwImageDraw, DitherLevelsDrawStaggeredSparseCopies) {
  TKwImage src = Exact(16, 16, std::vector<uint16_t>(256, 5));
  auto drawn = [&](int level) {
    TKwImage dst(16, 16);
    dst.DrawImageDither(&src, 0, 0, level, true);
    std::vector<std::pair<int, int>> at;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (dst.GetPixel(x, y)) at.push_back({x, y});
    return at;
  };
  // Level 1, step 2: rows 0, 2, 4...; rows that are multiples of 4 start one
  // pixel further; (15 - 0) div 2 = 7 pixels a row.
  auto l1 = drawn(1);
  EXPECT_EQ(l1.size(), 8u * 7u);
  EXPECT_EQ(l1.front(), std::make_pair(1, 0));
  EXPECT_EQ(std::count(l1.begin(), l1.end(), std::make_pair(0, 2)), 1);
  EXPECT_EQ(std::count(l1.begin(), l1.end(), std::make_pair(13, 4)), 1);
  // Level 2, step 4: rows 0, 4, 8, 12 start at 1, plus 2 on rows 0 and 8.
  auto l2 = drawn(2);
  std::vector<std::pair<int, int>> want2 = {{3, 0}, {7, 0}, {11, 0}, {1, 4}, {5, 4}, {9, 4},
                                            {3, 8}, {7, 8}, {11, 8}, {1, 12}, {5, 12}, {9, 12}};
  EXPECT_EQ(l2, want2);
  // Level 3, step 8: rows 0 and 8; row 0 starts at 4; one pixel each.
  std::vector<std::pair<int, int>> want3 = {{4, 0}, {0, 8}};
  EXPECT_EQ(drawn(3), want3);
  EXPECT_TRUE(drawn(4).empty());
  EXPECT_TRUE(drawn(-1).empty());
  EXPECT_EQ(drawn(0).size(), 256u);

  // The sparse levels copy whatever the pixel (transparent ones too) and
  // count rows from the destination's top.
  TKwImage zeros = Exact(16, 16, std::vector<uint16_t>(256, 0));
  TKwImage dst(16, 16);
  dst.Clear(9);
  dst.DrawImageDither(&zeros, 0, -1, 1, true);
  EXPECT_EQ(dst.GetPixel(1, 0), 0);
  EXPECT_EQ(dst.GetPixel(0, 0), 9);
}

TEST(KwImageDraw, TintRecoloursOnlyGreenScale) {
  TKwImage src = Exact(5, 1, {0, KwRGB(0, 31, 0), KwRGB(0, 15, 0), KwRGB(1, 20, 0), KwRGB(0, 20, 1)});
  struct Case {
    uint16_t tint;
    int offset;
    std::vector<uint16_t> want;
  };
  const Case cases[] = {
      // Black tint: every green-scale pixel becomes 1, never transparent 0.
      {0, 0, {7, 1, 1, KwRGB(1, 20, 0), KwRGB(0, 20, 1)}},
      {KwRGB(31, 0, 0), 0, {7, KwRGB(31, 0, 0), KwRGB(15, 0, 0), KwRGB(1, 20, 0), KwRGB(0, 20, 1)}},
      {KwRGB(31, 31, 31), 3, {7, 0x7FFF, KwRGB(18, 18, 18), KwRGB(1, 20, 0), KwRGB(0, 20, 1)}},
  };
  for (const auto& c : cases) {
    TKwImage dst(4, 1);
    dst.Width = 5;
    dst.Bits.assign(5, 7);
    dst.DrawImageTinted(&src, 0, 0, c.tint, c.offset);
    EXPECT_EQ(dst.Bits, c.want) << c.tint;
  }
}

TEST_F(ColourTables, RemapKeyDarkensThroughTheTable) {
  TKwImage src = Exact(1, 1, {31});
  TKwImage dst = Exact(1, 1, {31});
  dst.DrawImageRemap(&src, 0, 0, 31, DarkerBy5Table);
  EXPECT_EQ(dst.Bits[0], 26);
}

// Transparency is tested before the key: a source whose transparent colour is
// the key itself leaves those places alone and copies the rest, with or
// without a table.
TEST_F(ColourTables, RemapKeyThatIsTheTransparentColourLeavesTheDestination) {
  for (const uint16_t* table : {static_cast<const uint16_t*>(DarkerBy5Table), static_cast<const uint16_t*>(nullptr)}) {
    TKwImage src = Exact(3, 1, {31, 7, 31});
    src.TransparentColor = 31;
    TKwImage dst = Exact(3, 1, {KwRGB(10, 10, 10), 1, KwRGB(20, 20, 20)});
    dst.DrawImageRemap(&src, 0, 0, 31, table);
    EXPECT_EQ(dst.Bits, (std::vector<uint16_t>{KwRGB(10, 10, 10), 7, KwRGB(20, 20, 20)})) << (table != nullptr);
  }
}

TEST(KwImageDraw, OverlayLiftsOnlyBrighterChannels) {
  const uint16_t d = KwRGB(10, 20, 5), s = KwRGB(20, 10, 5);
  struct Case {
    int percent;
    uint16_t want;
  };
  const Case cases[] = {{0, KwRGB(20, 20, 5)},  {100, d}, {150, d}, {-5, KwRGB(20, 20, 5)},
                        {50, KwRGB(15, 20, 5)}};
  for (const auto& c : cases) {
    TKwImage src = Exact(1, 1, {s});
    TKwImage dst = Exact(1, 1, {d});
    dst.DrawImageOverlay(&src, 0, 0, c.percent);
    EXPECT_EQ(dst.Bits[0], c.want) << c.percent;
  }
}

TEST(KwImageDraw, RefractionReadsShiftedPixelsInRowOrder) {
  TKwImage dst = Exact(4, 2, {10, 20, 30, 40, 50, 60, 70, 80});
  // Transparent (0) and pure blue (31) source pixels are not refracted.
  TKwImage src = Exact(4, 1, {1, 0, 31, 1});
  dst.DrawRefracted(&src, 0, 0, 1, 2);
  // Pixel 3 reads pixel 4, the next row's first.
  EXPECT_EQ(dst.Bits, (std::vector<uint16_t>{22, 20, 30, 52, 50, 60, 70, 80}));

  // Negative shift: pixel 1 reads pixel 0 already refracted.
  TKwImage chain = Exact(3, 1, {1, 2, 3});
  TKwImage all = Exact(3, 1, {5, 5, 5});
  chain.DrawRefracted(&all, 0, 0, -1, 1);
  // Pixel 0 would read outside: it reads itself.
  EXPECT_EQ(chain.Bits, (std::vector<uint16_t>{2, 3, 4}));

  // A shift far outside never reads outside the image.
  TKwImage far = Exact(2, 1, {7, 8});
  far.DrawRefracted(&all, 0, 0, 1000000, 0);
  EXPECT_EQ(far.Bits, (std::vector<uint16_t>{7, 8}));
}

TEST(KwImageEdit, GlowOutlineRecipe) {
  TKwImage im = Exact(5, 5, std::vector<uint16_t>(25, 0));
  im.SetPixel(2, 2, 123);
  im.SetPixel(3, 2, 456);
  im.FillSolid(9);  // marker
  EXPECT_EQ(im.GetPixel(2, 2), 9);
  EXPECT_EQ(im.GetPixel(0, 0), 0);
  im.AddOutline(4);
  im.MakeColorTransparent(9);
  std::vector<uint16_t> want = {0, 0, 0, 0, 0,  //
                                0, 0, 4, 4, 0,  //
                                0, 4, 0, 0, 4,  //
                                0, 0, 4, 4, 0,  //
                                0, 0, 0, 0, 0};
  EXPECT_EQ(im.Bits, want);  // the outline does not spread
}

TEST(KwImageEdit, CropToContent) {
  TKwImage im = Exact(12, 6, std::vector<uint16_t>(72, 5));
  im.TransparentColor = 5;
  im.Px = 10;
  im.Py = 20;
  im.SetPixel(2, 1, 1);
  im.SetPixel(4, 3, 2);
  im.CropToContent();
  ASSERT_EQ(im.Width, 4);  // 3 rounded up
  ASSERT_EQ(im.Height, 3);
  EXPECT_EQ(im.Px, 12);
  EXPECT_EQ(im.Py, 21);
  EXPECT_EQ(im.GetPixel(0, 0), 1);
  EXPECT_EQ(im.GetPixel(2, 2), 2);
  EXPECT_EQ(im.GetPixel(3, 0), 5);  // rounding column holds the key

  for (int visible : {0, 1}) {
    TKwImage blank(8, 8, 3, 4);
    if (visible) blank.SetPixel(5, 5, 9);
    blank.CropToContent();
    EXPECT_EQ(blank.Width, 4);
    EXPECT_EQ(blank.Height, 4);
    EXPECT_EQ(blank.Px, 3);
    EXPECT_EQ(std::count(blank.Bits.begin(), blank.Bits.end(), 0), 16);
  }
}
