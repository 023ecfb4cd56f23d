/*
 * Checks how text in a double-byte code page is walked, measured, drawn and cut, first with a fake
 * font of fixed cells and then with the real raster. NextTextChar splits a string into 16-bit
 * codes, first byte low, and GetGlyph on the global KwFontClass takes such codes and keeps an
 * image for each. Expected widths are sums of the fake's 6 and 12 pixel cells. The TextRaster
 * tests do without the fixture and pin a real glyph shape and the table from face to file.
 */
#include "engine/kw_font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/kw_image.h"
#include "platform/codepage.h"
#include "platform/text_raster.h"
#include "tests/support/fake_text_raster.h"
#include "tests/support/fake_glyph_font.h"

namespace {

// Glyph caches here render with the fixed-metric fake: 6 x 12 below 0x80,
// 12 x 12 above, a frame plus one pixel that tells characters apart.
class KwFontTest : public ::testing::Test {
 protected:
  test_support::ScopedFakeGlyphFont font;
};

TEST_F(KwFontTest, WalksCodePageCharacters) {
  std::string text = "a" + platform::CpText("가") + "\xB0";  // a lone lead byte at the end
  struct Step {
    uint16_t code;
    int32_t next;
  };
  // Positions count from 1. The text holds four bytes, so its characters start at 1, 2 and 4 and
  // the walk ends at 5. The second code has the lead byte 0xB0 low and the trail byte 0xA1 high.
  const Step steps[] = {{'a', 2}, {uint16_t(0xB0 + 256 * 0xA1), 4}, {0xB0, 5}};
  int32_t pos = 1;
  uint16_t code = 0;
  for (const Step& s : steps) {
    ASSERT_TRUE(NextTextChar(text, pos, code));
    EXPECT_EQ(code, s.code);
    EXPECT_EQ(pos, s.next);
  }
  EXPECT_FALSE(NextTextChar(text, pos, code));
  pos = 0;
  EXPECT_FALSE(NextTextChar(text, pos, code));
}

TEST_F(KwFontTest, MeasuresSumsWidthsAndTakesTheTallest) {
  EXPECT_EQ(KwTextWidth(""), 0);
  EXPECT_EQ(KwTextHeight(""), 0);
  EXPECT_EQ(KwTextWidth("ab"), 12);
  EXPECT_EQ(KwTextWidth("a" + platform::CpText("가나")), 30);
  EXPECT_EQ(KwTextWidth("a\xB0"), 18);  // the lone lead byte still draws as one character
  EXPECT_EQ(KwTextHeight("ab"), 12);
  int32_t w = -1, h = -1;
  KwTextBlockSize({}, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // The block is as wide as its widest line, 4 x 12 = 48 against 18 for abc. Its height is that of
  // the tallest single line, not the sum of the three.
  KwTextBlockSize({"abc", platform::CpText("가나다라"), ""}, w, h);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 12);
  TKwFontClass* saved = KwFontClass;
  KwFontClass = nullptr;  // absent instance: zeros, no drawing
  EXPECT_EQ(KwTextWidth("ab"), 0);
  TKwImage img(8, 8);
  KwTextOut(&img, 0, 0, 0x7FFF, "a");
  EXPECT_EQ(img.GetPixel(0, 0), 0);
  // Put back before the fixture is destroyed. The checks above are EXPECTs, so a failing one
  // cannot return early and skip this.
  KwFontClass = saved;
}

TEST_F(KwFontTest, GlyphsAreCachedPerCodeAndReversedBytesDiffer) {
  EXPECT_EQ(KwFontClass->GetGlyph(0), nullptr);
  EXPECT_EQ(KwFontClass->GetGlyph(0x4100), nullptr);  // zero low byte: no text
  const TKwImage* g1 = KwFontClass->GetGlyph(uint16_t(0xB0 + 256 * 0xA1));
  const TKwImage* g2 = KwFontClass->GetGlyph(uint16_t(0xA1 + 256 * 0xB0));
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(g2, nullptr);
  EXPECT_NE(g1, g2);
  EXPECT_NE(g1->Bits, g2->Bits);
  EXPECT_EQ(KwFontClass->GetGlyph(uint16_t(0xB0 + 256 * 0xA1)), g1);  // cached
  // Name and size change after the glyph was stored, and the same pointer must still come back:
  // the cached image is found by its code alone.
  KwFontClass->SetFontName("Arial");
  KwFontClass->GetFont().Size = 20;
  EXPECT_EQ(KwFontClass->GetGlyph(uint16_t(0xB0 + 256 * 0xA1)), g1);  // not re-rendered
  EXPECT_EQ(g1->Width, 12);
  EXPECT_EQ(g1->TransparentColor, 0u);
  EXPECT_EQ(g1->GetPixel(0, 0), 0x7FFF);  // white where drawn
  EXPECT_EQ(g1->GetPixel(5, 5) == 0 || g1->GetPixel(5, 5) == 0x7FFF, true);
}

TEST_F(KwFontTest, TextOutPaintsOneColourSideBySideAndClips) {
  TKwImage img(40, 20);
  KwTextOut(&img, 2, 3, 0x1234, "ab");
  const TKwImage* a = KwFontClass->GetGlyph('a');
  const TKwImage* b = KwFontClass->GetGlyph('b');
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      // The 6-pixel cells put a in columns 2 to 7 and b in columns 8 to 13, both in rows 3 to 14.
      // Where a glyph pixel is 0 the target keeps its own 0.
      uint16_t want = 0;
      if (x >= 2 && x < 8 && y >= 3 && y < 15 && a->GetPixel(x - 2, y - 3)) want = 0x1234;
      if (x >= 8 && x < 14 && y >= 3 && y < 15 && b->GetPixel(x - 8, y - 3)) want = 0x1234;
      ASSERT_EQ(img.GetPixel(x, y), want) << x << "," << y;
    }
  TKwImage small(8, 8);
  KwTextOut(&small, -3, -4, 0x7C00, "ab");  // partly outside on every side
  EXPECT_EQ(small.GetPixel(2, 0), 0x7C00);  // a's right frame column at x = -3 + 5
  EXPECT_EQ(small.GetPixel(3, 0), 0x7C00);  // b's left frame column
  EXPECT_EQ(small.GetPixel(0, 7), 0x7C00);  // a's bottom row at y = -4 + 11
  KwTextOut(nullptr, 0, 0, 1, "ab");
}

