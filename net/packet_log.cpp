#include "net/packet_log.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "platform/paths.h"

void AppendPacketLog(const std::string& fileName, std::string_view text) {
  try {
    const std::string dir = platform::ResolvePath(".\\Log");
    ::mkdir(dir.c_str(), 0755);  // already there is fine
    const std::string path = platform::ResolvePath(".\\Log\\" + fileName);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return;
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S]", &local);
    std::fputs(stamp, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputs("\r\n", f);
    std::fclose(f);
  } catch (...) {
  }
}
