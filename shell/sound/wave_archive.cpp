#include "shell/sound/wave_archive.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/file_pgk.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "shell/sound/sound_caps.h"

namespace {

int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

bool IsMagic(const uint8_t* p) {
  return (p[0] == 'Z' || p[0] == 'z') && (p[1] == 'M' || p[1] == 'm') &&
         (p[2] == 'W' || p[2] == 'w') && p[3] == '0';
}

}  // namespace

// Where the index is read from: a size and reads at an offset that fail
// rather than come back short.
struct TwavefileList::Source {
  int64_t size = 0;
  std::function<bool(int64_t offset, void* out, size_t n)> readAt;
};

int32_t TWaveIndexRecord::DataSize() const { return ReadI32(Head + sound_caps::kWaveNameFieldBytes); }

TwavefileList::~TwavefileList() { Clear(); }

void TwavefileList::Clear() {
  keys_.Clear();
  records_.clear();
}

void TwavefileList::LoadFromMemory(const uint8_t* data, size_t size) {
  Source source;
  source.size = static_cast<int64_t>(size);
  source.readAt = [data, size](int64_t offset, void* out, size_t n) {
    if (offset < 0 || static_cast<uint64_t>(offset) > size || n > size - static_cast<size_t>(offset))
      return false;
    std::memcpy(out, data + offset, n);
    return true;
  };
  Load(source);
}

void TwavefileList::LoadFromFile(const std::string& diskPath) {
  std::FILE* f = std::fopen(diskPath.c_str(), "rb");
  if (!f) throw TWaveArchiveError(kShortFileText);
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};
  Source source;
  if (fseeko(f, 0, SEEK_END) != 0) throw TWaveArchiveError(kShortFileText);
  source.size = static_cast<int64_t>(ftello(f));
  source.readAt = [f](int64_t offset, void* out, size_t n) {
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
  };
  Load(source);
}

void TwavefileList::Load(Source& source) {
  uint8_t head8[8];
  if (!source.readAt(0, head8, sizeof head8)) throw TWaveArchiveError(kShortFileText);
  if (!IsMagic(head8)) throw TWaveArchiveError("Not a valid Wave Library File");
  const int32_t count = ReadI32(head8 + 4);
  if (count < 0) throw TWaveArchiveError(kShortFileText);
  // Each entry takes at least its head, so the walk ends within the file
  // whatever the count says.
  int64_t position = 8;
  for (int32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<TWaveIndexRecord>();
    if (!source.readAt(position, record->Head, kWaveHeadSize)) throw TWaveArchiveError(kShortFileText);
    const int32_t size = record->DataSize();
    if (size > sound_caps::kMaxWaveEntrySize) {
      platform::ShowMessageBox("USound", "Stream Read BigSize:" + std::to_string(size),
                               platform::MessageBoxIcon::kNone);
      return;
    }
    position += kWaveHeadSize;
    // Offsets are 32-bit: an archive past 2 GiB ends short as well.
    if (size < 0 || size > source.size - position || position + size > INT32_MAX)
      throw TWaveArchiveError(kShortFileText);
    record->DataOffset = static_cast<int32_t>(position);
    // The name ends at its zero byte or with its field.
    const char* name = reinterpret_cast<const char*>(record->Head);
    record->Name = pgk::UpperAscii(
        std::string_view(name, strnlen(name, sound_caps::kWaveNameFieldBytes))
            .substr(0, sound_caps::kMaxWaveIndexName));
    position += size;
    if (keys_.Select(record->Name))
      throw TWaveArchiveError(platform::CpText("중복된 파일목록에서 발견된 사운드파일:") + record->Name);
    // A blank name can never be asked for: the entry is passed over.
    if (!keys_.Insert(record->Name, record.get())) continue;
    records_.push_back(std::move(record));
  }
}

const TWaveIndexRecord* TwavefileList::Find(std::string_view upperName) const {
  return static_cast<const TWaveIndexRecord*>(keys_.Select(upperName));
}
