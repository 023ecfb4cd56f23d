#include "world/back_screen.h"

#include <gtest/gtest.h>

namespace {

TKwImage Filled(int32_t w, int32_t h, uint16_t colour, int32_t px = 0, int32_t py = 0) {
  TKwImage im(w, h, px, py);
  im.Clear(colour);
  return im;
}

TEST(BackScreen, StartsBlackWithTheCameraOnTheViewCentre) {
  TBackScreen s;
  EXPECT_EQ(s.BackBuffer.Width, 800);
  EXPECT_EQ(s.BackBuffer.Height, 600);
  EXPECT_EQ(s.CameraX, 400);
  EXPECT_EQ(s.CameraY, 241);
  EXPECT_EQ(s.ViewWidth, 800);
  EXPECT_EQ(s.ViewHeight, 483);
  // World (400, 241) is screen (400, 241); a narrower view moves the centre.
  EXPECT_EQ(s.ScreenX(400), 400);
  EXPECT_EQ(s.ScreenY(241), 241);
  s.SetCamera(1000, -50);
  s.ViewWidth = 601;  // odd: half is 300
  EXPECT_EQ(s.ScreenX(1000), 300);
  EXPECT_EQ(s.ScreenY(-50), 241);
  s.BackBuffer.Clear(5);
  s.Clear();
  EXPECT_EQ(s.BackBuffer.GetPixel(799, 599), 0);
}

TEST(BackScreen, DrawImageCullsWhatLiesWhollyOutsideTheView) {
  TBackScreen s;
  s.SetCamera(400, 241);  // world = screen
  const TKwImage im = Filled(8, 8, 0x1234, -4, -4);
  struct Case {
    int32_t x, y;
    bool drawn;
  };
  // The image spans (x - 4 .. x + 3, y - 4 .. y + 3).
  const Case cases[] = {
      {804, 100, false}, {803, 100, true},   // left edge at ViewWidth / just inside
      {100, 487, false}, {100, 486, true},   // top edge at ViewHeight / just inside
      {-4, 100, false},  {-3, 100, true},    // right edge at 0 / just past it
      {100, -4, false},  {100, -3, true},
  };
  for (const Case& c : cases) {
    s.Clear();
    s.DrawImage(&im, c.x, c.y);
    int drawn = 0;
    for (uint16_t p : s.BackBuffer.Bits) drawn += p == 0x1234;
    EXPECT_EQ(drawn > 0, c.drawn) << c.x << "," << c.y;
  }
  // Below the view but inside the buffer: a plain draw still lands there.
  s.Clear();
  s.DrawImagePlain(&im, 100, 500, false);
  EXPECT_EQ(s.BackBuffer.GetPixel(100, 500), 0x1234);
  s.DrawImage(nullptr, 0, 0);
  s.DrawImagePlain(nullptr, 0, 0, true);
}

TEST(BackScreen, ShadowKeyHalvesWhatLiesBeneathAndBlackIsSkipped) {
  TBackScreen s;
  s.SetCamera(400, 241);
  s.BackBuffer.Clear(KwRGB(20, 10, 31));
  TKwImage im(4, 1);
  im.Bits = {0, 31, 0x7C00, 0};
  s.DrawImage(&im, 10, 10);
  EXPECT_EQ(s.BackBuffer.GetPixel(10, 10), KwRGB(20, 10, 31));
  EXPECT_EQ(s.BackBuffer.GetPixel(11, 10), KwRGB(10, 5, 15));
  EXPECT_EQ(s.BackBuffer.GetPixel(12, 10), 0x7C00);
  // The plain draw copies black when asked to be opaque, and skips it
  // otherwise; the shadow key is then an ordinary colour.
  s.DrawImagePlain(&im, 10, 11, true);
  EXPECT_EQ(s.BackBuffer.GetPixel(10, 11), KwRGB(20, 10, 31));
  EXPECT_EQ(s.BackBuffer.GetPixel(11, 11), 31);
  s.DrawImagePlain(&im, 10, 12, false);
  EXPECT_EQ(s.BackBuffer.GetPixel(10, 12), 0);
}

}  // namespace
