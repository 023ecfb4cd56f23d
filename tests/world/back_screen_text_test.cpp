// Texts over characters and the notice strip, on the fixed-metric fake
// raster: ASCII glyphs 6 x 12, two-byte characters 12 x 12.
#include <gtest/gtest.h>

#include "engine/kw_font.h"
#include "platform/codepage.h"
#include "platform/text_raster.h"
#include "world/back_screen.h"
#include "tests/support/fake_text_raster.h"

namespace {

class BackScreenText : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = KwFontClass;
    KwFontClass = new TKwFontClass();
    s.SetCamera(400, 241);  // world = screen
  }
  void TearDown() override {
    delete KwFontClass;
    KwFontClass = saved_;
  }
  int Count(uint16_t c, int x0 = 0, int y0 = 0, int x1 = 800, int y1 = 600) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += s.BackBuffer.GetPixel(x, y) == c;
    return n;
  }
  platform::ScopedFakeTextRaster raster;
  TKwFontClass* saved_ = nullptr;
  TBackScreen s;
};

TEST_F(BackScreenText, WrapSpeechEndsLinesPastEightyPixelsAndCutsLongRuns) {
  TSpeechLines lines;
  // Words of 5 letters: "aaaaa " is 36 pixels; the third word passes 80.
  TBackScreen::WrapSpeech(lines, "aaaaa bbbbb ccccc ddddd eeeee");
  EXPECT_EQ(lines, (TSpeechLines{"aaaaa bbbbb ccccc ", "ddddd eeeee "}));
  // One run of 60 letters (360 pixels): cut after 36 bytes, the rest goes on.
  TBackScreen::WrapSpeech(lines, std::string(60, 'x'));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(36, 'x'));
  EXPECT_EQ(lines[1], std::string(24, 'x') + " ");
  // When the 36th byte opens a two-byte character the cut keeps it whole.
  const std::string ga = platform::CpText("가");
  std::string run = std::string(35, 'y');
  for (int i = 0; i < 8; ++i) run += ga;  // 210 + 96 pixels
  TBackScreen::WrapSpeech(lines, run);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(35, 'y') + ga);
  EXPECT_EQ(lines[1], ga + ga + ga + ga + ga + ga + ga + " ");
  // At most five lines; an empty text is one empty line.
  TBackScreen::WrapSpeech(lines, std::string(400, 'z'));
  EXPECT_EQ(lines.size(), 5u);
  TBackScreen::WrapSpeech(lines, "");
  EXPECT_EQ(lines, TSpeechLines{""});
}

TEST_F(BackScreenText, AddFloatingTextKeepsFourTrimsAndTakesThePrefixAsItsKind) {
  TFloatingTextList list;
  EXPECT_FALSE(TBackScreen::AddFloatingText(list, ""));
  EXPECT_TRUE(list.empty());
  for (const char* t : {" 12 ", "@C:34", "@A:56", "78", "@C:90"}) EXPECT_TRUE(TBackScreen::AddFloatingText(list, t));
  ASSERT_EQ(list.size(), 4u) << "the oldest went";
  EXPECT_EQ(list[0].Text, "34");
  EXPECT_EQ(list[0].Kind, 1);
  EXPECT_EQ(list[1].Text, "56");
  EXPECT_EQ(list[1].Kind, 2);
  EXPECT_EQ(list[2].Text, "78");
  EXPECT_EQ(list[2].Kind, 0);
  EXPECT_EQ(list[3].Kind, 1);
  // Only a leading prefix counts.
  TBackScreen::AddFloatingText(list, "x@C:1");
  EXPECT_EQ(list.back().Text, "x@C:1");
  EXPECT_EQ(list.back().Kind, 0);
}

