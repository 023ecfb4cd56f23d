// Starting other programs. A program is always started from an argument
// vector with posix_spawn, never through a shell, so no argument text is
// ever interpreted: blanks, quotes and shell signs reach the program as they
// are. The child gets only stdin, stdout and stderr of ours (every other
// descriptor is closed in it) and default signal handling.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProcessStart {
  pid_t pid = -1;  // > 0 when started
  int error = 0;   // errno-style code when not started
  bool ok() const { return pid > 0; }
};

// argv[0] is the program: a path (relative names are taken from the working
// folder of the child), or with searchPath a bare name looked up in PATH.
// workDir, when not empty, is the child's working folder.
ProcessStart StartProcess(const std::vector<std::string>& argv, const std::string& workDir = {},
                          bool searchPath = false);

// Waits for a started child: its exit status, 128 + the signal when a signal
// ended it, -1 when it cannot be waited for.
int WaitProcess(pid_t pid);

// The arguments this process was started with, without the program name
// (read once from /proc/self/cmdline).
const std::vector<std::string>& ProcessArguments();

// Web pages open in the system browser (xdg-open), and only https addresses:
// "https://" (any case) followed by a host, at most 2048 bytes, no blank,
// control byte or backslash.
bool IsOpenableWebAddress(std::string_view url);
// Opens the page when the address passes the check; false otherwise or when
// the browser launcher cannot be started. Does not wait for the browser.
bool OpenWebPage(std::string_view url);

}  // namespace platform
