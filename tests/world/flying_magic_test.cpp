// Effect animations and flying magic on a fake tick: frame steps and stops,
// the held last frame of effect 32, the list's trim, the repeat rule, where
// each draw mode puts its picture, and a magic's flight: the hit, the turn
// after an overshoot, the scatter's children and the flight pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "world/back_screen.h"
#include "world/bg_effect.h"
#include "world/char_list.h"
#include "world/world_caps.h"
#include "world/world_random.h"
#include "world/zim_class.h"

namespace {

std::vector<TKwImage> Pictures(int32_t n, int32_t w = 8, int32_t h = 6) {
  std::vector<TKwImage> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(fixtures::SolidPicture(w, h, -2, -3, KwRGB(1 + i % 30, 3, 3)));
  return v;
}

// Effect libraries: "_3.eft" of three pictures, "_32.eft" of two, "_28.eft"
// and "_1501.eft" of one 8 x 6 picture; flight libraries "y1.zim" of 80
// pictures, "y2.zim" of 5 and "y3.zim" of 1. GameTick starts at 1000.
class FlyingMagicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSprite_ = SpritePgk;
    savedEft_ = EftPgk;
    SpritePgk = EftPgk = nullptr;
    savedTick_ = GameTick;
    GameTick = 1000;
    fixtures::WriteBytes(folder.File("item.zim"), fixtures::WriteZim1(Pictures(1)));
    fixtures::WriteBytes(folder.File("newmagic.zim"), fixtures::WriteZim1(Pictures(1)));
    fixtures::WriteBytes(folder.File("effect/_3.eft"), fixtures::WriteZim1(Pictures(3)));
    fixtures::WriteBytes(folder.File("effect/_32.eft"), fixtures::WriteZim1(Pictures(2)));
    fixtures::WriteBytes(folder.File("effect/_28.eft"), fixtures::WriteZim1(Pictures(1)));
    fixtures::WriteBytes(folder.File("effect/_1501.eft"), fixtures::WriteZim1(Pictures(1)));
    fixtures::WriteBytes(folder.File("sprite/y1.zim"), fixtures::WriteZim1(Pictures(80)));
    fixtures::WriteBytes(folder.File("sprite/y2.zim"), fixtures::WriteZim1(Pictures(5)));
    fixtures::WriteBytes(folder.File("sprite/y3.zim"), fixtures::WriteZim1(Pictures(1)));
    zim = std::make_unique<TZimClass>();
    savedZim_ = ZimClass;
    ZimClass = zim.get();
    list = std::make_unique<TCharList>(zim.get());
    SeedRandom(7);
  }
  void TearDown() override {
    list.reset();
    ZimClass = savedZim_;
    zim.reset();
    SpritePgk = savedSprite_;
    EftPgk = savedEft_;
    GameTick = savedTick_;
  }

  // Steps the magic until it leaves its flight (or `limit` steps), one
  // step a tick from the end of its launch; returns the flight steps.
  int32_t FlyOut(TMovingMagicClass& m, int32_t limit = 100) {
    int32_t t = m.PhaseStart;
    while (m.Phase == TMovingMagicClass::kLaunch) m.Step(++t);
    int32_t steps = 0;
    while (m.Phase == TMovingMagicClass::kFlight && steps < limit) {
      m.Step(++t);
      ++steps;
    }
    return steps;
  }

  test_support::ScratchProgramFolder folder{"magic"};
  std::unique_ptr<TZimClass> zim;
  std::unique_ptr<TCharList> list;

 private:
  Tfilepgk *savedSprite_ = nullptr, *savedEft_ = nullptr;
  TZimClass* savedZim_ = nullptr;
  int32_t savedTick_ = 0;
};

// ---------------------------------------------------------------- effects

