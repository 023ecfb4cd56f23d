/*
 * Draws whole numbers from one shared generator, seeded from the random device at first use unless
 * SeedRandom reseeds it.
 */
#include "world/world_random.h"

#include <random>

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}
}  // namespace

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int32_t>(0, n - 1)(Generator());
}

void SeedRandom(uint32_t seed) { Generator().seed(seed); }
