// Ground items and map objects: the dyed icon picture and its hit test, the
// entrance countdown on a fake clock, the object frames in both play modes
// with a seeded random start, the bar's lifetime, the library stamp and the
// draws into the back buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "tests/support/fake_clock.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "world/back_screen.h"
#include "world/dynamic_object.h"
#include "world/item_class.h"
#include "world/item_dye.h"
#include "world/world_random.h"
#include "world/zim_class.h"

namespace {

constexpr uint16_t kGreen = 31 << 5;

// Object frame i is an 8 x 8 block of colour FrameColour(i) whose hot spot
// lies at its bottom centre; frame 9 has a hole near its top left.
uint16_t FrameColour(int32_t i) { return KwRGB(i + 1, 2, 3); }

// A program folder with two item icons (0: a 12 x 6 block of full green,
// the dye colour; 1: a 12 x 8 grey block with a transparent hole) and the
// object sprite library "x7.zim" of ten frames, loose in sprite/. The
// sprite archive is out of the way while it lives; GameTick starts at 0.
class GroundObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPgk_ = SpritePgk;
    SpritePgk = nullptr;
    savedTick_ = GameTick;
    GameTick = 0;
    TKwImage dyeable(12, 6);
    dyeable.Clear(kGreen);
    TKwImage holed(12, 8);
    holed.Clear(KwRGB(12, 12, 12));
    holed.SetPixel(6, 4, 0);
    fixtures::WriteBytes(folder.File("item.zim"), fixtures::WriteZim1({dyeable, holed}));
    fixtures::WriteBytes(folder.File("newmagic.zim"), fixtures::WriteZim1({fixtures::PatternImage(8, 8)}));
    std::vector<TKwImage> frames;
    for (int32_t i = 0; i < 10; ++i) {
      TKwImage f(8, 8, -4, -8);
      f.Clear(FrameColour(i));
      if (i == 9) f.SetPixel(1, 1, 0);
      frames.push_back(f);
    }
    fixtures::WriteBytes(folder.File("sprite/x7.zim"), fixtures::WriteZim1(frames));
    zim = std::make_unique<TZimClass>();
  }
  void TearDown() override {
    zim.reset();
    SpritePgk = savedPgk_;
    GameTick = savedTick_;
  }

  // The colour the object's picture shows 4 pixels above its hot spot, 0
  // when nothing is drawn there.
  static uint16_t Shown(const TDynamicObject& o) {
    return o.Picture.GetPixel(TDynamicObject::kPictureOrigin - o.Picture.Px,
                              TDynamicObject::kPictureOrigin - 4 - o.Picture.Py);
  }
  static bool AnyPixel(const TKwImage& im) {
    for (uint16_t p : im.Bits)
      if (p) return true;
    return false;
  }
  // An entrance item whose countdown starts now.
  std::unique_ptr<TItemClass> Gate(bool open, int32_t first, int32_t openSecs, int32_t cycleSecs) {
    auto item = std::make_unique<TItemClass>(zim.get());
    item->Set("gate", 2, 1, 1, 1, 0, 0);
    item->SetGateTimer(open, first, openSecs, cycleSecs);
    return item;
  }
  // An object of x7.zim at cell (10, 10).
  std::unique_ptr<TDynamicObject> Object(uint8_t mode, uint16_t start, uint16_t end) {
    auto o = std::make_unique<TDynamicObject>(zim.get());
    o->Set("gate|Village Gate", 10005, 10, 10, 7, start, end, mode, {});
    return o;
  }

  test_support::ScratchProgramFolder folder{"ground"};
  std::unique_ptr<TZimClass> zim;
  Tfilepgk* savedPgk_ = nullptr;
  int32_t savedTick_ = 0;
};

// ---------------------------------------------------------------- items

