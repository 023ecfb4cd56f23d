/*
 * Switches the program folder to a fresh temporary one and puts the former one back on
 * destruction, so nested instances must end in reverse order.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>

#include "platform/paths.h"

namespace fixtures {

ScopedProgramFolder::ScopedProgramFolder() : previous_(platform::ProgramDir()) {
  char tmpl[] = "/tmp/client_test_XXXXXX";
  const char* d = mkdtemp(tmpl);
  dir_ = d ? d : "/tmp";
  platform::SetProgramDir(dir_);
}

ScopedProgramFolder::~ScopedProgramFolder() {
  platform::SetProgramDir(previous_);
  std::error_code ec;
  // The fallback folder is shared, so it is not deleted.
  if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ec);
}

}  // namespace fixtures
