// A fuzz target's property check: a broken property aborts, which the fuzzer
// and the random-input driver both report as a crash with the input kept.
#pragma once
#include <cstdlib>

inline void Check(bool ok) {
  if (!ok) std::abort();
}
