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

#include "bench/layered_art.h"
#include "engine/file_pgk.h"
#include "engine/kw_color.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "world/back_screen.h"
#include "world/char_picture.h"
#include "world/image_lib_file_list.h"

namespace {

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
    pictures = layered_art::WriteElevenLayers(folder, values);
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
