// Any bytes as an object library (current or older kind) and as its header
// companion: the loads never raise, and every picture returned, plain or
// from the frame cache, has a buffer that matches its size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "world/object_data_list.h"

namespace {

void CheckImage(const TKwImage* im) { Check(im != nullptr && im->Bits.size() == size_t(im->Width) * size_t(im->Height)); }

void CheckAll(TObjectDataList& list) {
  for (int i = 0; i < list.RecordCount() && i < 64; ++i) {
    const TObjectRecord& r = list.Record(i);
    for (int32_t frame : {0, 1, r.FrameCount - 1, r.FrameCount, 300, -1}) {
      CheckImage(list.GetImage(r.Id, frame));
      CheckImage(list.GetObjectImage(r.Id, frame));
    }
  }
  Check(list.GetObjectImage(5120, 0) == &list.Blank);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  static const char* const kMagic[] = {"ZIMOBJ3\0", "ZIMOBJ2\0", "OBJH3\0\0\0"};
  const int kind = (mode >> 1) % 4;
  if (kind < 3) {
    if (bytes.size() < 8) bytes.resize(8, 0);
    std::memcpy(bytes.data(), kMagic[kind], 8);
  }
  TObjectDataList list;
  if (kind == 2)
    list.LoadFromBytes(bytes, bytes);
  else
    list.LoadFromBytes(bytes);
  CheckAll(list);
  return 0;
}
