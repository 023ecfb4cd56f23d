/*
 * Builds archive and table images in memory, byte by byte, for callers to store or parse. Both
 * archive writers start from a zeroed block of kDataStart bytes, fill in the header, then append
 * scrambled data behind it and scramble each slot in place. The key comes from the bare
 * upper-cased archive name, so the same entries under another name can give other bytes. One
 * writer derives offsets and sizes from the data, the other stores whatever numbers it is given.
 */
#include "tests/support/data_fixtures.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/file_pgk.h"
#include "engine/string_db.h"

namespace fixtures {
namespace {

void PutI32(uint8_t* p, int32_t v) {
  // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}

void PutHeader(std::vector<uint8_t>& file, int32_t count, bool keyed, uint8_t key) {
  uint8_t* h = file.data();
  h[0] = 3;
  std::memcpy(h + 1, "PGK", 3);
  PutI32(h + 65, count);
  // Scrambling comes last because it covers the whole header, zero padding included; a field put
  // in afterwards would stay plain.
  pgk::Scramble(h, pgk::kHeaderSize, keyed, key, 0);
}

void PutSlot(std::vector<uint8_t>& file, int32_t i, const std::string& name, int32_t offset, int32_t size,
             bool keyed, uint8_t key) {
  uint8_t* s = file.data() + pgk::kHeaderSize + size_t(i) * pgk::kSlotSize;
  // The length byte may exceed the text that is stored: a name of 100 characters gets length 100
  // but only its first 64 bytes.
  size_t n = std::min<size_t>(name.size(), 255);
  s[0] = uint8_t(n);
  std::memcpy(s + 1, name.data(), std::min<size_t>(n, 64));
  PutI32(s + 65, offset);
  PutI32(s + 69, size);
  pgk::Scramble(s, pgk::kSlotSize, keyed, key, 0);
}

}  // namespace

std::vector<uint8_t> WritePgk(const std::string& archiveName, const std::vector<PgkEntry>& entries,
                              std::optional<bool> keyed) {
  std::string bare = pgk::UpperAscii(pgk::BareName(archiveName));
  uint8_t key = pgk::NameKey(bare);
  bool k = keyed.value_or(bare == "BMP.PGK");
  std::vector<uint8_t> file(size_t(pgk::kDataStart), 0);
  PutHeader(file, int32_t(entries.size()), k, key);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Taken before the data is appended, so it is the entry's own start; the first entry lies at
    // kDataStart.
    int32_t offset = int32_t(file.size());
    std::vector<uint8_t> data = entries[i].data;
    // Each entry is scrambled on its own, in a copy, so the caller's data stays plain.
    pgk::Scramble(data.data(), data.size(), k, key, 0);
    file.insert(file.end(), data.begin(), data.end());
    PutSlot(file, int32_t(i), pgk::StoredName(entries[i].name), offset, int32_t(data.size()), k, key);
  }
  return file;
}

std::vector<uint8_t> WritePgkRaw(const std::string& archiveName, int32_t count, const std::vector<PgkRawSlot>& slots,
                                 const std::vector<uint8_t>& tail, bool keyed, std::optional<size_t> truncateTo) {
  uint8_t key = pgk::NameKey(pgk::UpperAscii(pgk::BareName(archiveName)));
  std::vector<uint8_t> file(size_t(pgk::kDataStart), 0);
  PutHeader(file, count, keyed, key);
  // The header keeps the caller's count even when it differs from the number of slots written
  // here.
  for (size_t i = 0; i < slots.size() && i < size_t(pgk::kMaxEntries); ++i)
    PutSlot(file, int32_t(i), slots[i].name, slots[i].offset, slots[i].size, keyed, key);
  std::vector<uint8_t> data = tail;
  pgk::Scramble(data.data(), data.size(), keyed, key, 0);
  file.insert(file.end(), data.begin(), data.end());
  // Only ever shortens; a length beyond the end leaves the image whole.
  if (truncateTo && *truncateTo < file.size()) file.resize(*truncateTo);
  return file;
}

std::string WriteSdbText(const std::vector<std::string>& fields, const std::vector<std::vector<std::string>>& rows,
                         const std::string& eol) {
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    // Values are not quoted, so a comma inside one reads as a column break.
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
    return s;
  };
  std::string out = join(fields) + eol;
  for (const auto& r : rows) out += join(r) + eol;
  return out;
}

std::vector<uint8_t> WriteSdbScrambled(const std::vector<std::string>& lines) {
  std::vector<uint8_t> out;
  for (const std::string& l : lines) {
    uint8_t rec[sdb::kRecordSize] = {};
    // One byte of the record holds the length; a shorter line leaves zeros behind it, which are
    // scrambled too.
    size_t n = std::min<size_t>(l.size(), sdb::kRecordSize - 1);
    rec[0] = uint8_t(n);
    std::memcpy(rec + 1, l.data(), n);
    sdb::ScrambleRecord(rec);
    out.insert(out.end(), rec, rec + sdb::kRecordSize);
  }
  return out;
}

bool WriteText(const std::string& diskPath, const std::string& text) {
  // Binary mode keeps the line ends exactly as the caller chose them.
  std::ofstream f(diskPath, std::ios::binary | std::ios::trunc);
  f.write(text.data(), std::streamsize(text.size()));
  return bool(f);
}

}  // namespace fixtures
