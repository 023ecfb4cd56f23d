/*
 * Splits the 64-bit magnitude into whole part and remainder and prefixes the sign, so -1205 gives
 * "-12.05".
 */
#include "engine/hundredths.h"

#include <cstdio>

std::string FormatHundredths(int32_t v) {
  const int64_t a = v < 0 ? -int64_t(v) : int64_t(v);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", v < 0 ? "-" : "", static_cast<long long>(a / 100),
                static_cast<long long>(a % 100));
  return buf;
}
