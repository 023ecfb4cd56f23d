// The world container with 200 characters: a path search whose occupied
// cells come from the container's snapshot (beside world_bench's flood
// baseline of the same size of grid), and one frame's world work: Update,
// UpdateEffects and PaintScene over a map window full of objects, with an
// effect on every character.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench/bench_rig.h"
#include "bench/search_grid.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "tests/support/animation_tables.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_fixtures.h"
#include "world/animater.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/path_finder.h"
#include "world/zim_class.h"

namespace {

// A program folder with the icon libraries, one effect and the action
// tables; the container, back buffer, map window and object library made
// over it, and 200 characters standing around the map centre (60, 60).
struct WorldScene {
  test_support::ScratchProgramFolder folder{"container_bench"};
  std::unique_ptr<TZimClass> zim;
  std::unique_ptr<TAnimater> animater;
  TBackScreen screen;
  TMap map;
  TObjectDataList objects;

  WorldScene() {
    SpritePgk = EftPgk = BmpPgk = nullptr;
    fixtures::WriteBytes(folder.File("item.zim"), fixtures::WriteZim1({fixtures::SolidPicture(12, 6, 0, 0, KwRGB(9, 9, 9))}));
    fixtures::WriteBytes(folder.File("newmagic.zim"), fixtures::WriteZim1({fixtures::SolidPicture(8, 8, 0, 0, KwRGB(9, 9, 9))}));
    std::vector<TKwImage> frames;
    for (int32_t i = 0; i < 20; ++i) frames.push_back(fixtures::SolidPicture(48, 64, -24, -48, KwRGB(2, 20, i)));
    fixtures::WriteBytes(folder.File("effect/_5.eft"), fixtures::WriteZim1(frames));
    animation_tables::WriteActionTables(folder.Path().string());
    animater = std::make_unique<TAnimater>();
    Animater = animater.get();
    zim = std::make_unique<TZimClass>();
    ZimClass = zim.get();
    BackScreen = &screen;
    Map = &map;
    ObjectDataList = &objects;
    objects.LoadFromBytes(fixtures::WriteZimObj3({bench_rig::SolidObject(1, 64, 96, -72, KwRGB(3, 18, 4))}));
    map.Width = map.Height = 120;
    map.OriginX = map.OriginY = 0;
    map.CenterX = map.CenterY = 60;
    std::mt19937 rng(11);
    for (int32_t y = 0; y < 120; ++y)
      for (int32_t x = 0; x < 120; ++x)
        if (rng() % 6 == 0) {
          TMapCell cell;
          cell.ObjectId = 1;
          map.SetCell(x, y, cell);
        }
    screen.SetCamera(60 * 32 + 16, 60 * 24 + 12);
    CreateCharList(zim.get());
    GameTick = 1000;
    for (int32_t i = 0; i < 200; ++i) {
      TCharFeature f{};
      f.Race = i % 3 == 0 ? 3 : 1;
      TCharClass* c = CharList->AddChar("walker", 1000 + i, int32_t(rng() % 8), 45 + int32_t(rng() % 30),
                                        45 + int32_t(rng() % 30), f);
      c->AddEffect(c->X, c->Y, 5, 2, 1);
    }
    for (int32_t i = 0; i < 40; ++i)
      CharList->AddItem("item", 2, 5000 + i, 45 + int32_t(rng() % 30), 45 + int32_t(rng() % 30), 0, 0);
  }
  ~WorldScene() {
    FreeCharList();
    ObjectDataList = nullptr;
    Map = nullptr;
    BackScreen = nullptr;
    ZimClass = nullptr;
    Animater = nullptr;
  }
};

// world_bench's budget case (the same 256 x 256 grid, walls, walled-in
// target and occupied cells), its occupied cells now 200 characters of the
// container read through its snapshot.
void BM_FindPathAmong200ContainerCharacters(benchmark::State& state) {
  SearchGrid grid;
  TCharList list(nullptr);
  for (size_t i = 0; i < grid.occupants.size(); ++i)
    list.AddChar("walker", int32_t(i) + 1, 0, grid.occupants[i].X, grid.occupants[i].Y, TCharFeature{});
  TcMaper& maper = grid.maper;
  maper.OccupiedCells = [&list](std::vector<TGridCell>& cells) { list.OccupiedCells(cells); };
  CreatePathFinderObjects();
  cSearchPathClass->SetMaper(&maper);
  int32_t rx = 0, ry = 0;
  for (auto _ : state) {
    const bool ok = cSearchPathClass->FindPath(SearchGrid::kStartX, SearchGrid::kStartY, SearchGrid::kTargetX,
                                               SearchGrid::kTargetY, rx, ry);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["expansions"] = cSearchPathClass->LastExpansions();
  state.counters["path"] = pathlist->Count();
  FreePathFinderObjects();
}
BENCHMARK(BM_FindPathAmong200ContainerCharacters)->Unit(benchmark::kMicrosecond);

// One frame of world work with 200 characters in view.
void BM_UpdateAndPaintScene200Characters(benchmark::State& state) {
  WorldScene scene;
  int32_t tick = 1000;
  for (auto _ : state) {
    tick += 2;
    GameTick = tick;
    // Effects of 20 frames last 200 ticks: every character gets a new one
    // as the last ends.
    if (tick % 200 == 0)
      for (const auto& c : CharList->chars.list) c->AddEffect(c->X, c->Y, 5, 2, 1);
    CharList->Update(tick);
    CharList->UpdateEffects(tick);
    CharList->PaintScene(tick);
    benchmark::ClobberMemory();
  }
  state.counters["characters"] = CharList->chars.Count();
}
BENCHMARK(BM_UpdateAndPaintScene200Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
