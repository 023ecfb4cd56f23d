/*
 * Checks how the energy display turns a power grade into an animation and how the player asks for
 * another grade. SetGrade picks a run of frames and starts at its first one, UpdateAnimation moves
 * the frame on as ticks pass, and Draw asks GetEnergyImage for the current frame. A server message
 * handed to MessageProcess sets the grade too and writes chat lines, while presses on the hot
 * spots send requests. The message and hot spot tests share the global bottom bar, history and
 * hint, which their fixture installs and removes.
 */
#include "character/energy_graphics.h"

#include <gtest/gtest.h>

#include <map>

#include "character/frm_bottom.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_image.h"
#include "engine/paint_label.h"
#include "platform/codepage.h"
#include "shell/game_hint.h"
#include "shell/window_registry.h"
#include "tests/support/fake_wire.h"

namespace {

// Grade 13 ends at frame 74 and grade 14 begins at 76. Frame 75 starts the fallback run of five
// that 0, 23, -1 and 1000 get, the grades outside 1 to 22.
TEST(EnergyGraphicsTest, FrameRangesByGrade) {
  struct Case {
    int grade, first, frames;
  } cases[] = {{1, 0, 5},     {11, 50, 5},    {12, 55, 10},  {13, 65, 10}, {14, 76, 9},
               {20, 135, 10}, {21, 145, 11},  {22, 156, 11}, {0, 75, 5},   {23, 75, 5},
               {-1, 75, 5},   {1000, 75, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(EnergyFrameRange(c.grade).FirstFrame, c.first) << c.grade;
    EXPECT_EQ(EnergyFrameRange(c.grade).Frames, c.frames) << c.grade;
  }
}

// Frames seen over n steps, one step each 16 ticks.
std::vector<int> Loop(TenergyGraphicsclass& e, int n) {
  std::vector<int> seen;
  // Starting from the last step lets calls follow one another on the same object; 16 ticks is the
  // smallest distance that makes a step.
  int tick = e.LastStepTick;
  for (int i = 0; i < n; ++i) {
    tick += 16;
    e.UpdateAnimation(tick);
    seen.push_back(e.Frame);
  }
  return seen;
}

TEST(EnergyGraphicsTest, GradesLoopOverTheirOwnFrames) {
  TenergyGraphicsclass e;
  EXPECT_EQ(e.Frame, 75);
  EXPECT_EQ(Loop(e, 3), (std::vector<int>{75, 75, 75})) << "grade 0 stands still";
  e.SetGrade(14);
  // The frame is recorded after the step, so the first value is 77, not 76. The run of 9 ends at
  // 84 and wraps to 76.
  EXPECT_EQ(Loop(e, 10), (std::vector<int>{77, 78, 79, 80, 81, 82, 83, 84, 76, 77}));
  e.SetGrade(22);
  auto s = Loop(e, 11);
  EXPECT_EQ(s.front(), 157);
  EXPECT_EQ(s[9], 166);
  EXPECT_EQ(s[10], 156);
  e.SetGrade(23);
  // Grade 23 uses the same five frames as grade 0 but does move through them.
  EXPECT_EQ(Loop(e, 6), (std::vector<int>{76, 77, 78, 79, 75, 76}));
  e.SetGrade(3);
  Loop(e, 2);
  e.SetGrade(12);
  // Grade 3 had moved two frames in; the new grade must not keep that offset.
  EXPECT_EQ(e.Frame, 55);
}

TEST(EnergyGraphicsTest, StepsOnlyWhenMoreThanFifteenTicksPassed) {
  TenergyGraphicsclass e;
  e.SetGrade(1);
  e.UpdateAnimation(15);
  EXPECT_EQ(e.Frame, 0);
  e.UpdateAnimation(16);
  EXPECT_EQ(e.Frame, 1);
  // The gap counts from the last step at 16, so 31 is 15 ticks on and too early, while 32 is
  // enough.
  e.UpdateAnimation(31);
  EXPECT_EQ(e.Frame, 1);
  e.UpdateAnimation(32);
  EXPECT_EQ(e.Frame, 2);
}

TEST(EnergyGraphicsTest, DrawsTheCurrentFrameAtItsPlace) {
  std::map<int, TKwImage> lib;
  for (int f : {55, 56}) {
    lib[f] = TKwImage(4, 4);
    lib[f].Clear(static_cast<uint16_t>(100 + f));
  }
  TenergyGraphicsclass e;
  e.GetEnergyImage = [&](int32_t f) -> TKwImage* {
    auto it = lib.find(f);
    return it == lib.end() ? nullptr : &it->second;
  };
  TKwImage back(800, 600);
  e.Draw(&back);  // frame 75 is not in the library: nothing
  EXPECT_EQ(back.Row(467)[378], 0);
  e.SetGrade(12);
  e.Draw(&back);
  // The frame's colour is 100 + 55 = 155. Its 4 by 4 pixels start at (378, 467) and end at (381,
  // 470), and the row above stays untouched.
  EXPECT_EQ(back.Row(467)[378], 155);
  EXPECT_EQ(back.Row(470)[381], 155);
  EXPECT_EQ(back.Row(466)[378], 0);
  e.UpdateAnimation(16);
  e.Draw(&back);
  EXPECT_EQ(back.Row(467)[378], 156);
}


// ---- The hot spots and the server's grade message ---------------------------

using platform::CpText;

TNetMessage PowerLevel(int sub, int grade, const std::string& name) {
  TNetMessage m;
  MsgAddByte(m, 87);
  MsgAddByte(m, uint8_t(sub));
  MsgAddByte(m, uint8_t(grade));
  MsgAddString(m, name);
  return m;
}

class EnergyIndicatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    history.FormCreate();
    frmHistory = &history;
    bar.FormCreate();
    FrmBottom = &bar;
    GameHint = &hint;
    bar.LbChat.clear();
  }
  // The globals point at members of this fixture, so they are cleared before the members are
  // destroyed.
  void TearDown() override {
    GameHint = nullptr;
    FrmBottom = nullptr;
    frmHistory = nullptr;
    KwFormNeighbours = TKwFormNeighbours{};
  }
  std::vector<std::string> Chat() const {
    std::vector<std::string> out;
    for (const TChatLine& l : bar.LbChat) {
      EXPECT_EQ(l.Fg, KwRGB(11, 11, 3));
      EXPECT_EQ(l.Bg, 0);
      out.push_back(l.Text);
    }
    return out;
  }
  TfrmHistory history;
  TFrmBottom bar;
  TGameHint hint;
};

