// A program folder for library tests with its own map archive: files are
// written loose or packed into "map.pgk", which stands in for the global map
// archive while the folder lives.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "platform/paths.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"

class LibraryTestFolder {
 public:
  LibraryTestFolder() : saved_(MapPgk) { MapPgk = nullptr; }
  ~LibraryTestFolder() {
    delete MapPgk;
    MapPgk = saved_;
  }
  LibraryTestFolder(const LibraryTestFolder&) = delete;
  LibraryTestFolder& operator=(const LibraryTestFolder&) = delete;

  std::string Disk(const std::string& name) const { return folder_.File(name); }
  void Loose(const std::string& name, const std::vector<uint8_t>& bytes) const {
    fixtures::WriteBytes(Disk(name), bytes);
  }
  // Replaces the map archive with one holding exactly these entries.
  void Archive(const std::vector<fixtures::PgkEntry>& entries) {
    delete MapPgk;
    MapPgk = nullptr;
    fixtures::WriteBytes(Disk("map.pgk"), fixtures::WritePgk("map.pgk", entries));
    MapPgk = new Tfilepgk(".\\map.pgk", false);
  }
  // Sets a file's modification time `seconds` from one moment fixed when
  // the folder was made (so equal ages are equal times).
  void Age(const std::string& name, int seconds) const {
    std::filesystem::last_write_time(Disk(name), base_ + std::chrono::seconds(seconds));
  }

 private:
  test_support::ScratchProgramFolder folder_{"world"};
  Tfilepgk* saved_;
  std::filesystem::file_time_type base_ = std::filesystem::file_time_type::clock::now();
};
