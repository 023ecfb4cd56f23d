// Stand-in for libFuzzer in ordinary builds: feeds the target the files named
// on the command line (a folder stands for every file in it, in name order:
// the regression corpus), or a number of deterministic pseudo-random inputs
// (argument: how many), biased towards short inputs where parsers break.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// Every regular file of the folder; false when there is none, so a corpus
// folder that went missing or empty fails instead of passing on nothing.
bool RunFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::printf("%s\n", f.filename().c_str());
    std::fflush(stdout);  // the input a crash happened on is the last one printed
    RunFile(f);
  }
  std::printf("%zu inputs from %s\n", files.size(), folder.c_str());
  return !files.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]).find_first_not_of("0123456789") != std::string::npos) {
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
      if (std::filesystem::is_directory(argv[i])) {
        ok = RunFolder(argv[i]) && ok;
      } else if (std::filesystem::is_regular_file(argv[i])) {
        RunFile(argv[i]);
      } else {
        std::fprintf(stderr, "no such input: %s\n", argv[i]);
        ok = false;
      }
    }
    return ok ? 0 : 1;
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
