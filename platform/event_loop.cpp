#include "platform/event_loop.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/input_event_sdl.h"

namespace platform {
namespace {

// The callback lives in a shared_ptr so that removing a timer or a watch from
// inside its own callback does not destroy the function that is running.
struct Timer {
  uint32_t interval = 0;
  uint32_t due = 0;
  bool enabled = true;
  bool running = false;
  std::shared_ptr<std::function<void()>> fn;
};

struct Watch {
  int fd = -1;
  uint32_t events = 0;
  bool running = false;
  std::shared_ptr<std::function<void(uint32_t)>> fn;
};

// True when `a` is at or after `b` on the wrapping millisecond counter.
bool Reached(uint32_t a, uint32_t b) { return WrappedDiff(a, b) >= 0; }

short PollMask(uint32_t events) {
  short m = 0;
  if (events & kFdReadable) m |= POLLIN;
  if (events & kFdWritable) m |= POLLOUT;
  return m;
}

}  // namespace

struct EventLoop::Impl {
  std::map<TimerId, Timer> timers;
  std::map<WatchId, Watch> watches;
  uint64_t nextId = 1;
  std::function<void(const InputEvent&)> inputHandler;

  std::mutex postMu;
  std::vector<std::function<void()>> posted;
  uint64_t pollSerial = 0;  // counts polls, nested loops' ones too
  int wakeFd = -1;  // an eventfd that Post writes, so a waiting poll() returns at once

  // Atomic so that another thread may ask whether a quit is pending.
  std::atomic<bool> quit{false};
  std::atomic<int> quitCode{0};

  void PollSdl() {
    // Only the thread that set SDL up may pump its queue, and only once it
    // exists; tests of the loop run without SDL.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event ev;
    InputEvent in;
    while (SDL_PollEvent(&ev)) {
      if (!InputEventFromSdl(ev, in)) continue;  // nothing the game uses
      if (inputHandler) {
        auto handler = inputHandler;  // the handler may replace itself
        handler(in);
      } else if (in.kind == InputKind::Quit) {
        quit = true;
      }
    }
  }

  void RunPosted() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(postMu);
      batch.swap(posted);
    }
    // What these post in turn runs next turn, so a function that re-posts
    // itself cannot hold the loop.
    for (auto& fn : batch) fn();
  }

  bool HasPosted() {
    std::lock_guard<std::mutex> lock(postMu);
    return !posted.empty();
  }

  void RunTimers() {
    uint32_t now = NowMs();
    // (how far past due, negative or zero; id) for every due timer.
    std::vector<std::pair<int32_t, TimerId>> due;
    for (auto& [id, t] : timers) {
      if (t.enabled && !t.running && t.interval > 0 && Reached(now, t.due)) {
        due.emplace_back(WrappedDiff(t.due, now), id);
      }
    }
    // Earliest due first; ids break ties, so equal timers run in creation order.
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
      auto it = timers.find(entry.second);
      // An earlier callback may have removed, stopped or re-armed this one.
      if (it == timers.end() || !it->second.enabled || it->second.running || it->second.interval == 0 ||
          !Reached(NowMs(), it->second.due)) {
        continue;
      }
      TimerId id = it->first;
      auto fn = it->second.fn;
      it->second.running = true;
      (*fn)();
      it = timers.find(id);
      if (it == timers.end()) continue;  // removed by its own callback
      it->second.running = false;
      // Re-armed from now: a callback that was late, or a long stall of the
      // loop, gives one run and no backlog of missed ones.
      it->second.due = NowMs() + it->second.interval;
    }
  }

  // Milliseconds until the next enabled timer is due, capped at `cap`.
  uint32_t WaitBudget(uint32_t cap) {
    uint32_t now = NowMs();
    uint32_t wait = cap;
    for (auto& [id, t] : timers) {
      if (!t.enabled || t.running || t.interval == 0) continue;
      if (Reached(now, t.due)) return 0;
      wait = std::min(wait, t.due - now);
    }
    return wait;
  }

  void PollFds(uint32_t waitMs) {
    std::vector<pollfd> fds;
    std::vector<WatchId> ids;
    fds.push_back({wakeFd, POLLIN, 0});
    ids.push_back(0);
    for (auto& [id, w] : watches) {
      // A watch whose callback is still running further down the stack (a
      // modal loop opened from it) is left out rather than re-entered; it is
      // polled again once that callback returns.
      if (w.running) continue;
      fds.push_back({w.fd, PollMask(w.events), 0});
      ids.push_back(id);
    }
    int timeout = static_cast<int>(std::min<uint32_t>(waitMs, INT32_MAX));  // never poll's "forever"
    const uint64_t serial = ++pollSerial;
    int n = poll(fds.data(), fds.size(), timeout);
    if (n <= 0) return;  // time-out, or EINTR: the next turn polls again
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      while (read(wakeFd, &count, sizeof count) > 0) {
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      short re = fds[i].revents;
      if (re == 0) continue;
      auto it = watches.find(ids[i]);
      // Removed, or changed to another fd, by an earlier callback this turn.
      if (it == watches.end() || it->second.running || it->second.fd != fds[i].fd) continue;
      uint32_t ready = 0;
      if (re & POLLIN) ready |= kFdReadable;
      if (re & POLLOUT) ready |= kFdWritable;
      if (re & (POLLERR | POLLHUP | POLLNVAL)) ready |= kFdError;
      // Only what is still asked for (an earlier callback may have changed it),
      // errors always.
      ready &= (it->second.events | kFdError);
      if (ready == 0) continue;
      WatchId id = it->first;
      auto fn = it->second.fn;
      it->second.running = true;
      (*fn)(ready);
      it = watches.find(id);
      if (it != watches.end()) it->second.running = false;
      // A modal loop run from that callback has polled since: what this poll
      // reported may be stale now (its callbacks read the sockets), so the
      // rest waits for the next poll.
      if (pollSerial != serial) return;
    }
  }
};

