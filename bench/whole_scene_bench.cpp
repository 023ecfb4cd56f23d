// The whole play frame at 800 x 600 through the main form: ground, map
// objects on 30% of the cells, roofs on 10%, 200 characters of eleven
// layers with outline and glow (15 of them recomposed a frame, as when
// their pictures change every 200 ms), 200 name labels (some with title
// plates), 20 effects of 200 x 200, 200 rain drops and 30 windows; beside
// the idle frame (nothing but the clear and the present) in the same run.
// Per-frame median and 99th percentile are reported as counters.
//
// Also the world's share of a new map on the demo map: the resource step,
// the centre, the camera pin and the first world frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_rig.h"
#include "bench/layered_art.h"
#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "platform/forms.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/map_resource_step.h"
#include "shell/map_resources.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_map.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_art.h"
#include "tests/support/world_fixtures.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/path_finder.h"
#include "world/tile_data_list.h"

namespace {

constexpr int32_t kCentre = 60;
// An action table with no rows: the characters keep their first picture.
constexpr uint8_t kStillTable = 5;

// The main form on the fake presenter, its bar shown, and (for the whole
// scene) the world and the windows.
struct Frame {
  explicit Frame(bool world) {
    SpritePgk = EftPgk = EftWPgk = nullptr;
    TCharPaintValues look;
    if (world) {
      layered_art::WriteElevenLayers(folder, look);
      std::vector<TKwImage> frames;
      for (int32_t i = 0; i < 20; ++i) frames.push_back(fixtures::SolidPicture(200, 200, -100, -150, KwRGB(2, 12, i)));
      fixtures::WriteBytes(folder.File("effect/_5.eft"), fixtures::WriteZim1(frames));
    }
    auto p = std::make_unique<platform::FakePresenter>();
    presenter = p.get();
    form = bench_rig::OpenForm(folder, std::move(p));
    ownFont = !KwFontClass;
    if (ownFont) KwFontClass = new TKwFontClass();
    if (world) BuildWorld(look);
    form->Timer2_dxTimer();  // the first frame builds the window surfaces
  }
  ~Frame() {
    KwFormNeighbours = TKwFormNeighbours{};
    CharListEntries.CertificationPoints = nullptr;
    AutomationSettings.ResetToDefaults();
    OwnCharId = 0;
    form->FormClose();
    form->FormDestroy();
    forms.clear();
    form.reset();
    if (ownFont) {
      delete KwFontClass;
      KwFontClass = nullptr;
    }
  }

  platform::Form* AddWindow(const char* name, int l, int t, int w, int h) {
    return bench_rig::AddWindow(*form, forms, name, l, t, w, h);
  }

  void BuildWorld(const TCharPaintValues& look) {
    AddWindow("FrmBottom", 0, 483, 800, 117);
    KwFormNeighbours.FrmBottom = forms.back().get();
    for (int i = 0; i < 30; ++i) AddWindow("w", 10 + (i % 6) * 125, 10 + (i / 6) * 90, 110, 80);
    // A tree on 30% of the cells, a roof on 10%.
    ObjectDataList->LoadFromBytes(fixtures::WriteZimObj3({bench_rig::SolidObject(1, 64, 96, -72, KwRGB(3, 18, 4))}));
    RoofDataList->LoadFromBytes(fixtures::WriteZimObj3({bench_rig::SolidObject(1, 96, 72, -48, KwRGB(20, 6, 4))}));
    TMap& map = *Map;
    map.Width = map.Height = 120;
    map.OriginX = map.OriginY = 0;
    map.CenterX = map.CenterY = kCentre;
    std::mt19937 rng(7);
    for (int32_t y = 0; y < 120; ++y)
      for (int32_t x = 0; x < 120; ++x) {
        TMapCell cell;
        const uint32_t r = rng() % 100;
        if (r < 30) cell.ObjectId = 1;
        if (r >= 90 && !(x == kCentre && y == kCentre)) cell.RoofId = 1;
        map.SetCell(x, y, cell);
      }
    for (int32_t y = 0; y < map.Ground.Height; ++y)
      for (int32_t x = 0; x < map.Ground.Width; ++x) map.Ground.Row(y)[x] = KwRGB(6 + (x / 32 + y / 24) % 4, 14, 5);
    BackScreen->SetCamera(kCentre * 32 + 16, kCentre * 24 + 12);
    // 200 named players in view, the first the own character; a tenth
    // carry a plated title, a tenth the pulsing one; 20 effects.
    GameTick = GetGameTick();
    for (int32_t i = 0; i < 200; ++i) {
      TCharFeature f = look.Feature;
      f.ActionTable = kStillTable;
      f.Title = i % 10 == 3 ? 3 : i % 10 == 7 ? 10 : 0;
      const int32_t x = i == 0 ? kCentre : kCentre - 12 + int32_t(rng() % 25);
      const int32_t y = i == 0 ? kCentre : kCentre - 9 + int32_t(rng() % 19);
      TCharClass* c = CharList->AddChar("walker,Guild", 1000 + i, 2, x, y, f);
      c->PixelX = x * 32 + 16;
      c->PixelY = y * 24 + 12;
      if (i < 20) c->AddEffect(c->X, c->Y, 5, 2, 1);
    }
    OwnCharId = 1000;
    AutomationSettings.KwCheckBox_ShowPlayer = true;
    CharListEntries.CertificationPoints = []() -> int32_t { return 5000; };
    // Rain: a drop and its two landing pictures; about 200 of them falling
    // (up to a twentieth of the cap spawn each frame, and each lives a few).
    const TKwImage drop = fixtures::SolidPicture(2, 12, 0, 0, KwRGB(20, 24, 31));
    const TKwImage splash = fixtures::SolidPicture(6, 2, 0, 0, KwRGB(20, 24, 31));
    BackScreen->RainLib.AddImage(&drop);
    BackScreen->RainLib.AddImage(&splash);
    BackScreen->RainLib.AddImage(&splash);
    BackScreen->SetWeather(true, 15, 700, 50, 1 << 30, 0);
    for (int i = 0; i < 200; ++i) BackScreen->AnimateWeather();
  }

