/*
 * Lets one process of a user at a time hold a lock file, through an exclusive flock. Acquire opens
 * and checks the file, then retries until a deadline. fd_ is set only once the lock is won, so it
 * alone tells Held and Release the state.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(10);
}

bool FileLock::Acquire(const std::string& diskPath, uint32_t waitMs) {
  // A flock belongs to the open file description, so a lock still held here on the same path would
  // block the new descriptor until the time-out.
  Release();
  // Another user may not plant the file: no link is followed and a file
  // someone else owns is not used.
  const int fd = ::open(diskPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(fd);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (true) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    // The last sleep is cut to the time left: waitMs 25 tries at about 0, 10, 20 and 25 ms, while
    // 0 tries once.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
  }
  ::close(fd);
  return false;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

std::string UserLockPath(std::string_view name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/" + std::string(name) + ".lock";
  const char* tmp = std::getenv("TMPDIR");
  // A relative or empty TMPDIR is passed over. The user id in the name keeps users apart in a
  // shared folder.
  const std::string folder = tmp && tmp[0] == '/' ? tmp : "/tmp";
  return folder + "/" + std::string(name) + "-" + std::to_string(::getuid()) + ".lock";
}

}  // namespace platform
