// Shared pieces of the connection tests: a scratch program folder for the
// logs, a bounded loop driver, and helpers that build messages.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "net/frm_log_on.h"
#include "platform/event_loop.h"
#include "platform/paths.h"

namespace conn_test {

// A fresh program folder per test, so log files can be read back.
class ScratchProgramDir {
 public:
  ScratchProgramDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("conn_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = platform::ProgramDir();
    platform::SetProgramDir(dir_.string());
  }
  ~ScratchProgramDir() {
    platform::SetProgramDir(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& Path() const { return dir_; }

  // Every file under Log/, concatenated.
  std::string AllLogs() const {
    std::string all;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir_ / "Log", ec)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      all += ss.str();
    }
    return all;
  }
  std::string PumpLog() const {
    std::ifstream in(dir_ / "Log" / "FrmLogOnTFrmLogOn.Log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::filesystem::path dir_;
  std::string old_;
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
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
}

}  // namespace conn_test