EventLoop& EventLoop::Main() {
  static EventLoop loop;
  return loop;
}

EventLoop::EventLoop() : impl_(new Impl) {
  impl_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventLoop::~EventLoop() {
  if (impl_->wakeFd >= 0) close(impl_->wakeFd);
  delete impl_;
}

TimerId EventLoop::AddTimer(uint32_t intervalMs, std::function<void()> fn) {
  TimerId id = impl_->nextId++;
  Timer t;
  t.interval = intervalMs;
  t.due = NowMs() + intervalMs;
  t.fn = std::make_shared<std::function<void()>>(std::move(fn));
  impl_->timers.emplace(id, std::move(t));
  return id;
}

void EventLoop::SetTimerInterval(TimerId id, uint32_t intervalMs) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return;
  it->second.interval = intervalMs;
  it->second.due = NowMs() + intervalMs;
}

void EventLoop::SetTimerEnabled(TimerId id, bool enabled) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return;
  if (enabled && !it->second.enabled) it->second.due = NowMs() + it->second.interval;
  it->second.enabled = enabled;
}

void EventLoop::RemoveTimer(TimerId id) { impl_->timers.erase(id); }

WatchId EventLoop::WatchFd(int fd, uint32_t events, std::function<void(uint32_t)> fn) {
  WatchId id = impl_->nextId++;
  Watch w;
  w.fd = fd;
  w.events = events;
  w.fn = std::make_shared<std::function<void(uint32_t)>>(std::move(fn));
  impl_->watches.emplace(id, std::move(w));
  return id;
}

void EventLoop::SetWatchEvents(WatchId id, uint32_t events) {
  auto it = impl_->watches.find(id);
  if (it != impl_->watches.end()) it->second.events = events;
}

void EventLoop::RemoveWatch(WatchId id) { impl_->watches.erase(id); }

void EventLoop::SetInputHandler(std::function<void(const InputEvent&)> fn) {
  impl_->inputHandler = std::move(fn);
}

void EventLoop::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(impl_->postMu);
    impl_->posted.push_back(std::move(fn));
  }
  if (impl_->wakeFd >= 0) {
    uint64_t one = 1;
    ssize_t r = write(impl_->wakeFd, &one, sizeof one);
    (void)r;  // a full counter still wakes the poll
  }
}

void EventLoop::RunOnce(uint32_t maxWaitMs) {
  impl_->PollSdl();
  impl_->RunPosted();
  impl_->RunTimers();
  uint32_t wait = impl_->HasPosted() ? 0 : impl_->WaitBudget(maxWaitMs);
  impl_->PollFds(wait);
  impl_->RunPosted();
}

int EventLoop::Run() {
  while (!impl_->quit) RunOnce(5);
  return impl_->quitCode;
}

void EventLoop::RunUntil(const std::function<bool()>& done) {
  // Returns on Quit as well, leaving the request standing so that every
  // enclosing loop unwinds up to the outermost one.
  while (!impl_->quit && !done()) RunOnce(5);
}

void EventLoop::Quit(int code) {
  if (impl_->quit) return;  // the first request's code stands
  impl_->quitCode = code;
  impl_->quit = true;
}

bool EventLoop::QuitRequested() const { return impl_->quit; }

int EventLoop::QuitCode() const { return impl_->quitCode; }

void EventLoop::ClearQuit() {
  impl_->quit = false;
  impl_->quitCode = 0;
}

}  // namespace platform
