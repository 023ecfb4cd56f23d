// Any bytes through both BMP readers and the PNG/JPEG decoders: they must
// either raise or give a picture whose buffer matches its size.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "engine/kw_image.h"
#include "platform/bitmap.h"

namespace {
void Check(const TKwImage& im) {
  if (size_t(im.Width) * size_t(im.Height) != im.Bits.size() && !im.IsEmpty()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::vector<uint8_t> copy(data, data + size);  // a span over no memory is fine; keep a real one too
  // Make "BM" likely so the header paths are reached.
  if (copy.size() >= 2 && (copy[0] & 1)) {
    copy[0] = 'B';
    copy[1] = 'M';
  }
  for (std::span<const uint8_t> b : {bytes, std::span<const uint8_t>(copy)}) {
    TKwImage im;
    try {
      size_t used = 0;
      im.LoadFromStream(b, &used);
      if (used > b.size()) std::abort();
      Check(im);
    } catch (const std::runtime_error&) {
    }
    try {
      im.LoadFrom8BitStream(b);
      Check(im);
    } catch (const std::runtime_error&) {
    }
    im.LoadPictureFromMemory(b);
    Check(im);
  }
  return 0;
}
