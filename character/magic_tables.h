// Martial-art level tables. The server sends, once after each login, a
// damage-bonus and an armour-bonus table by skill-level range and eight
// divisors (SM_MAGIC); the effective values of every stored art are worked
// out from its base values, its level, the divisors and the bonus tables.
// Parsing the tables is slow, so the last ones received are kept in
// "MagicBase.cur" beside the program, loaded at start-up, and an identical
// SM_MAGIC is not parsed again.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/net_message.h"
#include "net/wire_records.h"

class TUserStringDb;

class TMagicBasicClass {
 public:
  static constexpr int32_t kRows = 10001;  // skill levels 0 .. 10000
  using TBonusRow = std::array<int32_t, 4>;  // body, head, arm, leg (percent)

  TMagicBasicClass();
  virtual ~TMagicBasicClass();

  // Zero the table, then lay every record's four values over its level
  // range (StartSkill below 1 taken as 0, EndSkill above 9999 as 10000);
  // later records win. Returns the records applied, or -1 when the table
  // lacks one of the six fields (the table then stays zero).
  int32_t loadDamage(const TUserStringDb& table);
  int32_t loadArmor(const TUserStringDb& table);
  // The body column at the level; 0 below 1 and above 9999.
  int32_t DamageBonus(int32_t level) const;
  int32_t ArmorBonus(int32_t level) const;
  const TBonusRow& DamageRow(int32_t level) const { return FDamage[size_t(level)]; }
  const TBonusRow& ArmorRow(int32_t level) const { return FArmor[size_t(level)]; }
  // The record's effective values (EffValues) from its base values and
  // level. Nothing for a null record or an empty name.
  void CalcMagicStats(TMagicRecord* r) const;
  void ClearTables();

 protected:
  std::vector<TBonusRow> FDamage;
  std::vector<TBonusRow> FArmor;
};

class TcMagicClass : public TMagicBasicClass {
 public:
  // Each loads one table text into the tables and traces its steps. An
  // empty text or one that lacks a field leaves that table zero; false then.
  bool loadfromDamage(std::string_view text);
  bool loadfromArmor(std::string_view text);
};

extern TcMagicClass* MagicClass;

// D1 .. D8; the computation reads D1, D2, D3, D5 and D6. A divisor of 0
// makes its level term 0.
extern int32_t MagicLevelDivisor[8];
inline constexpr int32_t kDefaultMagicLevelDivisor[8] = {5000, 5000, 25000, 5000, 5000, 5000, 25000, 5000};

struct TMagicBaseCache {
  bool Valid = false;
  std::string DamageText;
  std::string ArmorText;
  std::array<int32_t, 8> Numbers{};
};
extern TMagicBaseCache MagicBaseCache;

inline constexpr const char kMagicBaseCacheFile[] = "MagicBase.cur";
inline constexpr const char kMagicBaseHeader[] = "MAGICBASE1";
inline constexpr const char kMagicBaseSeparator[] = "\x01\x01" "ARMOR";

// SM_MAGIC: table kind 3 carries the two texts and the eight divisors.
void HandleMagicTables(const TNetMessage& msg);
// Writes the cache file (through a temporary file) when the cache is valid.
void SaveMagicBaseCache();
// At start-up, once MagicClass exists: loads the cache file when the cache
// is not yet valid and the file is ours.
void LoadMagicBaseCache();
// Takes the cache file apart; false for a file that is not ours (too few
// lines, another header, no damage line before the separator).
bool ParseMagicBaseCache(std::string_view bytes, std::string& damageText, std::string& armorText,
                         std::array<int32_t, 8>& numbers);
// The same table text: equal line by line, whatever the line breaks.
bool SameTableText(std::string_view a, std::string_view b);
