// Any bytes as a settings file: read, queried, written to and written back.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/ini_file_class.h"

// Passes each input through a temporary file, since the settings class opens a path; the process
// id in the name keeps parallel runs apart.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/ini_file_fuzz_" + std::to_string(getpid()) + ".ini";
  {
    // Leaving this block closes the stream, so the bytes are flushed before the parser opens the
    // file.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  {
    TiniFileclass ini(path);
    for (const auto& s : ini.Sections().Sections())
      for (const auto& k : s->Keys()) {
        ini.ReadInteger(s->Name(), k->Name, 0);
        ini.ReadBool(s->Name(), k->Name, false);
      }
    // Only odd sizes add a key; even ones reopen without this write.
    if (size % 2) ini.WriteString("S", "k", "v");
  }
  { TiniFileclass again(path); }
  ::unlink(path.c_str());
  return 0;
}
