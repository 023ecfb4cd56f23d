// The hover hint on a virtual GameTick and a fake millisecond clock.
#include "shell/game_hint.h"

#include <gtest/gtest.h>

#include "engine/game_tick.h"
#include "engine/kw_hint.h"
#include "engine/kw_image.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_glyph_font.h"

namespace {

class GameHintTest : public ::testing::Test {
 protected:
  GameHintTest() { GameTick = 100; }
  ~GameHintTest() override { GameTick = 0; }
  // One frame at tick; true when the box painted anything.
  bool Frame(int32_t tick) {
    GameTick = tick;
    screen_.Clear(0x1234);
    hint_.Update(tick, &screen_, 50, 60);
    for (uint16_t p : screen_.Bits)
      if (p != 0x1234) return true;
    return false;
  }
  platform::ScopedFakeClock clock_{1000};
  test_support::ScopedFakeGlyphFont font_;
  TKwImage screen_{800, 600};
  TGameHint hint_;
  const int a_ = 0, b_ = 0;  // two owners, by address
};

TEST_F(GameHintTest, ShownFiveTicksLaterFromTheNextFrame) {
  EXPECT_EQ(hint_.State(), TGameHint::kCreated);
  EXPECT_EQ(hint_.Box().Style, 1);
  hint_.SetHint(&a_, "Sword");
  for (int32_t t = 100; t <= 105; ++t) EXPECT_FALSE(Frame(t)) << t;
  EXPECT_EQ(hint_.State(), TGameHint::kPending);
  EXPECT_FALSE(Frame(106));  // the text is given now, drawn from the next frame
  EXPECT_EQ(hint_.State(), TGameHint::kShown);
  EXPECT_TRUE(Frame(107));
  // At the mouse plus 12: nothing above or left of (62, 72).
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (screen_.GetPixel(x, y) != 0x1234) ASSERT_TRUE(x >= 62 && y >= 72) << x << "," << y;
}

TEST_F(GameHintTest, AnotherOwnerClearsAtOnceAndWaitsItsOwnTicks) {
  hint_.SetHint(&a_, "A");
  Frame(106);
  ASSERT_TRUE(Frame(107));
  GameTick = 110;
  hint_.SetHint(&b_, "B");
  EXPECT_EQ(hint_.Owner(), &b_);
  EXPECT_EQ(hint_.DueTick(), 115);
  EXPECT_FALSE(Frame(110));
  EXPECT_FALSE(Frame(115));
  EXPECT_FALSE(Frame(116));
  EXPECT_TRUE(Frame(117));
  hint_.Clear();
  EXPECT_EQ(hint_.State(), TGameHint::kCleared);
  EXPECT_FALSE(Frame(118));
  // The owner stays: asking again starts a fresh wait.
  GameTick = 120;
  hint_.SetHint(&b_, "B");
  EXPECT_EQ(hint_.State(), TGameHint::kPending);
  EXPECT_EQ(hint_.DueTick(), 125);
}

TEST_F(GameHintTest, RepeatedRequestsKeepItShownAndDoNotPostponeAWait) {
  hint_.SetHint(&a_, "A");
  GameTick = 104;
  hint_.SetHint(&a_, "A2");  // while pending: the text only
  EXPECT_EQ(hint_.DueTick(), 105);
  EXPECT_EQ(hint_.Text(), "A2");
  Frame(106);
  ASSERT_TRUE(Frame(107));
  // Asked again and again: shown beyond 20 s.
  for (int i = 0; i < 5; ++i) {
    clock_->Advance(15000);
    hint_.SetHint(&a_, "A2");
    EXPECT_TRUE(Frame(108 + i)) << i;
  }
  // Left alone, it is no longer drawn after 20 s though its state stays.
  clock_->Advance(20001);
  EXPECT_FALSE(Frame(200));
  EXPECT_EQ(hint_.State(), TGameHint::kShown);
  // A changed text from the shown owner waits afresh.
  GameTick = 300;
  hint_.SetHint(&a_, "other");
  EXPECT_EQ(hint_.State(), TGameHint::kPending);
  EXPECT_EQ(hint_.DueTick(), 305);
}

}  // namespace
