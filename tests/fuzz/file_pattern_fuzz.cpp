// Any bytes split at the first NUL into a file-name pattern and a name: the
// matcher ends (no runaway backtracking on many stars), a pattern without
// wildcards matches exactly the names equal to it, and "*" matches everything.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_patterns.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t nul = all.find('\0');
  const std::string_view pattern = all.substr(0, nul);
  const std::string_view name = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);
  const bool matched = platform::MatchesFilePattern(pattern, name);
  if (pattern.find_first_of("*?") == std::string_view::npos) {
    Check(matched == platform::SameFileName(pattern, name));
    Check(platform::MatchesFilePattern(pattern, pattern));
  }
  Check(platform::MatchesFilePattern("*", name));
  Check(platform::SameFileName(name, name));
  Check(platform::StartsWithFileName(name, name.substr(0, name.size() / 2)));
  return 0;
}
