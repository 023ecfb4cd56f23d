/*
 * Builds a ZIP archive as a byte string and can save it to a file. One pass over the entries
 * appends each local header, name and data to the output, while a second string collects the
 * directory records. The directory and the end record go on last, because the directory's offset
 * and size are known only then. Entry counts and name lengths must fit 16 bits, sizes and offsets
 * 32.
 */
#include "tests/support/zip_writer.h"

#include <array>
#include <fstream>

namespace fixtures {
namespace {

uint32_t Crc32(const std::string& data) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void U16(std::string& out, uint32_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}
// Low half first, so the value is little-endian: 0x04034b50 comes out as the bytes 50 4B 03 04.
void U32(std::string& out, uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}

}  // namespace

std::string WriteZip(const std::vector<ZipFixtureEntry>& entries, const std::string& trailing) {
  std::string out, central;
  constexpr uint32_t kDosTime = 0, kDosDate = (1 << 5) | 1;  // 1980-01-01
  for (const ZipFixtureEntry& e : entries) {
    const uint32_t offset = uint32_t(out.size());
    const uint32_t crc = Crc32(e.data);
    // Only the uncompressed size can lie; the stored size and the CRC come from the real data.
    const uint32_t declared = e.declaredSize < 0 ? uint32_t(e.data.size()) : uint32_t(e.declaredSize);
    // Bit 11 marks the name as UTF-8.
    const uint32_t flags = (e.encrypted ? 1u : 0u) | (1u << 11);
    // The fields the local and the central header share, from "version
    // needed" to the extra-field length.
    auto shared = [&](std::string& to) {
      U16(to, 20);
      U16(to, flags);
      U16(to, 0);  // stored
      U16(to, kDosTime);
      U16(to, kDosDate);
      U32(to, crc);
      U32(to, uint32_t(e.data.size()));
      U32(to, declared);
      U16(to, uint32_t(e.name.size()));
      U16(to, 0);
    };
    U32(out, 0x04034b50);
    shared(out);
    out += e.name;
    out += e.data;

    U32(central, 0x02014b50);
    U16(central, (3u << 8) | 20);  // made on Unix
    shared(central);
    U16(central, 0);  // comment length
    U16(central, 0);  // disk
    U16(central, 0);  // internal attributes
    // The mode goes in the upper 16 bits: 0100644 is 0x81A4 and gives 0x81A40000.
    U32(central, e.unixMode << 16);
    U32(central, offset);
    central += e.name;
  }
  const uint32_t centralOffset = uint32_t(out.size());
  out += central;
  U32(out, 0x06054b50);
  U16(out, 0);
  U16(out, 0);
  U16(out, uint32_t(entries.size()));
  U16(out, uint32_t(entries.size()));
  U32(out, uint32_t(central.size()));
  U32(out, centralOffset);
  U16(out, 0);
  return out + trailing;
}

bool WriteZipFile(const std::string& path, const std::vector<ZipFixtureEntry>& entries, const std::string& trailing) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = WriteZip(entries, trailing);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace fixtures
