// SM_MAGIC bodies on arbitrary bytes (after the id): the step parses the
// tables and saves the cache file, which reads back with the same divisors;
// the tables stay within rows 0 .. 10000, the divisors in force are the
// message's, and an art worked out with them at any level keeps to defined
// arithmetic.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "net/message_catalogue.h"
#include "platform/bitmap.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/magic_fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TcMagicClass& tables = FuzzMagicTables();
  static TNetMessage msg;
  std::string body(1, char(SM_MAGIC));
  body.append(reinterpret_cast<const char*>(data), size);
  MsgAssign(msg, body.data(), int32_t(body.size()));
  MagicBaseCache = TMagicBaseCache{};
  HandleMagicTables(msg);
  Check(BonusLookUpsStayInRange(tables));
  if (MagicBaseCache.Valid) {
    const std::array<int32_t, 8> sent = MagicBaseCache.Numbers;
    Check(std::memcmp(sent.data(), MagicLevelDivisor, sizeof MagicLevelDivisor) == 0);
    // The file just written reads back with the same divisors (unless its
    // damage part is empty or holds a separator line, when it is not used).
    std::vector<uint8_t> file;
    Check(platform::ReadWholeFile(platform::ResolvePath(kMagicBaseCacheFile), file));
    std::string damage, armor;
    std::array<int32_t, 8> numbers{};
    if (ParseMagicBaseCache(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), damage, armor,
                            numbers))
      Check(numbers == sent);
  }
  // The input's head as base values, its tail as level and kind.
  TMagicRecord art = ZeroFilled<TMagicRecord>();
  art.Name.Set("fuzz");
  if (size) std::memcpy(&art.BaseValues, data, std::min(size, sizeof art.BaseValues));
  if (size >= 8) {
    std::memcpy(&art.Level, data + size - 8, 4);
    std::memcpy(&art.Kind, data + size - 4, 4);
  }
  tables.CalcMagicStats(&art);
  return 0;
}
