// Shared pieces of the connection tests: a scratch program folder for the
// logs, a bounded loop driver, and helpers that build messages.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "net/frm_log_on.h"
#include "platform/byte_order.h"
#include "platform/event_loop.h"
#include "tests/support/scratch_folder.h"

namespace conn_test {

// A fresh program folder per test, named after it, so log files can be read
// back.
class ScratchProgramDir : public test_support::ScratchProgramFolder {
 public:
  ScratchProgramDir()
      : ScratchProgramFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // Every file under Log/, concatenated.
  std::string AllLogs() const {
    std::string all;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(Path() / "Log", ec))
      all += Read("Log/" + e.path().filename().string());
    return all;
  }
  std::string PumpLog() const { return Read("Log/FrmLogOnTFrmLogOn.Log"); }
};

// Turns the loop until done() or the budget (turns of at most 5 ms) is spent.
inline bool TurnUntil(platform::EventLoop& loop, const std::function<bool()>& done,
                      int turns = 6000) {
  for (int i = 0; i < turns && !done(); ++i) loop.RunOnce(5);
  return done();
}

inline std::string Le32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

inline int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(platform::ReadLe32(p));
}

}  // namespace conn_test
