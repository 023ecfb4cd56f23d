/*
 * Checks the hint box: how markup and line breaks become an image, and how that image is placed,
 * timed and blended on a target. SetHintText builds HintImage, so the layout tests read its pixels
 * without drawing, while the others call Show and then Draw. Glyphs come from the global
 * KwFontClass, which the fixture swaps for a new one on top of a fake raster with 6 x 12 cells, so
 * pixel positions can be worked out by hand.
 */
#include "engine/kw_hint.h"

#include <gtest/gtest.h>

#include "engine/kw_font.h"
#include "platform/clock.h"
#include "platform/text_raster.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_text_raster.h"

namespace {

const uint16_t kWhite = KwRGB(31, 31, 31);
const uint16_t kShadow = KwRGB(1, 1, 1);

struct HintTest : ::testing::Test {
  platform::ScopedFakeTextRaster raster;  // 6 x 12 ASCII cells
  TKwFontClass* saved = nullptr;
  TKwHint hint;
  // The members are built before SetUp and destroyed after TearDown, so the fake raster is in
  // place for the whole life of the font object created here.
  void SetUp() override {
    saved = KwFontClass;
    KwFontClass = new TKwFontClass;
  }
  void TearDown() override {
    delete KwFontClass;
    KwFontClass = saved;
  }
  // The first glyph of line `line` starts at (15, 12 + 13 * line).
  uint16_t Px(int x, int y) { return hint.HintImage->GetPixel(x, y); }
};

TEST_F(HintTest, BoxSizeFromTheLinesWithoutTags) {
  struct Row {
    const char* text;
    int w, h;
  };
  // abc is 3 x 6 = 18 wide and lines are 13 apart, so three lines give 3 x 13 - 1 + 25 = 63. A CR
  // LF pair counts as one break, and tags add no width.
  const Row rows[] = {
      {"abc", 18 + 25, 13 - 1 + 25},
      {"abc<br>de", 18 + 25, 2 * 13 - 1 + 25},
      {"abc\r\nde\nf", 18 + 25, 3 * 13 - 1 + 25},
      {"<B>ab</B><255>c", 18 + 25, 13 - 1 + 25},
      {"<nonsense>abc<$FF>", 18 + 25, 13 - 1 + 25},
  };
  for (const Row& r : rows) {
    hint.SetHintText(r.text);
    EXPECT_EQ(hint.HintImage->Width, r.w) << r.text;
    EXPECT_EQ(hint.HintImage->Height, r.h) << r.text;
  }
  hint.SetHintText("");
  EXPECT_TRUE(hint.Lines.empty());
  EXPECT_EQ(hint.HintImage->GetPixel(5, 5), 0);
}

TEST_F(HintTest, MarkupTable) {
  struct Row {
    const char* text;
    int x, y;
    uint16_t want;
    const char* what;
  };
  // The glyph a fills columns 15 to 20 and rows 12 to 23, so column 21 shows its shadow, or white
  // when bold repeats the glyph there. In the row where bold ends, b fills columns 21 to 26 and
  // its shadow falls in 27, which would be white if bold still held.
  const Row rows[] = {
      {"a", 15, 17, kWhite, "text colour"},
      {"a", 21, 17, kShadow, "shadow one pixel right and down"},
      {"<B>a", 21, 17, kWhite, "bold: drawn again one pixel right"},
      {"<b>a</b>b", 27, 17, kShadow, "tags ignore case; bold ends"},
      {"<255>a", 15, 17, KwRGB(31, 0, 0), "decimal colour"},
      {"<$FF0000>a", 15, 17, KwRGB(0, 0, 31), "$ hexadecimal colour ($00BBGGRR)"},
      {"<$00ff00>a", 15, 17, KwRGB(0, 31, 0), "hex digits in either case"},
      {"<xyz>a", 15, 17, kWhite, "a tag that is no number changes nothing"},
      {"<255>a<xyz>a", 21, 17, KwRGB(31, 0, 0), "the colour stays after a dropped tag"},
      {"<255>a<br>b", 15, 12 + 13 + 5, kWhite, "a colour lasts to the end of its line"},
      {"<BR>a", 15, 17, kWhite, "BR inside a line is ignored"},
  };
  for (const Row& r : rows) {
    hint.SetHintText(r.text);
    EXPECT_EQ(Px(r.x, r.y), r.want) << r.what << ": " << r.text;
  }
  uint32_t c = 0;
  EXPECT_TRUE(ParseHintColorTag("-1", c));
  EXPECT_EQ(c, 0xFFFFFFFFu);
  EXPECT_FALSE(ParseHintColorTag("$", c));
  EXPECT_FALSE(ParseHintColorTag("12a", c));
  EXPECT_FALSE(ParseHintColorTag("99999999999", c));
  EXPECT_EQ(HintStripTags("a<B>b</B>c<2"), "abc");
}

TEST_F(HintTest, RoundedFrameWithBlackCornersAndLastRowAndColumn) {
  hint.SetHintText("abc");
  const uint16_t border = ColorToKwColor(hint.BorderColor), fill = ColorToKwColor(hint.BackColor);
  // The image is 43 x 37 here, but the shape covers only columns 0 to 41 and rows 0 to 35, so w -
  // 2 and h - 2 are its last column and row.
  const int w = hint.HintImage->Width, h = hint.HintImage->Height;
  EXPECT_EQ(Px(0, 0), 0);
  EXPECT_EQ(Px(1, 1), border);
  EXPECT_EQ(Px(0, 4), border);
  EXPECT_EQ(Px(20, 0), border);
  EXPECT_EQ(Px(w - 2, 18), border);
  EXPECT_EQ(Px(w - 1, 18), 0);  // the shape ends one pixel inside
  EXPECT_EQ(Px(20, h - 2), border);
  EXPECT_EQ(Px(20, h - 1), 0);
  EXPECT_EQ(Px(5, 5), fill);
  EXPECT_EQ(Px(w - 2, h - 2), 0);  // cut by the bottom-right corner ellipse
  EXPECT_EQ(Px(w - 3, h - 3), border);
}

TEST_F(HintTest, LivesTwentySecondsFromTheLastShowOrText) {
  platform::ScopedFakeClock clock(5000);
  TKwImage target(800, 600, 0, 0);
  hint.SetHintText("a");
  hint.Show();
  clock->Advance(20000);
  hint.Draw(&target, 10, 10);
  EXPECT_TRUE(hint.Shown);
  clock->Advance(1);
  hint.Draw(&target, 10, 10);
  EXPECT_FALSE(hint.Shown);
  // A new text keeps a shown hint for another 20 seconds.
  hint.Show();
  clock->Advance(15000);
  hint.SetHintText("b");
  // Now 30000 have passed since Show but only 15000 since the new text, so the hint stays. The
  // 5001 below bring that to 20001, one past the limit.
  clock->Advance(15000);
  hint.Draw(&target, 10, 10);
  EXPECT_TRUE(hint.Shown);
  clock->Advance(5001);
  hint.Draw(&target, 10, 10);
  EXPECT_FALSE(hint.Shown);
}

TEST_F(HintTest, ClampsAtTheRightAndBottomEdges) {
  TKwImage target(800, 600, 0, 0);
  hint.OffsetX = hint.OffsetY = 12;
  hint.SetHintText("a");
  hint.Show();
  // 790 + 12 = 802 is already past the right edge, so the box is moved back. Its bottom border
  // lies at 600 - h + h - 2 = 598.
  hint.Draw(&target, 790, 590);
  const int w = hint.HintImage->Width, h = hint.HintImage->Height;
  const int x = 800 - w - 8, y = 600 - h;
  EXPECT_EQ(target.GetPixel(x + 15, y + 17), kWhite);
  EXPECT_EQ(target.GetPixel(x + w - 2, y + 18), ColorToKwColor(hint.BorderColor));
  EXPECT_EQ(target.GetPixel(x + w, y + 18), 0);  // 8 pixels kept free on the right
  EXPECT_EQ(target.GetPixel(x + 20, 598), ColorToKwColor(hint.BorderColor));
  // No clamp at the left and top: the blit clips.
  TKwImage t2(800, 600, 0, 0);
  // The offset of 12 puts the box at -18, so target pixel (0, 0) shows box pixel (18, 18), which
  // is plain fill inside the glyph's frame.
  hint.Draw(&t2, -30, -30);
  EXPECT_EQ(t2.GetPixel(0, 0), ColorToKwColor(hint.BackColor));
}

TEST_F(HintTest, StylesPlainDarkenAndNone) {
  const uint16_t ground = KwRGB(20, 20, 20);
  hint.Style = 1;
  hint.SetHintText("a");
  hint.Show();
  TKwImage target(200, 200, 0, 0);
  target.Clear(ground);
  hint.Draw(&target, 100, 100);
  // Each channel of 20 drops to 16, which is 80 %. Row 30 lies below the glyph and its shadow, so
  // no text disturbs the reading.
  EXPECT_EQ(target.GetPixel(100 + 12, 100 + 30), KwRGB(16, 16, 16));  // box: darkened only
  EXPECT_EQ(target.GetPixel(100 + 15, 100 + 17), kWhite);            // text copied
  EXPECT_EQ(target.GetPixel(100 + 21, 100 + 17), kShadow);
  EXPECT_EQ(target.GetPixel(100 + 20, 100), ColorToKwColor(hint.BorderColor));
  EXPECT_EQ(target.GetPixel(100, 100), ground);  // corner outside the shape
  hint.Style = 0;
  hint.SetHintText("a");
  target.Clear(ground);
  hint.Draw(&target, 100, 100);
  EXPECT_EQ(target.GetPixel(100 + 12, 100 + 30), ColorToKwColor(hint.BackColor));
  // A style other than the two above draws nothing: this pixel would be white text otherwise.
  hint.Style = 7;
  target.Clear(ground);
  hint.Draw(&target, 100, 100);
  EXPECT_EQ(target.GetPixel(100 + 15, 100 + 17), ground);
}

}  // namespace
