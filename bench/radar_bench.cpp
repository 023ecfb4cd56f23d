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
#include "tests/support/world_fixtures.h"
#include "world/frm_little_map.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace {

// A map window of 120 x 120 varied cells: ground of four tiles, overlays
// on a seventh, objects on a third (larger than a cell, some animated),
// roofs on a tenth; 200 dots.
struct RadarScene {
  TTileDataList tiles;
  TObjectDataList objects, roofs;
  TMap map;
  platform::EventLoop loop;
  TFrmLittleMap radar{loop};

  RadarScene() {
    std::vector<fixtures::TileFixture> t;
    for (int32_t id = 0; id < 4; ++id) {
      fixtures::TileFixture f;
      f.id = id;
      f.framesA = 2;
      t.push_back(f);
    }
    tiles.LoadFromBytes(fixtures::WriteZimTil2(t));
    std::vector<fixtures::ObjectFixture> o;
    for (int32_t id = 1; id <= 3; ++id) {
      fixtures::ObjectFixture f;
      f.id = id;
      f.width = 40 + 16 * id;
      f.height = 30 + 20 * id;
      f.px = -8 * id;
      f.py = -20 * id;
      o.push_back(f);
    }
    for (const fixtures::ObjectFixture& f : fixtures::AnimatedGroupFixture(10, 1, 3, 5)) o.push_back(f);
    objects.LoadFromBytes(fixtures::WriteZimObj3(o));
    roofs.LoadFromBytes(fixtures::WriteZimObj3(o));
    TileDataList = &tiles;
    ObjectDataList = &objects;
    RoofDataList = &roofs;
    map.Width = map.Height = 120;
    map.OriginX = map.OriginY = 0;
    map.Cells.assign(size_t(TMap::kWindowCells) * TMap::kWindowCells, TMapCell{});
    map.CellTicks.assign(map.Cells.size(), 0);
    for (int32_t y = 0; y < 120; ++y)
      for (int32_t x = 0; x < 120; ++x) {
        TMapCell c;
        const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
        c.GroundTile = uint16_t(h % 4);
        c.GroundFrame = uint8_t(h / 4 % 2);
        if (h % 7 == 0) c.OverlayTile = uint16_t(1 + h / 8 % 3);
        if (h % 3 == 0) c.ObjectId = uint16_t(h % 9 == 0 ? 10 : 1 + h / 16 % 3);
        if (h % 10 == 1) c.RoofId = uint16_t(1 + h / 32 % 3);
        map.SetCell(x, y, c);
      }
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
    TileDataList = nullptr;
    ObjectDataList = RoofDataList = nullptr;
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
