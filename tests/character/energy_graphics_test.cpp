#include "character/energy_graphics.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/kw_image.h"

namespace {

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
  EXPECT_EQ(Loop(e, 10), (std::vector<int>{77, 78, 79, 80, 81, 82, 83, 84, 76, 77}));
  e.SetGrade(22);
  auto s = Loop(e, 11);
  EXPECT_EQ(s.front(), 157);
  EXPECT_EQ(s[9], 166);
  EXPECT_EQ(s[10], 156);
  e.SetGrade(23);
  EXPECT_EQ(Loop(e, 6), (std::vector<int>{76, 77, 78, 79, 75, 76}));
  e.SetGrade(3);
  Loop(e, 2);
  e.SetGrade(12);
  EXPECT_EQ(e.Frame, 55);
}

TEST(EnergyGraphicsTest, StepsOnlyWhenMoreThanFifteenTicksPassed) {
  TenergyGraphicsclass e;
  e.SetGrade(1);
  e.UpdateAnimation(15);
  EXPECT_EQ(e.Frame, 0);
  e.UpdateAnimation(16);
  EXPECT_EQ(e.Frame, 1);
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
  EXPECT_EQ(back.Row(467)[378], 155);
  EXPECT_EQ(back.Row(470)[381], 155);
  EXPECT_EQ(back.Row(466)[378], 0);
  e.UpdateAnimation(16);
  e.Draw(&back);
  EXPECT_EQ(back.Row(467)[378], 156);
}

}  // namespace
