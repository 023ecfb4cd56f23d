// What tests of the map loads share: the client trace of this process read
// back line by line, and the map-load lock kept in a folder of the test's
// own so that concurrent test programs never wait on each other.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace test_support {

class ClientTraceLines {
 public:
  explicit ClientTraceLines(const ScratchProgramFolder& folder) : folder_(folder) {}
  // The lines written since the last call, without their time stamps and
  // with every "ms=<n>" as "ms=#".
  std::vector<std::string> Take();

 private:
  const ScratchProgramFolder& folder_;
  size_t taken_ = 0;
};

// XDG_RUNTIME_DIR (where the lock file lies) inside the folder's parent for
// the object's life, and a short lock wait.
class ScopedMapLockFolder {
 public:
  ScopedMapLockFolder(const ScratchProgramFolder& folder, int waitMs);
  ~ScopedMapLockFolder();
  ScopedMapLockFolder(const ScopedMapLockFolder&) = delete;
  ScopedMapLockFolder& operator=(const ScopedMapLockFolder&) = delete;
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::string saved_;
  bool hadSaved_ = false;
};

}  // namespace test_support