TEST_F(GroundObjectsTest, ItemIconIsDyedCentredAndCroppedAtTheCellCentre) {
  TItemClass item(zim.get());
  item.Set("robe", 2, 501, 3, 4, 0, 14);
  EXPECT_EQ(item.PixelX, 3 * 32 + 16);
  EXPECT_EQ(item.PixelY, 4 * 24 + 12);
  // The 12 x 6 icon went to (70 - 6, 70 - 3) of the 140 x 140 picture.
  EXPECT_EQ(item.Picture.Width, 12);
  EXPECT_EQ(item.Picture.Height, 6);
  EXPECT_EQ(item.Picture.Px, 64);
  EXPECT_EQ(item.Picture.Py, 67);
  const TItemDyeColor blue = GetItemDyeColor(14);
  ASSERT_EQ(blue.Color, 31);
  EXPECT_EQ(item.Picture.GetPixel(0, 0), 31) << "full green takes the dye entry's colour";

  item.SetShape(0, 12);  // entry 12: pure red
  EXPECT_EQ(item.Picture.GetPixel(5, 5), KwRGB(31, 0, 0));
  EXPECT_EQ(item.Shape, 0);
  EXPECT_EQ(item.DyeColor, 12);

  // The picture lands with its crop offsets at (pixel - 70) in the back buffer.
  TBackScreen screen;  // world = screen while the camera is at (400, 241)
  item.Draw(screen);
  const int32_t left = item.PixelX - 70 + 64, top = item.PixelY - 70 + 67;
  EXPECT_EQ(screen.BackBuffer.GetPixel(left, top), KwRGB(31, 0, 0));
  EXPECT_EQ(screen.BackBuffer.GetPixel(left + 11, top + 5), KwRGB(31, 0, 0));
  EXPECT_EQ(screen.BackBuffer.GetPixel(left - 1, top), 0);
  EXPECT_EQ(screen.BackBuffer.GetPixel(left, top + 6), 0);
}

TEST_F(GroundObjectsTest, ItemIsHitOnItsOpaquePixelsOnly) {
  TItemClass item(zim.get());
  item.Set("stone", 6, 502, 10, 10, 1, 0);
  // Icon 1 (12 x 8) sits at (64, 66); its hole at (6, 4) of it.
  const int32_t left = item.PixelX - 70 + 64, top = item.PixelY - 70 + 66;
  ASSERT_EQ(item.Picture.Px, 64);
  ASSERT_EQ(item.Picture.Py, 66);
  EXPECT_TRUE(item.HitTest(left, top));
  EXPECT_TRUE(item.HitTest(left + 11, top + 7));
  EXPECT_TRUE(item.HitTest(left + 5, top + 4));
  EXPECT_FALSE(item.HitTest(left + 6, top + 4)) << "the hole";
  EXPECT_FALSE(item.HitTest(left - 1, top));
  EXPECT_FALSE(item.HitTest(left + 12, top));
  EXPECT_FALSE(item.HitTest(left, top + 8));
}

TEST_F(GroundObjectsTest, ItemWithoutAnImageKeepsItsNameButCannotBeHovered) {
  TItemClass item(zim.get());
  item.Set("lost thing", 2, 503, 5, 5, 99, 3);
  EXPECT_EQ(item.Name, "lost thing");
  EXPECT_FALSE(AnyPixel(item.Picture));
  for (int32_t dy = -70; dy <= 70; dy += 7)
    for (int32_t dx = -70; dx <= 70; dx += 7) EXPECT_FALSE(item.HitTest(item.PixelX + dx, item.PixelY + dy));
  TItemClass bare(nullptr);  // no image library at all
  bare.Set("bare", 2, 504, 1, 1, 0, 0);
  EXPECT_FALSE(AnyPixel(bare.Picture));
}

TEST_F(GroundObjectsTest, ChangePropertyRenamesFromTheWordStringAtOffsetFive) {
  TItemClass item(zim.get());
  item.Set("old", 2, 505, 1, 1, 0, 0);
  const std::string body = test_server::Body(46).Int(505).WordStr(platform::CpText("새 이름"));
  TNetMessage msg;
  MsgAssign(msg, body.data(), int32_t(body.size()));
  item.ChangeProperty(msg);
  EXPECT_EQ(item.Name, platform::CpText("새 이름"));
  // A message cut before its text leaves the name empty.
  MsgAssign(msg, body.data(), 5);
  item.ChangeProperty(msg);
  EXPECT_EQ(item.Name, "");
}

// ------------------------------------------------------------- countdown

// The countdown's text as the item should show it.
std::string CountdownText(bool open, int64_t m, int64_t s) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(m));
  std::string t = platform::CpText(open ? "[입장가능] 입장시간 : " : "[입장불가] 남은시간 : ") + digits;
  std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(s));
  return t + platform::CpText("분 ") + digits + platform::CpText("초");
}
std::string Open(int64_t m, int64_t s) { return CountdownText(true, m, s); }
std::string Closed(int64_t m, int64_t s) { return CountdownText(false, m, s); }
const uint16_t kOpenColour = KwRGB(8, 31, 24), kClosedColour = KwRGB(31, 12, 8);

