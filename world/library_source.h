// Where the tile, object and roof libraries read their bytes: an entry of an
// archive, a loose file, or bytes already in memory. The readers parse what a
// source gives them and never learn which kind it is, so the same parser
// serves the map archive, the loose files beside the program and byte spans
// handed in by tools and fuzzing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Tfilepgk;

class TLibrarySource {
 public:
  virtual ~TLibrarySource() = default;
  // Bytes the source holds.
  virtual int64_t Size() const = 0;
  // n bytes from offset into buffer. False when any of them lies outside the
  // source or cannot be read; the buffer then holds nothing worth using and
  // no byte outside the source has been touched.
  virtual bool Read(int64_t offset, void* buffer, size_t n) = 0;

  // n bytes from offset into out, sized only after the range is known to lie
  // inside the source.
  bool ReadBytes(int64_t offset, int64_t n, std::vector<uint8_t>& out);
};

// The archive's entry `name`, or none when the archive (or the entry) is
// absent. Every read positions the archive at the entry again: other readers
// share the archive and move its position between our reads.
std::unique_ptr<TLibrarySource> OpenArchiveSource(Tfilepgk* archive, std::string_view name);
// The loose file `gamePath` (a game name under the program folder), opened
// once for reading; none when it cannot be opened.
std::unique_ptr<TLibrarySource> OpenFileSource(std::string_view gamePath);
// A copy of bytes held in memory.
std::unique_ptr<TLibrarySource> MemorySource(std::span<const uint8_t> bytes);

// True when the archive exists and holds `name`.
bool ArchiveHolds(const Tfilepgk* archive, std::string_view name);

// A library name from a map message or the warm-up record: every component
// of the (possibly foldered) name must be a safe bare name; a leading "."
// component stands for the program folder. Refused names are treated as
// missing.
bool IsSafeLibraryName(std::string_view name);

// The companion of a library: its folder, its file name up to the first
// ".", and ".hdf" ("map\town.til" -> "map\town.hdf").
std::string CompanionName(std::string_view libraryName);
// The bare form of the same: file name up to the first "." and ".hdf".
std::string BareCompanionName(std::string_view libraryName);
