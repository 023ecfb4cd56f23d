// The connection's log files under "Log/" in the program folder. Failures
// are swallowed; a log must never take the connection down. Callers never
// pass secrets.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

// printf into a log line's text (cut at 511 bytes).
template <typename... Args>
std::string LogFormat(const char* fmt, Args... args) {
  char line[512];
  std::snprintf(line, sizeof line, fmt, args...);
  return line;
}

// "Log/<file>": one line "[date time]text" + CR LF per call (the packet
// classes' and the pump's logs).
void AppendPacketLog(const std::string& fileName, std::string_view text);

// "Log/ClientLoginTrace_<pid>.log": one line "date time.ms text" + CR LF.
void WriteLoginTrace(const std::string& text);

// The local time now as "yyyy-mm-dd hh:nn:ss.zzz", or without ".zzz".
std::string LogTimeStamp(bool withMilliseconds = true);

// Appends `line` as it stands to "Log/<file>", making the folder when
// missing; every failure is swallowed.
void AppendLogFileLine(const std::string& fileName, const std::string& line);

// Printable ASCII of an outside text for a log line: other bytes as \xNN,
// at most 64 bytes of the text.
std::string LogSafeText(std::string_view text);
