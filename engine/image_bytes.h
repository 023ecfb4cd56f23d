// The rule the picture readers share for turning an 8-bit palette channel
// into a 5-bit one.
#pragma once
#include <cstdint>

namespace image_bytes {

// A dark channel never collapses to 0 (which would read as transparent).
inline int LiftChannel(uint8_t v) { return v == 0 ? 0 : v <= 7 ? 1 : v >> 3; }

}  // namespace image_bytes
