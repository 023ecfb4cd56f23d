// Formatting for the connection's log lines; the lines go through the
// platform log (platform/log.h). Callers never pass secrets.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/log.h"

// printf into a log line's text (cut at 511 bytes).
template <typename... Args>
std::string LogFormat(const char* fmt, Args... args) {
  char line[512];
  std::snprintf(line, sizeof line, fmt, args...);
  return line;
}

// The client trace ("Log/ClientLoginTrace_<pid>.log"), as the login and
// the windows it drives write it.
inline void WriteLoginTrace(const std::string& text) { platform::LogTrace(text); }

using platform::LogTimeStamp;

// Appends `line` as it stands to "Log/<file>", making the folder when
// missing; every failure is swallowed.
inline void AppendLogFileLine(const std::string& fileName, const std::string& line) {
  platform::LogFileLine(fileName, line);
}

// Printable ASCII of an outside text for a log line: other bytes as \xNN,
// at most 64 bytes of the text.
std::string LogSafeText(std::string_view text);
