// A fresh program folder for one test: made under /tmp, set as the program
// folder while alive, removed afterwards.
#pragma once
#include <string>

namespace fixtures {

class ScopedProgramFolder {
 public:
  ScopedProgramFolder();
  ~ScopedProgramFolder();
  ScopedProgramFolder(const ScopedProgramFolder&) = delete;
  ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;
  const std::string& dir() const { return dir_; }
  // dir() + "/" + name
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
  std::string previous_;
};

}  // namespace fixtures
