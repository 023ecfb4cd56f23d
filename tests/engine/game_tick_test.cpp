#include "engine/game_tick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <thread>

#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/support/fake_clock.h"

namespace {

// The ticks are read from the fake clock without the 10 ms source running, so
// nothing else touches the clock while the test moves it.
TEST(GameTickTest, CountsWholeTenMillisecondPeriodsAcrossTheCounterWrap) {
  struct Row {
    uint32_t start;
    uint32_t now;
    int32_t ticks;
  };
  const Row rows[] = {
      {1000, 1000, 0},        {1000, 1009, 0},           {1000, 1010, 1},
      {1000, 2505, 150},      {0xFFFFFFF0u, 0x10u, 3},   // the counter wrapped during the run
      {5, 4, 429496729},      // 2^32 - 1 ms of running: the difference itself is about to wrap
  };
  for (const Row& r : rows) {
    platform::ScopedFakeClock clock(r.now);
    GameTickStartTime = r.start;
    GameTick = -1;
    EXPECT_EQ(GetGameTick(), r.ticks) << r.start << " -> " << r.now;
    EXPECT_EQ(GameTick.load(), -1) << "reading the clock must not write GameTick";
    GameTickCallback();
    EXPECT_EQ(GameTick.load(), r.ticks);
  }
}

TEST(GameTickTest, StartResetsToZeroAndStopFreezesTheCount) {
  ASSERT_FALSE(GameTickRunning());
  {
    // On a clock that does not move, every step of the source writes 0.
    platform::ScopedFakeClock clock(123456);
    GameTick = 777;
    StartGameTick();
    EXPECT_TRUE(GameTickRunning());
    EXPECT_EQ(GameTick.load(), 0);
    EXPECT_EQ(GetGameTick(), 0);
    StopGameTick();
    EXPECT_FALSE(GameTickRunning());
  }
  StopGameTick();  // stopping twice is harmless
  EXPECT_FALSE(GameTickRunning());
}

TEST(GameTickTest, TheSourceKeepsGameTickRising) {
  // Real time: wait (bounded, generously) until the background source has
  // written a tick of its own, then stop it and check nothing writes after.
  StartGameTick();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (GameTick.load() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(GameTick.load(), 2);
  StopGameTick();
  int32_t frozen = GameTick.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(GameTick.load(), frozen);
}

TEST(GameTickTest, TicksToSecondsRoundsHalvesToEven) {
  struct Row {
    int32_t ticks;
    int32_t seconds;
  };
  const Row rows[] = {
      {0, 0},       {49, 0},     {50, 0},     {51, 1},      {149, 1},   {150, 2},
      {250, 2},     {350, 4},    {6000, 60},  {-50, 0},     {-51, -1},  {-150, -2},
      {-250, -2},   {-251, -3},  {std::numeric_limits<int32_t>::max(), 21474836},
      {std::numeric_limits<int32_t>::min(), -21474836},
  };
  for (const Row& r : rows) EXPECT_EQ(TicksToSeconds(r.ticks), r.seconds) << r.ticks;
}

class AppPathTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetProgramDir(saved_); }
  std::string saved_ = platform::ProgramDir();
};

TEST_F(AppPathTest, EndsWithExactlyOneSeparator) {
  struct Row {
    const char* dir;
    const char* appPath;
  };
  const Row rows[] = {{"/", "/"}, {"/opt/game", "/opt/game/"}, {"/opt/game/", "/opt/game/"}};
  for (const Row& r : rows) {
    platform::SetProgramDir(r.dir);
    EXPECT_EQ(GetAppPath(), r.appPath) << r.dir;
  }
}

TEST_F(AppPathTest, IsTheExecutablesFolderByDefault) {
  platform::SetProgramDir("");
  std::string exe = GetExeFileName();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "engine_tests");
  EXPECT_EQ(GetAppPath(), exe.substr(0, exe.rfind('/') + 1));
}

}  // namespace

namespace {

// A library may end the program with exit() while the clock runs (Xlib does
// when the display goes away). The static source must not be destroyed with a
// joinable thread, which would abort the process instead of exiting cleanly.
TEST(GameTickDeathTest, ExitWhileTheSourceRunsEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        StartGameTick();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
