#include "world/grid_geometry.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int32_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Into 0..359.
int32_t WrapDegrees(int64_t a) { return int32_t(((a % 360) + 360) % 360); }

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

}  // namespace

// The default rounding mode rounds halves to even.
int32_t RoundHalfEven(double v) { return int32_t(std::nearbyint(v)); }

void GetNextPosition(int32_t direction, int32_t& x, int32_t& y) {
  if (direction < 0 || direction > 7) return;
  x += kStepX[direction];
  y += kStepY[direction];
}

int32_t GetDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Indexed by sign(dx) + 1, sign(dy) + 1.
  static constexpr int32_t kBySign[3][3] = {{7, 6, 5}, {0, kDirNone, 4}, {1, 2, 3}};
  return kBySign[Sign(x2 - x1) + 1][Sign(y2 - y1) + 1];
}

int32_t GetDirectionByAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double dx = double(x2) - double(x1), dy = double(y2) - double(y1);
  if (dx == 0 && dy == 0) return 4;
  constexpr double p8 = std::numbers::pi / 8;
  const double a = std::atan2(dy, dx);
  if (a > -p8 && a <= p8) return 2;
  if (a > p8 && a <= 3 * p8) return 3;
  if (a > 3 * p8 && a <= 5 * p8) return 4;
  if (a > 5 * p8 && a <= 7 * p8) return 5;
  if (a > 7 * p8 || a <= -7 * p8) return 6;
  if (a > -7 * p8 && a <= -5 * p8) return 7;
  if (a > -5 * p8 && a <= -3 * p8) return 0;
  return 1;
}

int32_t GetChebyshevDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
  return int32_t(dx > dy ? dx : dy);
}

int32_t GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
  if (dx > 255 || dy > 255) return 1000;
  return RoundHalfEven(std::sqrt(double(dx * dx + dy * dy)));
}

int32_t GetAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double a = std::atan2(double(y1) - double(y2), double(x1) - double(x2));
  return WrapDegrees(RoundHalfEven(a * 180.0 / std::numbers::pi - 90.0));
}

int32_t AngleToDir(int32_t angle) {
  if (angle >= 360) return 0;
  // Floor division so that negative angles stay in 0..7.
  const int64_t sector = int64_t(angle) + 22;
  const int64_t q = sector >= 0 ? sector / 45 : -((-sector + 44) / 45);
  return int32_t(((q % 8) + 8) % 8);
}

int32_t TurnTowardAngle(int32_t current, int32_t target, int32_t step) {
  const int32_t from = WrapDegrees(current), to = WrapDegrees(target);
  // Signed difference along the shorter way, in -180..179.
  const int32_t diff = WrapDegrees(int64_t(to) - from + 180) - 180;
  if (std::abs(diff) <= step) return to;
  return WrapDegrees(int64_t(from) + (diff > 0 ? step : -step));
}

void MoveByAngle(int32_t angle, int32_t distance, int32_t& x, int32_t& y) {
  const double r = (double(angle) - 90.0) * std::numbers::pi / 180.0;
  x += RoundHalfEven(double(distance) * std::cos(r));
  y += RoundHalfEven(double(distance) * std::sin(r));
}
