// What the tile and object libraries share: little-endian fields, the
// case-insensitive magics, the choice between archive and loose file, the
// pixels read on first use and the id index.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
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

}  // namespace library_records
