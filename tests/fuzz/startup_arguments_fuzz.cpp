// Any bytes as a command line, split at NUL bytes: the start-up reader never
// fails, an account value is one of the arguments (or a tail of one), and
// "-skipupdate" decides the mode whenever it appears.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/main_form/startup.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool IsTailOfAnArgument(const std::string& value, const std::vector<std::string>& args) {
  if (value.empty()) return true;
  for (const std::string& a : args)
    if (a.size() >= value.size() && a.compare(a.size() - value.size(), value.size(), value) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = SplitAtNul(data, size);
  const StartupArguments a = ParseStartupArguments(args);
  Check(IsTailOfAnArgument(a.webLoginId, args));
  Check(IsTailOfAnArgument(a.webLoginPassword, args));
  Check(IsTailOfAnArgument(a.updateUrl, args));
  Check((DecideStartMode(a) == StartMode::kGame) == a.skipUpdate);
  return 0;
}
