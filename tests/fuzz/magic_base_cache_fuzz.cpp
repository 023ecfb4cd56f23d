// The "MagicBase.cur" parser on arbitrary bytes, with both tables it yields
// loaded: nothing breaks, the tables stay within their rows, and a file it
// accepts has its damage part before the first separator line.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/string_db.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/magic_fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TcMagicClass& tables = FuzzMagicTables();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string damage, armor;
  std::array<int32_t, 8> numbers{};
  if (!ParseMagicBaseCache(bytes, damage, armor, numbers)) return 0;
  Check(bytes.substr(0, 10) == kMagicBaseHeader);
  for (const std::string& line : sdb::SplitLines(damage)) Check(line != kMagicBaseSeparator);
  tables.loadfromDamage(damage);
  tables.loadfromArmor(armor);
  Check(BonusLookUpsStayInRange(tables));
  return 0;
}
