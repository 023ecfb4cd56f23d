// A text raster with fixed metrics for tests: code points below 0x80 are
// 6 x 12, others 12 x 12; the mask is a one-pixel frame around the cell plus
// one pixel at (1 + code % (width - 2), 1 + code / 7 % 10) that tells
// characters apart. Space (and any code below 0x21) renders an empty cell of
// that size.
#pragma once
#include <memory>

#include "platform/text_raster.h"

namespace platform {

std::unique_ptr<TextRaster> MakeFakeTextRaster();

// While alive, new glyph caches use the fake raster.
class ScopedFakeTextRaster {
 public:
  ScopedFakeTextRaster();
  ~ScopedFakeTextRaster();
  ScopedFakeTextRaster(const ScopedFakeTextRaster&) = delete;
  ScopedFakeTextRaster& operator=(const ScopedFakeTextRaster&) = delete;

 private:
  TextRasterFactory previous_;
};

}  // namespace platform
