// The back buffer's camera follow, bars and outlines, grey view and the copy
// into the presentation surface.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/bitmap.h"
#include "platform/presenter.h"
#include "world/back_screen.h"
#include "tests/support/fake_presenter.h"

namespace {

// Posture lookup for the camera; none = no own character.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CameraFollowPercent = 28;
    BackScreenEntries.OwnCharPosture = [this]() -> std::optional<uint8_t> { return posture; };
  }
  void TearDown() override {
    BackScreenEntries.OwnCharPosture = nullptr;
    CameraFollowPercent = 28;
  }
  std::optional<uint8_t> posture = 0;
  TBackScreen s;
};

TEST_F(CameraTest, PercentEasesOneStepPerCallTowardThePostureValue) {
  struct Case {
    uint8_t posture;
    int32_t target;
  };
  const Case table[] = {{0, 10}, {1, 9}, {2, 6}, {3, 5}, {4, 18}, {5, 20}, {6, 22}, {7, 22}, {8, 24}};
  for (const Case& c : table) {
    posture = c.posture;
    CameraFollowPercent = 15;
    s.SetCamera(0, 0);
    s.FollowCamera(0, 0);  // on target: only the percent moves
    EXPECT_EQ(CameraFollowPercent, c.target > 15 ? 16 : 14) << int(c.posture);
    for (int i = 0; i < 40; ++i) s.FollowCamera(0, 0);
    EXPECT_EQ(CameraFollowPercent, c.target) << int(c.posture);
  }
  // From posture 0 to 8: 10, 11, 12 ... one a call up to 24.
  posture = 0;
  for (int i = 0; i < 30; ++i) s.FollowCamera(0, 0);
  ASSERT_EQ(CameraFollowPercent, 10);
  posture = 8;
  for (int want = 11; want <= 24; ++want) {
    s.FollowCamera(0, 0);
    EXPECT_EQ(CameraFollowPercent, want);
  }
  s.FollowCamera(0, 0);
  EXPECT_EQ(CameraFollowPercent, 24);
}

TEST_F(CameraTest, StepsAreClampedJumpsFarAndSmallStepsMoveOnePixel) {
  posture = 0;
  CameraFollowPercent = 11;  // eases to 10 on the first call
  struct Case {
    int32_t dx, dy;
    int32_t wantX, wantY;  // camera after one call from (1000, 1000)
  };
  const Case table[] = {
      {100, 0, 1006, 1000},    // 10 % of 100 is 10: clamped to 6
      {0, 100, 1000, 1005},    // vertically at most 5
      {-100, -100, 994, 995},  // and the same the other way
      {1, 0, 1001, 1000},      // 10 % of 1 is 0: one pixel
      {-1, -1, 999, 999},
      {30, -20, 1003, 998},    // 3 and -2
      {192, 144, 1006, 1005},  // at the limits still eased
      {193, 0, 1193, 1000},    // past them: a jump
      {0, -145, 1000, 855},
  };
  for (const Case& c : table) {
    s.SetCamera(1000, 1000);
    s.FollowCamera(1000 + c.dx, 1000 + c.dy);
    EXPECT_EQ(s.CameraX, c.wantX) << c.dx << "," << c.dy;
    EXPECT_EQ(s.CameraY, c.wantY) << c.dx << "," << c.dy;
  }
}

TEST_F(CameraTest, NoOwnCharacterOrAnUnknownPostureJumpsAndLeavesThePercent) {
  for (std::optional<uint8_t> p : {std::optional<uint8_t>(), std::optional<uint8_t>(9)}) {
    posture = p;
    CameraFollowPercent = 28;
    s.SetCamera(0, 0);
    s.FollowCamera(50, 40);
    EXPECT_EQ(s.CameraX, 50);
    EXPECT_EQ(s.CameraY, 40);
    EXPECT_EQ(CameraFollowPercent, 28);
  }
  // The entry unset is the same as no own character.
  BackScreenEntries.OwnCharPosture = nullptr;
  s.FollowCamera(7, 8);
  EXPECT_EQ(s.CameraX, 7);
}

int CountColour(const TKwImage& im, uint16_t c) {
  int n = 0;
  for (uint16_t p : im.Bits) n += p == c;
  return n;
}

