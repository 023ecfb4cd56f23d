// The global glyph font made on the fake text raster, for as long as the
// object lives: 6 x 12 pixels below 0x80, 12 x 12 above, so tests can
// measure, cut and draw text with known widths.
#pragma once
#include "engine/kw_font.h"
#include "tests/support/fake_text_raster.h"

namespace test_support {

class ScopedFakeGlyphFont {
 public:
  ScopedFakeGlyphFont() { KwFontClass = new TKwFontClass(); }
  ~ScopedFakeGlyphFont() {
    delete KwFontClass;
    KwFontClass = nullptr;
  }
  ScopedFakeGlyphFont(const ScopedFakeGlyphFont&) = delete;
  ScopedFakeGlyphFont& operator=(const ScopedFakeGlyphFont&) = delete;

 private:
  platform::ScopedFakeTextRaster fake_;  // made before the font, gone after it
};

}  // namespace test_support
