#include "engine/game_tick.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/paths.h"

std::atomic<std::int32_t> GameTick{0};
std::atomic<std::uint32_t> GameTickStartTime{0};

namespace {

// The periodic source: one thread that wakes every 10 ms until told to stop.
struct TickSource {
  std::mutex mu;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;

  // The program can end without StopGameTick: exit() from a library (Xlib
  // does so when the display goes away) or a return from main on an error
  // path. Destroying a joinable thread would abort the process, so the
  // static source stops and joins its thread on the way out.
  ~TickSource() {
    if (!thread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mu);
      stop = true;
    }
    wake.notify_all();
    thread.join();
  }
};

TickSource& Source() {
  static TickSource source;
  return source;
}

// Serialises StartGameTick/StopGameTick against each other.
std::mutex& ControlMutex() {
  static std::mutex mu;
  return mu;
}

void RunTickSource(TickSource* src) {
  using clock = std::chrono::steady_clock;
  constexpr auto kPeriod = std::chrono::milliseconds(10);
  auto next = clock::now() + kPeriod;
  std::unique_lock<std::mutex> lock(src->mu);
  while (!src->stop) {
    if (src->wake.wait_until(lock, next, [src] { return src->stop; })) break;
    GameTickCallback();
    next += kPeriod;
    // After a stall (suspended process, overloaded machine) carry on from
    // now instead of firing a burst of catch-up steps.
    auto now = clock::now();
    if (next < now) next = now + kPeriod;
  }
}

void StopLocked() {
  TickSource& src = Source();
  if (!src.thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(src.mu);
    src.stop = true;
  }
  src.wake.notify_all();
  src.thread.join();
}

}  // namespace

std::int32_t GetGameTick() {
  std::uint32_t elapsed = platform::NowMs() - GameTickStartTime.load(std::memory_order_relaxed);
  return static_cast<std::int32_t>(elapsed / 10u);
}

void GameTickCallback() { GameTick.store(GetGameTick(), std::memory_order_relaxed); }

void StartGameTick() {
  std::lock_guard<std::mutex> control(ControlMutex());
  StopLocked();
  GameTickStartTime.store(platform::NowMs(), std::memory_order_relaxed);
  GameTick.store(0, std::memory_order_relaxed);
  TickSource& src = Source();
  src.stop = false;
  src.thread = std::thread(RunTickSource, &src);
}

void StopGameTick() {
  std::lock_guard<std::mutex> control(ControlMutex());
  StopLocked();
}

bool GameTickRunning() {
  std::lock_guard<std::mutex> control(ControlMutex());
  return Source().thread.joinable();
}

std::int32_t TicksToSeconds(std::int32_t ticks) {
  // Work on the magnitude in 64 bits so that the most negative tick count
  // has a magnitude too; the rounding is symmetric about zero.
  std::int64_t magnitude = ticks < 0 ? -static_cast<std::int64_t>(ticks) : ticks;
  std::int64_t whole = magnitude / 100;
  std::int64_t part = magnitude % 100;
  if (part > 50 || (part == 50 && (whole & 1) != 0)) ++whole;
  return static_cast<std::int32_t>(ticks < 0 ? -whole : whole);
}

std::string GetExeFileName() { return platform::ExecutablePath(); }

std::string GetAppPath() {
  std::string dir = platform::ProgramDir();
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}