TEST_F(FlyingMagicTest, EffectStepsAFrameEachFrameTimeAndStopsAfterTheLast) {
  TBgEffect e;
  e.Start(1, 1, 0, 1, 0, 3);
  ASSERT_NE(e.Lib, nullptr);
  EXPECT_EQ(e.FrameTime, 10) << "no placement record: 10 ticks a frame";
  e.Tick(1000);
  EXPECT_EQ(e.Picture, e.Lib->Images(0));
  e.Tick(1010);  // not more than the frame time since the last step
  EXPECT_EQ(e.Picture, e.Lib->Images(0));
  e.Tick(1011);
  EXPECT_EQ(e.Picture, e.Lib->Images(1));
  e.Tick(1022);
  e.Tick(1033);
  EXPECT_FALSE(e.Running);
  EXPECT_EQ(e.Picture, nullptr);

  // A stop frame ends it there; a missing library at its first step.
  e.Start(1, 1, 0, 1, 0, 3);
  e.StopFrame = 1;
  e.Tick(2000);
  e.Tick(2011);
  EXPECT_FALSE(e.Running);
  e.Start(1, 1, 0, 1, 0, 99);
  EXPECT_EQ(e.Lib, nullptr);
  e.Tick(3000);
  EXPECT_FALSE(e.Running);
}

TEST_F(FlyingMagicTest, EffectThirtyTwoHoldsItsHolderFiftyTicksPastItsLastFrame) {
  TBgEffect e;
  e.Start(1, 1, 0, 1, 4, 32);
  EXPECT_EQ(e.FrameTime, 6) << "the bursts 28 .. 33 of mode 4 run faster";
  e.Tick(1000);
  e.Tick(1007);
  ASSERT_EQ(e.Picture, e.Lib->Images(1));
  e.Tick(1014);  // past the last frame
  EXPECT_TRUE(e.Running);
  EXPECT_EQ(e.Picture, nullptr);
  for (int32_t t = 1021; t < 1064; t += 7) {
    e.Tick(t);
    EXPECT_TRUE(e.Running) << t;
  }
  e.Tick(1071);
  EXPECT_FALSE(e.Running);
  // The same effect in mode 3 stops at once.
  e.Start(1, 1, 0, 1, 3, 32);
  e.Tick(2000);
  e.Tick(2011);
  e.Tick(2022);
  EXPECT_FALSE(e.Running);
}

TEST_F(FlyingMagicTest, EffectListKeepsTenAtEachTickAndFreesStoppedOnes) {
  TBgEffectList l;
  for (int32_t i = 0; i < 11; ++i) l.Add(i, 0, 1, 2, 3);
  EXPECT_EQ(l.Count(), 11) << "the eleventh is added";
  l.Tick(1000);
  ASSERT_EQ(l.Count(), world_caps::kCharEffectListKept);
  EXPECT_EQ(l.Items.front()->TileX, 1) << "the oldest went";
  EXPECT_EQ(l.Add(0, 0, 1, 2, 0), nullptr) << "no effect number";
  l.Items[3]->Stop();
  l.Tick(1011);
  EXPECT_EQ(l.Count(), 9);
}

TEST_F(FlyingMagicTest, TheSameListEffectOnTheSameCellWithinHundredTicksIsAddedOnce) {
  TCharClass* c = list->AddChar("c", 1, 0, 5, 5, TCharFeature{});
  c->AddEffect(5, 5, 3, 2, 1);
  GameTick += 99;
  c->AddEffect(5, 5, 3, 2, 1);
  EXPECT_EQ(c->EffectList.Count(), 1);
  c->AddEffect(6, 5, 3, 2, 1);
  EXPECT_EQ(c->EffectList.Count(), 2) << "another cell";
  GameTick += 1;
  c->AddEffect(5, 5, 3, 2, 1);
  EXPECT_EQ(c->EffectList.Count(), 3);
}

