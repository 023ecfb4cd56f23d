#include "platform/event_loop.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/input_event.h"
#include "tests/support/fake_clock.h"

namespace {

using platform::EventLoop;
using platform::ScopedFakeClock;

struct SocketPair {
  int fd[2] = {-1, -1};
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fd), 0); }
  ~SocketPair() {
    for (int f : fd) {
      if (f >= 0) close(f);
    }
  }
  void CloseEnd(int i) {
    close(fd[i]);
    fd[i] = -1;
  }
};

// Firing times of a 100 ms timer: turns are taken at the listed clock values
// and each row says whether the timer runs in that turn. The timer re-arms
// from the moment it ran, so a late turn moves every later firing.
TEST(EventLoopTimer, RearmsFromWhenItRan) {
  struct Turn { uint32_t at; bool fires; };
  struct Case { const char* name; uint32_t start; std::vector<Turn> turns; };
  const Case cases[] = {
      {"on time", 1000, {{1000, false}, {1099, false}, {1100, true}, {1199, false}, {1200, true}}},
      // Ran 30 ms late at 1130: next due 1230, not 1200.
      {"late turn", 1000, {{1130, true}, {1200, false}, {1229, false}, {1230, true}}},
      // The counter wraps at 2^32 between start and due time.
      {"across the wrap", 0xFFFFFFC0u, {{0xFFFFFFFFu, false}, {0x23, false}, {0x24, true}, {0x88, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedFakeClock clock(c.start);
    EventLoop loop;
    int runs = 0;
    loop.AddTimer(100, [&] { ++runs; });
    int expected = 0;
    for (const Turn& t : c.turns) {
      clock->Set(t.at);
      loop.RunOnce(0);
      if (t.fires) ++expected;
      EXPECT_EQ(runs, expected) << "turn at " << t.at;
    }
  }
}

TEST(EventLoopTimer, LongStallGivesOneRunAndNoBacklog) {
  ScopedFakeClock clock(0);
  EventLoop loop;
  int runs = 0;
  loop.AddTimer(10, [&] { ++runs; });
  clock->Advance(10000);  // a thousand periods missed
  for (int i = 0; i < 5; ++i) loop.RunOnce(0);
  EXPECT_EQ(runs, 1);
  clock->Advance(10);
  loop.RunOnce(0);
  EXPECT_EQ(runs, 2);
}

TEST(EventLoopTimer, SlowCallbackRearmsFromItsEnd) {
  ScopedFakeClock clock(0);
  EventLoop loop;
  std::vector<uint32_t> ranAt;
  loop.AddTimer(50, [&] {
    ranAt.push_back(platform::NowMs());
    clock->Advance(40);  // the work itself takes 40 ms
  });
  for (uint32_t t = 0; t <= 300; t += 10) {
    clock->Set(std::max<uint32_t>(clock->Milliseconds(), t));
    loop.RunOnce(0);
  }
  // 50 -> ends 90 -> due 140 -> ends 180 -> due 230 -> ends 270 -> due 320.
  EXPECT_EQ(ranAt, (std::vector<uint32_t>{50, 140, 230}));
}

TEST(EventLoopTimer, IntervalAndEnableChangesRearmFromNow) {
  ScopedFakeClock clock(0);
  EventLoop loop;
  int runs = 0;
  auto id = loop.AddTimer(100, [&] { ++runs; });

  clock->Set(80);
  loop.SetTimerInterval(id, 50);  // due 130, not 50 or 100
  clock->Set(129);
  loop.RunOnce(0);
  EXPECT_EQ(runs, 0);
  clock->Set(130);
  loop.RunOnce(0);
  EXPECT_EQ(runs, 1);

  loop.SetTimerEnabled(id, false);
  clock->Set(1000);
  loop.RunOnce(0);
  EXPECT_EQ(runs, 1);  // stopped timers do not run, nor catch up
  loop.SetTimerEnabled(id, true);  // due 1050
  loop.RunOnce(0);
  clock->Set(1049);
  loop.RunOnce(0);
  EXPECT_EQ(runs, 1);
  clock->Set(1050);
  loop.RunOnce(0);
  EXPECT_EQ(runs, 2);

  // Enabling a running timer again does not push it back.
  clock->Set(1090);
  loop.SetTimerEnabled(id, true);
  clock->Set(1100);
  loop.RunOnce(0);
  EXPECT_EQ(runs, 3);

  loop.SetTimerInterval(id, 0);  // a zero interval never fires
  clock->Set(5000);
  loop.RunOnce(0);
  EXPECT_EQ(runs, 3);
}

TEST(EventLoopTimer, DueTimersRunInDueOrder) {
  ScopedFakeClock clock(0);
  EventLoop loop;
  std::string order;
  loop.AddTimer(30, [&] { order += 'a'; });
  loop.AddTimer(10, [&] { order += 'b'; });
  loop.AddTimer(30, [&] { order += 'c'; });
  clock->Set(30);
  loop.RunOnce(0);
  EXPECT_EQ(order, "bac");
}

// A timer that opens a modal loop from its callback is skipped by that loop
// (however many of its periods pass), while the other timers keep running.
TEST(EventLoopTimer, NotReenteredFromNestedLoop) {
  ScopedFakeClock clock(0);
  EventLoop loop;
  int depth = 0, maxDepth = 0, outerRuns = 0, innerRuns = 0;
  bool opened = false;
  loop.AddTimer(10, [&] {
    ++outerRuns;
    maxDepth = std::max(maxDepth, ++depth);
    if (!opened) {
      opened = true;
      int turns = 0;
      loop.RunUntil([&] {
        clock->Advance(10);
        return ++turns > 20;
      });
    }
    --depth;
  });
  loop.AddTimer(10, [&] { ++innerRuns; });
  clock->Set(10);
  loop.RunOnce(0);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(outerRuns, 1);
  EXPECT_GE(innerRuns, 10);  // the other timer kept its pace inside the modal loop
  // Once the modal loop is closed the timer runs again, re-armed from when
  // its callback returned.
  uint32_t closedAt = clock->Milliseconds();
  clock->Set(closedAt + 9);
  loop.RunOnce(0);
  EXPECT_EQ(outerRuns, 1);
  clock->Set(closedAt + 10);
  loop.RunOnce(0);
  EXPECT_EQ(outerRuns, 2);
}

TEST(EventLoopTimer, RemoveFromInsideCallbacks) {
  ScopedFakeClock clock(0);
  EventLoop loop;
  // The callbacks own heap state, so using a destroyed callback shows under
  // the sanitizer build.
  auto label = std::make_shared<std::string>("self");
  int selfRuns = 0, victimRuns = 0, laterRuns = 0;
  platform::TimerId self = 0, victim = 0;
  self = loop.AddTimer(10, [&, label] {
    ++selfRuns;
    loop.RemoveTimer(self);
    loop.RemoveTimer(victim);  // due in the same turn: must not run
    EXPECT_EQ(*label, "self");
  });
  victim = loop.AddTimer(10, [&] { ++victimRuns; });
  loop.AddTimer(10, [&] { ++laterRuns; });
  label.reset();
  clock->Set(10);
  loop.RunOnce(0);
  clock->Set(20);
  loop.RunOnce(0);
  EXPECT_EQ(selfRuns, 1);
  EXPECT_EQ(victimRuns, 0);
  EXPECT_EQ(laterRuns, 2);
  loop.RemoveTimer(self);  // removing twice, or an unknown id, is harmless
  loop.RemoveTimer(12345);
}

TEST(EventLoopFd, ReadableWritableAndErrorOnSocketPair) {
  EventLoop loop;
  SocketPair sp;
  std::vector<uint32_t> seen;
  auto id = loop.WatchFd(sp.fd[0], platform::kFdReadable, [&](uint32_t ready) {
    seen.push_back(ready);
    char buf[64];
    while (read(sp.fd[0], buf, sizeof buf) > 0) {
    }
  });
  loop.RunOnce(0);
  EXPECT_TRUE(seen.empty());

  ASSERT_EQ(write(sp.fd[1], "x", 1), 1);
  loop.RunOnce(0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], platform::kFdReadable);

  // Asking for writable too: a free socket is writable at once.
  loop.SetWatchEvents(id, platform::kFdReadable | platform::kFdWritable);
  loop.RunOnce(0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], platform::kFdWritable);

  // Nothing asked for: no calls, even with data waiting.
  loop.SetWatchEvents(id, 0);
  ASSERT_EQ(write(sp.fd[1], "y", 1), 1);
  loop.RunOnce(0);
  EXPECT_EQ(seen.size(), 2u);

  // The peer goes away: readable (end of stream) and the error bit.
  loop.SetWatchEvents(id, platform::kFdReadable);
  sp.CloseEnd(1);
  loop.RunOnce(0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[2] & platform::kFdReadable);
  EXPECT_TRUE(seen[2] & platform::kFdError);
  loop.RemoveWatch(id);
}

TEST(EventLoopFd, PipeHangUpIsReportedEvenWhenOnlyWritableIsAsked) {
  EventLoop loop;
  int p[2];
  ASSERT_EQ(pipe2(p, O_NONBLOCK), 0);
  uint32_t got = 0;
  loop.WatchFd(p[1], platform::kFdWritable, [&](uint32_t ready) { got |= ready; });
  close(p[0]);  // nobody reads any more
  loop.RunOnce(0);
  EXPECT_TRUE(got & platform::kFdError);
  close(p[1]);
}

TEST(EventLoopFd, RemoveFromInsideCallbacks) {
  EventLoop loop;
  SocketPair a, b;
  auto tag = std::make_shared<int>(7);
  int aCalls = 0, bCalls = 0;
  platform::WatchId wa = 0, wb = 0;
  wa = loop.WatchFd(a.fd[0], platform::kFdWritable, [&, tag](uint32_t) {
    ++aCalls;
    loop.RemoveWatch(wa);
    loop.RemoveWatch(wb);  // ready in the same turn: must not be called
    EXPECT_EQ(*tag, 7);
  });
  wb = loop.WatchFd(b.fd[0], platform::kFdWritable, [&](uint32_t) { ++bCalls; });
  tag.reset();
  loop.RunOnce(0);
  loop.RunOnce(0);
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(bCalls, 0);
}

// A socket callback that opens a modal loop is not called again by it (its
// fd is still readable), while other sockets are served there.
TEST(EventLoopFd, NotReenteredFromNestedLoop) {
  EventLoop loop;
  SocketPair a, b;
  int aCalls = 0, bCalls = 0;
  loop.WatchFd(a.fd[0], platform::kFdReadable, [&](uint32_t) {
    ++aCalls;
    int turns = 0;
    if (aCalls == 1) loop.RunUntil([&] { return ++turns > 5; });
  });
  loop.WatchFd(b.fd[0], platform::kFdReadable, [&](uint32_t) {
    ++bCalls;
    char c;
    ASSERT_EQ(read(b.fd[0], &c, 1), 1);
  });
  ASSERT_EQ(write(a.fd[1], "x", 1), 1);  // never read: stays readable
  ASSERT_EQ(write(b.fd[1], "yyy", 3), 3);
  loop.RunOnce(0);
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(bCalls, 3);
  loop.RunOnce(0);
  EXPECT_EQ(aCalls, 2);  // polled again once its callback returned
}

TEST(EventLoopPost, FromOtherThreadsRunsInOrderOnLoopThread) {
  EventLoop loop;
  const auto loopThread = std::this_thread::get_id();
  std::vector<int> got;
  bool wrongThread = false;
  std::thread producer([&] {
    for (int i = 0; i < 2000; ++i) {
      loop.Post([&, i] {
        if (std::this_thread::get_id() != loopThread) wrongThread = true;
        got.push_back(i);
      });
    }
  });
  producer.join();
  loop.RunOnce(0);
  ASSERT_EQ(got.size(), 2000u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(got[i], i);
  EXPECT_FALSE(wrongThread);
}

TEST(EventLoopPost, WakesAWaitingTurn) {
  EventLoop loop;
  std::atomic<bool> ran{false};
  std::thread producer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    loop.Post([&] { ran = true; });
  });
  // Should the post not wake the turn, a watched socket ends the wait after
  // a generous while so the fault shows as a failure, not a hang.
  SocketPair guard;
  loop.WatchFd(guard.fd[0], platform::kFdReadable, [](uint32_t) {});
  std::mutex mu;
  std::condition_variable cv;
  bool finished = false;
  std::atomic<bool> watchdogFired{false};
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mu);
    if (!cv.wait_for(lock, std::chrono::seconds(60), [&] { return finished; })) {
      watchdogFired = true;
      EXPECT_EQ(write(guard.fd[1], "!", 1), 1);
    }
  });
  loop.RunOnce(600000);
  bool ranInTurn = ran;
  {
    std::lock_guard<std::mutex> lock(mu);
    finished = true;
  }
  cv.notify_all();
  watchdog.join();
  producer.join();
  EXPECT_TRUE(ranInTurn);
  EXPECT_FALSE(watchdogFired) << "the post did not wake the waiting turn";
}

