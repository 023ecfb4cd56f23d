// The stream cipher of the game connection: RC4 keyed with the four bytes of
// a 32-bit key, least significant byte first. One state per direction; the
// state runs on across packets for the life of the connection, so every byte
// of the stream (headers included) takes the next keystream byte in order.
//
// Self-contained on purpose: the loopback test server enciphers with this
// same unit, and nothing here depends on the framing.
#pragma once
#include <cstddef>
#include <cstdint>

class TPacketCipher {
 public:
  // Schedules the state from the key; i and j start at 0.
  explicit TPacketCipher(uint32_t key);

  // Re-schedules from the key, as a freshly created state.
  void Reset(uint32_t key);

  // XORs `count` bytes in place with the next keystream bytes.
  void Apply(uint8_t* data, size_t count);

  // XORs `count` bytes of `src` into `dst` (may be the same buffer).
  void Apply(const uint8_t* src, uint8_t* dst, size_t count);

 private:
  // Entries are 0..255; held as 32-bit words, which keeps the byte swaps
  // free of partial-register and store-forwarding stalls.
  uint32_t s_[256];
  uint32_t i_ = 0;
  uint32_t j_ = 0;
};
