// Shared set-up of the martial-art table fuzz targets: a program folder of
// their own (on tmpfs where the system has one; the cache file is written
// there), holding a plain file named "Log" so that the trace cannot make its
// folder and every trace line is dropped at once instead of piling up.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "character/magic_tables.h"
#include "platform/paths.h"

inline TcMagicClass& FuzzMagicTables() {
  static TcMagicClass* tables = [] {
    // tmpfs when there is one: the cache file is flushed to disk on every save.
    static std::string dir =
        (std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
        "/magic_fuzz_XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    platform::SetProgramDir(dir);
    if (std::FILE* f = std::fopen((dir + "/Log").c_str(), "w")) std::fclose(f);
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
