// A program folder for one fuzz target's run (on tmpfs where the system has
// one: files the target writes are not flushed to disk), removed at exit,
// holding a plain file named "Log" so that the trace cannot make its folder
// and every trace line is dropped at once instead of piling up.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths.h"

// Makes the folder the program folder; `tag` names it.
inline void UseFuzzProgramFolder(const std::string& tag) {
  static std::string dir;
  dir = (std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                   : std::filesystem::temp_directory_path().string()) +
        "/" + tag + "_XXXXXX";
  if (!::mkdtemp(dir.data())) std::abort();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  platform::SetProgramDir(dir);
  if (std::FILE* f = std::fopen((dir + "/Log").c_str(), "w")) std::fclose(f);
}
