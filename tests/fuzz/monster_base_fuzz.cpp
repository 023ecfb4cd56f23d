// The monster book's base parser on arbitrary bytes: it never fails, and
// every entry's stage and next threshold stay inside their ranges.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "market/frm_monster_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto entries =
      ParseMonsterBase(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& e : entries) {
    if (e->stage < 0 || e->stage > 10 || e->nextThreshold < 0) std::abort();
    if ((e->stage == 10) != (e->nextThreshold == 0)) std::abort();
  }
  return 0;
}