TEST_F(FlyingMagicTest, EachDrawModePutsThePictureWhereItBelongs) {
  // The character stands at (500, 300) facing east; the effect's cell
  // centre is (5 * 32 + 16, 6 * 24 + 12) = (176, 156); its record moves
  // direction 2 by (3, 4). The picture is 8 x 6 with offsets (-2, -3).
  struct Case {
    int32_t number, mode;
    uint8_t overlayFlag;
    bool draws;
    int32_t x, y;
    bool overlay;
  } cases[] = {
      {3, 0, 0, true, 179, 160, false},
      {3, 0, 1, true, 179, 160, true},
      {3, 1, 0, true, 503, 324, false},
      {3, 2, 0, true, 503, 324, true},
      {3, 3, 1, true, 179, 160, true},
      {3, 4, 0, false, 0, 0, false},
      {3, 4, 1, true, 503, 304, true},
      {3, 5, 1, false, 0, 0, false},
      // 28 in mode 3: centred (ax = 2 - 4), half its height up (ay = 3 - 3),
      // 7 lower.
      {28, 3, 1, true, 176 + 3 - 2, 156 + 4 + 0 + 7, true},
      // 32 in mode 4: no record offsets, ay = 3 - 21.
      {32, 4, 1, true, 500 + 2 - 0, 300 - 18, true},
      // 1501 in mode 1: the hand offsets (-17, -10) and ax = 2, ay = 3.
      {1501, 1, 0, true, 500 - 17 + 2, 300 - 10 + 3, false},
  };
  for (const Case& c : cases) {
    TBgEffect e;
    e.Start(5, 6, 0, c.overlayFlag, uint8_t(c.mode), c.number);
    e.Position.Dir[2] = {3, 4};
    e.Tick(1000);
    int32_t x = 0, y = 0;
    bool overlay = false;
    ASSERT_EQ(e.DrawPosition(500, 300, 2, x, y, overlay), c.draws) << c.number << " mode " << c.mode;
    if (!c.draws) continue;
    EXPECT_EQ(x, c.x) << c.number << " mode " << c.mode;
    EXPECT_EQ(y, c.y) << c.number << " mode " << c.mode;
    EXPECT_EQ(overlay, c.overlay) << c.number << " mode " << c.mode;
  }
  // The picture lands with its own offset added.
  TBackScreen screen;
  screen.SetCamera(400, 241);  // world = screen
  TBgEffect e;
  e.Start(5, 6, 0, 1, 0, 3);
  e.Tick(1000);
  e.Draw(screen, 0, 0, 0);
  EXPECT_NE(screen.BackBuffer.GetPixel(176 - 2, 156 - 3), 0);
  EXPECT_EQ(screen.BackBuffer.GetPixel(176 - 3, 156 - 3), 0);
}

// ---------------------------------------------------------------- magic

TEST_F(FlyingMagicTest, MagicHitsAStillTargetWithinThirtyStepsAndLeavesItsExplosion) {
  list->AddChar("caster", 1, 0, 10, 10, TCharFeature{});
  TCharClass* target = list->AddChar("target", 2, 0, 20, 14, TCharFeature{});
  TMovingMagicClass* m = list->AddMovingMagic(1, 2, 20, 10, 10, 20, 14, 1, /*explosion*/ 4, GameTick, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->X, 10 * 32 + 16) << "from the caster's pixel position";
  const int32_t steps = FlyOut(*m);
  EXPECT_LE(steps, TMovingMagicClass::kFlightSteps);
  EXPECT_EQ(m->Phase, TMovingMagicClass::kExplosion);
  EXPECT_EQ(m->X, target->PixelX);
  EXPECT_EQ(m->Y, target->PixelY);
  ASSERT_EQ(target->EffectList.Count(), 1);
  EXPECT_EQ(target->EffectList.Items[0]->EffectNumber, 3);
  EXPECT_EQ(target->EffectList.Items[0]->Mode, 3);
  // Ten frames of explosion, then the container frees it.
  for (int32_t t = m->PhaseStart; list->magics.size() == 1 && t < m->PhaseStart + 200; ++t) list->Update(t);
  EXPECT_TRUE(list->magics.empty());
}

TEST_F(FlyingMagicTest, MagicRunsOutOfStepsOrTurnsAtMostTwentyDegreesAStep) {
  // Toward a target that runs away as fast: out of steps after 30.
  TMovingMagicParams p;
  p.SourceX = 10;
  p.SourceY = 10;
  p.TargetX = 200;
  p.TargetY = 10;
  p.Heading = 0;  // north, the target lies east
  p.Speed = 1;
  p.Tick = GameTick;
  TMovingMagicClass* m = list->AddMovingMagic(p);
  int32_t t = GameTick;
  while (m->Phase == TMovingMagicClass::kLaunch) m->Step(++t);
  int32_t last = m->Heading;
  int32_t steps = 0;
  while (m->Phase == TMovingMagicClass::kFlight) {
    m->Step(++t);
    ++steps;
    const int32_t turn = std::abs(((m->Heading - last) % 360 + 540) % 360 - 180);
    EXPECT_LE(turn, TMovingMagicClass::kTurnStep);
    last = m->Heading;
  }
  EXPECT_EQ(steps, TMovingMagicClass::kFlightSteps);
  EXPECT_EQ(m->Heading, 90) << "unaligned, it kept turning without exploding";
}

