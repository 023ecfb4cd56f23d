// The automation's two list walks, each beside an empty walk over the same
// list in the same run: the hunt's choice by name over 200 listed
// characters (none matches, so every one is looked at), and the pick-up over
// 500 listed ground items (all out of reach, so every one is looked at).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "shell/automation_lists.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/fake_presenter.h"
#include "world/char_list.h"

namespace {

constexpr int32_t kOwnId = 1;

struct Hunt {
  TCharList world{nullptr};
  Twg_objList seen;
  TFrmBottom bar;
  std::unique_ptr<TFrmM> form = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
  Hunt() {
    CharList = &world;
    wg_objList = &seen;
    FrmBottom = &bar;
    bar.SupportPoints = 60000;
    OwnCharId = kOwnId;
    TCharFeature f{};
    f.Race = 1;
    world.AddChar("Hero", kOwnId, 0, 100, 100, f);
    f.Race = 3;
    for (int32_t i = 0; i < 200; ++i) {
      const std::string name = "[pack]Wolf " + std::to_string(i) + "(3)";
      world.AddChar(name, 100 + i, 0, 90 + i % 20, 90 + i / 20, f);
      seen.Add(name, 3, 100 + i);
    }
    TAutomationSettings& st = AutomationSettings;
    st.KwCheckBox_target3 = st.KwCheckBox_target4 = st.KwCheckBox_Hit_not_Shift = true;
    st.KwEdit_targetname = "Sheep";
  }
  ~Hunt() {
    AutomationSettings = TAutomationSettings{};
    CharList = nullptr;
    wg_objList = nullptr;
    FrmBottom = nullptr;
    OwnCharId = 0;
  }
};

void BM_HuntByNameOver200Characters(benchmark::State& state) {
  Hunt h;
  for (auto _ : state) {
    h.form->AutoHuntTargetId = 0;
    h.form->AutoHuntPickTarget();
    benchmark::DoNotOptimize(h.form->AutoHuntTargetId);
  }
}
BENCHMARK(BM_HuntByNameOver200Characters)->Unit(benchmark::kMicrosecond);

void BM_EmptyWalkOver200Characters(benchmark::State& state) {
  Hunt h;
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = h.seen.Items().size(); i-- > 0;)
      if (const TCharClass* c = CharList->GetChar(h.seen.Items()[i].Id)) sum += c->X;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EmptyWalkOver200Characters)->Unit(benchmark::kMicrosecond);

struct Ground {
  Hunt world;
  Twg_ItemList items;
  Ground() {
    wg_ItemList = &items;
    for (int32_t i = 0; i < 500; ++i) items.Add("herb : 3", 2, 1000 + i, 150 + i % 10, 150, 0, 0);
    AutomationSettings.KwListBox_Itemlist = {"stone", "herb"};
  }
  ~Ground() { wg_ItemList = nullptr; }
};

void BM_PickUpOver500Items(benchmark::State& state) {
  Ground g;
  TFrmGameToolsNew tools;  // not created: the pick-up needs none of its controls
  for (auto _ : state) tools.AutoPickUp();
}
BENCHMARK(BM_PickUpOver500Items)->Unit(benchmark::kMicrosecond);

void BM_EmptyWalkOver500Items(benchmark::State& state) {
  Ground g;
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = g.items.Items().size(); i-- > 0;) sum += g.items.Items()[i].X;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EmptyWalkOver500Items)->Unit(benchmark::kMicrosecond);

}  // namespace
