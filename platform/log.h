// The client's one log. Every diagnostic line goes through here to one of
// its sinks:
//   stderr   always: what a developer must see (a font, an archive or a
//            settings file that cannot be used, a caught fault)
//   debug    stderr too, but only with CLIENT_CONSOLE_STDERR=1 in the
//            environment
//   trace    the client trace file "Log/ClientLoginTrace_<pid>.log" in the
//            program folder: one line "date time.ms text" + CR LF
//   packet   "Log/<file>" in the program folder: one line
//            "[date time]text" + CR LF (the packet classes' and the pump's logs)
//   console  the debug console's categories, through the slot the console
//            fills when it is made (until then, and without one, the line is
//            dropped)
// A log never takes the program down: writing never throws, and a line that
// cannot be written is lost. Callers never pass secrets.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// text + '\n' on stderr.
void LogToStderr(std::string_view text);
// The same, only while CLIENT_CONSOLE_STDERR=1 is set.
void LogDebug(std::string_view text);
bool ConsoleStderrWanted();

void LogTrace(std::string_view text);
// A log file of its own format: `line` as it stands appended to
// "Log/<fileName>" (the launcher's log).
void LogFileLine(std::string_view fileName, const std::string& line);

// The local time as the trace stamps it: "yyyy-mm-dd hh:nn:ss.zzz", or
// without ".zzz".
std::string LogTimeStamp(bool withMilliseconds = true);
void LogPacket(std::string_view fileName, std::string_view text);

// One line of a console category (UTF-8).
void LogConsole(int category, std::string_view utf8);
using ConsoleSink = void (*)(int category, std::string_view utf8);
// The console's slot: the console fills it; nullptr empties it.
void SetConsoleSink(ConsoleSink sink);

// Inside a catch block: reports the exception being handled on stderr as
// "<where>: <what>" ("<where>: unknown exception" for one that is no
// std::exception).
void LogCaughtException(std::string_view where) noexcept;

// The local date and time as log lines and captions show it:
// "2026-12-21 19:48:08".
std::string LocalDateTimeText();

}  // namespace platform
