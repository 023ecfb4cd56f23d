/*
 * Builds sound files in memory, byte by byte in little-endian order, so the result does not depend
 * on the host. WriteToneWav computes samples and hands them to WriteWav, while WriteZmw packs
 * named entries whose count, sizes and names can be made to disagree with the data.
 */
#include "tests/support/sound_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fixtures {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutText(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }

}  // namespace

std::vector<uint8_t> WriteWav(const std::vector<int16_t>& samples, int sampleRate, int channels) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutText(out, "RIFF");
  // The RIFF size leaves out its own 8-byte head: 44 header bytes less 8 is 36.
  Put32(out, 36 + dataBytes);
  PutText(out, "WAVE");
  PutText(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, uint16_t(channels));
  Put32(out, uint32_t(sampleRate));
  Put32(out, uint32_t(sampleRate * channels * 2));
  Put16(out, uint16_t(channels * 2));
  Put16(out, 16);
  PutText(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, uint16_t(s));
  return out;
}

std::vector<uint8_t> WriteToneWav(int ms, double hz) {
  const int rate = 22050;
  // Multiplying before dividing keeps short tones: 22050 * 50 / 1000 gives 1102 samples.
  std::vector<int16_t> samples(size_t(rate) * size_t(ms) / 1000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int16_t(8000.0 * std::sin(2.0 * M_PI * hz * double(i) / rate));
  return WriteWav(samples, rate);
}

std::vector<uint8_t> WriteZmw(const std::vector<ZmwEntry>& entries, std::optional<int32_t> count,
                              const std::string& magic) {
  std::vector<uint8_t> out(magic.begin(), magic.end());
  // The magic fills exactly four bytes, zero-padded or cut, so the count sits at offset 4.
  out.resize(4, 0);
  Put32(out, uint32_t(count.value_or(int32_t(entries.size()))));
  for (const ZmwEntry& e : entries) {
    uint8_t name[33] = {};
    if (e.unterminated) {
      for (size_t i = 0; i < sizeof name; ++i) name[i] = i < e.name.size() ? uint8_t(e.name[i]) : 'X';
    } else {
      // At most 32 bytes are copied, so the 33rd stays zero.
      std::memcpy(name, e.name.data(), std::min<size_t>(e.name.size(), 32));
    }
    out.insert(out.end(), name, name + sizeof name);
    // A size given by the entry replaces only this field; the data follows whole.
    Put32(out, uint32_t(e.size.value_or(int32_t(e.data.size()))));
    Put32(out, 0);
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

}  // namespace fixtures
