// The character picture: recomposing one picture of eleven layers (base
// sprite, six body layers, three outer layers and the weapon, with dyes and
// the skin tone) beside the least such a picture can cost, copying the same
// eleven pictures into a cleared 160 x 160 canvas; and painting 200
// characters whose pictures are unchanged (outline, body glow and weapon glow
// from their caches) over the 800 x 600 back buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/file_pgk.h"
#include "engine/kw_color.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "world/back_screen.h"
#include "world/char_picture.h"
#include "world/image_lib_file_list.h"

namespace {

// A shaded picture of w x h with its hot spot at (px, py); dye art is pure
// green in levels, the rest a warm or cool shade.
TKwImage Layer(int32_t w, int32_t h, int32_t px, int32_t py, bool dyeArt, uint16_t seed) {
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

struct Scene {
  test_support::ScratchProgramFolder folder{"charbench"};
  TImageLibFileList sprites{".\\sprite\\", "sprite", true};
  std::vector<TKwImage> pictures;  // the eleven layer pictures, in drawing order
  TCharPaintValues values;
  Tfilepgk* savedSprite = SpritePgk;
  Tfilepgk* savedEftW = EftWPgk;

  Scene() {
    SpritePgk = nullptr;
    EftWPgk = nullptr;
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
  }
  ~Scene() {
    SpritePgk = savedSprite;
    EftWPgk = savedEftW;
  }
};

void BM_RecomposeElevenLayers(benchmark::State& state) {
  Scene scene;
  TCharPicture pic(&scene.sprites);
  pic.ComposeFrame(scene.values, 0, 0);
  for (auto _ : state) {
    pic.Invalidate();
    benchmark::DoNotOptimize(pic.ComposeFrame(scene.values, 0, 0));
    benchmark::DoNotOptimize(pic.Composed.Bits.data());
  }
  state.counters["width"] = pic.Composed.Width;
  state.counters["height"] = pic.Composed.Height;
}
BENCHMARK(BM_RecomposeElevenLayers);

// Baseline: the same eleven pictures copied with transparency into a
// cleared 160 x 160 canvas, nothing more.
void BM_CopyElevenPicturesInto160Canvas(benchmark::State& state) {
  Scene scene;
  TKwImage canvas(160, 160);
  for (auto _ : state) {
    canvas.Clear(0);
    for (const TKwImage& im : scene.pictures) canvas.DrawImage(&im, 80 + im.Px, 80 + im.Py, true);
    benchmark::DoNotOptimize(canvas.Bits.data());
  }
}
BENCHMARK(BM_CopyElevenPicturesInto160Canvas);

void BM_Paint200UnchangedCharacters(benchmark::State& state) {
  Scene scene;
  TBackScreen screen;
  TBackScreen* saved = BackScreen;
  BackScreen = &screen;
  std::vector<std::unique_ptr<TCharPicture>> pics;
  std::vector<TCharPaintValues> values;
  for (int32_t i = 0; i < 200; ++i) {
    pics.push_back(std::make_unique<TCharPicture>(&scene.sprites));
    TCharPaintValues v = scene.values;
    v.Id = i + 1;
    v.PixelX = 40 + (i % 20) * 38;
    v.PixelY = 90 + (i / 20) * 50;
    v.HealthBarOn = 1;
    v.HealthBarPercent = 60;
    values.push_back(v);
    pics.back()->Paint(v, 0);  // composes and fills the caches once
  }
  int32_t tick = 0;
  for (auto _ : state) {
    screen.Clear();
    // Within the glow's shown half, so every glow is drawn.
    tick = (tick + 1) % 200;
    for (size_t i = 0; i < pics.size(); ++i) pics[i]->Paint(values[i], tick);
    benchmark::DoNotOptimize(screen.BackBuffer.Bits.data());
  }
  int32_t composed = 0;
  for (const auto& p : pics) composed += p->ComposeCount;
  state.counters["compositions"] = composed;
  BackScreen = saved;
}
BENCHMARK(BM_Paint200UnchangedCharacters)->Unit(benchmark::kMicrosecond);

// The same 200 characters with nothing but their composed pictures drawn:
// what any scene with these pictures pays.
void BM_Draw200ComposedPictures(benchmark::State& state) {
  Scene scene;
  TBackScreen screen;
  TBackScreen* saved = BackScreen;
  BackScreen = &screen;
  TCharPicture pic(&scene.sprites);
  pic.ComposeFrame(scene.values, 0, 0);
  for (auto _ : state) {
    screen.Clear();
    for (int32_t i = 0; i < 200; ++i)
      screen.DrawImage(&pic.Composed, 40 + (i % 20) * 38 - 80, 90 + (i / 20) * 50 - 80);
    benchmark::DoNotOptimize(screen.BackBuffer.Bits.data());
  }
  BackScreen = saved;
}
BENCHMARK(BM_Draw200ComposedPictures)->Unit(benchmark::kMicrosecond);

}  // namespace
