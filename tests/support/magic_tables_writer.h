// Writers of the martial-art level tables in their three forms: the table
// text, the "MagicBase.cur" cache file and the body of the SM_MAGIC message
// that carries them. Used by tests, fuzz seeds, the benchmark, the demo
// folder and the demo server.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct MagicTableRow {
  int32_t start, end;            // StartSkill, EndSkill
  int32_t body, head, arm, leg;  // percent
};

struct MagicTables {
  std::string damageText;
  std::string armorText;
  std::array<int32_t, 8> divisors{5000, 5000, 25000, 5000, 5000, 5000, 25000, 5000};
};

// A table text: a header line (a key field, StartSkill, EndSkill and the
// four Damage... or Armor... fields), then one line per row, joined by
// CR LF with no break after the last.
std::string WriteMagicTableText(bool damage, const std::vector<MagicTableRow>& rows);
// `rows` rows per table, each over its own band of levels, together
// covering 0 .. 10000, with values rising by band.
MagicTables DemoMagicTables(int32_t rows = 100);
// The cache file: header, the eight divisors, the damage lines, the
// separator line, the armour lines; every line ends in CR LF.
std::string WriteMagicBaseCacheFile(const MagicTables& tables);
// The SM_MAGIC message body (id byte first): the kind, the two texts as
// word strings, the eight divisors.
std::string WriteSmMagicBody(const MagicTables& tables, uint8_t kind = 3);

}  // namespace fixtures
