/*
 * Starts child processes with posix_spawn, collects their exit status and opens web pages by the
 * same path. StartProcess builds the argument array, the file actions and the signal attributes,
 * then hands back a pid or an error code. A caller that gets a pid owes it one WaitProcess call;
 * OpenWebPage makes that call from a detached thread, after IsOpenableWebAddress has accepted the
 * address. ProcessArguments stands apart and caches this process's own command line.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/ascii_text.h"

extern char** environ;

namespace platform {

ProcessStart StartProcess(const std::vector<std::string>& argv, const std::string& workDir,
                          bool searchPath) {
  ProcessStart result;
  if (argv.empty() || argv[0].empty()) {
    result.error = EINVAL;
    return result;
  }
  // The pointers borrow the text inside argv, which must stay unchanged until the spawn call
  // returns. {"ls", "-l"} becomes two pointers and the closing null.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Sockets, archives and lock files of ours stay ours.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  // An ignored SIGPIPE (the socket code ignores it) and a blocked mask would
  // otherwise be inherited across exec.
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  // The default set and the empty mask take effect only through these flags.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  int rc = searchPath ? posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ)
                      : posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn calls return the error number itself, so errno is not read.
  if (rc != 0) {
    result.error = rc;
    return result;
  }
  result.pid = pid;
  return result;
}

int WaitProcess(pid_t pid) {
  // waitpid takes 0 and negative values as groups of children, and could reap one that another
  // caller is waiting for.
  if (pid <= 0) return -1;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // SIGKILL is 9 and gives 137, the same value as a child that exits with 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

const std::vector<std::string>& ProcessArguments() {
  static const std::vector<std::string> args = [] {
    std::vector<std::string> out;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    bool first = true;
    // "app\0-v\0" is 7 bytes: 0 to 3 is the skipped program name, 4 to 6 gives "-v", and start 7
    // ends the loop. An empty argument is kept.
    while (start < all.size()) {
      size_t end = all.find('\0', start);
      if (end == std::string::npos) end = all.size();
      if (!first) out.emplace_back(all, start, end - start);
      first = false;
      start = end + 1;
    }
    return out;
  }();
  return args;
}

bool IsOpenableWebAddress(std::string_view url) {
  static constexpr std::string_view kScheme = "https://";
  // At least 9 bytes are needed, so the read of hostStart below stays inside the text.
  if (url.size() <= kScheme.size() || url.size() > 2048) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (AsciiLower(url[i]) != kScheme[i]) return false;
  }
  // A host must follow: not an empty authority ("https:///x") and not
  // another slash.
  char hostStart = url[kScheme.size()];
  if (hostStart == '/' || hostStart == '?' || hostStart == '#') return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f || c == '\\') return false;
  }
  return true;
}

bool OpenWebPage(std::string_view url) {
  if (!IsOpenableWebAddress(url)) return false;
  ProcessStart p = StartProcess({"xdg-open", std::string(url)}, {}, /*searchPath=*/true);
  if (!p.ok()) return false;
  // xdg-open hands the page to the browser and ends; reap it off the GUI
  // thread so it leaves no zombie.
  std::thread([pid = p.pid] { WaitProcess(pid); }).detach();
  return true;
}

}  // namespace platform
