/*
 * Makes a damage and an armor table as comma-separated text, then packs the pair either as a
 * line-based cache file or as a binary message body. The cache file puts the divisors before the
 * tables as decimal lines; the message puts them after as 4-byte numbers.
 */
#include "tests/support/magic_tables_writer.h"

#include <algorithm>

#include "engine/string_db.h"

namespace fixtures {

namespace {
// Lowest byte first: 0x1234 in two bytes becomes 34 12. Higher bytes that do not fit are dropped.
void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WriteMagicTableText(bool damage, const std::vector<MagicTableRow>& rows) {
  const char* p = damage ? "Damage" : "Armor";
  std::string text = std::string("Grade,StartSkill,EndSkill,") + p + "Body," + p + "Head," + p + "Arm," + p + "Leg";
  int32_t grade = 0;
  for (const MagicTableRow& r : rows) {
    text += "\r\n" + std::to_string(++grade);
    for (int32_t v : {r.start, r.end, r.body, r.head, r.arm, r.leg}) text += "," + std::to_string(v);
  }
  return text;
}

MagicTables DemoMagicTables(int32_t rows) {
  rows = std::clamp(rows, 1, 10001);
  std::vector<MagicTableRow> damage, armor;
  // The last row absorbs the remainder, so the ranges cover 0 to 10000 without gaps. Three rows
  // give a band of 3333: 0-3332, 3333-6665 and 6666-10000.
  const int32_t band = 10001 / rows;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t start = i * band;
    const int32_t end = i + 1 == rows ? 10000 : start + band - 1;
    damage.push_back({start, end, i / 2, i / 3, i / 4, i / 5});
    armor.push_back({start, end, i / 3, i / 4, i / 5, i / 6});
  }
  return {WriteMagicTableText(true, damage), WriteMagicTableText(false, armor)};
}

std::string WriteMagicBaseCacheFile(const MagicTables& tables) {
  std::string file = "MAGICBASE1\r\n";
  for (int32_t d : tables.divisors) file += std::to_string(d) + "\r\n";
  for (const std::string& l : sdb::SplitLines(tables.damageText)) file += l + "\r\n";
  // The literal is split because A is a hex digit and would otherwise be read as part of the
  // second escape.
  file += "\x01\x01" "ARMOR\r\n";
  for (const std::string& l : sdb::SplitLines(tables.armorText)) file += l + "\r\n";
  return file;
}

std::string WriteSmMagicBody(const MagicTables& tables, uint8_t kind) {
  std::string body;
  body += char(19);
  body += char(kind);
  for (const std::string* t : {&tables.damageText, &tables.armorText}) {
    PutLe(body, uint32_t(t->size()), 2);
    body += *t;
  }
  for (int32_t d : tables.divisors) PutLe(body, uint32_t(d), 4);
  return body;
}

}  // namespace fixtures
