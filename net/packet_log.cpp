/*
 * Writes log lines below the Log folder and makes outside text fit for them. AppendPacketLog and
 * WriteLoginTrace each put a time in front, end the line with CRLF and hand the whole of it to
 * AppendLogLine, which opens and closes the file on each call. A failure in either writer,
 * exceptions included, ends there and never reaches the caller.
 */
#include "net/packet_log.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "engine/console.h"
#include "platform/paths.h"

namespace {

// Appends a whole line to "Log/<file>", making the folder when missing. One
// write on a descriptor opened for appending, so lines of two writers never
// interleave.
void AppendLogLine(const std::string& fileName, const std::string& line) {
  try {
    const std::string folder = platform::ResolvePath(".\\Log");
    if (!platform::MakeFolders(folder)) return;
    const std::string path = folder + "/" + fileName;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, line.data(), line.size());
    (void)ignored;
    ::close(fd);
  } catch (...) {
  }
}

}  // namespace

void AppendPacketLog(const std::string& fileName, std::string_view text) {
  try {
    std::string line = "[" + ConsoleDateTimeText() + "]";
    line += text;
    line += "\r\n";
    AppendLogLine(fileName, line);
  } catch (...) {
  }
}

void WriteLoginTrace(const std::string& text) {
  try {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    std::tm local{};
    const time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(tv.tv_usec / 1000));
    AppendLogLine("ClientLoginTrace_" + std::to_string(static_cast<long>(::getpid())) + ".log",
                  stamp + text + "\r\n");
  } catch (...) {
  }
}

std::string LogSafeText(std::string_view text) {
  std::string out;
  // The limit counts input bytes; each becomes at most four characters, so the result stays within
  // 256 plus the dots.
  const size_t n = text.size() < 64 ? text.size() : 64;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too, so a literal "\x41" in the text can't pass for an escaped
    // byte. A newline becomes \x0A and can't start a line of its own.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > n) out += "...";
  return out;
}
