/*
 * Construction saves the current program folder and switches to a new empty one; destruction puts
 * the saved one back and deletes the tree. Objects whose lives overlap must end in reverse order
 * of creation, or a deleted folder becomes current again. The file helpers go by dir_, whatever
 * the program folder is by then.
 */
#include "tests/support/scratch_folder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/paths.h"

namespace test_support {

ScratchProgramFolder::ScratchProgramFolder(const std::string& tag) {
  static std::atomic<int> serial{0};
  // The second object of process 812 with the tag "test" gets scratch_812_1_test.
  root_ = std::filesystem::temp_directory_path() /
          ("scratch_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + "_" + tag);
  dir_ = root_ / "prog";
  // Process ids get reused, so a folder left by an earlier run may bear this name.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(dir_);
  old_ = platform::ProgramDir();
  platform::SetProgramDir(dir_.string());
}

ScratchProgramFolder::~ScratchProgramFolder() {
  platform::SetProgramDir(old_);
  // With ec a failed removal is not thrown out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void ScratchProgramFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ScratchProgramFolder::Read(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ScratchProgramFolder::Exists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::exists(dir_ / name, ec);
}

std::map<std::string, std::string> ScratchProgramFolder::Snapshot() const {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
    const std::string name = e.path().filename().string();
    out[name] = e.is_directory() ? std::string("<dir>") : Read(name);
  }
  return out;
}

}  // namespace test_support
