/*
 * Drives the stage challenge strip through its running flags, end ticks and timer calls, then
 * checks captions, visibility, layout and finally pixels. Every test starts from a fresh strip and
 * a shown bottom bar, which the strip finds through the global FrmBottom. Time reaches the strip
 * as the tick passed to UpdateTimerText, and the expected captions need the Start calls to count
 * from the global GameTick, so both must stay on one clock. Flags written directly take effect
 * only at the next UpdateTimerText.
 */
#include "pastimes/frm_stage_challenge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "character/frm_bottom.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/codepage.h"
#include "engine/kw_label.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"

namespace {

using platform::CpText;

class StageChallengeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameTick = 100000;
    bar.FormCreate();
    bar.Show();
    // The global holds a bare pointer to a fixture member, so it is valid only while this fixture
    // lives.
    FrmBottom = &bar;
    strip.FormCreate();
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the globals are put back here, before the
    // bar goes away and the next test begins.
    FrmBottom = nullptr;
    KwFormNeighbours = TKwFormNeighbours{};
    GameTick = 0;
  }
  std::string Timer() const { return strip.LblTimer->GetCaption(); }
  TFrmBottom bar;
  TFrmStageChallenge strip;
};

// Seconds are whole hundreds of ticks left, cut down; past the end is 0.
TEST_F(StageChallengeTest, CountdownCaptionsAtTheirBoundaries) {
  struct Case {
    int kind;  // 0 challenge, 1 blood war, 2 hunting, 3 named event
    int32_t ticksLeft;
    std::string text;
  } cases[] = {
      {0, 100, CpText("남은시간: 1초")},
      {0, 199, CpText("남은시간: 1초")},
      {0, 99, CpText("남은시간: 0초")},
      {0, 0, CpText("남은시간: 0초")},
      {0, -250, CpText("남은시간: 0초")},
      {1, 6000, CpText("피의전쟁 남은시간: 1:00")},
      {1, 5999, CpText("피의전쟁 남은시간: 0:59")},
      {1, 60 * 60 * 100 * 2 + 905, CpText("피의전쟁 남은시간: 120:09")},
      {2, 6100, CpText("안락한사냥 남은시간 1:01")},
      {3, 100, CpText("보스: 0:01")},
  };
  for (const Case& c : cases) {
    strip.ChallengeRunning = c.kind == 0;
    strip.BloodWarRunning = c.kind == 1;
    strip.HuntingRunning = c.kind == 2;
    strip.EventRunning = c.kind == 3;
    strip.EventName = CpText("보스");
    // With 199 ticks left the end is 5199, and 199 / 100 cuts down to 1 second. The two hour row
    // has 720905 ticks, which is 7209 seconds or 120:09: minutes run past 59 and never turn into
    // hours.
    const int32_t end = 5000 + c.ticksLeft;
    // All four countdowns share one end, so the caption can differ only through the running flag
    // that is set.
    strip.ChallengeEnd = strip.BloodWarEnd = strip.HuntingEnd = strip.EventEnd = end;
    strip.UpdateTimerText(5000);
    EXPECT_EQ(platform::ToUtf8(Timer()), platform::ToUtf8(c.text)) << c.kind << " " << c.ticksLeft;
  }
}

TEST_F(StageChallengeTest, OnlyTheFirstRunningCountdownShows) {
  strip.StartBloodWarTimer(90);
  EXPECT_EQ(Timer(), CpText("피의전쟁 남은시간: 1:30"));
  // The challenge takes the line from a blood war that is still running. The war keeps its own end
  // and is only covered.
  strip.StartChallengeTimer(30, 4711);
  EXPECT_EQ(Timer(), CpText("남은시간: 30초"));
  EXPECT_EQ(ChallengeTargetId, 4711);
  strip.StopChallengeTimer();
  EXPECT_EQ(ChallengeTargetId, 0);
  EXPECT_EQ(Timer(), "") << "the stop clears the line";
  // 1000 ticks are 10 seconds, so the 90 second war has 80 left, shown as 1:20. The time it spent
  // covered counts too.
  GameTick = GameTick + 1000;
  strip.UpdateTimerText(GameTick);
  EXPECT_EQ(Timer(), CpText("피의전쟁 남은시간: 1:20")) << "the blood war from the next frame";
  strip.StopBloodWarTimer();
  EXPECT_EQ(Timer(), "");
  EXPECT_FALSE(strip.Visible());
}