TEST_F(BackScreenText, FloatingTextsSkipSmallIntegersAndColourByKindAndWord) {
  const uint16_t plain = KwRGB(31, 18, 8), dodge = KwRGB(8, 26, 31), crit = KwRGB(31, 25, 4),
                 extra = KwRGB(31, 8, 26), outline = KwRGB(5, 5, 5);
  // Numbers of at most 1 show nothing at all.
  s.DrawFloatingTexts(400, {{"1", 0}, {"0", 0}, {"-7", 0}}, 0, 0, 300);
  EXPECT_EQ(Count(outline), 0);
  s.DrawFloatingTexts(400, {{"25", 0}}, 0, 0, 300);
  EXPECT_GT(Count(plain), 0);
  // The block ends 42 pixels above the character: one line is 12 high, top
  // at 300 - 12 - 42 = 246, the text from row 3 of the picture.
  EXPECT_EQ(Count(plain, 0, 0, 800, 249), 0);
  EXPECT_GT(Count(plain, 0, 249, 800, 261), 0);
  EXPECT_EQ(Count(plain, 0, 261, 800, 600), 0);
  s.Clear();
  s.DrawFloatingTexts(400, {{platform::CpText("회피"), 0}, {"30", 1}, {"40", 2}}, 1, 0, 300);
  EXPECT_GT(Count(dodge), 0);
  EXPECT_GT(Count(crit), 0);
  EXPECT_GT(Count(extra), 0);
  EXPECT_EQ(Count(plain), 0);
  // Kind 1 lists are green, other kinds black (only the outline shows).
  s.Clear();
  s.DrawFloatingTexts(400, {{"25", 0}}, 0, 1, 300);
  EXPECT_GT(Count(KwRGB(8, 31, 22)), 0);
  s.Clear();
  s.DrawFloatingTexts(400, {}, 0, 0, 300);
  EXPECT_EQ(Count(0), 800 * 600);
}

TEST_F(BackScreenText, CaptionCentresTwoFieldsOverTheirShadows) {
  const uint16_t name = KwRGB(0, 31, 0), white = KwRGB(31, 31, 31);
  s.DrawCaption(400, 300, "abcd,ef,ignored", name);
  // "abcd" is 24 wide: x 388 .. 411 at y 284; "ef" 12 wide at y 268.
  EXPECT_GT(Count(name, 388, 284, 412, 296), 0);
  EXPECT_EQ(Count(name, 0, 0, 388, 600) + Count(name, 412, 0, 800, 600), 0);
  EXPECT_GT(Count(KwRGB(3, 3, 3), 389, 285, 413, 297), 0);
  EXPECT_GT(Count(white, 394, 268, 406, 280), 0);
  EXPECT_GT(Count(KwRGB(2, 2, 2)), 0);
  EXPECT_EQ(Count(white, 0, 0, 394, 600), 0) << "the third field is not drawn";
  s.Clear();
  s.DrawCaption(400, 300, "solo", name);
  EXPECT_EQ(Count(white), 0);
}

TEST_F(BackScreenText, TextBoxAndNoticeLineDarkenWhatLiesBehind) {
  const uint16_t scene = KwRGB(20, 20, 20);
  s.BackBuffer.Clear(scene);
  s.DrawTextBox(400, {"hello", "you"}, 300);
  // Two lines of 12 + 1: H = 25, box 38 x 31 from top 300 - 25 - 42 = 233.
  EXPECT_EQ(s.BackBuffer.GetPixel(400, 234), KwRGB(16, 16, 16));
  EXPECT_EQ(s.BackBuffer.GetPixel(400, 232), scene);
  EXPECT_GT(Count(KwRGB(31, 31, 31), 0, 233, 800, 264), 0);
  s.BackBuffer.Clear(scene);
  s.ViewWidth = 600;
  s.DrawNoticeLine(30, 10, "notice", KwRGB(31, 31, 0), 100);
  // A strip 600 - 60 + 2 wide and 14 high from (30, 10).
  EXPECT_EQ(s.BackBuffer.GetPixel(30, 10), KwRGB(16, 16, 16));
  EXPECT_EQ(s.BackBuffer.GetPixel(571, 23), KwRGB(16, 16, 16));
  EXPECT_EQ(s.BackBuffer.GetPixel(572, 10), scene);
  EXPECT_EQ(s.BackBuffer.GetPixel(30, 24), scene);
  EXPECT_GT(Count(KwRGB(31, 31, 0), 130, 11, 167, 24), 0);
  // A text scrolled out past the left end is cut at the strip.
  s.BackBuffer.Clear(scene);
  s.DrawNoticeLine(30, 10, "notice", KwRGB(31, 31, 0), -20);
  EXPECT_EQ(Count(KwRGB(31, 31, 0), 0, 0, 30, 600), 0);
  EXPECT_GT(Count(KwRGB(31, 31, 0)), 0);
}

}  // namespace
