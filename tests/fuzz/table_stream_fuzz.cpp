// Arbitrary sequences of table-stream messages into one download. Whatever
// arrives, the program folder may only ever hold the pointer file, data
// files of the table's own pattern and the download's temporary file, and
// the pointer file may only name a data file of the table.
//
// Input: a run of [u8 length][flags][bytes]; flags bit 0 prefixes a begin's
// name with the table's prefix and bit 1 gives a chunk matching lengths,
// which lets random input reach the paths past the name check.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "net/net_message.h"
#include "net/table_download.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string Folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/table_stream_fuzz_XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    Check(made != nullptr);
    platform::SetProgramDir(made);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(platform::ProgramDir(), ec);
    });
    return std::string(made);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = Folder();
  static const TTableInfo& table = *StreamedTableById(125);  // the table of pairs
  static auto msg = std::make_unique<TNetMessage>();
  {
    TTableDownload download(table);
    download.MaxBytes = 4096;
    size_t at = 0;
    while (at + 2 <= size) {
      const size_t n = data[at];
      const uint8_t flags = data[at + 1];
      at += 2;
      const size_t take = n < size - at ? n : size - at;
      std::string body(1, static_cast<char>(table.messageId));
      const uint8_t op = take ? data[at] % 4 : 0;
      if (op == 1 && (flags & 1)) {
        const std::string name = std::string((flags & 4) ? table.partnerPrefix : table.dataPrefix) +
                                 std::string(reinterpret_cast<const char*>(data + at + 1), take - 1);
        body += '\x01';
        body += static_cast<char>(name.size() > 255 ? 255 : name.size());
        body += name.substr(0, 255);
        body += std::string(4, '\0');
      } else if (op == 2 && (flags & 2)) {
        const uint16_t len = static_cast<uint16_t>(take - 1);
        body += '\x02';
        body.append(reinterpret_cast<const char*>(&len), 2);
        body.append(reinterpret_cast<const char*>(&len), 2);
        body.append(reinterpret_cast<const char*>(data + at + 1), take - 1);
      } else {
        body.append(reinterpret_cast<const char*>(data + at), take);
      }
      at += take;
      MsgAssign(*msg, body.data(), static_cast<int32_t>(body.size()));
      download.Handle(*msg);
    }
  }  // the download ends here: its temporary file must go too

  DIR* d = ::opendir(folder.c_str());
  Check(d != nullptr);
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    Check(name == table.pointerFile || IsTableDataName(table, name));
  }
  ::closedir(d);
  const std::string current = ReadTablePointer(table);
  Check(current.empty() || IsTableDataName(table, current));
  return 0;
}