TEST_F(GroundObjectsTest, CountdownRunsOnlyWithOpenSecondsBelowTheCycle) {
  platform::ScopedFakeClock clock(1000);
  struct Case {
    int32_t open, cycle;
    bool active;
  } cases[] = {{0, 100, false}, {100, 100, false}, {150, 100, false}, {-5, 100, false}, {1, 2, true}, {30, 100, true}};
  for (const Case& c : cases) {
    std::unique_ptr<TItemClass> item = Gate(true, 10, c.open, c.cycle);
    std::string text = "x";
    uint16_t colour = 1;
    EXPECT_EQ(item->GetCountdownText(text, colour), c.active) << c.open << "/" << c.cycle;
    if (!c.active) {
      EXPECT_EQ(text, "");
      EXPECT_EQ(colour, 0);
    }
  }
}

TEST_F(GroundObjectsTest, CountdownShowsOpenAndClosedTextsInTheirColours) {
  platform::ScopedFakeClock clock(5000);
  std::unique_ptr<TItemClass> gate = Gate(true, 90, 30, 100);
  TItemClass& item = *gate;
  std::string text;
  uint16_t colour = 0;
  ASSERT_TRUE(item.GetCountdownText(text, colour));
  EXPECT_EQ(text, Open(1, 30));
  EXPECT_EQ(colour, kOpenColour);
  clock->Advance(500);  // 89.5 s left: shown rounded up
  item.GetCountdownText(text, colour);
  EXPECT_EQ(text, Open(1, 30));
  clock->Advance(89500);  // the switch: 70 s closed
  item.GetCountdownText(text, colour);
  EXPECT_EQ(text, Closed(1, 10));
  EXPECT_EQ(colour, kClosedColour);
  EXPECT_FALSE(item.CountdownOpen());
  clock->Advance(70000 - 1);
  item.GetCountdownText(text, colour);
  EXPECT_EQ(text, Closed(0, 1));
  clock->Advance(1);  // open again for 30 s
  item.GetCountdownText(text, colour);
  EXPECT_EQ(text, Open(0, 30));
  // A first switch given as negative comes at once.
  item.SetGateTimer(false, -20, 30, 100);
  item.GetCountdownText(text, colour);
  EXPECT_EQ(text, Open(0, 30));
  // Set clears it.
  item.Set("gate", 2, 1, 1, 1, 0, 0);
  EXPECT_FALSE(item.GetCountdownText(text, colour));
}

// The same countdown followed one second at a time: the reference a long
// jump must agree with.
std::pair<bool, int64_t> Reference(bool open, int64_t first, int64_t openSecs, int64_t cycleSecs, int64_t atSecs) {
  int64_t next = first;
  while (atSecs >= next) {
    next += open ? cycleSecs - openSecs : openSecs;
    open = !open;
  }
  return {open, next - atSecs};
}

TEST_F(GroundObjectsTest, CountdownCatchesUpManySwitchesAndDaysInOneCall) {
  struct Case {
    uint32_t start;  // the clock when the countdown starts
    int64_t jumpSecs;
  } cases[] = {
      {0, 385},                    // seven switches since the last look
      {0xFFFFF000u, 3 * 86400 + 17},  // three days, the 32-bit counter wrapping on the way
      {123, 40 * 86400 + 1},
  };
  for (const Case& c : cases) {
    platform::ScopedFakeClock clock(c.start);
    std::unique_ptr<TItemClass> item = Gate(true, 10, 30, 100);
    int64_t left = c.jumpSecs * 1000;
    while (left > 0) {  // the fake clock moves in 32-bit steps
      const uint32_t step = uint32_t(std::min<int64_t>(left, 1000000000));
      clock->Advance(step);
      left -= step;
    }
    std::string text;
    uint16_t colour = 0;
    ASSERT_TRUE(item->GetCountdownText(text, colour));
    const auto [open, remaining] = Reference(true, 10, 30, 100, c.jumpSecs);
    EXPECT_EQ(item->CountdownOpen(), open) << c.jumpSecs;
    EXPECT_EQ(text, CountdownText(open, remaining / 60, remaining % 60)) << c.jumpSecs;
  }
}

TEST_F(GroundObjectsTest, CountdownSecondsPastTwoMillionDoNotOverflow) {
  platform::ScopedFakeClock clock(0);
  std::unique_ptr<TItemClass> item = Gate(false, 2500000, 3000000, 4000000);
  std::string text;
  uint16_t colour = 0;
  ASSERT_TRUE(item->GetCountdownText(text, colour));
  EXPECT_EQ(text, Closed(41666, 40));
}

// --------------------------------------------------------------- objects