TEST_F(KwFontTest, CutTextByWidthCountsOnePixelBetweenCharacters) {
  const std::string ga = platform::CpText("가");
  struct Row {
    std::string text;
    int32_t width;
    std::string head, rest;
  };
  // Each character costs its width plus 1, the last one included: abc needs 3 x 7 = 21, so a width
  // of 20 stops after ab, which takes 14.
  const Row rows[] = {
      {"abc", 0, "", "abc"},          // width 0: untouched
      {"abc", -5, "", "abc"},
      {"abc", 6, "", "abc"},          // first char needs 6 + 1
      {"abc", 7, "a", "bc"},
      {"abc", 20, "ab", "c"},
      {"abc", 21, "abc", ""},
      {"a" + ga + "b", 19, "a", ga + "b"},  // 7 + 13 > 19: cut before the two-byte character
      {"a" + ga + "b", 20, "a" + ga, "b"},
      {"", 50, "", ""},
  };
  for (const Row& r : rows) {
    // head starts as junk to prove that it is overwritten even when no character fits.
    std::string text = r.text, head = "junk";
    CutTextByWidth(text, r.width, head);
    EXPECT_EQ(head, r.head) << r.text << " " << r.width;
    EXPECT_EQ(text, r.rest) << r.text << " " << r.width;
  }
}

// The real raster, pinned: monochrome, the cell is the advance by ascent +
// descent, the character placed on the baseline.
TEST(TextRaster, GulimNinePointIsPinnedOnTheNanumGothicFile) {
  std::string file = platform::FontFileForFace("굴림");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "font missing: " << file;
  auto r = platform::MakeFreeTypeRaster();
  platform::FontSpec f;
  f.face = "굴림";
  r->SetFont(f);
  platform::GlyphCell cell;
  ASSERT_TRUE(r->Render(U'A', cell));
  const char* golden[] = {
      ".........", ".........", ".........", ".........", "....#....", "...#.#...", "...#.#...", "..#..#...",
      "..#...#..", "..#####..", ".#.....#.", ".#.....#.", "#......#.", ".........", ".........",
  };
  ASSERT_EQ(cell.width, 9);
  ASSERT_EQ(cell.height, 15);
  for (int y = 0; y < 15; ++y) {
    std::string row;
    // The mask holds one byte per pixel, row after row without padding, hence y * 9 + x.
    for (int x = 0; x < 9; ++x) row += cell.mask[size_t(y * 9 + x)] ? '#' : '.';
    EXPECT_EQ(row, golden[y]) << "row " << y;
  }
  ASSERT_TRUE(r->Render(U'가', cell));
  EXPECT_EQ(cell.width, 11);
  EXPECT_EQ(cell.height, 15);
  for (uint8_t v : cell.mask) EXPECT_LE(v, 1);
}

TEST(TextRaster, FaceTableAndOverride) {
  EXPECT_NE(platform::FontFileForFace("고딕").find("NanumGothic.ttf"), std::string::npos);
  EXPECT_NE(platform::FontFileForFace("궁서체").find("NanumMyeongjo.ttf"), std::string::npos);
  EXPECT_NE(platform::FontFileForFace("Unknown face").find("/nanum/"), std::string::npos);
  // The override outlives this call, so the empty path below has to remove it again; otherwise
  // later lookups of this face would still get /x/y.ttf.
  platform::SetFaceFile("고딕", "/x/y.ttf");
  EXPECT_EQ(platform::FontFileForFace("고딕"), "/x/y.ttf");
  platform::SetFaceFile("고딕", "");
  EXPECT_NE(platform::FontFileForFace("고딕").find("NanumGothic.ttf"), std::string::npos);
}

}  // namespace
