// Shared set-up of the martial-art table fuzz targets: a program folder of
// their own (the cache file is written there) and the level tables.
#pragma once
#include "character/magic_tables.h"
#include "tests/fuzz/fuzz_folder.h"

inline TcMagicClass& FuzzMagicTables() {
  static TcMagicClass* tables = [] {
    UseFuzzProgramFolder("magic_fuzz");
    auto* t = new TcMagicClass();
    MagicClass = t;
    return t;
  }();
  return *tables;
}

// The property both targets keep: the tables hold rows 0 .. 10000 only,
// and the look-ups outside 1 .. 9999 answer 0.
inline bool BonusLookUpsStayInRange(const TMagicBasicClass& t) {
  return t.DamageBonus(0) == 0 && t.DamageBonus(10000) == 0 && t.ArmorBonus(-1) == 0 &&
         t.ArmorBonus(INT32_MAX) == 0 && t.DamageBonus(9999) == t.DamageRow(9999)[0];
}
