// Stand-in for libFuzzer in ordinary builds: feeds the target the files named
// on the command line, or a number of deterministic pseudo-random inputs
// (argument: how many), biased towards short inputs where parsers break.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]).find_first_not_of("0123456789") != std::string::npos) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
  }
  long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
  std::mt19937 rng(12345);
  LLVMFuzzerTestOneInput(nullptr, 0);
  std::vector<uint8_t> buf;
  for (long r = 0; r < runs; ++r) {
    size_t len = (r % 4 == 0) ? rng() % 4096 : rng() % 64;
    buf.resize(len);
    for (auto& b : buf) {
      // Mostly small values and 0xFF so that lengths and counts hit edges.
      uint32_t v = rng();
      b = (v & 3) == 0 ? 0xFF : (v & 3) == 1 ? static_cast<uint8_t>(v >> 8) & 7 : static_cast<uint8_t>(v >> 8);
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  return 0;
}
