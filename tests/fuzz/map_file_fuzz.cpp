// Any bytes as a map file: loaded into the map window from a loose file,
// the centre walked across blocks and off the map (without a tile library:
// the ground drawing only reads cells, and its tiles have their own target),
// and read as the passability grid from the file and from memory. Loads raise only the
// map's own texts; every cell outside the map reads as zero; the grid always
// holds one byte per cell of its size.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/image_fixtures.h"
#include "world/map.h"
#include "world/path_finder.h"
#include "world/world_caps.h"

namespace {

const std::string& Folder() {
  // Never destroyed, so the clean-up at exit can still read it.
  static const std::string& dir = *new std::string([] {
    // In memory where the system offers it: rewriting a file on disk every
    // input would make the disk, not the parser, the bottleneck.
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    const std::string d = base + "/map_file_fuzz_" + std::to_string(getpid());
    std::filesystem::create_directories(d);
    platform::SetProgramDir(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return d;
  }());
  return dir;
}

int32_t I16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

bool KnownError(const std::exception& e) {
  const std::string m = e.what();
  return m.rfind("Map ERROR1 file=fuzz.map ", 0) == 0 &&
         (m.find("msg=Map file open failed") != std::string::npos ||
          m.find("msg=Map file read failed") != std::string::npos ||
          m.find("msg=Not a valid Image Library File") != std::string::npos);
}

void CheckWindow(const TMap& map) {
  for (int32_t d : {-1, 0, 1}) {
    Check(map.GetCell(-1, map.CenterY + d) == TMapCell{});
    Check(map.GetCell(map.Width, map.CenterY + d) == TMapCell{});
    Check(map.GetCell(map.CenterX + d, map.Height) == TMapCell{});
    Check(!map.IsMovable(map.CenterX + d, -1));
  }
  Check(map.OriginX % 40 == 0 && map.OriginY % 40 == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0: how to lay the input out; bytes 1-4: the centre; the rest is the
  // file. Unless asked not to, the magic is written in and the size kept to
  // a few blocks, and the body is repeated so that blocks exist at all.
  if (size < 5) return 0;
  const std::string& dir = Folder();
  const uint8_t mode = data[0];
  const int32_t cx = I16(data + 1), cy = I16(data + 3);
  std::vector<uint8_t> bytes(data + 5, data + size);
  if (!(mode & 1)) {
    if (bytes.size() < 28) bytes.resize(28, 0);
    std::memcpy(bytes.data(), (mode & 8) ? "zimMap2\0" : "ZIMMAP2\0", 8);
    if (!(mode & 2)) {
      const int32_t w = 1 + int32_t(bytes[20] | (bytes[21] << 8)) % 240;
      const int32_t h = 1 + int32_t(bytes[24] | (bytes[25] << 8)) % 240;
      for (int i = 0; i < 4; ++i) {
        bytes[20 + i] = uint8_t(uint32_t(w) >> (8 * i));
        bytes[24 + i] = uint8_t(uint32_t(h) >> (8 * i));
      }
    }
    if (!(mode & 4) && bytes.size() > 28) {
      const size_t want = 28 + size_t(data[1]) * 600 + size_t(data[2]) * 37;
      const size_t body = bytes.size() - 28;
      size_t at = bytes.size();
      bytes.resize(std::max(want, at));
      for (; at < bytes.size(); at += body)
        std::memcpy(bytes.data() + at, bytes.data() + 28, std::min(body, bytes.size() - at));
    }
  }
  fixtures::WriteBytes(dir + "/fuzz.map", bytes);

  // One window for the whole run, as the client keeps one: each load
  // replaces what the last input left.
  static TMap& map = *new TMap();
  try {
    map.LoadFrom("fuzz.map", cx, cy);
  } catch (const std::exception& e) {
    Check(KnownError(e));
    Check(map.FileName.empty());
  }
  CheckWindow(map);
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{41, -41}, std::pair{-200, 90}}) {
    try {
      map.SetCenter(cx + dx, cy + dy);
    } catch (const std::exception& e) {
      Check(KnownError(e));
    }
    CheckWindow(map);
  }

  TcMaper maper;
  for (int from = 0; from < 2; ++from) {
    try {
      if (from == 0)
        maper.cLoadMapFrom("fuzz.map");
      else
        maper.LoadFromBytes(bytes);
    } catch (const std::runtime_error& e) {
      const std::string m = e.what();
      Check(m == "Stream read error" || m == "Not a valid Image Library File");
    }
    Check(maper.Flags.size() == size_t(maper.Width) * size_t(maper.Height));
    Check(int64_t(maper.Width) * maper.Height <= world_caps::kMaxMapCells);
    Check(!maper.IsMovable(-1, 0) && !maper.IsMovable(0, maper.Height));
  }
  return 0;
}
