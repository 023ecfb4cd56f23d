// The radar's refresh at the far range (60 x 44 cells each side, a
// 3840 x 2112 picture scaled to 273 x 150), once after every step of the
// own character and once standing still, beside a plain nearest-neighbour
// scale of a picture of that full size and a full-size render with the
// image's own scale.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/client_state.h"
#include "platform/event_loop.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/map_window_art.h"
#include "tests/support/world_fixtures.h"
#include "world/frm_little_map.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace {

// A map window of 120 x 120 varied cells (objects on a third of them,
// roofs on a tenth) and 200 dots.
struct RadarScene {
  map_window_art::TVariedTerrain art;
  TMap map;
  platform::EventLoop loop;
  TFrmLittleMap radar{loop};

  RadarScene() {
    art.Install(map, 120);
    map.CenterX = map.CenterY = 60;
    Map = &map;
    OwnCharX = OwnCharY = 60;
    LittleMapEntries.PaintRadarDots = [](TKwImage& image, int32_t w, int32_t h) {
      for (int32_t k = 0; k < 200; ++k) {
        const int32_t x = (k * 37) % w, y = (k * 53) % h;
        const int32_t px = x * image.Width / w, py = y * image.Height / h;
        image.FillRect({px - 2, py - 2, px + 2, py + 2}, 0x7FE0);
      }
    };
    radar.FormCreate();
    RadarRangeX = 60;
    RadarRangeY = 44;
  }
  ~RadarScene() {
    LittleMapEntries = TLittleMapEntries{};
    Map = nullptr;
    RadarRangeX = 30;
    RadarRangeY = 22;
  }
};

void BM_RadarRefreshFarRangeAfterAStep(benchmark::State& state) {
  RadarScene scene;
  int32_t tick = 0, steps = 0;
  for (auto _ : state) {
    OwnCharX = 60 + (++steps & 1);
    scene.radar.Refresh(tick += 100);
    benchmark::DoNotOptimize(scene.radar.Shown().Bits.data());
  }
  state.counters["renders"] = scene.radar.RenderCount();
}
BENCHMARK(BM_RadarRefreshFarRangeAfterAStep)->Unit(benchmark::kMicrosecond);

void BM_RadarRefreshFarRangeStandingStill(benchmark::State& state) {
  RadarScene scene;
  int32_t tick = 0;
  for (auto _ : state) {
    scene.radar.Refresh(tick += 100);
    benchmark::DoNotOptimize(scene.radar.Shown().Bits.data());
  }
}
BENCHMARK(BM_RadarRefreshFarRangeStandingStill)->Unit(benchmark::kMicrosecond);

// Baseline: a nearest-neighbour scale of a 3840 x 2112 picture to 273 x 150.
void BM_NearestScaleFarRangePicture(benchmark::State& state) {
  const TKwImage src = fixtures::PatternImage(3840, 2112);
  TKwImage dst;
  for (auto _ : state) {
    ScaleNearestInto(src, dst, 273, 150);
    benchmark::DoNotOptimize(dst.Bits.data());
  }
}
BENCHMARK(BM_NearestScaleFarRangePicture)->Unit(benchmark::kMicrosecond);

// Reference: the same terrain rendered at full size and scaled.
void BM_RadarFullSizeRenderAndScale(benchmark::State& state) {
  RadarScene scene;
  TKwImage full;
  int32_t tick = 0;
  for (auto _ : state) {
    RenderRadarTerrainFull(full, tick += 100);
    full.Resize(273, 150);
    benchmark::DoNotOptimize(full.Bits.data());
  }
}
BENCHMARK(BM_RadarFullSizeRenderAndScale)->Unit(benchmark::kMillisecond);

}  // namespace
