// Pieces the picture readers and writers share: little-endian fields of BMP
// and picture-library files, and the rule that turns an 8-bit palette
// channel into a 5-bit one.
#pragma once
#include <cstdint>
#include <vector>

namespace image_bytes {

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void PutLe16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& o, uint32_t v) {
  PutLe16(o, v & 0xFFFF);
  PutLe16(o, v >> 16);
}

// A dark channel never collapses to 0 (which would read as transparent).
inline int LiftChannel(uint8_t v) { return v == 0 ? 0 : v <= 7 ? 1 : v >> 3; }

}  // namespace image_bytes
