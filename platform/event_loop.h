// The one GUI-thread event loop. Each turn polls the window system's events
// (handed out as InputEvents, platform/input_event.h), runs the due
// timers and the socket (fd) callbacks, then waits in poll() up to the next
// due timer (at most 5 ms). Timers re-arm from now after they run (no
// backlog) and are never re-entered: a timer whose callback is still running
// further down the stack (a nested loop of a modal dialog) is skipped.
// Quit is deferred: it is honoured at the top of the outermost loop.
// An fd callback is never re-entered either: while it runs (a modal loop
// opened from it) its fd is left out of the poll.
// Everything here is for the loop's own thread, except Post and Quit.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

struct InputEvent;

using TimerId = uint64_t;
using WatchId = uint64_t;

enum FdEvent : uint32_t {
  kFdReadable = 1,
  kFdWritable = 2,
  kFdError = 4,  // POLLERR / POLLHUP / POLLNVAL, reported with whatever else is ready
};

class EventLoop {
 public:
  // The GUI thread's loop.
  static EventLoop& Main();

  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // A periodic timer, first due intervalMs from now on the platform clock.
  // An interval of 0 never fires (as a stopped timer). Due timers run in the
  // order they fell due, equal ones in creation order.
  TimerId AddTimer(uint32_t intervalMs, std::function<void()> fn);
  void SetTimerInterval(TimerId id, uint32_t intervalMs);  // re-arms from now
  void SetTimerEnabled(TimerId id, bool enabled);          // enabling re-arms from now
  void RemoveTimer(TimerId id);                            // safe from inside its own callback

  // Watches a file descriptor; `fn` gets the FdEvent bits that are ready.
  WatchId WatchFd(int fd, uint32_t events, std::function<void(uint32_t ready)> fn);
  void SetWatchEvents(WatchId id, uint32_t events);
  void RemoveWatch(WatchId id);  // safe from inside any callback

  // Receives every window-system event the loop polls (the main form sets
  // it). The window system is polled only once its event queue exists;
  // without a handler a Quit event asks the loop to quit with code 0.
  void SetInputHandler(std::function<void(const InputEvent&)> fn);

  // Runs fn on the loop's thread at the next turn, in posting order, and wakes
  // a waiting turn. Callable from any thread.
  void Post(std::function<void()> fn);

  // One turn; waits at most maxWaitMs for something to happen.
  void RunOnce(uint32_t maxWaitMs = 5);
  // Turns until Quit; returns the quit code.
  int Run();
  // A nested loop (modal dialogs): turns until done() is true or Quit.
  void RunUntil(const std::function<bool()>& done);

  // Asks every running loop to return; the first request's code stands.
  void Quit(int code = 0);
  bool QuitRequested() const;
  int QuitCode() const;
  void ClearQuit();  // tests

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace platform