TEST_F(StageChallengeTest, StartsWithOddSecondsAndNames) {
  // A negative challenge time still starts and reads as 0, while a hunting time of zero or less
  // does not start at all.
  strip.StartChallengeTimer(-5, 1);
  EXPECT_EQ(Timer(), CpText("남은시간: 0초"));
  // The challenge must stop first, or it would hold the line and hide what the hunting and event
  // starts do.
  strip.StopChallengeTimer();
  strip.StartHuntingTimer(0);
  EXPECT_EQ(strip.HuntingRunning, 0);
  EXPECT_FALSE(strip.LblTimer->Visible()) << "no line for an empty hunting period";
  strip.StartHuntingTimer(-3);
  EXPECT_EQ(strip.HuntingRunning, 0);
  // An empty event name gives the general event caption, and 61 seconds split into 1:01.
  strip.StartEventTimer(61, "", "");
  EXPECT_EQ(Timer(), CpText("이벤트 남은시간: 1:01"));
  strip.StopEventTimer();
  EXPECT_TRUE(strip.EventName.empty());
  strip.SetChallenge(1, "");
  EXPECT_EQ(strip.LblChallengeText->GetCaption(), CpText("도전"));
  strip.SetChallenge(1, CpText("3단계"));
  EXPECT_EQ(strip.LblChallengeText->GetCaption(), CpText("3단계"));
}

// The rows amount to this: the timer shows when the bar is visible and something runs; the button
// needs the bar, an available challenge and no challenge, blood war or event running; the window
// shows when either of them does.
TEST_F(StageChallengeTest, VisibilityFollowsTheBarAndTheRunningCountdowns) {
  struct Row {
    bool bar;
    int available, challenge, bloodWar, hunting, event;
    bool window, button, timer;
  } rows[] = {
      {true, 0, 0, 0, 0, 0, false, false, false},
      {true, 1, 0, 0, 0, 0, true, true, false},
      {true, 1, 1, 0, 0, 0, true, false, true},
      {true, 1, 0, 1, 0, 0, true, false, true},
      {true, 1, 0, 0, 0, 1, true, false, true},
      {true, 1, 0, 0, 1, 0, true, true, true},  // hunting leaves the button
      {true, 0, 0, 0, 1, 0, true, false, true},
      {false, 1, 0, 0, 0, 0, false, false, false},
      {false, 0, 1, 0, 0, 0, false, false, false},
  };
  for (const Row& r : rows) {
    bar.SetVisible(r.bar);
    strip.ChallengeAvailable = r.available;
    strip.ChallengeRunning = r.challenge;
    strip.BloodWarRunning = r.bloodWar;
    strip.HuntingRunning = r.hunting;
    strip.EventRunning = r.event;
    strip.UpdateTimerText(GameTick);
    const std::string at = "bar " + std::to_string(r.bar) + " avail " +
                           std::to_string(r.available) + " c/b/h/e " +
                           std::to_string(r.challenge) + std::to_string(r.bloodWar) +
                           std::to_string(r.hunting) + std::to_string(r.event);
    EXPECT_EQ(strip.Visible(), r.window) << at;
    EXPECT_EQ(strip.BtnChallenge->Visible(), r.button) << at;
    EXPECT_EQ(strip.LblChallengeText->Visible(), r.button) << at;
    EXPECT_EQ(strip.LblTimer->Visible(), r.timer) << at;
  }
}

