// The world's one random source: weather particles, effect pictures and
// the other small choices of the scene draw from it. Tests seed it to make
// a run repeatable.
#pragma once
#include <cstdint>

// 0 .. n - 1; 0 for n <= 0.
int32_t Random(int32_t n);
// Restarts the sequence; the same seed gives the same numbers.
void SeedRandom(uint32_t seed);
