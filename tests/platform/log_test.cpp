// The one log: each sink's line form, the stderr switch, the console's slot
// and the report of a caught exception.
#include "platform/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/text_shape.h"

namespace {

using test_support::StartsWithShape;

TEST(Log, StderrAlwaysAndDebugOnlyWithTheSwitch) {
  // Only the exact value 1 turns debug lines on; an unset, empty, 0 or yes value leaves them off.
  const struct {
    const char* value;  // nullptr: unset
    bool shown;
  } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"yes", false}, {"1", true}};
  // The variable changes between passes within one process, so the logger must not keep the first
  // answer it read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) {
      setenv("CLIENT_CONSOLE_STDERR", c.value, 1);
    } else {
      unsetenv("CLIENT_CONSOLE_STDERR");
    }
    EXPECT_EQ(platform::ConsoleStderrWanted(), c.shown);
    testing::internal::CaptureStderr();
    platform::LogToStderr("always");
    platform::LogDebug("only with the switch");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, c.shown ? "always\nonly with the switch\n" : "always\n");
  }
  // The environment outlives the test, so the switch is taken away for those that follow.
  unsetenv("CLIENT_CONSOLE_STDERR");
}

TEST(Log, TraceAndPacketLinesGoToTheirFilesUnderLog) {
  test_support::ScratchProgramFolder folder("log_sinks");
  platform::LogTrace("first");
  // The length is explicit because a NUL sits inside: 4 + 1 + 4 = 9 bytes.
  platform::LogTrace(std::string("with\0byte", 9));
  platform::LogPacket("SomeTFrmLogOn.Log", "packet line");
  const std::string trace =
      folder.Read("Log/ClientLoginTrace_" + std::to_string(::getpid()) + ".log");
  EXPECT_TRUE(StartsWithShape(trace, "dddd-dd-dd dd:dd:dd.ddd first\r\n")) << trace;
  // Skips the first line and the second stamp: 24 for a stamp and its space, 7 for "first" with
  // its line end, then 24 again, so the text starts at 55.
  EXPECT_EQ(trace.substr(24 + 7 + 24), std::string("with\0byte\r\n", 11)) << "text taken as it is";
  const std::string packet = folder.Read("Log/SomeTFrmLogOn.Log");
  EXPECT_TRUE(StartsWithShape(packet, "[dddd-dd-dd dd:dd:dd]packet line\r\n")) << packet;
  // 21 for the bracketed stamp, 11 for the text and 2 for the line end.
  EXPECT_EQ(packet.size(), 21u + 11u + 2u);
  EXPECT_TRUE(StartsWithShape(platform::LocalDateTimeText(), "dddd-dd-dd dd:dd:dd"));
  EXPECT_EQ(platform::LocalDateTimeText().size(), 19u);
}

// Kept outside the test because Record is a plain function with no state of its own.
std::vector<std::pair<int, std::string>> g_console;
// Copies the text, as a view need not stay valid after the call.
void Record(int category, std::string_view utf8) { g_console.emplace_back(category, std::string(utf8)); }

TEST(Log, ConsoleLinesReachWhatFillsTheSlotAndAreDroppedWithoutIt) {
  g_console.clear();
  platform::SetConsoleSink(nullptr);
  platform::LogConsole(1, "before");  // no console yet: dropped
  platform::SetConsoleSink(&Record);
  platform::LogConsole(1, "网络 line");
  platform::LogConsole(6, "resent");
  // Empties the slot so that the next line is dropped and later tests do not log into Record.
  platform::SetConsoleSink(nullptr);
  platform::LogConsole(1, "after");
  EXPECT_EQ(g_console, (std::vector<std::pair<int, std::string>>{{1, "网络 line"}, {6, "resent"}}));
}

TEST(Log, CaughtExceptionsAreReportedWithWhereAndWhat) {
  testing::internal::CaptureStderr();
  try {
    throw std::runtime_error("disk full");
  } catch (...) {
    // Only the place is passed in, so this has to be called while the exception is still being
    // handled.
    platform::LogCaughtException("packet log");
  }
  try {
    // An int has no what(), which gives the fixed "unknown exception" text.
    throw 42;
  } catch (...) {
    platform::LogCaughtException("picture label X draw");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "packet log: disk full\npicture label X draw: unknown exception\n");
}

}  // namespace