TEST_F(GroundObjectsTest, LoopStartsAtARandomFrameUpToStartPlusFourAndRestartsAtItsStart) {
  // Over many seeds the first frame covers 0 .. 7 and nothing else.
  std::set<int32_t> firsts;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SeedRandom(seed);
    firsts.insert(Object(TDynamicObject::kLoop, 3, 7)->CurrentFrame);
  }
  EXPECT_EQ(firsts, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

  SeedRandom(7);
  auto o = Object(TDynamicObject::kLoop, 3, 7);
  EXPECT_TRUE(o->Visible);
  EXPECT_EQ(o->LastAnimTick, 0);
  o->CurrentFrame = 6;
  std::vector<uint16_t> shown;
  for (int32_t tick = 16; tick <= 16 * 8; tick += 16) {
    o->Update(tick);
    shown.push_back(Shown(*o));
  }
  const std::vector<uint16_t> want = {FrameColour(6), FrameColour(7), FrameColour(3), FrameColour(4),
                                      FrameColour(5), FrameColour(6), FrameColour(7), FrameColour(3)};
  EXPECT_EQ(shown, want);

  // A frame past the end (start 3, end 5 may begin at 6 or 7) goes to the start.
  auto short_loop = Object(TDynamicObject::kLoop, 3, 5);
  short_loop->CurrentFrame = 7;
  short_loop->Update(16);
  EXPECT_EQ(Shown(*short_loop), FrameColour(3));
}

TEST_F(GroundObjectsTest, FramesMoveOnlyAfterMoreThanFifteenTicks) {
  auto o = Object(TDynamicObject::kPlayOnce, 2, 9);
  EXPECT_EQ(o->CurrentFrame, 2);
  o->Update(15);
  EXPECT_TRUE(o->Picture.Bits.empty()) << "15 ticks since tick 0: not yet";
  o->Update(16);
  EXPECT_EQ(Shown(*o), FrameColour(2));
  o->Update(31);
  EXPECT_EQ(Shown(*o), FrameColour(2));
  o->Update(32);
  EXPECT_EQ(Shown(*o), FrameColour(3));
}

TEST_F(GroundObjectsTest, ChangeToPlayOnceBelowTheCurrentFrameJumpsToTheEndAndHolds) {
  auto o = Object(TDynamicObject::kLoop, 0, 9);
  o->CurrentFrame = 8;
  GameTick = 40;
  o->SetAnim(TDynamicObject::kPlayOnce, 0, 5);
  EXPECT_EQ(Shown(*o), FrameColour(5)) << "rebuilt at once";
  for (int32_t tick = 60; tick < 300; tick += 16) {
    o->Update(tick);
    EXPECT_EQ(Shown(*o), FrameColour(5)) << tick;
  }
  // Played once from below the end, it runs up to the end and stays.
  auto once = Object(TDynamicObject::kPlayOnce, 7, 9);
  std::vector<uint16_t> shown;
  for (int32_t tick = 16; tick <= 16 * 5; tick += 16) {
    once->Update(tick);
    shown.push_back(Shown(*once));
  }
  EXPECT_EQ(shown, (std::vector<uint16_t>{FrameColour(7), FrameColour(8), FrameColour(9), FrameColour(9),
                                          FrameColour(9)}));
}

TEST_F(GroundObjectsTest, OtherModesDrawNothingAndCannotBeHit) {
  auto o = Object(2, 0, 9);
  o->Update(16);
  EXPECT_TRUE(o->Visible);
  EXPECT_FALSE(AnyPixel(o->Picture));
  EXPECT_FALSE(o->HitTest(o->PixelX, o->PixelY - 4));
  EXPECT_EQ(o->CurrentFrame, 0) << "no frame drawn, none passed";
}

TEST_F(GroundObjectsTest, MissingFramesAndLibrariesLeaveAnEmptyPictureAndStillAdvance) {
  auto o = Object(TDynamicObject::kLoop, 8, 11);
  o->CurrentFrame = 9;
  std::vector<bool> drawn;
  for (int32_t tick = 16; tick <= 16 * 4; tick += 16) {
    o->Update(tick);
    drawn.push_back(AnyPixel(o->Picture));
  }
  EXPECT_EQ(drawn, (std::vector<bool>{true, false, false, true})) << "9, 10, 11 (missing), then 8";

  auto none = std::make_unique<TDynamicObject>(zim.get());
  none->Set("nothing", 20005, 1, 1, 404, 0, 3, TDynamicObject::kPlayOnce, {});
  EXPECT_EQ(none->LibraryName(), "x404.zim");
  none->Update(16);
  EXPECT_FALSE(AnyPixel(none->Picture));
  EXPECT_EQ(none->CurrentFrame, 1);
}

