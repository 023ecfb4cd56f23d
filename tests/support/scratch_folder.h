// A fresh program folder for one test: created empty under the system's
// temporary folder, made the program folder, removed and the old program
// folder restored afterwards. Files are written and read by plain names.
#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace test_support {

class ScratchProgramFolder {
 public:
  // `tag` names the folder for whoever finds one left behind; the process id
  // and a serial number keep folders of concurrent tests apart.
  explicit ScratchProgramFolder(const std::string& tag = "test");
  ~ScratchProgramFolder();
  ScratchProgramFolder(const ScratchProgramFolder&) = delete;
  ScratchProgramFolder& operator=(const ScratchProgramFolder&) = delete;

  // The program folder, and the folder holding it (outside the program folder).
  const std::filesystem::path& Path() const { return dir_; }
  const std::filesystem::path& Outside() const { return root_; }
  // The disk path of `name` inside the program folder.
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // empty when missing
  bool Exists(const std::string& name) const;
  // Every entry (files with their bytes, folders as "<dir>"), by name.
  std::map<std::string, std::string> Snapshot() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path dir_;
  std::string old_;
};

}  // namespace test_support
