// Byte-level pieces the tile and object libraries share: little-endian
// fields, the case-insensitive magics and the pixel copy out of a loaded
// block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// Logs a library name that is not a safe relative name; the load is then
// passed over as if the library were missing.
void LogRefusedName(const char* what, const std::string& name);

}  // namespace library_records
