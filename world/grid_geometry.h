// Small grid and angle operations shared by play input, walking, the map
// windows and flying magic.
//
// Cells: (x, y) with y growing downward. Directions: 0 north (y-1),
// 1 north-east, 2 east (x+1), 3 south-east, 4 south (y+1), 5 south-west,
// 6 west (x-1), 7 north-west; 8 means the same cell. Angles: degrees 0..359
// clockwise from north.
//
// Cells and pixels are 32-bit signed: a step west of x = 0 gives -1, which
// lies outside every map, rather than wrapping to 65535 and landing on a far
// cell. Rounding is to the nearest integer with halves to the even neighbour.
#pragma once
#include <cstdint>

// The same-cell direction.
constexpr int32_t kDirNone = 8;

// The rounding of every operation below: nearest, halves to even.
int32_t RoundHalfEven(double v);

// Moves (x, y) one cell in direction 0..7; other values change nothing.
void GetNextPosition(int32_t direction, int32_t& x, int32_t& y);
// Direction from the signs of x2-x1 and y2-y1; 8 for the same point.
int32_t GetDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Direction of the eight 45-degree sectors around atan2(y2-y1, x2-x1); the
// same point gives 4 (south).
int32_t GetDirectionByAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// max(|x2-x1|, |y2-y1|).
int32_t GetChebyshevDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// 1000 when either distance exceeds 255 (treated as far away); else the
// rounded straight-line distance.
int32_t GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Bearing from point 1 to point 2 in 0..359 (0 north, 90 east).
int32_t GetAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// ((angle + 22) div 45) mod 8 for 0..359; angles of 360 and more give 0;
// a negative angle gives the direction of angle + 360 (never one outside
// 0..7).
int32_t AngleToDir(int32_t angle);
// current turned toward target by at most step degrees along the shorter
// way (target itself when it is closer than step); result in 0..359.
int32_t TurnTowardAngle(int32_t current, int32_t target, int32_t step);
// Moves (x, y) distance units along the bearing angle.
void MoveByAngle(int32_t angle, int32_t distance, int32_t& x, int32_t& y);
