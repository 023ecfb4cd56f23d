/*
 * Formats diagnostic lines and passes them to stderr, to files in the Log folder or to the
 * console's sink. The file writers build a complete line and hand it to AppendLogLine, which opens
 * and closes the file for each line, so no descriptor is shared between calls. Their exceptions
 * end in LogCaughtException, which reports on stderr and not to a file, so a failing file log
 * cannot call itself again.
 */
#include "platform/log.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "platform/paths.h"

namespace platform {
namespace {

// Atomic, so the sink can be set on one thread while another logs.
std::atomic<ConsoleSink> g_consoleSink{nullptr};

// Appends a whole line to "Log/<file>", making the folder when missing. One
// write on a descriptor opened for appending, so lines of two writers never
// interleave.
void AppendLogLine(std::string_view fileName, const std::string& line) {
  const std::string folder = ResolvePath(".\\Log");
  if (!MakeFolders(folder)) return;
  const std::string path = folder + "/" + std::string(fileName);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t ignored = ::write(fd, line.data(), line.size());
  (void)ignored;
  ::close(fd);
}

}  // namespace

void LogToStderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool ConsoleStderrWanted() {
  const char* env = std::getenv("CLIENT_CONSOLE_STDERR");
  // Only the exact value "1" counts; an unset variable or "true" leaves debug lines off.
  return env && std::strcmp(env, "1") == 0;
}

void LogDebug(std::string_view text) {
  if (ConsoleStderrWanted()) LogToStderr(text);
}

std::string LogTimeStamp(bool withMilliseconds) {
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  std::tm local{};
  const time_t secs = tv.tv_sec;
  localtime_r(&secs, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string out = stamp;
  if (withMilliseconds) {
    // Microseconds are cut, not rounded: 45678 gives ".045".
    std::snprintf(stamp, sizeof stamp, ".%03d", static_cast<int>(tv.tv_usec / 1000));
    out += stamp;
  }
  return out;
}

void LogTrace(std::string_view text) {
  try {
    std::string line = LogTimeStamp(true);
    line += ' ';
    line += text;
    line += "\r\n";
    AppendLogLine("ClientLoginTrace_" + std::to_string(static_cast<long>(::getpid())) + ".log", line);
  } catch (...) {
    LogCaughtException("client trace");
  }
}

void LogFileLine(std::string_view fileName, const std::string& line) {
  try {
    AppendLogLine(fileName, line);
  } catch (...) {
    LogCaughtException("log file");
  }
}

void LogPacket(std::string_view fileName, std::string_view text) {
  try {
    std::string line(1, '[');
    line += LocalDateTimeText();
    line += ']';
    line += text;
    line += "\r\n";
    AppendLogLine(fileName, line);
  } catch (...) {
    LogCaughtException("packet log");
  }
}

void LogConsole(int category, std::string_view utf8) {
  // The pointer is loaded once, so the test and the call see the same sink even if it is cleared
  // in between.
  if (ConsoleSink sink = g_consoleSink.load()) sink(category, utf8);
}

void SetConsoleSink(ConsoleSink sink) { g_consoleSink.store(sink); }

void LogCaughtException(std::string_view where) noexcept {
  try {
    try {
      // Rethrows the exception being handled to learn its type. With none in flight this would end
      // the program, so the function may be called only from a catch block.
      throw;
    } catch (const std::exception& e) {
      LogToStderr(std::string(where) + ": " + e.what());
    } catch (...) {
      LogToStderr(std::string(where) + ": unknown exception");
    }
  } catch (...) {
    // Not even the report could be made (no memory): the line is lost.
  }
}

std::string LocalDateTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace platform
