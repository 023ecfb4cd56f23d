// Packs a folder into a patch archive (stored entries, Unix modes kept), for
// the local patch trial.
//
//   patch_zip ARCHIVE FOLDER
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/zip_writer.h"

// Lists everything below the folder, sorts it, turns folders and regular files into entries held
// in memory, and writes them out in one call. Status 2 means a wrong argument count, 1 a folder
// that cannot be opened or an archive that cannot be written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: patch_zip ARCHIVE FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[2];
  std::vector<fixtures::ZipFixtureEntry> entries;
  std::error_code ec;
  std::vector<fs::path> paths;
  for (const auto& item : fs::recursive_directory_iterator(root, ec)) paths.push_back(item.path());
  if (ec) {
    std::fprintf(stderr, "patch_zip: cannot read %s\n", argv[2]);
    return 1;
  }
  // Directory iteration has no fixed order; sorting makes the entry order repeatable and puts a
  // folder ahead of its contents.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    const std::string name = fs::relative(p, root).generic_string();
    // Links are not followed, so a symbolic link matches neither branch below and is left out.
    const fs::file_status st = fs::symlink_status(p);
    const uint32_t perms = uint32_t(st.permissions()) & 0777;
    if (fs::is_directory(st)) {
      // The trailing slash marks a folder in a zip, and 040000 is the Unix folder type:
      // permissions 0755 give 040755.
      entries.push_back({name + "/", {}, -1, 040000 | perms, false});
    } else if (fs::is_regular_file(st)) {
      std::ifstream in(p, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      entries.push_back({name, ss.str(), -1, 0100000 | perms, false});
    }
  }
  if (!fixtures::WriteZipFile(argv[1], entries)) {
    std::fprintf(stderr, "patch_zip: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu entries\n", argv[1], entries.size());
  return 0;
}