TEST(EventLoopPost, RepostingFunctionRunsOncePerTurn) {
  EventLoop loop;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    loop.Post(again);
  };
  loop.Post(again);
  loop.RunOnce(0);
  int afterOne = runs;
  loop.RunOnce(0);
  EXPECT_LE(afterOne, 2);
  EXPECT_LE(runs - afterOne, 2);
  EXPECT_GT(runs, afterOne);
}

// Quit asked deep inside a modal loop unwinds every loop; the turn that asked
// finishes first.
TEST(EventLoopQuit, DeferredToTheOutermostLoop) {
  ScopedFakeClock clock(0);
  EventLoop loop;
  std::string trace;
  loop.AddTimer(10, [&] {
    trace += "modal;";
    loop.RunUntil([&] {
      clock->Advance(5);
      return false;  // only Quit ends it
    });
    trace += "modal closed;";
  });
  loop.AddTimer(25, [&] {
    trace += "quit;";
    loop.Quit(7);
    loop.Quit(9);  // the first code stands
    trace += "after quit;";
  });
  clock->Set(10);
  int code = loop.Run();
  EXPECT_EQ(code, 7);
  EXPECT_EQ(trace, "modal;quit;after quit;modal closed;");
  EXPECT_TRUE(loop.QuitRequested());

  // A pending quit ends the next Run at once; cleared, the loop runs again.
  int runs = 0;
  loop.AddTimer(1, [&] {
    ++runs;
    loop.Quit(3);
  });
  clock->Advance(100);
  EXPECT_EQ(loop.Run(), 7);
  EXPECT_EQ(runs, 0);
  loop.ClearQuit();
  EXPECT_FALSE(loop.QuitRequested());
  EXPECT_EQ(loop.Run(), 3);
  EXPECT_EQ(runs, 1);
}

TEST(EventLoopQuit, FromAnotherThread) {
  EventLoop loop;
  std::thread t([&] { loop.Post([&] { loop.Quit(4); }); });
  EXPECT_EQ(loop.Run(), 4);
  t.join();
}

}  // namespace

namespace {

// With SDL's event system up (headless here), polled events reach the
// handler as input events (those the game has no use for are dropped);
// without a handler a quit event asks the loop to quit.
TEST(EventLoopSdl, EventsReachTheHandlerAndQuitWithoutOne) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    EventLoop loop;
    std::vector<platform::InputKind> kinds;
    loop.SetInputHandler([&](const platform::InputEvent& ev) { kinds.push_back(ev.kind); });
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    loop.RunOnce(0);
    EXPECT_EQ(kinds, (std::vector<platform::InputKind>{platform::InputKind::FocusGained,
                                                       platform::InputKind::Quit}));
    EXPECT_FALSE(loop.QuitRequested());  // the handler decides

    loop.SetInputHandler(nullptr);
    SDL_PushEvent(&quit);
    EXPECT_EQ(loop.Run(), 0);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  SDL_Quit();
}

}  // namespace
