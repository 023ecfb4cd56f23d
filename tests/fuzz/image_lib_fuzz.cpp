// Any bytes as an image library (ZIM0, ZIM1, effect kinds) or an icon
// sheet: the loaders never raise, and every picture's buffer matches its size.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/kw_image_lib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  // Steer the first bytes towards the known magics so the readers are reached.
  static const char* kMagic[] = {"ZIM0", "ZIM1", "EFD0", "EFD1", "EFD2", "zim1", "eFd1", nullptr};
  if (bytes.size() >= 8 && bytes[0] < 0xE0) {
    const char* m = kMagic[bytes[0] % 8];
    if (m)
      for (int i = 0; i < 4; ++i) bytes[size_t(i)] = uint8_t(m[i]);
    // Short inputs: pad to a header so the pictures are reached too.
    if (m && m[0] != 'E' && m[0] != 'e' && bytes.size() < 1036 + 64) {
      std::vector<uint8_t> tail(bytes.begin() + 8, bytes.end());
      bytes.resize(1036, 0);
      bytes.insert(bytes.end(), tail.begin(), tail.end());
    }
  }
  TKwImageLib lib;
  lib.LoadFromStream(bytes);
  for (int i = 0; i < lib.Count(); ++i) {
    const TKwImage* im = lib.Images(i);
    if (!im->IsEmpty() && size_t(im->Width) * size_t(im->Height) != im->Bits.size()) std::abort();
  }
  std::vector<uint8_t> out;
  lib.SaveToStream(out);
  lib.LoadFromSheet(bytes);
  return 0;
}
