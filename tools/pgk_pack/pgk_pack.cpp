// pgk_pack: the archive packer.
//   pgk_pack pack <folder> <archive>     every file of the folder into a new archive
//   pgk_pack list <archive>              slot, offset, size and name of every entry
//   pgk_pack extract <archive> <folder>  every entry into the folder
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/pgk_packer.h"

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  std::string error;
  if (a.size() == 3 && a[0] == "pack") {
    if (fixtures::PackFolder(a[1], a[2], &error)) return 0;
  } else if (a.size() == 2 && a[0] == "list") {
    std::vector<fixtures::PgkListing> list;
    if (fixtures::ListArchive(a[1], list, &error)) {
      for (const auto& e : list) std::printf("%5d %10d %10d %s\n", e.slot, e.offset, e.size, e.name.c_str());
      return 0;
    }
  } else if (a.size() == 3 && a[0] == "extract") {
    if (fixtures::ExtractArchive(a[1], a[2], &error)) return 0;
  } else {
    std::fprintf(stderr, "usage: pgk_pack pack <folder> <archive> | list <archive> | extract <archive> <folder>\n");
    return 2;
  }
  std::fprintf(stderr, "pgk_pack: %s\n", error.c_str());
  return 1;
}
