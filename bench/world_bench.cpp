// Path finding to an unreachable target with the whole budget among 200
// occupied cells, beside a breadth-first flood of as many cells of the same
// grid (the least any search over that region can cost); the ground redraw
// of the map window per centre change.
#include <benchmark/benchmark.h>

#include <deque>
#include <random>
#include <vector>

#include "bench/search_grid.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_fixtures.h"
#include "world/map.h"
#include "world/path_finder.h"
#include "world/tile_data_list.h"

namespace {

// The occupied cells a plain list.
struct SearchScene : SearchGrid {
  SearchScene() {
    maper.OccupiedCells = [this](std::vector<TGridCell>& cells) {
      cells.insert(cells.end(), occupants.begin(), occupants.end());
    };
  }
};

void BM_FindPathUnreachableFullBudget200Occupants(benchmark::State& state) {
  SearchScene scene;
  CreatePathFinderObjects();
  cSearchPathClass->SetMaper(&scene.maper);
  int32_t rx = 0, ry = 0;
  for (auto _ : state) {
    const bool ok = cSearchPathClass->FindPath(SearchScene::kStartX, SearchScene::kStartY, SearchScene::kTargetX,
                                               SearchScene::kTargetY, rx, ry);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["expansions"] = cSearchPathClass->LastExpansions();
  state.counters["path"] = pathlist->Count();
  FreePathFinderObjects();
}
BENCHMARK(BM_FindPathUnreachableFullBudget200Occupants)->Unit(benchmark::kMicrosecond);

// Baseline: visit as many cells as the search expands (12000), breadth
// first, with the same passability and occupancy tests.
void BM_BreadthFirstFloodSameRegion(benchmark::State& state) {
  SearchScene scene;
  const int32_t side = SearchScene::kSide;
  std::vector<int32_t> seen(size_t(side) * side, 0);
  int32_t stamp = 0;
  std::vector<uint8_t> occupied(size_t(side) * side, 0);
  std::deque<TGridCell> queue;
  static constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  int64_t visited = 0;
  for (auto _ : state) {
    ++stamp;
    std::vector<TGridCell> cells;
    scene.maper.OccupiedCells(cells);
    for (const TGridCell& c : cells) occupied[size_t(c.Y) * side + size_t(c.X)] = 1;
    queue.clear();
    queue.push_back({SearchScene::kStartX, SearchScene::kStartY});
    seen[size_t(SearchScene::kStartY) * side + SearchScene::kStartX] = stamp;
    visited = 0;
    while (!queue.empty() && visited < 12000) {
      const TGridCell c = queue.front();
      queue.pop_front();
      ++visited;
      for (int d = 0; d < 8; ++d) {
        const int32_t x = c.X + kDx[d], y = c.Y + kDy[d];
        if (!scene.maper.IsPassable(x, y)) continue;
        const size_t at = size_t(y) * side + size_t(x);
        if (occupied[at] || seen[at] == stamp) continue;
        seen[at] = stamp;
        queue.push_back({x, y});
      }
    }
    for (const TGridCell& c : cells) occupied[size_t(c.Y) * side + size_t(c.X)] = 0;
    benchmark::DoNotOptimize(visited);
  }
  state.counters["visited"] = double(visited);
}
BENCHMARK(BM_BreadthFirstFloodSameRegion)->Unit(benchmark::kMicrosecond);

// The ground of a 200 x 120 map of 30 tiles with overlays, redrawn as the
// centre walks one cell east each time (the block crossings reload the
// window from the loose file as well).
void BM_RedrawGroundPerCentreChange(benchmark::State& state) {
  test_support::ScratchProgramFolder folder;
  std::vector<fixtures::TileFixture> tiles;
  for (int32_t id = 1; id <= 30; ++id) tiles.push_back({.id = id, .framesA = 4});
  TileDataList = new TTileDataList();
  TileDataList->LoadFromBytes(fixtures::WriteZimTil2(tiles));
  fixtures::MapFixture m{200, 120};
  m.cell = [](int32_t x, int32_t y) {
    fixtures::MapCellFixture c;
    c.groundTile = uint16_t(1 + (x * 7 + y * 3) % 30);
    c.groundFrame = uint8_t((x + y) % 4);
    c.overlayTile = (x + y) % 5 == 0 ? uint16_t(1 + (x + y) % 30) : 0;
    return c;
  };
  fixtures::WriteBytes(folder.File("bench.map"), fixtures::WriteZimMap2(m));
  TMap map;
  map.LoadFrom("bench.map", 20, 60);
  int32_t x = 20;
  for (auto _ : state) {
    x = x >= 180 ? 20 : x + 1;
    map.SetCenter(x, 60);
  }
  delete TileDataList;
  TileDataList = nullptr;
}
BENCHMARK(BM_RedrawGroundPerCentreChange)->Unit(benchmark::kMicrosecond);

// The redraw alone, the window already in place.
void BM_RedrawGroundOnly(benchmark::State& state) {
  std::vector<fixtures::TileFixture> tiles;
  for (int32_t id = 1; id <= 30; ++id) tiles.push_back({.id = id, .framesA = 4});
  TileDataList = new TTileDataList();
  TileDataList->LoadFromBytes(fixtures::WriteZimTil2(tiles));
  TMap map;
  for (size_t i = 0; i < map.Cells.size(); ++i) {
    map.Cells[i].GroundTile = uint16_t(1 + i % 30);
    map.Cells[i].OverlayTile = i % 5 == 0 ? uint16_t(1 + i % 29) : 0;
  }
  map.Width = map.Height = 120;
  map.OriginX = map.OriginY = 0;
  map.CenterX = map.CenterY = 60;
  int32_t tick = 0;
  for (auto _ : state) map.RedrawGround(++tick);
  delete TileDataList;
  TileDataList = nullptr;
}
BENCHMARK(BM_RedrawGroundOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