// The highest-state line appears for 22 and also for 30, though the frame of 30 is the fallback
// 75. Grade 0 prints a single line without the name and leaves Graded at 0, yet the name is still
// stored.
TEST_F(EnergyIndicatorTest, GradeMessagePrintsAndSetsTheGrade) {
  platform::Form main(nullptr);
  TenergyGraphicsclass e(&main, nullptr);
  const std::string name = CpText("조화경");
  struct Case {
    int sub, grade;
    std::vector<std::string> lines;
    int wantGrade, wantGraded, wantFrame;
  } cases[] = {
      {3, 12, {CpText("원기등급:") + name}, 12, 1, 55},
      {3, 22, {CpText("원기등급:") + name, CpText("가장 높은 원기상태:") + name}, 22, 1, 156},
      {3, 21, {CpText("원기등급:") + name}, 21, 1, 145},
      {3, 0, {CpText("가장 낮은 원기 상태")}, 0, 0, 75},
      {3, 30, {CpText("원기등급:") + name, CpText("가장 높은 원기상태:") + name}, 30, 1, 75},
  };
  for (const Case& c : cases) {
    bar.LbChat.clear();
    e.MessageProcess(PowerLevel(c.sub, c.grade, name));
    EXPECT_EQ(Chat(), c.lines) << c.grade;
    EXPECT_EQ(e.Grade, c.wantGrade);
    EXPECT_EQ(e.Graded, c.wantGraded);
    EXPECT_EQ(e.Frame, c.wantFrame);
    EXPECT_EQ(e.GradeName, name);
  }
  // Another sub changes nothing and prints nothing.
  e.MessageProcess(PowerLevel(3, 5, name));
  bar.LbChat.clear();
  e.MessageProcess(PowerLevel(2, 9, CpText("다른")));
  EXPECT_TRUE(bar.LbChat.empty());
  EXPECT_EQ(e.Grade, 5);
  EXPECT_EQ(e.GradeName, name);
}

// A left press asks with 1, a right press with 2 and the middle button sends nothing, which is why
// two messages remain from three presses.
TEST_F(EnergyIndicatorTest, PressesAskForARaiseOrALower) {
  test_support::SentDataCapture sent;
  platform::Form main(nullptr);
  TenergyGraphicsclass e(&main, &bar);
  ASSERT_NE(e.MainHotSpot, nullptr);
  ASSERT_NE(e.BarHotSpot, nullptr);
  EXPECT_EQ(e.MainHotSpot->Left(), 382);
  EXPECT_EQ(e.MainHotSpot->Top(), 465);
  EXPECT_EQ(e.BarHotSpot->Top(), -18);
  EXPECT_EQ(e.MainHotSpot->Width(), 36);
  const platform::ShiftState none{};
  e.MainHotSpot->OnMouseDown(e.MainHotSpot, platform::MouseButton::Left, none, 1, 1);
  GameTick += 100;  // past the message's send interval
  e.BarHotSpot->OnMouseDown(e.BarHotSpot, platform::MouseButton::Right, none, 1, 1);
  GameTick += 100;
  e.MainHotSpot->OnMouseDown(e.MainHotSpot, platform::MouseButton::Middle, none, 1, 1);
  EXPECT_EQ(sent.Messages(), (std::vector<std::string>{std::string("\x05\x01", 2), std::string("\x05\x02", 2)}));
}

TEST_F(EnergyIndicatorTest, HintTellsToClickUntilAGradeIsKnown) {
  platform::Form main(nullptr);
  TenergyGraphicsclass e(&main, nullptr);
  e.MainHotSpot->OnMouseMove(e.MainHotSpot, {}, 3, 3);
  EXPECT_EQ(hint.Text(), CpText("높이거나 낮히려면 클릭"));
  e.MessageProcess(PowerLevel(3, 4, CpText("초입경")));
  e.MainHotSpot->OnMouseMove(e.MainHotSpot, {}, 3, 3);
  EXPECT_EQ(hint.Text(), CpText("초입경"));
  e.MainHotSpot->OnMouseLeave(e.MainHotSpot);
  EXPECT_EQ(hint.Text(), "");
}

TEST(EnergyGraphicsTest, FramesAreDrawnWithoutAColourKey) {
  TKwImage frame(4, 4);
  frame.Clear(0);
  // One pixel differs from the zero background, so its place can be followed: (1, 1) in the frame
  // lands at (379, 468) on the screen.
  frame.Row(1)[1] = 500;
  TenergyGraphicsclass e;
  e.GetEnergyImage = [&](int32_t) -> TKwImage* { return &frame; };
  e.SetGrade(3);
  TKwImage back(800, 600);
  back.Clear(77);
  e.Draw(&back);
  EXPECT_EQ(back.Row(467)[378], 0);  // the frame's black covers the screen
  EXPECT_EQ(back.Row(468)[379], 500);
  EXPECT_EQ(back.Row(467)[382], 77);
}

}  // namespace