// A hidden bar blocks showing but not storing. Showing the bar does not notify the strip, so the
// next UpdateTimerText has to pick the change up.
TEST_F(StageChallengeTest, HiddenBarStoresStateUntilAFrameAfterItShows) {
  bar.Hide();
  strip.SetChallenge(1, "");
  strip.StartBloodWarTimer(10);
  EXPECT_FALSE(strip.Visible());
  EXPECT_EQ(strip.BloodWarRunning, 1);
  bar.Show();
  EXPECT_FALSE(strip.Visible()) << "nothing until a frame runs";
  strip.UpdateTimerText(GameTick);
  EXPECT_TRUE(strip.Visible());
  EXPECT_TRUE(strip.LblTimer->Visible());
}

// The numbers follow from the sizes: left is (800 - 200) / 2 = 300, the text top (22 - 16) / 2 =
// 3, the timer top 22 + 10 = 32 and the height 32 + 20 = 52. With the 240 by 30 button they become
// 280, 7 and 40.
TEST_F(StageChallengeTest, LayoutCentresTheStripOnTheView) {
  strip.UpdateTimerText(GameTick);
  EXPECT_EQ(strip.Width(), 200);
  EXPECT_EQ(strip.Left(), 300) << "centred on 800 without a main form";
  EXPECT_EQ(strip.Top(), 8);
  EXPECT_EQ(strip.BtnChallenge->Left(), 60);
  EXPECT_EQ(strip.BtnChallenge->Top(), 0);
  EXPECT_EQ(strip.LblChallengeText->Left(), 60);
  EXPECT_EQ(strip.LblChallengeText->Width(), 80);
  EXPECT_EQ(strip.LblChallengeText->Height(), 16);
  EXPECT_EQ(strip.LblChallengeText->Top(), 3) << "centred on the 22-pixel button";
  EXPECT_EQ(strip.LblTimer->Top(), 32);
  EXPECT_EQ(strip.LblTimer->Height(), 20) << "at least 20";
  EXPECT_EQ(strip.Height(), 52);
  strip.StartEventTimer(5, "e", "");
  EXPECT_EQ(strip.Top(), 32) << "lower while a countdown runs";
  // A wider button widens the strip.
  strip.BtnChallenge->SetBounds(0, 0, 240, 30);
  strip.UpdateTimerText(GameTick);
  EXPECT_EQ(strip.Width(), 240);
  EXPECT_EQ(strip.Left(), 280);
  EXPECT_EQ(strip.LblChallengeText->Height(), 16);
  EXPECT_EQ(strip.LblChallengeText->Top(), 7);
  EXPECT_EQ(strip.LblTimer->Top(), 40);
}

}  // namespace

namespace {

// The strip on the back buffer: the countdown in white under the button's
// place, nothing but the surface behind around it (the strip is see-through).
TEST_F(StageChallengeTest, CountdownIsDrawnCentredUnderTheButton) {
  KwFontClass = new TKwFontClass();
  strip.StartBloodWarTimer(75);
  ASSERT_TRUE(strip.Visible());
  TKwImage back(800, 600);
  back.Clear(KwRGB(0, 0, 9));
  strip.KwForm->PaintTo(&back);
  // The label's top is relative to the strip, so the strip's own top is added to reach back buffer
  // rows.
  const int top = strip.Top() + strip.LblTimer->Top();
  int white = 0, minX = 800, maxX = 0;
  for (int y = top; y < top + strip.LblTimer->Height(); ++y)
    for (int x = strip.Left(); x < strip.Left() + strip.Width(); ++x)
      if (back.GetPixel(x, y) == 0x7FFF) {
        ++white;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  // This count is what catches an empty line: without a white pixel the middle would be (800 + 0)
  // / 2 = 400, just the strip's middle, and the centring check would pass.
  EXPECT_GT(white, 20);
  const int mid = strip.Left() + strip.Width() / 2;
  EXPECT_LT(std::abs((minX + maxX) / 2 - mid), 4) << "centred on the strip";
  EXPECT_EQ(back.GetPixel(strip.Left() + 2, top + 2), KwRGB(0, 0, 9)) << "see-through";
  delete KwFontClass;
  KwFontClass = nullptr;
}

}  // namespace