  test_support::ScratchProgramFolder folder{"whole_scene_bench"};
  platform::FakePresenter* presenter = nullptr;
  std::unique_ptr<TFrmM> form;
  std::vector<std::unique_ptr<platform::Form>> forms;
  bool ownFont = false;
};

// Per-frame times into median and 99th percentile counters (microseconds).
class FrameTimes {
 public:
  FrameTimes() { times_.reserve(1 << 20); }
  template <class F>
  void Time(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    if (times_.size() < times_.capacity())
      times_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  void Report(benchmark::State& state) {
    if (times_.empty()) return;
    std::sort(times_.begin(), times_.end());
    state.counters["p50_us"] = times_[times_.size() / 2];
    state.counters["p99_us"] = times_[std::min(times_.size() - 1, times_.size() * 99 / 100)];
  }

 private:
  std::vector<double> times_;
};

void BM_IdleFrameBeside(benchmark::State& state) {
  Frame s(false);
  FrameTimes times;
  for (auto _ : state) times.Time([&] { s.form->Timer2_dxTimer(); });
  times.Report(state);
}
BENCHMARK(BM_IdleFrameBeside)->Unit(benchmark::kMicrosecond);

// Frames 15 ms apart on the game clock: 800 of them cover three rounds of
// the glows' two-second blink and the titles' colour cycles.
void BM_WholeSceneFrame(benchmark::State& state) {
  platform::ScopedFakeClock clock(100000);
  Frame s(true);
  FrameTimes times;
  size_t next = 0;
  auto& chars = CharList->chars.list;
  for (auto _ : state) {
    clock->Advance(15);
    for (int i = 0; i < 15; ++i) chars[(next++) % chars.size()]->Picture.Invalidate();
    times.Time([&] { s.form->Timer2_dxTimer(); });
  }
  times.Report(state);
  state.counters["characters"] = double(chars.size());
  state.counters["particles"] = double(BackScreen->Particles.size());
}
BENCHMARK(BM_WholeSceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(800);

// SM_NEWMAP's world share on the demo map with a warm file cache: the
// resource step, the map centred and the camera pinned on the start cell,
// and the first frame that paints the world.
void BM_NewMapToFirstWorldFrame(benchmark::State& state) {
  const demo_map::TDemoMapFacts& demo = demo_map::kDemoMap;
  Frame s(false);
  ::setenv("XDG_RUNTIME_DIR", s.folder.Outside().c_str(), 1);
  std::vector<fixtures::PgkEntry> entries = world_art::DemoMapArchiveEntries();
  entries.push_back({demo.MapFile, demo_map::WriteDemoMap()});
  fixtures::WriteBytes(s.folder.File("map.pgk"), fixtures::WritePgk("map.pgk", entries));
  Tfilepgk* savedMap = std::exchange(MapPgk, new Tfilepgk(".\\map.pgk", false));
  cMaper = new TcMaper();
  cSearchPathClass = new TcSearchPathClass();
  s.AddWindow("FrmBottom", 0, 483, 800, 117);
  KwFormNeighbours.FrmBottom = s.forms.back().get();
  TCharFeature f{};
  f.Race = 1;
  for (auto _ : state) {
    state.PauseTiming();
    CharList->Clear();
    delete TileDataList;
    delete ObjectDataList;
    delete RoofDataList;
    delete Map;
    TileDataList = new TTileDataList();
    ObjectDataList = new TObjectDataList();
    RoofDataList = new TObjectDataList();
    Map = new TMap();
    SetLastMapResources("", "", "");
    state.ResumeTiming();
    NewMapResourceStep(demo.MapFile, demo.ObjectFile, demo.TileFile, demo.RoofFile, demo.StartX, demo.StartY);
    Map->SetCenter(demo.StartX, demo.StartY);
    CharList->AddChar("Traveller", 77, 4, demo.StartX, demo.StartY, f);
    OwnCharId = 77;
    CameraPinned = 1;
    CameraPinX = demo.StartX;
    CameraPinY = demo.StartY;
    CameraPinUntil = GameTick + 30;
    CameraOffsetKnown = 0;
    s.form->Timer2_dxTimer();
  }
  CameraPinned = 0;
  delete cSearchPathClass;
  cSearchPathClass = nullptr;
  delete cMaper;
  cMaper = nullptr;
  delete MapPgk;
  MapPgk = savedMap;
}
BENCHMARK(BM_NewMapToFirstWorldFrame)->Unit(benchmark::kMillisecond);

}  // namespace
