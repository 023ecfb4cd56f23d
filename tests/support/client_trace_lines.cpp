/*
 * Reads the trace file named after this process's id anew on each call and hands out the lines
 * past a running count; a constructor and destructor pair points the runtime folder at a scratch
 * path and back.
 */
#include "tests/support/client_trace_lines.h"

#include <unistd.h>

#include <cstdlib>
#include <regex>

#include "engine/string_db.h"
#include "shell/map_resources.h"

namespace test_support {

std::vector<std::string> ClientTraceLines::Take() {
  const std::string text = folder_.Read("Log/ClientLoginTrace_" + std::to_string(::getpid()) + ".log");
  std::vector<std::string> out;
  const std::vector<std::string> lines = sdb::SplitLines(text);
  // Each new line needs at least 24 characters, the width cut off here, since substr throws on a
  // shorter one.
  for (size_t i = taken_; i < lines.size(); ++i)
    out.push_back(std::regex_replace(lines[i].substr(24), std::regex("ms=-?[0-9]+"), "ms=#"));
  taken_ = lines.size();
  return out;
}

ScopedMapLockFolder::ScopedMapLockFolder(const ScratchProgramFolder& folder, int waitMs)
    : dir_(folder.Outside() / "runtime") {
  if (const char* v = std::getenv("XDG_RUNTIME_DIR")) {
    saved_ = v;
    hadSaved_ = true;
  }
  std::filesystem::create_directories(dir_);
  ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  MapResourceLockWaitMs = waitMs;
}

ScopedMapLockFolder::~ScopedMapLockFolder() {
  // The wait goes back to a fixed 5000, not to the value found at construction.
  MapResourceLockWaitMs = 5000;
  if (hadSaved_)
    ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace test_support
