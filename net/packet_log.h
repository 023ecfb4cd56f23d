// The packet classes' log files: "Log/<file>" under the program folder, one
// line "[date time]text" + CR LF per call. Failures are swallowed; the log
// must never take the connection down.
#pragma once
#include <string>
#include <string_view>

void AppendPacketLog(const std::string& fileName, std::string_view text);