TEST(BackScreenDraws, BarsFillTheirShareOverADarkBackdropAndClampTheValue) {
  TBackScreen s;
  s.SetCamera(400, 241);  // world = screen
  const uint16_t dark = KwRGB(5, 5, 5), red = KwRGB(22, 5, 5), yellow = KwRGB(31, 31, 0);
  struct Case {
    int32_t value, filled;
  };
  for (const Case& c : {Case{0, 0}, Case{50, 12}, Case{99, 24}, Case{100, 25}, Case{250, 25}, Case{-5, 0}}) {
    s.Clear();
    s.DrawRedBar(100, 100, 30, c.value);
    EXPECT_EQ(CountColour(s.BackBuffer, red), 3 * c.filled) << c.value;
    EXPECT_EQ(CountColour(s.BackBuffer, dark), 3 * (24 - std::min(24, c.filled))) << c.value;
    if (c.filled > 0) {
      EXPECT_EQ(s.BackBuffer.GetPixel(90, 69), red);  // from (x - 10, y - 30 - 1)
      EXPECT_EQ(s.BackBuffer.GetPixel(90, 71), red);
    }
    s.Clear();
    s.DrawYellowBar(100, 100, 30, c.value);
    EXPECT_EQ(CountColour(s.BackBuffer, yellow), 2 * c.filled) << c.value;
    EXPECT_EQ(s.BackBuffer.GetPixel(90, 69), 0) << "two rows only";
  }
  // A bar that would not fit whole is not drawn at all.
  s.Clear();
  s.DrawRedBar(5, 100, 0, 100);
  EXPECT_EQ(CountColour(s.BackBuffer, red), 0);
}

TEST(BackScreenDraws, FramesOutlineTheCharacterAndClipAtTheEdge) {
  TBackScreen s;
  s.SetCamera(400, 241);
  const uint16_t c = KwRGB(31, 0, 0), yellow = KwRGB(31, 31, 0);
  s.DrawFrame40x80(100, 100, c);
  EXPECT_EQ(s.BackBuffer.GetPixel(80, 60), c);
  EXPECT_EQ(s.BackBuffer.GetPixel(119, 60), c);
  EXPECT_EQ(s.BackBuffer.GetPixel(80, 139), c);
  EXPECT_EQ(s.BackBuffer.GetPixel(119, 139), c);
  EXPECT_EQ(s.BackBuffer.GetPixel(100, 100), 0);
  EXPECT_EQ(CountColour(s.BackBuffer, c), 2 * 40 + 2 * 80 - 4);
  s.Clear();
  s.DrawFrame160(10, 300, c);  // the left part lies off the buffer
  EXPECT_EQ(s.BackBuffer.GetPixel(89, 220), c);
  EXPECT_EQ(s.BackBuffer.GetPixel(0, 220), c);
  EXPECT_EQ(s.BackBuffer.GetPixel(0, 379), c);
  EXPECT_EQ(s.BackBuffer.GetPixel(49, 260), yellow);
  EXPECT_EQ(s.BackBuffer.GetPixel(0, 260), yellow);
}

TEST(BackScreenDraws, OverlayAddAndRefractionGoThroughTheCameraAndOffsets) {
  TBackScreen s;
  s.SetCamera(400, 241);
  TKwImage im(4, 1, 2, 3);
  im.Bits = {KwRGB(10, 10, 10), 0, 0, 0};
  s.BackBuffer.Clear(KwRGB(4, 20, 4));
  s.DrawImageAdd(&im, 100, 100);
  EXPECT_EQ(s.BackBuffer.GetPixel(102, 103), KwRGB(14, 30, 14));
  s.DrawImageOverlay(&im, 100, 101, 0);  // lifts the darker channels to the image
  EXPECT_EQ(s.BackBuffer.GetPixel(102, 104), KwRGB(10, 20, 10));
  s.BackBuffer.Row(105)[103] = 7;
  s.DrawRefracted(&im, 100, 102, 1, 1);  // the pixel one on, plus one
  EXPECT_EQ(s.BackBuffer.GetPixel(102, 105), 8);
  s.DrawImageAdd(nullptr, 0, 0);
  s.DrawImageOverlay(nullptr, 0, 0, 0);
  s.DrawRefracted(nullptr, 0, 0, 0, 0);
}

TEST(BackScreenDraws, GreyscaleKeepsTheDockedWindowAndRowsBelowInColour) {
  TBackScreen s;
  const uint16_t c = KwRGB(31, 10, 0);  // (930 + 590) / 100 = 15
  s.BackBuffer.Clear(c);
  s.ViewWidth = 600;
  s.Greyscale(483);
  EXPECT_EQ(s.BackBuffer.GetPixel(0, 0), KwRGB(15, 15, 15));
  EXPECT_EQ(s.BackBuffer.GetPixel(599, 482), KwRGB(15, 15, 15));
  EXPECT_EQ(s.BackBuffer.GetPixel(600, 0), c) << "the equipment window's columns";
  EXPECT_EQ(s.BackBuffer.GetPixel(0, 483), c) << "the bottom bar's rows";
  // A view width below 1 counts as the whole width; rows past 600 stop there.
  s.BackBuffer.Clear(c);
  s.ViewWidth = 0;
  s.Greyscale(100000);
  EXPECT_EQ(s.BackBuffer.GetPixel(799, 599), KwRGB(15, 15, 15));
  s.BackBuffer.Clear(c);
  s.Greyscale(-3);
  EXPECT_EQ(s.BackBuffer.GetPixel(0, 0), c);
}

