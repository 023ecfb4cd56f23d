/*
 * Builds the dye table at compile time and looks entries up in it, with an index out of range
 * falling back to entry 0.
 */
#include "world/item_dye.h"

#include <array>

namespace {
constexpr int32_t kDyeCount = 48;
constexpr std::array<int32_t, 16> kBaseColors = {0,     16912, 10991, 19880, 19096, 25858, 8787,  29501,
                                                 29587, 13316, 7933,  4228,  31744, 992,   31,    32767};

constexpr std::array<TItemDyeColor, kDyeCount> MakeTable() {
  std::array<TItemDyeColor, kDyeCount> t{};
  for (int i = 0; i < 16; ++i) {
    // The same 16 colours appear twice, differing in strength: index 3 gives 19880 at strength 0,
    // index 19 gives 19880 at strength 3.
    t[i] = {kBaseColors[i], 0};
    t[16 + i] = {kBaseColors[i], 3};
  }
  for (int i = 32; i < 44; ++i) t[i] = {65535, 3};
  for (int i = 44; i < 48; ++i) t[i] = {0, 3};
  return t;
}
constexpr auto kDyeTable = MakeTable();
}  // namespace

TItemDyeColor GetItemDyeColor(int32_t index) {
  if (index < 0 || index >= kDyeCount) index = 0;
  return kDyeTable[index];
}
