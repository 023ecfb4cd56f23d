/*
 * Turns raw message bytes into full appearance records, either by copying them straight into the
 * record or by way of the compact form, whose fields are then assigned one by one.
 */
#include "world/char_feature.h"

#include <algorithm>
#include <cstring>

namespace {
template <typename T>
T ReadPrefix(const uint8_t* bytes, size_t size) {
  T value;
  std::memset(&value, 0, sizeof value);
  // The smaller size wins: 5 bytes fill 5, 100 fill only sizeof value. Null input leaves zeros.
  if (bytes) std::memcpy(&value, bytes, std::min(size, sizeof value));
  return value;
}
}  // namespace

TCharFeature ReadCharFeature(const uint8_t* bytes, size_t size) { return ReadPrefix<TCharFeature>(bytes, size); }

TCharFeature ExpandCharFeature(const uint8_t* bytes, size_t size) {
  return ExpandCharFeature(ReadPrefix<TCharFeatureCompact>(bytes, size));
}

TCharFeature ExpandCharFeature(const TCharFeatureCompact& compact) {
  TCharFeature f;
  std::memset(&f, 0, sizeof f);
  f.Race = compact.Race;
  f.Humanoid = compact.Humanoid;
  f.Lift = compact.Lift;
  f.MonsterSprite = compact.MonsterSprite;
  f.ActionTable = compact.ActionTable;
  f.DisplayMode = compact.DisplayMode;
  f.AttackTime = compact.AttackTime;
  f.WalkTime = compact.WalkTime;
  f.Posture = compact.Posture;
  f.MarkerColor = compact.MarkerColor;
  return f;
}
