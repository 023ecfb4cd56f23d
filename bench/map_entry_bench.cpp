// Entering the demo map: SM_NEWMAP through the main form's table (world
// cleared, libraries, map window and grid loaded under the lock, the bar
// shown) up to the first presented world frame, beside one ordinary frame
// of the same map in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "shell/map_resources.h"
#include "tests/support/animation_tables.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_map.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/new_map_message.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_art.h"
#include "world/path_finder.h"

namespace {

const demo_map::TDemoMapFacts& kDemo = demo_map::kDemoMap;

struct DemoPlay {
  DemoPlay() {
    ::setenv("XDG_RUNTIME_DIR", folder.Outside().c_str(), 1);
    scene_art::WriteIconLibraries(folder.Path().string());
    animation_tables::WriteActionTables(folder.Path().string());
    std::vector<fixtures::PgkEntry> entries = world_art::DemoMapArchiveEntries();
    entries.push_back({kDemo.MapFile, demo_map::WriteDemoMap()});
    fixtures::WriteBytes(folder.File("map.pgk"), fixtures::WritePgk("map.pgk", entries));
    saved = std::exchange(MapPgk, new Tfilepgk(".\\map.pgk", false));
    form = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = form.get();
    form->Trace = nullptr;
    form->FormCreate();
    form->DXDraw->Initialize();
    form->SetDisplayMode(0);
    SurfaceFirstInit = 1;
    form->DXDrawInitialize();
    CreatePathFinderObjects();
    bar = std::make_unique<TFrmBottom>();
    bar->FormCreate();
    FrmBottom = bar.get();
    const std::string body = new_map_message::Body(new_map_message::DemoArrival("Traveller", 100001));
    MsgAssign(entry, body.data(), int32_t(body.size()));
  }
  ~DemoPlay() {
    FrmBottom = nullptr;
    bar.reset();
    form->FormClose();
    form.reset();
    FrmM = nullptr;
    delete MapPgk;
    MapPgk = saved;
    OwnCharId = 0;
    OwnCharName.clear();
    ToolsSettingsChar.clear();
  }
  void Enter() {
    SetLastMapResources("", "", "");  // every library loads, as on a first arrival
    form->MessageProcess(entry);
    form->Timer2_dxTimer();
  }
  test_support::ScratchProgramFolder folder{"map_entry_bench"};
  Tfilepgk* saved = nullptr;
  std::unique_ptr<TFrmM> form;
  std::unique_ptr<TFrmBottom> bar;
  TNetMessage entry;
};

void BM_NewMapToFirstWorldFrame(benchmark::State& state) {
  DemoPlay play;
  for (auto _ : state) play.Enter();
  state.SetLabel("demo map, libraries loaded afresh");
}
BENCHMARK(BM_NewMapToFirstWorldFrame)->Unit(benchmark::kMillisecond);

// Baseline: one ordinary frame of the same map.
void BM_BaselineOrdinaryFrame(benchmark::State& state) {
  DemoPlay play;
  play.Enter();
  for (auto _ : state) play.form->Timer2_dxTimer();
}
BENCHMARK(BM_BaselineOrdinaryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
