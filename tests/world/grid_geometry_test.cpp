/*
 * Checks the map's direction, distance, angle and rounding arithmetic against plain numbers.
 * Directions run clockwise from 0 for north to 7, with y growing southwards, and degrees turn the
 * same way, so 90 is east. The step and move functions change the coordinates passed to them, so
 * later checks start where earlier calls ended.
 */
#include "world/grid_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(GridGeometry, StepsAndDirectionsAgreeAroundTheCompass) {
  // Every direction's step read back by both direction functions.
  for (int32_t d = 0; d < 8; ++d) {
    int32_t x = 10, y = 10;
    GetNextPosition(d, x, y);
    EXPECT_EQ(GetDirection(10, 10, x, y), d) << d;
    EXPECT_EQ(GetDirectionByAngle(10, 10, x, y), d) << d;
  }
  int32_t x = 5, y = 5;
  // Values outside 0 to 7 must leave the cell alone. GetDirection returns 8 for two equal cells,
  // so its result can be used as a step without moving.
  GetNextPosition(8, x, y);
  GetNextPosition(-1, x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(GetDirection(3, 3, 3, 3), 8);
  EXPECT_EQ(GetDirectionByAngle(3, 3, 3, 3), 4);
  // A step west of column 0 leaves the map instead of wrapping.
  x = 0;
  y = 0;
  GetNextPosition(6, x, y);
  EXPECT_EQ(x, -1);
}

TEST(GridGeometry, DirectionByAngleSectorBoundaries) {
  // Each sector reaches 22.5 degrees to either side of its direction: (10, 4) lies 21.8 degrees
  // south of east and stays in sector 2.
  struct Case {
    int32_t dx, dy, dir;
  };
  // atan2(1, 2) is below pi/8 only just not: 26.6 degrees lies in sector 3.
  const Case cases[] = {{10, 1, 2}, {10, 4, 2}, {10, 5, 3}, {1, 10, 4}, {-10, 4, 6}, {-10, -4, 6},
                        {-10, -5, 7}, {-4, -10, 0}, {4, -10, 0}, {5, -10, 1}, {10, -4, 2}, {-10, 0, 6}};
  for (const Case& c : cases) EXPECT_EQ(GetDirectionByAngle(0, 0, c.dx, c.dy), c.dir) << c.dx << "," << c.dy;
}

TEST(GridGeometry, Distances) {
  EXPECT_EQ(GetDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(GetDistance(0, 0, 255, 0), 255);
  EXPECT_EQ(GetDistance(0, 0, 256, 0), 1000);
  EXPECT_EQ(GetDistance(0, 300, 0, 0), 1000);
  EXPECT_EQ(GetDistance(0, 0, 1, 1), 1);  // 1.414
  EXPECT_EQ(GetDistance(0, 0, 2, 3), 4);  // 3.606
  EXPECT_EQ(GetChebyshevDistance(2, 9, -3, 7), 5);
}

TEST(GridGeometry, AnglesTurnsAndMoves) {
  EXPECT_EQ(GetAngle(0, 0, 0, -5), 0);
  EXPECT_EQ(GetAngle(0, 0, 5, 0), 90);
  EXPECT_EQ(GetAngle(0, 0, 0, 5), 180);
  EXPECT_EQ(GetAngle(0, 0, -5, 0), 270);
  EXPECT_EQ(GetAngle(0, 0, 1, -1), 45);
  EXPECT_EQ(AngleToDir(0), 0);
  EXPECT_EQ(AngleToDir(22), 0);
  EXPECT_EQ(AngleToDir(23), 1);
  EXPECT_EQ(AngleToDir(337), 7);
  EXPECT_EQ(AngleToDir(338), 0);
  EXPECT_EQ(AngleToDir(360), 0);
  EXPECT_EQ(AngleToDir(500), 0);
  EXPECT_EQ(AngleToDir(-30), 7);  // as 330
  EXPECT_EQ(AngleToDir(-100), 6);  // as 260
  EXPECT_EQ(TurnTowardAngle(350, 10, 20), 10);
  // The turn takes the shorter way round: 350 to 90 is 100 degrees upwards, so 350 + 20 wraps to
  // 10.
  EXPECT_EQ(TurnTowardAngle(350, 90, 20), 10);
  EXPECT_EQ(TurnTowardAngle(10, 300, 20), 350);
  EXPECT_EQ(TurnTowardAngle(100, 105, 20), 105);
  int32_t x = 100, y = 100;
  MoveByAngle(0, 10, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 90);
  MoveByAngle(90, 10, x, y);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 90);
}

TEST(GridGeometry, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(2.5000001), 3);
}

}  // namespace
