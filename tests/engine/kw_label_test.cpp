#include "engine/kw_label.h"

#include <gtest/gtest.h>

#include "kw_kit_fixture.h"
#include "platform/clock.h"
#include "tests/support/fake_clock.h"

namespace {

struct LabelWin : KitWindow {};

TEST_F(LabelWin, TextLabelBoxAndAlignment) {
  const uint16_t ground = KwRGB(2, 2, 2);
  kw->Color = ground;
  TKwLabel* l = Add<TKwLabel>(10, 10, 20, 12);
  // Empty caption: nothing at all, not even the box.
  l->SetBackColor(KwRGB(0, 0, 9));
  Paint();
  EXPECT_EQ(At(15, 15), ground);
  // Box colour behind the text; the image is 20 wide (a multiple of 4).
  l->SetCaption("a");
  Paint();
  EXPECT_EQ(At(10, 15), KwRGB(31, 31, 31));  // glyph frame in white
  EXPECT_EQ(At(20, 15), KwRGB(0, 0, 9));
  EXPECT_EQ(At(30, 15), ground);

  struct Row {
    platform::Alignment a;
    const char* text;
    int wantX;  // first glyph column, relative to the label
  };
  const Row rows[] = {
      {platform::Alignment::Left, "a", 0},
      {platform::Alignment::Right, "a", 14},
      {platform::Alignment::Center, "a", 7},
      {platform::Alignment::Right, "abcd", 0},   // wider than the label
      {platform::Alignment::Center, "abcd", 0},
  };
  l->SetBackColor(0);
  for (const Row& r : rows) {
    l->alignment = r.a;
    l->SetCaption(r.text);
    Paint();
    EXPECT_EQ(At(10 + r.wantX, 15), KwRGB(31, 31, 31)) << r.text << int(r.a);
    if (r.wantX > 0) {
      EXPECT_EQ(At(10 + r.wantX - 1, 15), ground) << r.text << int(r.a);
    }
  }
}

TEST_F(LabelWin, BoldDrawsTheTextAgainOnePixelRight) {
  const uint16_t ground = KwRGB(2, 2, 2);
  kw->Color = ground;
  TKwLabel* l = Add<TKwLabel>(10, 10, 20, 12);
  l->SetCaption("a");  // a 6-pixel cell whose frame is drawn
  Paint();
  EXPECT_EQ(At(16, 15), ground);
  l->Bold = true;
  l->SetCaption("a");
  Paint();
  EXPECT_EQ(At(10, 15), KwRGB(31, 31, 31));
  EXPECT_EQ(At(16, 15), KwRGB(31, 31, 31)) << "the second copy's right edge";
  // Alignment counts the extra column.
  l->alignment = platform::Alignment::Right;
  l->SetCaption("a");
  Paint();
  EXPECT_EQ(At(29, 15), KwRGB(31, 31, 31));
  EXPECT_EQ(At(22, 15), ground);
  EXPECT_EQ(At(23, 15), KwRGB(31, 31, 31));
}

TEST_F(LabelWin, BlackOnBlackShowsNothingUnlessOpaque) {
  kw->Color = KwRGB(5, 5, 5);
  TKwLabel* l = Add<TKwLabel>(0, 0, 12, 12);
  l->SetCaption("a");
  l->SetFontColor(0);
  Paint();
  for (int x = 0; x < 12; ++x) EXPECT_EQ(At(x, 5), KwRGB(5, 5, 5));
  l->OpaqueBack = true;
  Paint();
  for (int x = 0; x < 12; ++x) EXPECT_EQ(At(x, 5), 0);
}

TEST(GradeColours, ClassesByTheFirstRuleThatMatches) {
  struct Row {
    int r, g, b;
    KwGradeClass k;
  };
  const Row rows[] = {
      {12, 12, 12, KwGradeClass::Grey},  {0, 31, 0, KwGradeClass::Green},
      {0, 0, 31, KwGradeClass::Blue},    {31, 0, 31, KwGradeClass::Purple},
      {31, 24, 0, KwGradeClass::Orange}, {31, 0, 0, KwGradeClass::Red},
      {31, 16, 8, KwGradeClass::Orange}, {31, 15, 0, KwGradeClass::Other},
      {20, 10, 10, KwGradeClass::Red},   {10, 18, 10, KwGradeClass::Green},
  };
  for (const Row& r : rows) EXPECT_EQ(GradeClassOf(KwRGB(r.r, r.g, r.b)), r.k) << r.r << "," << r.g << "," << r.b;
  EXPECT_EQ(ShadeColor(KwRGB(31, 10, 0), 105), KwRGB(31, 10, 0));  // capped at 31
  EXPECT_EQ(ShadeColor(KwRGB(20, 10, 0), 50), KwRGB(10, 5, 0));
  EXPECT_EQ(LightenColor(KwRGB(0, 0, 31), 16), KwRGB(4, 4, 31));
}

// The colour of ring i on the top row of a w x h image.
uint16_t RingPixel(const TKwImage& img, int i) { return img.GetPixel(img.Width / 2, i); }

TEST(GradeColours, RingCountsIntensitiesAndCorners) {
  struct Row {
    int size;
    uint16_t grade;
    int rings;
    int firstP, stepP;
  };
  const Row rows[] = {
      {8, KwRGB(31, 0, 0), 1, 105, 14},   // 8/2-4 = 0, raised to 1
      {32, KwRGB(31, 0, 0), 7, 105, 14},  // 12, capped at 7 for red
      {32, KwRGB(0, 0, 31), 4, 70, 14},
      {32, KwRGB(12, 12, 12), 2, 80, 35},
      {32, KwRGB(31, 15, 0), 5, 105, 18},
  };
  for (const Row& r : rows) {
    TKwImage img(r.size, r.size, 0, 0);
    img.Clear(KwRGB(1, 1, 1));
    DrawGradeBorder(&img, r.grade);
    EXPECT_EQ(RingPixel(img, 0), KwRGB(1, 1, 1)) << r.size;  // ring 0 untouched
    for (int i = 1; i <= r.rings; ++i)
      EXPECT_EQ(RingPixel(img, i), ShadeColor(r.grade, std::max(r.firstP - r.stepP * (i - 1), 18)))
          << r.size << " ring " << i;
    EXPECT_EQ(RingPixel(img, r.rings + 1), KwRGB(1, 1, 1)) << r.size;
    // The left column of ring 1 too, and the rounded corners.
    EXPECT_EQ(img.GetPixel(1, r.size / 2), ShadeColor(r.grade, r.firstP));
    EXPECT_EQ(img.GetPixel(1, 1), 0);
    EXPECT_EQ(img.GetPixel(r.size - 2, r.size - 2), 0);
  }
  TKwImage tiny(4, 4, 0, 0);
  tiny.Clear(7);
  DrawGradeBorder(&tiny, KwRGB(31, 0, 0));
  EXPECT_EQ(tiny.GetPixel(1, 1), 7);  // 4 pixels or less: nothing
}

struct ILabelWin : KitWindow {
  TKwILabel* cell = nullptr;
  void SetUp() override {
    KitWindow::SetUp();
    cell = Add<TKwILabel>(8, 8, 32, 32);
  }
};

TEST_F(ILabelWin, ComposesPicturesOnlyWithAMainOverlayOrCornerPicture) {
  cell->SetBackColor(KwRGB(3, 0, 0));
  auto back = SolidImage(20, 20, KwRGB(0, 9, 0));
  cell->SetBackImage(back.get());
  cell->SetGradeColor(KwRGB(0, 0, 31));
  // Only a background picture: the cell is its BackColor alone.
  EXPECT_EQ(cell->ComposedImage->GetPixel(16, 16), KwRGB(3, 0, 0));
  EXPECT_EQ(cell->ComposedImage->GetPixel(16, 1), KwRGB(3, 0, 0));
  auto main = SolidImage(8, 8, KwRGB(0, 0, 20));
  auto mark = SolidImage(4, 4, KwRGB(20, 20, 0));
  auto corner = SolidImage(4, 4, KwRGB(0, 20, 20));
  cell->SetImage(main.get());
  cell->SetOverlayImage(mark.get());
  cell->SetCornerImage(corner.get());
  const TKwImage& c = *cell->ComposedImage;
  EXPECT_EQ(c.GetPixel(8, 8), KwRGB(0, 9, 0));    // background picture, centred at 6..25
  EXPECT_EQ(c.GetPixel(16, 16), KwRGB(0, 0, 20)); // main picture, centred at 12..19
  EXPECT_EQ(c.GetPixel(30, 30), KwRGB(20, 20, 0));
  EXPECT_EQ(c.GetPixel(1, 2), KwRGB(0, 20, 20));  // corner mark over the ring
  EXPECT_EQ(c.GetPixel(16, 1), ShadeColor(KwRGB(0, 0, 31), 70));
  // The caller's pictures are copies: changing them changes nothing.
  main->Clear(1);
  EXPECT_EQ(cell->ComposedImage->GetPixel(16, 16), KwRGB(0, 0, 20));
  // None clears a picture.
  cell->SetImage(nullptr);
  EXPECT_EQ(cell->ComposedImage->GetPixel(16, 16), KwRGB(0, 9, 0));
}

TEST_F(ILabelWin, ClosingLabelIgnoresSetters) {
  cell->Closing = true;
  auto main = SolidImage(8, 8, KwRGB(0, 0, 20));
  cell->SetImage(main.get());
  cell->SetCaption("x");
  cell->SetGradeColor(KwRGB(31, 0, 0));
  EXPECT_EQ(cell->Image, nullptr);
  EXPECT_EQ(cell->GradeColor, 0);
  EXPECT_EQ(cell->Caption(), "");
  cell->Closing = false;
}

TEST_F(ILabelWin, LongCaptionWrapsAndStopsAtTheLastLineThatFits) {
  cell->FontColor = 0xFFFFFF;
  cell->SetBounds(8, 8, 24, 40);
  // 12 characters of 6 + 1 pixels each: 3 per 24-pixel line; the line step
  // is a two-byte line's height (12) + 5 = 17, so lines at 0 and 17 fit in
  // 40 rows and the third (34 + 17 > 40) is not drawn.
  cell->SetCaption("aaabbbcccddd");
  const TKwImage& c = *cell->ComposedImage;
  EXPECT_EQ(c.GetPixel(0, 0), KwRGB(31, 31, 31));
  EXPECT_EQ(c.GetPixel(0, 17), KwRGB(31, 31, 31));
  EXPECT_EQ(c.GetPixel(0, 34), 0);
  EXPECT_EQ(c.GetPixel(18, 0), 0);  // only three characters on the first line
}

TEST_F(ILabelWin, GlowRunsOnePixelEvery40msAndKeepsTheWindowRebuilding) {
  platform::ScopedFakeClock clock(0);
  const uint16_t blue = KwRGB(0, 0, 31);
  auto main = SolidImage(8, 8, KwRGB(0, 0, 10));
  cell->SetImage(main.get());
  cell->SetGradeColor(blue);
  // a = 30, P = 116; at phase 0 the trail of the one blue point covers
  // s = 15 .. 20 on the top side: surface x 8 + 1 + s, y 9.
  Paint();
  EXPECT_EQ(At(9 + 15, 9), LightenColor(blue, 36));
  EXPECT_EQ(At(9 + 20, 9), LightenColor(blue, 16));
  EXPECT_EQ(At(9 + 21, 9), ShadeColor(blue, 70));  // the ring beneath
  EXPECT_TRUE(kw->Animating);
  clock->Advance(40);
  kw->PaintTo(nullptr);  // not marked: rebuilt because it animates
  EXPECT_EQ(At(9 + 15, 9), ShadeColor(blue, 70));
  EXPECT_EQ(At(9 + 21, 9), LightenColor(blue, 16));
  // Grey has rings but no glow; clearing the grade ends the animation.
  cell->SetGradeColor(KwRGB(12, 12, 12));
  Paint();
  EXPECT_EQ(At(9 + 16, 9), ShadeColor(KwRGB(12, 12, 12), 80));
  cell->SetGradeColor(0);
  Paint();
  EXPECT_FALSE(kw->Animating);
}

}  // namespace
