// Archive packer: the library behind tools/pgk_pack and the demo-folder
// builder. Disk paths, not game names.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// Packs every regular file directly inside folder (sorted by name) into a
// new archive at archivePath, replacing it. False with *error set on failure.
bool PackFolder(const std::string& folder, const std::string& archivePath, std::string* error = nullptr);
// Packs the given files (disk paths) into a new archive.
bool PackFiles(const std::vector<std::string>& files, const std::string& archivePath, std::string* error = nullptr);

// Packs named pictures or files given in memory: each is written to
// stageFolder/<name> (the folder made afresh, removed afterwards), then the
// folder is packed.
bool PackEntries(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
                 const std::string& stageFolder, const std::string& archivePath, std::string* error = nullptr);

struct PgkListing {
  std::string name;
  int32_t offset = 0;
  int32_t size = 0;
  int32_t slot = 0;
};
bool ListArchive(const std::string& archivePath, std::vector<PgkListing>& out, std::string* error = nullptr);
// Writes each entry to folder/<entry name>; entries whose names are not
// safe bare names are skipped and reported in *error.
bool ExtractArchive(const std::string& archivePath, const std::string& folder, std::string* error = nullptr);

}  // namespace fixtures
