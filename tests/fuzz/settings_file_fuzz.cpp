// Any bytes as the client's settings file (the one start-up reads): loaded,
// every key queried, a value written and read back, the file loaded again.
// A written value must read back as written, whatever the file held.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    // In memory where there is one: a write syncs the file to its disk.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string d = std::string(base) + "/settings_file_fuzz_" + std::to_string(getpid());
    platform::MakeFolders(d);
    platform::SetProgramDir(d);
    return d;
  }();
  // The run's folder goes when the run ends.
  static const struct Remove {
    ~Remove() {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } remove;
  const std::string disk = folder + "/Fuzz.ini";
  {
    std::ofstream f(disk, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  {
    platform::IniFile ini(".\\Fuzz.ini");
    // Names taken from the input itself, so the queries hit what it holds.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t cut = size / 2;
    const std::string section = text.substr(0, cut % 17);
    const std::string key = text.substr(cut, 9);
    ini.ReadString(section, key, "d");
    ini.ReadInteger(section, key, 7);
    ini.ReadBool(section, key, true);
    ini.SectionExists(section);
    ini.ValueExists(section, key);
    // A write costs a sync of the file: one input in eight writes.
    if (size > 0 && data[0] % 8 == 0 && ini.WriteString("Fuzz", "Key", "value")) {
      Check(ini.ReadString("Fuzz", "Key", "") == "value");
      platform::IniFile again(".\\Fuzz.ini");
      Check(again.ReadString("Fuzz", "Key", "") == "value");
    }
  }
  ::unlink(disk.c_str());
  return 0;
}
