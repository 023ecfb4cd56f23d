/*
 * Makes a keystream from a key-scheduled table and XORs it over the data, so the same call
 * enciphers and deciphers. Table and indices carry over between calls: a stream may be split
 * anywhere, but both ends must process its bytes in the same order.
 */
#include "net/packet_cipher.h"

#include <cstring>

TPacketCipher::TPacketCipher(uint32_t key) { Reset(key); }

void TPacketCipher::Reset(uint32_t key) {
  const uint8_t k[4] = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                        static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 24)};
  for (uint32_t n = 0; n < 256; ++n) s_[n] = n;
  uint32_t j = 0;
  for (uint32_t n = 0; n < 256; ++n) {
    j = (j + s_[n] + k[n & 3]) & 0xFF;
    const uint32_t t = s_[n];
    s_[n] = s_[j];
    s_[j] = t;
  }
  i_ = 0;
  j_ = 0;
}

void TPacketCipher::Apply(uint8_t* data, size_t count) { Apply(data, data, count); }

void TPacketCipher::Apply(const uint8_t* src, uint8_t* dst, size_t count) {
  uint32_t i = i_;
  uint32_t j = j_;
  uint32_t* const s = s_;
  auto next = [&]() -> uint32_t {
    i = (i + 1) & 0xFF;
    const uint32_t a = s[i];
    j = (j + a) & 0xFF;
    const uint32_t b = s[j];
    s[i] = b;
    s[j] = a;
    return s[(a + b) & 0xFF];
  };
  size_t n = 0;
  // Eight keystream bytes gathered into one word, XORed in one go.
  for (; n + 8 <= count; n += 8) {
    // One call per statement fixes the order of the stream bytes; the operands of a single |
    // expression could be evaluated in either order.
    uint64_t ks = next();
    ks |= static_cast<uint64_t>(next()) << 8;
    ks |= static_cast<uint64_t>(next()) << 16;
    ks |= static_cast<uint64_t>(next()) << 24;
    ks |= static_cast<uint64_t>(next()) << 32;
    ks |= static_cast<uint64_t>(next()) << 40;
    ks |= static_cast<uint64_t>(next()) << 48;
    ks |= static_cast<uint64_t>(next()) << 56;
    uint64_t word;
    std::memcpy(&word, src + n, 8);
    word ^= ks;  // little-endian host: byte k of the word is stream byte n + k
    std::memcpy(dst + n, &word, 8);
  }
  // Finishes the last 0 to 7 bytes: a count of 19 takes two words, then three single bytes.
  for (; n < count; ++n) dst[n] = static_cast<uint8_t>(src[n] ^ next());
  i_ = i;
  j_ = j;
}
