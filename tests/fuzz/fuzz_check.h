// A fuzz target's property check: a broken property aborts, which the fuzzer
// and the random-input driver both report as a crash with the input kept.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// The input as a command line: the arguments between its NUL bytes (an input
// without one is one argument).
inline std::vector<std::string> SplitAtNul(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      args.emplace_back(text, start, i - start);
      start = i + 1;
    }
  }
  return args;
}
