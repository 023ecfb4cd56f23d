// The eleven-layer character art the picture benchmarks paint: a base
// sprite, six body layers, three outer layers and the weapon, one picture
// each, with dyes, written as loose sprite libraries.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/kw_color.h"
#include "engine/kw_image.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "world/char_picture.h"

namespace layered_art {

// A shaded picture of w x h with its hot spot at (px, py); dye art is pure
// green in levels, the rest a warm or cool shade.
inline TKwImage Layer(int32_t w, int32_t h, int32_t px, int32_t py, bool dyeArt, uint16_t seed) {
  TKwImage im;
  im.SetExactSize(w, h);
  im.Px = px;
  im.Py = py;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t edge = std::min({x, y, w - 1 - x, h - 1 - y});
      if (edge < 0 || (x + y + seed) % 17 == 0) continue;  // a few holes, as real art has
      const int32_t level = 8 + (x * 3 + y + seed) % 20;
      im.Row(y)[x] = dyeArt ? KwRGB(0, level, 0) : KwRGB(10 + level / 2, 6 + level / 3, 4 + level / 4);
    }
  return im;
}

// Writes the eleven libraries into the folder's "sprite" and sets the
// layers of `values` (a player facing direction 2, with a red weapon glow
// and an orange outline); the pictures come back in drawing order.
inline std::vector<TKwImage> WriteElevenLayers(test_support::ScratchProgramFolder& folder, TCharPaintValues& values) {
  std::filesystem::create_directories(folder.File("sprite"));
  values.Feature.Race = 1;
  values.Direction = 2;
  values.Feature.GlowColors = 49152 + 3 + (2 << 3);  // red weapon glow, orange outline
  struct L {
    const char* name;
    int32_t layer, shape, dye, w, h, px, py;
    bool dyeArt;
  };
  const L layers[] = {
      {"010.zim", -1, 0, 0, 44, 14, -22, -6, false},  // the base sprite
      {"a10.zim", 0, 1, 9, 36, 76, -18, -72, false},  {"b20.zim", 1, 2, 12, 34, 40, -17, -60, true},
      {"c30.zim", 2, 3, 20, 30, 30, -15, -32, true},  {"d40.zim", 3, 4, 0, 26, 16, -13, -78, false},
      {"e50.zim", 4, 5, 5, 32, 14, -16, -40, true},   {"f60.zim", 5, 6, 7, 34, 12, -17, -12, true},
      {"g70.zim", 6, 7, 14, 40, 56, -20, -70, true},  {"h80.zim", 7, 8, 3, 44, 20, -22, -58, true},
      {"i90.zim", 8, 9, 0, 20, 14, -10, -82, false},  {"j100.zim", 9, 10, 0, 16, 70, 6, -74, false},
  };
  std::vector<TKwImage> pictures;
  uint16_t seed = 1;
  for (const L& l : layers) {
    TKwImage im = Layer(l.w, l.h, l.px, l.py, l.dyeArt, seed++);
    fixtures::WriteBytes(folder.File(std::string("sprite/") + l.name), fixtures::WriteZim1({im}));
    pictures.push_back(im);
    if (l.layer >= 0) {
      values.Feature.Layers[l.layer].Shape = uint8_t(l.shape);
      values.Feature.Layers[l.layer].Dye = uint8_t(l.dye);
    }
  }
  return pictures;
}

}  // namespace layered_art
