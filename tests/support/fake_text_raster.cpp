/*
 * Draws each glyph by arithmetic on its code point, so the font asked for has no effect and every
 * render succeeds. The scoped object swaps the global raster factory and later puts the former one
 * back, so nested scopes must end in reverse order.
 */
#include "tests/support/fake_text_raster.h"

namespace platform {

namespace {

class FakeRaster final : public TextRaster {
 public:
  void SetFont(const FontSpec&) override {}
  bool Render(char32_t cp, GlyphCell& cell) override {
    cell = GlyphCell();
    cell.width = cp < 0x80 ? 6 : 12;
    cell.height = 12;
    cell.mask.assign(size_t(cell.width * cell.height), 0);
    if (cp < 0x21) return true;
    for (int y = 0; y < cell.height; ++y)
      for (int x = 0; x < cell.width; ++x)
        if (x == 0 || y == 0 || x == cell.width - 1 || y == cell.height - 1) cell.mask[size_t(y * cell.width + x)] = 1;
    // 'A' is 65: column 1 + 65 % 4 = 2, row 1 + 9 % 10 = 10, inside the frame.
    int mx = 1 + int(cp % uint32_t(cell.width - 2)), my = 1 + int(cp / 7 % 10);
    cell.mask[size_t(my * cell.width + mx)] = 1;
    return true;
  }
};

}  // namespace

std::unique_ptr<TextRaster> MakeFakeTextRaster() { return std::make_unique<FakeRaster>(); }

ScopedFakeTextRaster::ScopedFakeTextRaster() : previous_(CurrentTextRasterFactory()) {
  SetTextRasterFactory(&MakeFakeTextRaster);
}
ScopedFakeTextRaster::~ScopedFakeTextRaster() { SetTextRasterFactory(previous_); }

}  // namespace platform
