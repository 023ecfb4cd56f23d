/*
 * Runs a child through posix_spawn and collects its result. The constructor builds arguments,
 * environment and redirections and starts the child at once; Wait reaps it and reads the two
 * output files; the destructor kills and reaps one not yet waited for. pid_ and reaped_ decide
 * which of these steps still apply.
 */
#include "tests/support/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace test_support {

namespace {

// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ChildProgram::ChildProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                           ChildOptions options)
    : options_(std::move(options)) {
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // Pointers are taken only once argv is full, as growing it could move the strings.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  // The parent's environment with the changes made.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    // Splits at the first '=', so "A=b=c" gives A the value "b=c".
    const size_t eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [name, value] : options_.env) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : vars) envStrings.push_back(name + "=" + value);
  std::vector<char*> cenv;
  for (auto& s : envStrings) cenv.push_back(s.data());
  cenv.push_back(nullptr);

  const std::string outPath = (options_.dir / (options_.tag + ".out")).string();
  const std::string errPath = (options_.dir / (options_.tag + ".err")).string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Actions run in the order added, so the opens happen in the new folder. An absolute dir makes
  // them name the same files that Wait reads.
  posix_spawn_file_actions_addchdir_np(&fa, options_.dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Its own process group, so that Kill reaches whatever it started too.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered like the child's pid, which Kill relies on.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  // There is no PATH search. On an error pid_ stays -1 and Started() is false.
  if (posix_spawn(&pid, argv[0].c_str(), &fa, &attr, cargv.data(), cenv.data()) == 0) pid_ = pid;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
}

ChildProgram::~ChildProgram() {
  if (pid_ > 0 && !reaped_) {
    Kill(SIGKILL);
    Wait();
  }
}

void ChildProgram::Kill(int signal) {
  // A negative pid signals the whole group. After reaping, the system may reuse the number, hence
  // the check.
  if (pid_ > 0 && !reaped_) ::kill(-pid_, signal);
}

ChildOutcome ChildProgram::Wait() {
  ChildOutcome out;
  if (pid_ <= 0) return out;
  if (!reaped_) {
    int st = 0;
    // Exit code 3 gives 3; death by SIGKILL (9) gives 137. A second Wait returns the stored status
    // and reads the files again.
    if (waitpid(pid_, &st, 0) == pid_)
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    reaped_ = true;
  }
  out.status = status_;
  out.out = ReadAll(options_.dir / (options_.tag + ".out"));
  out.err = ReadAll(options_.dir / (options_.tag + ".err"));
  return out;
}

ChildOutcome RunChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                      ChildOptions options) {
  ChildProgram child(program, args, std::move(options));
  return child.Wait();
}

}  // namespace test_support
