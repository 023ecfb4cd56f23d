// Any bytes as a wave archive's index. The first byte picks whether the
// magic is made valid (so the entries are reached) and whether the count is
// kept small; the rest is the archive. Every record the index keeps must lie
// inside the file, its size within the cap, its name upper-cased within its
// field, and each name once.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "shell/sound/sound_caps.h"
#include "shell/sound/wave_archive.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/fake_message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ScopedMessageBoxRecorder boxes;  // the big-size box, per input
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  std::vector<uint8_t> image(data + 1, data + size);
  if (!(flags & 1) && image.size() >= 4) std::memcpy(image.data(), (flags & 2) ? "zmw0" : "ZMW0", 4);
  if (!(flags & 4) && image.size() >= 8) {
    const int32_t count = image[4] % 16;
    std::memcpy(image.data() + 4, &count, 4);
  }
  TwavefileList list;
  try {
    list.LoadFromMemory(image.data(), image.size());
  } catch (const TWaveArchiveError&) {
  }
  std::set<std::string> names;
  Check(int64_t(list.Count()) * kWaveHeadSize <= int64_t(image.size()));
  for (int i = 0; i < list.Count(); ++i) {
    const TWaveIndexRecord& r = list.Get(i);
    Check(r.DataSize() >= 0 && r.DataSize() <= sound_caps::kMaxWaveEntrySize);
    Check(r.DataOffset >= 8 + kWaveHeadSize);
    Check(int64_t(r.DataOffset) + r.DataSize() <= int64_t(image.size()));
    Check(!r.Name.empty() && r.Name.size() <= size_t(sound_caps::kWaveNameFieldBytes));
    for (char c : r.Name) Check(c != 0 && !(c >= 'a' && c <= 'z'));
    Check(names.insert(r.Name).second);
    Check(list.Find(r.Name) == &r);
  }
  return 0;
}
