// Starts a built program or a script as a child process of a test: in a
// given working folder, with environment changes, stdout and stderr caught
// in files beside it.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct ChildOutcome {
  int status = -1;  // exit status, 128 + signal when killed, -1 when not started
  std::string out, err;
};

struct ChildOptions {
  std::filesystem::path dir;  // the working folder; the output files go there
  // Variables to set (a value) or remove (nullopt) in the child's environment.
  std::map<std::string, std::optional<std::string>> env;
  std::string tag = "child";  // names the output files: <tag>.out, <tag>.err
};

class ChildProgram {
 public:
  ChildProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               ChildOptions options);
  ~ChildProgram();  // kills the child when it still runs
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Waits for the end and reads what it wrote.
  ChildOutcome Wait();
  void Kill(int signal);

 private:
  ChildOptions options_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = -1;
};

// Runs the program to its end.
ChildOutcome RunChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                      ChildOptions options);

}  // namespace test_support
