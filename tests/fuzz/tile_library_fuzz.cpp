// Any bytes as a tile library and as its header companion: the loads never
// raise, and every picture returned has a buffer that matches its size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "world/tile_data_list.h"

namespace {

void CheckAll(TTileDataList& list) {
  for (int i = 0; i < list.RecordCount() && i < 64; ++i) {
    const TTileRecord& r = list.Record(i);
    for (int32_t frame : {0, 1, r.FrameCount - 1, r.FrameCount, -1}) {
      const TKwImage* im = list.GetTileImage(r.Id, frame);
      Check(im != nullptr && im->Bits.size() == size_t(im->Width) * size_t(im->Height));
    }
  }
  Check(list.GetTileImage(5120, 0) == &list.Blank);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the role; the magic is written in so the record
  // reader is reached, and short inputs are spread behind a whole header.
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  if ((mode & 3) != 3) {
    std::vector<uint8_t> head(tile_format::kHeaderSize, 0);
    std::memcpy(head.data(), (mode & 1) ? "TILHDF\0\0" : "ZIMTIL2\0", 8);
    const size_t keep = std::min<size_t>(bytes.size(), 4);
    if (keep) std::memcpy(head.data() + 8, bytes.data(), keep);
    bytes.erase(bytes.begin(), bytes.begin() + ptrdiff_t(keep));
    bytes.insert(bytes.begin(), head.begin(), head.end());
  }
  TTileDataList list;
  if (mode & 1) {
    // As a companion over a library made of the same bytes.
    list.LoadFromBytes(bytes, bytes);
  } else {
    list.LoadFromBytes(bytes);
  }
  CheckAll(list);
  return 0;
}
