/*
 * Keeps the names of the last object, tile and roof libraries in two forms: shortened in three
 * globals for this run, and unchanged in a text file that the next run can read back. The two
 * forms are set by separate calls, so updating one leaves the other as it was. The lock calls work
 * on a handle the caller owns, and the same handle must be passed to release it.
 */
#include "shell/map_resources.h"

#include <stdexcept>
#include <vector>

#include "engine/string_db.h"
#include "platform/ascii_text.h"
#include "platform/bitmap.h"
#include "platform/paths.h"

std::string LoadedObjectFile;
std::string LoadedTileFile;
std::string LoadedRoofFile;

const char* const kLastMapResourceFile = "Log\\LastMapResource.txt";
uint32_t MapResourceLockWaitMs = 5000;

namespace {
// The lock is named after the mutex the game's other builds share.
constexpr const char* kLockName = "Orvane3_MapResourceLoad";
}  // namespace

std::string RememberedMapResourceName(std::string_view name) {
  // Blanks go first, so they cannot end up in the result; a name that ends in a separator comes
  // out empty.
  const std::string_view trimmed = platform::TrimBlanks(name);
  const size_t sep = trimmed.find_last_of("\\/:");
  return platform::AsciiLowerCopy(sep == std::string_view::npos ? trimmed : trimmed.substr(sep + 1));
}

void SetLastMapResources(std::string_view objectFile, std::string_view tileFile, std::string_view roofFile) {
  LoadedObjectFile = RememberedMapResourceName(objectFile);
  LoadedTileFile = RememberedMapResourceName(tileFile);
  LoadedRoofFile = RememberedMapResourceName(roofFile);
}

void WriteLastMapResources(std::string_view objectFile, std::string_view tileFile, std::string_view roofFile) {
  const std::string folder = platform::ResolvePath("Log");
  // The folder must exist before the file is written into it; a failure here throws with the old
  // record untouched.
  if (!platform::MakeFolders(folder)) throw std::runtime_error("cannot create the folder " + folder);
  const std::string text =
      std::string(objectFile) + "\r\n" + std::string(tileFile) + "\r\n" + std::string(roofFile) + "\r\n";
  const std::string path = platform::ResolvePath(kLastMapResourceFile);
  if (!platform::WriteFileAtomic(path, text)) throw std::runtime_error("cannot write " + path);
}

std::optional<TLastMapResources> ReadLastMapResources() {
  std::vector<uint8_t> bytes;
  // A record is three short names; anything far larger is not one.
  if (!platform::ReadWholeFile(platform::ResolvePath(kLastMapResourceFile), bytes, 64 * 1024)) return std::nullopt;
  const std::vector<std::string> lines =
      sdb::SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // Lines past the third are ignored.
  if (lines.size() < 3) return std::nullopt;
  TLastMapResources out{std::string(platform::TrimBlanks(lines[0])), std::string(platform::TrimBlanks(lines[1])),
                        std::string(platform::TrimBlanks(lines[2]))};
  // One blank name rejects the whole record, so a caller gets three usable names or none.
  if (out.ObjectFile.empty() || out.TileFile.empty() || out.RoofFile.empty()) return std::nullopt;
  return out;
}

std::string MapResourceLockPath() { return platform::UserLockPath(kLockName); }

bool LockMapResources(platform::FileLock& handle) {
  return handle.Acquire(MapResourceLockPath(), MapResourceLockWaitMs);
}

void UnlockMapResources(platform::FileLock& handle) { handle.Release(); }
