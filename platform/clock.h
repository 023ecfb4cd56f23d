// The millisecond clock everything timed reads. A monotonic source that wraps
// at 2^32 ms like the system counter the game was written for; tests install a
// fake clock (tests/support/fake_clock.h) so timing code runs on virtual time.
#pragma once
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary origin, wrapping at 2^32.
  virtual uint32_t Milliseconds() = 0;
};

// The monotonic system clock.
Clock& SystemClock();
// The clock in force: the system clock unless a test installed another.
Clock& CurrentClock();
// Installs a clock (nullptr restores the system clock). Not owned.
void SetClock(Clock* clock);
// Shorthand for CurrentClock().Milliseconds().
uint32_t NowMs();

// How far `later` lies after `earlier` (negative when before) on a counter
// that wraps at 2^32: the millisecond clock, or the game tick. Stays right
// across a wrap as long as the two are less than 2^31 apart.
constexpr int32_t WrappedDiff(uint32_t later, uint32_t earlier) {
  return static_cast<int32_t>(later - earlier);
}

}  // namespace platform