TEST_F(FlyingMagicTest, MagicThatPassesItsTargetExplodesOnceMoreThanHundredDegreesOff) {
  // East at 50 pixels a step toward a cell 128 pixels east: 78, 28 and
  // then 22 pixels past, where the target lies behind it.
  TMovingMagicClass* m = list->AddMovingMagic(1, 2, 50, 10, 10, 14, 10, 1, 0, GameTick, 0);
  ASSERT_EQ(m->Heading, 90);
  const int32_t steps = FlyOut(*m);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(m->Aligned);
  EXPECT_EQ(m->Heading, 70) << "turned back by one step of 20 degrees";
  EXPECT_EQ(m->Phase, TMovingMagicClass::kExplosion);
}

TEST_F(FlyingMagicTest, ScatterMagicThrowsSevenPlainChildren) {
  TMovingMagicClass* m = list->AddMovingMagic(1, 2, 10, 10, 10, 20, 10, 2, 0, GameTick, 1);
  for (int32_t t = GameTick + 1; t < GameTick + 20; ++t) list->Update(t);
  ASSERT_EQ(list->magics.size(), 8u);
  EXPECT_EQ(m->ChildrenLeft, 0);
  for (size_t i = 1; i < list->magics.size(); ++i) {
    const TMovingMagicClass& child = *list->magics[i];
    EXPECT_EQ(child.Params.Kind, 0);
    EXPECT_GE(child.Params.Speed, 10);
    EXPECT_LE(child.Params.Speed, 24);
    EXPECT_GE(child.Params.TargetX, 20);
    EXPECT_LE(child.Params.TargetX, 24);
    EXPECT_GE(child.Params.SourceY, 10);
    EXPECT_LE(child.Params.SourceY, 14);
    EXPECT_EQ(child.Params.Shape, 2);
  }
}

TEST_F(FlyingMagicTest, FlightPicturesFollowTheLibrarySizeAndTheKind) {
  TMovingMagicClass* m = list->AddMovingMagic(1, 2, 1, 10, 10, 30, 10, 1, 0, GameTick, 0);
  int32_t picture = -1, level = -1;
  EXPECT_FALSE(m->FlightPicture(picture, level)) << "nothing while rising";
  int32_t t = GameTick;
  while (m->Phase == TMovingMagicClass::kLaunch) m->Step(++t);
  m->Step(++t);
  ASSERT_TRUE(m->FlightPicture(picture, level));
  EXPECT_EQ(m->Direction, 2);
  EXPECT_EQ(picture, 2 * 10 + m->FrameCounter) << "80 pictures: direction x 10 + frame";
  EXPECT_EQ(level, 10);

  m = list->AddMovingMagic(1, 2, 1, 10, 10, 30, 10, 2, 0, GameTick, 0);
  m->Phase = TMovingMagicClass::kFlight;
  m->FrameCounter = 3;
  ASSERT_TRUE(m->FlightPicture(picture, level));
  EXPECT_EQ(picture, 3) << "any other count: the frame alone";

  m = list->AddMovingMagic(1, 2, 1, 10, 10, 30, 10, 2, 0, GameTick, 1);
  m->Phase = TMovingMagicClass::kFlight;
  for (int32_t i = 0; i < 50; ++i) {
    ASSERT_TRUE(m->FlightPicture(picture, level));
    EXPECT_LE(picture, 3) << "never the last of 5";
    EXPECT_GE(level, 7);
    EXPECT_LE(level, 9);
  }
  m = list->AddMovingMagic(1, 2, 1, 10, 10, 30, 10, 3, 0, GameTick, 1);
  m->Phase = TMovingMagicClass::kFlight;
  ASSERT_TRUE(m->FlightPicture(picture, level));
  EXPECT_EQ(picture, 0) << "one picture: the first";
  m = list->AddMovingMagic(1, 2, 1, 10, 10, 30, 10, 2, 0, GameTick, 5);
  m->Phase = TMovingMagicClass::kFlight;
  ASSERT_TRUE(m->FlightPicture(picture, level));
  EXPECT_EQ(picture, 0);
  EXPECT_EQ(level, 10);
}

}  // namespace
