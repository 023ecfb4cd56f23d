// Frame cost of the window surfaces: 30 windows of assorted sizes, each with
// a dozen buttons, painted into an 800x600 back buffer from the lowest to the
// topmost. Three windows change per frame (rebuilt); the rest are clean and
// cost one blit each.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "platform/form_layout.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/fake_presenter.h"

namespace {

struct Windows {
  TFrmM frm{std::make_unique<platform::FakePresenter>()};
  std::vector<std::unique_ptr<platform::Form>> forms;
  std::vector<TKwForm*> kw;
  std::vector<TKwButton*> buttons;
  TKwImage back{800, 600, 0, 0};

  ~Windows() {
    for (TKwFormEntry* e : frm.Registry.KwFormList) delete e;
    frm.Registry.KwFormList.clear();
  }

  explicit Windows(int count) {
    InitKwColorTables();
    TKwImage up(40, 20, 0, 0), down(40, 20, 0, 0);
    up.Clear(KwRGB(10, 12, 20));
    down.Clear(KwRGB(20, 10, 5));
    for (int i = 0; i < count; ++i) {
      auto f = std::make_unique<platform::Form>();
      const int w = 160 + (i % 5) * 40, h = 120 + (i % 4) * 40;
      platform::Layout lay(*f, "Frm", (i * 37) % (800 - w), (i * 53) % (600 - h), w, h);
      auto* k = lay.Add<TKwForm>("KwForm");
      k->BackImage->Setsize(w, h);
      k->BackImage->Clear(KwRGB(3, 3, 6));
      k->HasBackImage = true;
      k->TransParent = true;
      for (int b = 0; b < 12; ++b) {
        auto* btn = lay.Add<TKwButton>("Btn", 4 + (b % 3) * 50, 4 + (b / 3) * 24, 40, 20);
        btn->SetKDXForm(k);
        btn->AssignUpImage(&up);
        btn->AssignDownImage(&down);
        buttons.push_back(btn);
      }
      lay.Done();
      f->Show();
      frm.AddKwForm(f.get(), k);
      kw.push_back(k);
      forms.push_back(std::move(f));
    }
  }

  // The frame's order: every registered window from the lowest entry to
  // index 0, the topmost, painted last.
  void PaintAll() {
    for (auto it = frm.Registry.KwFormList.rbegin(); it != frm.Registry.KwFormList.rend(); ++it)
      (*it)->KwForm->PaintTo(&back);
  }
  void Frame(int n) {
    for (int d = 0; d < 3; ++d) kw[(n * 3 + d) % kw.size()]->Changed();
    PaintAll();
  }
};

void BM_ThirtyWindowsThreeDirty(benchmark::State& state) {
  Windows w(30);
  for (auto* k : w.kw) k->Changed();
  w.Frame(0);
  int n = 0;
  for (auto _ : state) {
    w.Frame(++n);
    benchmark::DoNotOptimize(w.back.Bits.data());
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_ThirtyWindowsThreeDirty)->Unit(benchmark::kMicrosecond);

// The floor: the same 30 windows all clean (30 blits).
void BM_ThirtyWindowsAllClean(benchmark::State& state) {
  Windows w(30);
  for (auto* k : w.kw) k->Changed();
  w.Frame(0);
  for (auto _ : state) {
    w.PaintAll();
    benchmark::DoNotOptimize(w.back.Bits.data());
  }
}
BENCHMARK(BM_ThirtyWindowsAllClean)->Unit(benchmark::kMicrosecond);

}  // namespace
