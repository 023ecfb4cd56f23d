// What the tile and object libraries share: little-endian fields, the
// case-insensitive magics, the choice between archive and loose file, the
// pixels read on first use and the id index.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "world/library_source.h"
#include "world/world_caps.h"

namespace library_records {

inline int32_t I32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
inline void PutI32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}

// The first 8 bytes of b against an 8-byte magic, a..z folded.
bool MagicIs(std::span<const uint8_t> b, const char (&magic)[9]);

// Little-endian pixel words of `bytes` into `pixels`.
void DecodePixels(const std::vector<uint8_t>& bytes, std::vector<uint16_t>& pixels);

// Where LoadFrom reads a library: the map archive when it holds the name,
// else the loose file; a name that is not a safe relative name is logged
// and passed over as if the library were missing.
enum class LibraryRoute { kRefused, kArchive, kFile };
LibraryRoute RouteLibrary(const char* what, const std::string& name);

// A record's pixels, read once on first use.
struct TRecordPixels {
  std::vector<uint16_t> Pixels;
  bool Loaded = false;
  bool Failed = false;  // not in the library: not tried again
};

// Reads `bytes` bytes of pixels at `dataOffset` of the library `fileName`:
// from the map archive's entry when the archive holds the name, else
// through libStream, which is opened on first use and kept (a library held
// in memory has it set already). False, with the pixels left empty, when no
// source is there or the bytes lie outside it.
bool LoadRecordPixels(TRecordPixels& pixels, const std::string& fileName, std::unique_ptr<TLibrarySource>& libStream,
                      int32_t dataOffset, int64_t bytes);

// Index[id] := position of the last record with that id, -1 for none; ids
// outside the index are left out.
template <typename Record>
void BuildIndex(std::array<int32_t, world_caps::kLibraryIdCount>& index,
                const std::vector<std::unique_ptr<Record>>& records) {
  index.fill(-1);
  for (size_t i = 0; i < records.size(); ++i) {
    const int32_t id = records[i]->Id;
    if (id >= 0 && id < world_caps::kLibraryIdCount) index[size_t(id)] = int32_t(i);
  }
}

// The record walk of a library: count records of recordSize bytes from
// `pos` on, each followed at once by its pixels. decode(bytes, dataOffset)
// makes a record whose pixels start at dataOffset, or none when its sizes
// are refused; a record that is cut, refused or whose pixels run past the
// end fails the walk.
template <typename Record, typename Decode>
bool ScanRecords(TLibrarySource& source, int64_t pos, int32_t count, size_t recordSize,
                 std::vector<std::unique_ptr<Record>>& records, Decode decode) {
  std::vector<uint8_t> rec(recordSize);
  for (int32_t n = 0; n < count; ++n) {
    if (!source.Read(pos, rec.data(), recordSize)) return false;
    pos += int64_t(recordSize);
    if (pos > std::numeric_limits<int32_t>::max()) return false;
    std::unique_ptr<Record> r = decode(rec.data(), int32_t(pos));
    if (!r || r->PixelBytes() > source.Size() - pos) return false;
    pos += r->PixelBytes();
    records.push_back(std::move(r));
  }
  return true;
}

// The records of a header companion: count records back to back from
// `pos`, read at once after their size is checked against the source.
// decode(bytes) makes a record with its stored DataOffset, or none.
template <typename Record, typename Decode>
bool ReadCompanionRecords(TLibrarySource& source, int64_t pos, int32_t count, size_t recordSize,
                          std::vector<std::unique_ptr<Record>>& records, Decode decode) {
  if (count <= 0) return true;
  std::vector<uint8_t> bytes;
  if (!source.ReadBytes(pos, int64_t(count) * int64_t(recordSize), bytes)) return false;
  for (int32_t n = 0; n < count; ++n) {
    std::unique_ptr<Record> r = decode(bytes.data() + size_t(n) * recordSize);
    if (!r) return false;
    records.push_back(std::move(r));
  }
  return true;
}

}  // namespace library_records
