// Writers of sound files for tests, fuzz seeds and the demo folder: RIFF
// WAVE images of 16-bit samples, and wave archives (".zmw") of named
// entries, including broken ones. Plain library code: no test framework.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// A RIFF WAVE file of 16-bit PCM samples (interleaved when channels > 1).
std::vector<uint8_t> WriteWav(const std::vector<int16_t>& samples, int sampleRate = 22050, int channels = 1);
// A short mono test sound: `ms` milliseconds of a sine at `hz`.
std::vector<uint8_t> WriteToneWav(int ms = 50, double hz = 440.0);

struct ZmwEntry {
  ZmwEntry(std::string n, std::vector<uint8_t> d, std::optional<int32_t> s = std::nullopt)
      : name(std::move(n)), data(std::move(d)), size(s) {}
  std::string name;             // written as given, cut to 32 bytes (zero-terminated)
  std::vector<uint8_t> data;
  std::optional<int32_t> size;  // the size written, when not data.size()
  bool unterminated = false;    // fills all 33 name bytes, no zero byte
};
// A wave archive: magic, count (default: the number of entries), entries.
std::vector<uint8_t> WriteZmw(const std::vector<ZmwEntry>& entries, std::optional<int32_t> count = std::nullopt,
                              const std::string& magic = "ZMW0");

}  // namespace fixtures
