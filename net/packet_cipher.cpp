#include "net/packet_cipher.h"

TPacketCipher::TPacketCipher(uint32_t key) { Reset(key); }

void TPacketCipher::Reset(uint32_t key) {
  const uint8_t k[4] = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                        static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 24)};
  for (int n = 0; n < 256; ++n) s_[n] = static_cast<uint8_t>(n);
  uint8_t j = 0;
  for (int n = 0; n < 256; ++n) {
    j = static_cast<uint8_t>(j + s_[n] + k[n & 3]);
    const uint8_t t = s_[n];
    s_[n] = s_[j];
    s_[j] = t;
  }
  i_ = 0;
  j_ = 0;
}

void TPacketCipher::Apply(uint8_t* data, size_t count) { Apply(data, data, count); }

void TPacketCipher::Apply(const uint8_t* src, uint8_t* dst, size_t count) {
  // Indexes and the table live in locals across the loop so the compiler can
  // keep i and j in registers; the S-box itself stays in memory (1 KB touch).
  uint8_t i = i_;
  uint8_t j = j_;
  uint8_t* s = s_;
  for (size_t n = 0; n < count; ++n) {
    i = static_cast<uint8_t>(i + 1);
    const uint8_t a = s[i];
    j = static_cast<uint8_t>(j + a);
    const uint8_t b = s[j];
    s[i] = b;
    s[j] = a;
    dst[n] = src[n] ^ s[static_cast<uint8_t>(a + b)];
  }
  i_ = i;
  j_ = j;
}
