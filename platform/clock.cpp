/*
 * Serves milliseconds through a swappable clock pointer, falling back to the steady clock while it
 * is null.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>

namespace platform {
namespace {

class MonotonicClock : public Clock {
 public:
  uint32_t Milliseconds() override {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits: 2^32 + 5 reads as 5.
    return static_cast<uint32_t>(ms);
  }
};

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

Clock& SystemClock() {
  static MonotonicClock clock;
  return clock;
}

Clock& CurrentClock() {
  // Pairs with SetClock's release store, so the clock's setup is visible here.
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : SystemClock();
}

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

uint32_t NowMs() { return CurrentClock().Milliseconds(); }

}  // namespace platform
