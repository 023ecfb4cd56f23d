// The new-map resource step on the demo map (three libraries from the map
// archive, the map window around the start cell, the passability grid, the
// record) with a warm file cache, beside reading the same four archive
// entries' bytes; and the creation of the 200 action tables of the demo
// folder, beside reading the 200 files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "platform/bitmap.h"
#include "platform/paths.h"
#include "shell/main_form/map_resource_step.h"
#include "shell/map_resources.h"
#include "tests/support/animation_tables.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_map.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_art.h"
#include "world/animater.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/path_finder.h"
#include "world/tile_data_list.h"

namespace {

const demo_map::TDemoMapFacts& kDemo = demo_map::kDemoMap;

// The demo map archive in a scratch program folder, the lock file beside it.
struct DemoMapFolder {
  DemoMapFolder() {
    ::setenv("XDG_RUNTIME_DIR", folder.Outside().c_str(), 1);
    std::vector<fixtures::PgkEntry> entries = world_art::DemoMapArchiveEntries();
    entries.push_back({kDemo.MapFile, demo_map::WriteDemoMap()});
    fixtures::WriteBytes(folder.File("map.pgk"), fixtures::WritePgk("map.pgk", entries));
    saved = std::exchange(MapPgk, new Tfilepgk(".\\map.pgk", false));
    cMaper = new TcMaper();
    cSearchPathClass = new TcSearchPathClass();
  }
  ~DemoMapFolder() {
    FreeWorld();
    delete cSearchPathClass;
    cSearchPathClass = nullptr;
    delete cMaper;
    cMaper = nullptr;
    delete MapPgk;
    MapPgk = saved;
  }
  // Fresh libraries and map window: the step then loads everything.
  void NewWorld() {
    FreeWorld();
    TileDataList = new TTileDataList();
    ObjectDataList = new TObjectDataList();
    RoofDataList = new TObjectDataList();
    Map = new TMap();
    SetLastMapResources("", "", "");
  }
  void FreeWorld() {
    delete TileDataList;
    delete ObjectDataList;
    delete RoofDataList;
    delete Map;
    TileDataList = nullptr;
    ObjectDataList = RoofDataList = nullptr;
    Map = nullptr;
  }
  test_support::ScratchProgramFolder folder{"map_resource_bench"};
  Tfilepgk* saved = nullptr;
};

void BM_NewMapResourceStepDemoMap(benchmark::State& state) {
  DemoMapFolder demo;
  for (auto _ : state) {
    state.PauseTiming();
    demo.NewWorld();
    state.ResumeTiming();
    NewMapResourceStep(kDemo.MapFile, kDemo.ObjectFile, kDemo.TileFile, kDemo.RoofFile, kDemo.StartX, kDemo.StartY);
  }
  state.counters["tiles"] = TileDataList->RecordCount();
  state.counters["objects"] = ObjectDataList->RecordCount();
  state.counters["mapWidth"] = Map->Width;
  state.counters["gridWidth"] = cMaper->Width;
}
BENCHMARK(BM_NewMapResourceStepDemoMap)->Unit(benchmark::kMillisecond);

// Baseline: the bytes of the same four archive entries, read whole.
void BM_BaselineReadDemoMapEntries(benchmark::State& state) {
  DemoMapFolder demo;
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    size_t total = 0;
    for (const char* name : {kDemo.ObjectFile, kDemo.TileFile, kDemo.RoofFile, kDemo.MapFile}) {
      MapPgk->LoadStream(name, bytes);
      total += bytes.size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_BaselineReadDemoMapEntries)->Unit(benchmark::kMillisecond);

void BM_AnimaterCreate200Tables(benchmark::State& state) {
  test_support::ScratchProgramFolder folder{"animater_bench"};
  animation_tables::WriteActionTables(folder.Path().string());
  for (auto _ : state) {
    TAnimater animater;
    benchmark::DoNotOptimize(animater.GetActionTable(0));
  }
}
BENCHMARK(BM_AnimaterCreate200Tables)->Unit(benchmark::kMillisecond);

// Baseline: the 200 files read whole.
void BM_BaselineRead200TableFiles(benchmark::State& state) {
  test_support::ScratchProgramFolder folder{"animater_bench_read"};
  animation_tables::WriteActionTables(folder.Path().string());
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    size_t total = 0;
    for (int n = 0; n < 200; ++n) {
      platform::ReadWholeFile(platform::ResolvePath(std::to_string(n) + ".zmd"), bytes);
      total += bytes.size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_BaselineRead200TableFiles)->Unit(benchmark::kMillisecond);

}  // namespace
