// A lock that keeps two processes of one user from doing the same thing at
// once: an exclusive flock on a lock file. The kernel drops it with the
// descriptor, so a holder that dies frees it at once, as a crashed holder
// of a named mutex abandons it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens or creates the lock file `diskPath` (owner-only, no symbolic
  // link, ours) and tries to lock it, again every few milliseconds, for at
  // most waitMs. True when held; false on time-out or any failure, with
  // nothing kept open.
  bool Acquire(const std::string& diskPath, uint32_t waitMs);
  // Unlocks and closes; nothing when not held.
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A per-user lock file for `name`: "$XDG_RUNTIME_DIR/<name>.lock" when that
// folder is set, else "<temporary folder>/<name>-<uid>.lock".
std::string UserLockPath(std::string_view name);

}  // namespace platform
