/*
 * Packs, splits and shades 5-5-5 pixels with integer arithmetic on each channel. The shading
 * tables are built with KwColorScale and KwColorDarken, so a lookup gives the same result as the
 * direct call.
 */
#include "engine/kw_color.h"

#include <algorithm>

uint16_t HalfBrightTable[65536];
uint16_t DarkerBy4Table[65536];
uint16_t DarkerBy5Table[65536];

uint16_t KwRGB(int r, int g, int b) { return uint16_t((r << 10) + (g << 5) + b); }
uint16_t MakeRGB555(int r, int g, int b) { return KwRGB(r, g, b); }

uint16_t ColorToKwColor(uint32_t color) {
  // Pure red 0x0000FF gives 255 >> 3 = 31, then 31 << 10 = 0x7C00.
  return KwRGB(int((color & 0xFF) >> 3), int(((color >> 8) & 0xFF) >> 3), int(((color >> 16) & 0xFF) >> 3));
}
uint16_t ColorToRGB555(uint32_t color) { return ColorToKwColor(color); }

uint32_t KwColorToColor(uint16_t c) {
  uint32_t r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
  // The dropped low bits do not come back: channel 31 becomes 248, not 255.
  return (r * 8) | ((g * 8) << 8) | ((b * 8) << 16);
}

void KwColorSplit(uint16_t c, uint16_t& r, uint16_t& g, uint16_t& b) {
  r = (c >> 10) & 31;
  g = (c >> 5) & 31;
  b = c & 31;
}

uint16_t KwColorDarken(uint16_t c, int n) {
  int r = std::max(0, ((c >> 10) & 31) - n);
  int g = std::max(0, ((c >> 5) & 31) - n);
  int b = std::max(0, (c & 31) - n);
  return KwRGB(r, g, b);
}

uint16_t KwColorScale(uint16_t c, int p) {
  // The division rounds down: 31 * 50 / 100 is 15.
  int r = ((c >> 10) & 31) * p / 100;
  int g = ((c >> 5) & 31) * p / 100;
  int b = (c & 31) * p / 100;
  return KwRGB(r, g, b);
}

void InitKwColorTables() {
  for (uint32_t c = 0; c < 65536; ++c) {
    // With bit 15 masked off, index 0x8000 + c holds the same shade as c.
    uint16_t low = uint16_t(c & 0x7FFF);
    HalfBrightTable[c] = KwColorScale(low, 50);
    DarkerBy4Table[c] = KwColorDarken(low, 4);
    DarkerBy5Table[c] = KwColorDarken(low, 5);
  }
}

namespace {
// Filled once more before main so that code running ahead of module
// initialisation (tests, tools) never sees all-zero shading tables.
const bool kTablesReady = (InitKwColorTables(), true);
}  // namespace
