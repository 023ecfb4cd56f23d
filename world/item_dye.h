// The dye colours of items and character layers: a 15-bit tint colour and a
// strength, passed to the image library's tinted draw.
#pragma once
#include <cstdint>

struct TItemDyeColor {
  int32_t Color;       // 15-bit; 65535 for the colour-shifting dyes, 0 = no tint
  int32_t Brightness;  // tint strength
};

// An index outside the table gives entry 0 (no tint).
TItemDyeColor GetItemDyeColor(int32_t index);
