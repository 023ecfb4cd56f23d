// Writers of archive (".pgk") and text-table (".sdb") files for tests, fuzz
// seeds, the benchmarks, the packer and the demo-folder builder. Plain
// library code: no test framework in here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

struct PgkEntry {
  std::string name;  // stored as given after UTF-8 conversion and upper-casing
  std::vector<uint8_t> data;
};

// A whole archive image. keyed: the scramble form; by default the form the
// archive itself writes (keyed for "bmp.pgk"). archiveName is the bare name
// the key is derived from.
std::vector<uint8_t> WritePgk(const std::string& archiveName, const std::vector<PgkEntry>& entries,
                              std::optional<bool> keyed = std::nullopt);

// A hostile archive: the header says `count`, the slots are given raw
// (name as stored, offset and size as written), then `tail` bytes of data;
// truncateTo cuts the file when given.
struct PgkRawSlot {
  std::string name;
  int32_t offset = 0;
  int32_t size = 0;
};
std::vector<uint8_t> WritePgkRaw(const std::string& archiveName, int32_t count, const std::vector<PgkRawSlot>& slots,
                                 const std::vector<uint8_t>& tail, bool keyed = false,
                                 std::optional<size_t> truncateTo = std::nullopt);

// A table's text form: header fields, then one line per row, joined by eol.
std::string WriteSdbText(const std::vector<std::string>& fields, const std::vector<std::vector<std::string>>& rows,
                         const std::string& eol = "\r\n");
// The scrambled form: one 255-byte record per line (lines cut to 254 bytes).
std::vector<uint8_t> WriteSdbScrambled(const std::vector<std::string>& lines);

bool WriteText(const std::string& diskPath, const std::string& text);

}  // namespace fixtures
