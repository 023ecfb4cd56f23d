// The file lock: one holder at a time, the wait, a dead holder's lock freed
// at once, lock files that are not ours refused, and the per-user path.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tests/support/scratch_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds since t, cut down. The steady clock keeps wall clock changes out of the waits
// measured here.
long MsSince(Clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TEST(FileLock, OneHolderAtATimeAndTheWaitIsKept) {
  test_support::ScratchProgramFolder folder("file_lock");
  const std::string path = folder.File("x.lock");
  // Both objects live in one process, so the lock has to exclude one object from another and not
  // merely one process from another.
  platform::FileLock first, second;
  ASSERT_TRUE(first.Acquire(path, 0));
  EXPECT_TRUE(first.Held());
  const auto start = Clock::now();
  EXPECT_FALSE(second.Acquire(path, 120));
  EXPECT_GE(MsSince(start), 120);
  EXPECT_FALSE(second.Held());
  first.Release();
  first.Release();  // harmless when not held
  EXPECT_TRUE(second.Acquire(path, 0));
}

TEST(FileLock, AWaiterGetsTheLockWhenTheHolderDies) {
  test_support::ScratchProgramFolder folder("file_lock_dead");
  const std::string path = folder.File("x.lock");
  // The pipe tells the parent that the child holds the lock. Without it the parent could get there
  // first and measure no wait.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::FileLock held;
    const char ok = held.Acquire(path, 0) ? 1 : 0;
    (void)!::write(ready[1], &ok, 1);
    ::usleep(150 * 1000);
    ::_exit(0);  // dies holding it: nothing releases it but the kernel
  }
  char ok = 0;
  // Blocks until the child has tried the lock; a byte of 1 means it got it.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  platform::FileLock mine;
  const auto start = Clock::now();
  EXPECT_TRUE(mine.Acquire(path, 5000));
  // The child starts its 150 ms sleep before the parent starts its clock, so the wait seen here
  // can be shorter than 150.
  EXPECT_GE(MsSince(start), 100) << "it waited for the holder";
  EXPECT_LT(MsSince(start), 4000) << "and not for the whole wait";
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(FileLock, ALinkOrAFolderInItsPlaceIsNotUsed) {
  test_support::ScratchProgramFolder folder("file_lock_link");
  std::filesystem::create_directories(folder.File("dir.lock"));
  // The link points to an ordinary file, so the refusal below comes from the link itself and not
  // from a missing target.
  folder.Write("target", "");
  std::filesystem::create_symlink(folder.File("target"), folder.File("link.lock"));
  platform::FileLock lock;
  EXPECT_FALSE(lock.Acquire(folder.File("link.lock"), 0));
  EXPECT_FALSE(lock.Acquire(folder.File("dir.lock"), 0));
  // Missing parent folders make the call fail.
  EXPECT_FALSE(lock.Acquire(folder.File("no/such/folder.lock"), 0));
  EXPECT_FALSE(lock.Held());
}

TEST(FileLock, UserLockPathPrefersTheRuntimeFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied because setenv may invalidate the pointer from getenv. After this, saved only tells
  // whether the variable was set.
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/77", 1);
  EXPECT_EQ(platform::UserLockPath("Name"), "/run/user/77/Name.lock");
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string tmp = platform::UserLockPath("Name");
  // Without the runtime folder the user id goes into the file name, which keeps users sharing a
  // folder apart.
  EXPECT_NE(tmp.find("/Name-" + std::to_string(::getuid()) + ".lock"), std::string::npos) << tmp;
  if (saved)
    ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

}  // namespace
