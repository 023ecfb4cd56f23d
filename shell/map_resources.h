// The record of the last map's resources: the object, tile and roof
// libraries last loaded (remembered by file name) and the file
// "Log\LastMapResource.txt" that lets the next start warm them up; and the
// map-load lock that keeps two clients of one user from loading a new
// map's files at the same time. The selection window's idle warm-up and the
// patcher's cache pre-build use the record too; the loading itself, which
// reads the world, sits with the main form.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_lock.h"

// Remembered form of the libraries last loaded into ObjectDataList,
// TileDataList and RoofDataList: lower case, file name only, trimmed; empty
// at start.
extern std::string LoadedObjectFile;
extern std::string LoadedTileFile;
extern std::string LoadedRoofFile;

// The remembered form of a library name: surrounding blanks trimmed, the
// folder taken away, A..Z lowered ("map\Town.OBJ" -> "town.obj").
std::string RememberedMapResourceName(std::string_view name);

// Stores the three names in remembered form.
void SetLastMapResources(std::string_view objectFile, std::string_view tileFile, std::string_view roofFile);

// The record file, under the program folder.
extern const char* const kLastMapResourceFile;
// Writes the three names unchanged as the record's three CR LF lines,
// making "Log" when it is missing; the file is replaced through a
// temporary file. Raises std::runtime_error when it cannot be written.
void WriteLastMapResources(std::string_view objectFile, std::string_view tileFile, std::string_view roofFile);

struct TLastMapResources {
  std::string ObjectFile, TileFile, RoofFile;  // trimmed lines 1 to 3
};
// The record's first three lines, trimmed; none when the file is missing,
// has fewer than three lines or a blank one among them.
std::optional<TLastMapResources> ReadLastMapResources();

// The lock file of the map-load lock, per user.
std::string MapResourceLockPath();
// How long a new map waits for the lock: 5000 ms (tests shorten it).
extern uint32_t MapResourceLockWaitMs;
// True when the lock is held (in `handle`); false on time-out or failure.
bool LockMapResources(platform::FileLock& handle);
// Releases a held lock; nothing for an empty handle.
void UnlockMapResources(platform::FileLock& handle);
