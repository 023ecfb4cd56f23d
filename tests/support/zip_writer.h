// A ZIP writer for fixtures: stored (uncompressed) entries whose every field
// the test chooses, so that archives can lie about sizes, carry link or
// device attributes, claim encryption or hide their end record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct ZipFixtureEntry {
  std::string name;               // stored as given (a name ending in '/' is a folder)
  std::string data;
  int64_t declaredSize = -1;      // -1: data.size()
  uint32_t unixMode = 0100644;    // file type and permission bits
  bool encrypted = false;         // sets the encryption flag only
};

inline ZipFixtureEntry ZipFile(std::string name, std::string data, uint32_t mode = 0100644) {
  return {std::move(name), std::move(data), -1, mode, false};
}
inline ZipFixtureEntry ZipFolder(std::string name) { return {std::move(name), {}, -1, 040755, false}; }

// The archive bytes; `trailing` is appended after the end record.
std::string WriteZip(const std::vector<ZipFixtureEntry>& entries, const std::string& trailing = {});
bool WriteZipFile(const std::string& path, const std::vector<ZipFixtureEntry>& entries,
                  const std::string& trailing = {});

}  // namespace fixtures