TEST_F(GroundObjectsTest, ObjectIsHitOnOpaquePixelsOfItsFrame) {
  auto o = Object(TDynamicObject::kPlayOnce, 9, 9);
  o->Update(16);
  // Frame 9 spans (pixel - 4 .. pixel + 3, pixel - 8 .. pixel - 1), hole at (pixel - 3, pixel - 7).
  EXPECT_TRUE(o->HitTest(o->PixelX - 4, o->PixelY - 8));
  EXPECT_TRUE(o->HitTest(o->PixelX + 3, o->PixelY - 1));
  EXPECT_TRUE(o->HitTest(o->PixelX, o->PixelY - 4));
  EXPECT_FALSE(o->HitTest(o->PixelX - 3, o->PixelY - 7)) << "the hole";
  EXPECT_FALSE(o->HitTest(o->PixelX - 5, o->PixelY - 8));
  EXPECT_FALSE(o->HitTest(o->PixelX + 4, o->PixelY - 8));
  EXPECT_FALSE(o->HitTest(o->PixelX, o->PixelY));
}

TEST_F(GroundObjectsTest, BarShowsForTwoHundredTicksFiftyFivePixelsUp) {
  auto o = Object(TDynamicObject::kPlayOnce, 0, 0);
  GameTick = 100;
  o->MessageProcess(116, 80);
  EXPECT_FALSE(o->BarOn) << "only code 27 sets the bar";
  o->MessageProcess(27, 60);
  EXPECT_TRUE(o->BarOn);
  EXPECT_EQ(o->BarTick, 100);
  EXPECT_EQ(o->BarPercent, 60);

  TBackScreen screen;
  o->Update(116);
  o->Draw(screen);
  // The frame at the pixel position, the bar's filled part (60 div 4 = 15
  // pixels) from (x - 10, y - 55).
  EXPECT_EQ(screen.BackBuffer.GetPixel(o->PixelX, o->PixelY - 4), FrameColour(0));
  EXPECT_EQ(screen.BackBuffer.GetPixel(o->PixelX - 10, o->PixelY - 55), KwRGB(22, 5, 5));
  EXPECT_EQ(screen.BackBuffer.GetPixel(o->PixelX - 10 + 14, o->PixelY - 55), KwRGB(22, 5, 5));
  EXPECT_EQ(screen.BackBuffer.GetPixel(o->PixelX - 10 + 15, o->PixelY - 55), KwRGB(5, 5, 5));

  o->Update(300);
  EXPECT_TRUE(o->BarOn) << "200 ticks old: still shown";
  o->Update(301);
  EXPECT_FALSE(o->BarOn);
  screen.Clear();
  o->Draw(screen);
  EXPECT_EQ(screen.BackBuffer.GetPixel(o->PixelX - 10, o->PixelY - 55), 0);
}

TEST_F(GroundObjectsTest, UpdateStampsTheLibraryAndSetDropsIt) {
  auto o = Object(TDynamicObject::kLoop, 0, 9);
  o->Update(16);
  ASSERT_TRUE(o->Lib);
  TImageFiledata* entry = zim->SpriteCache.Find("x7.zim");
  ASSERT_NE(entry, nullptr);
  o->Update(20);  // no new frame, but the library is in use
  EXPECT_EQ(entry->LastUse, 20);
  o->Set("gate", 10005, 12, 13, 7, 0, 9, TDynamicObject::kPlayOnce, {});
  EXPECT_FALSE(o->Lib);
  EXPECT_EQ(o->PixelX, 12 * 32 + 16);
  EXPECT_EQ(o->PixelY, 13 * 24 + 12);
  EXPECT_EQ(o->LastAnimTick, 0);
}

TEST(DynamicObjectCells, PairsRunToTheFirstZeroPairAndAtMostTen) {
  const int8_t dx[10] = {1, 0, -1, 0, 2, 2, 2, 2, 2, 2}, dy[10] = {0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
  TDynamicObjectCells c = TDynamicObjectCells::FromPairs(dx, dy, 10);
  EXPECT_EQ(c.Count, 3);
  EXPECT_EQ(c.Dx[2], -1);
  EXPECT_EQ(c.Dy[1], 1);
  const int8_t fx[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, fy[12] = {};
  EXPECT_EQ(TDynamicObjectCells::FromPairs(fx, fy, 12).Count, 10);
  EXPECT_EQ(TDynamicObjectCells::FromPairs(fx, fy, -3).Count, 0);
}

}  // namespace