// The fake surface in each form the presenter can lend.
struct SurfaceCase {
  const char* name;
  int bpp;
  uint32_t r, g, b;
  bool copied;
};

uint32_t ReadPixel(const platform::FakePresenter& f, int x, int y) {
  const int bytes = f.lockBitsPerPixel / 8;
  uint32_t v = 0;
  std::memcpy(&v, &f.lockBytes[size_t(y) * f.LockPitch() + size_t(x) * bytes], bytes);
  return v;
}

TEST(BackScreenSurface, CopiesPerDepthAndMaskAndRefusesOtherDepths) {
  TBackScreen s;
  const uint16_t p = KwRGB(31, 17, 5);
  s.BackBuffer.Row(599)[799] = p;
  s.BackBuffer.Row(0)[0] = KwRGB(1, 2, 3);
  const SurfaceCase cases[] = {
      {"555", 16, 0x7C00, 0x03E0, 0x001F, true},
      {"565", 16, 0xF800, 0x07E0, 0x001F, true},
      {"32", 32, 0xFF0000, 0x00FF00, 0x0000FF, true},
      {"8", 8, 0, 0, 0, false},
      {"24", 24, 0xFF0000, 0x00FF00, 0x0000FF, false},
  };
  for (const SurfaceCase& c : cases) {
    platform::FakePresenter f;
    f.Initialize();
    f.lockBitsPerPixel = c.bpp;
    f.lockRedMask = c.r;
    f.lockGreenMask = c.g;
    f.lockBlueMask = c.b;
    f.lockPitch = 800 * std::max(1, c.bpp / 8) + 12;  // rows further apart than they are wide
    EXPECT_EQ(s.Draw_Surface(f), c.copied) << c.name;
    EXPECT_EQ(f.unlocks, 1) << c.name << ": every lock is undone";
    EXPECT_FALSE(f.locked);
    if (!c.copied) {
      for (uint8_t b : f.lockBytes) ASSERT_EQ(b, 0) << c.name << ": nothing copied";
      continue;
    }
    const uint32_t want = c.bpp == 32 ? (31u << 19 | 17u << 11 | 5u << 3)
                          : c.g == 0x03E0 ? p
                                          : uint32_t(31 << 11 | 34 << 5 | 5);  // green doubled into 6 bits
    EXPECT_EQ(ReadPixel(f, 799, 599), want) << c.name;
    EXPECT_EQ(ReadPixel(f, 1, 0), 0u) << c.name;
  }
}

TEST(BackScreenSurface, FailedLockCopiesNothingAndTheFrameSeesFalse) {
  TBackScreen s;
  platform::FakePresenter f;
  f.Initialize();
  f.failLock = true;
  EXPECT_FALSE(s.Draw_Surface(f));
  EXPECT_EQ(f.unlocks, 0);
  f.failLock = false;
  f.lockPitch = 100;  // too short for a row
  EXPECT_FALSE(s.Draw_Surface(f));
  EXPECT_EQ(f.unlocks, 1);
  // The plain 5-5-5 copy reaches what the fake shows.
  f.lockPitch = 0;
  s.BackBuffer.Row(300)[400] = 0x1234;
  EXPECT_TRUE(s.Draw_Surface(f));
  EXPECT_EQ(f.surface[300 * 800 + 400], 0x1234);
  EXPECT_EQ(f.updates, 1);
}

TEST(BackScreenSurface, DrawToCanvasPaintsThePictureAtTheOrigin) {
  TBackScreen s;
  s.BackBuffer.Row(2)[3] = KwRGB(31, 0, 0);
  platform::Bitmap canvas;
  canvas.SetPixelFormat(32);
  canvas.SetSize(8, 8);
  s.DrawToCanvas(canvas);
  EXPECT_EQ(canvas.GetPixel(3, 2) & 0xFFFFFF, KwColorToColor(KwRGB(31, 0, 0)) & 0xFFFFFF);
  EXPECT_EQ(canvas.GetPixel(0, 0) & 0xFFFFFF, 0u);
}

}  // namespace
