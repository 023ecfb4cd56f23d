// Frame cost of the inventory and equipment window: the whole window
// rebuilt and painted into the back buffer, once with 30 inventory labels
// glowing in their grade colours (their glow keeps the window rebuilding
// every frame) and once with the same 30 icons and no grades, rebuilt every
// frame as well, so the difference is the glow alone.
#include <benchmark/benchmark.h>

#include "character/frm_wear_item.h"
#include "character/item_presentation.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"

namespace {

struct Window {
  TFrmWearItem w;
  TKwImage back{800, 600, 0, 0};
  TKwImage icon{32, 32, 0, 0};

  explicit Window(bool graded) {
    InitKwColorTables();
    w.FormCreate();
    w.Show();
    icon.Clear(KwRGB(12, 18, 6));
    icon.FillRect({0, 0, 4, 32}, 0);  // a transparent strip
    for (int i = 0; i < TFrmWearItem::kBagLabels; ++i) {
      TKwILabel* l = w.ItemLabels[size_t(i)];
      l->SetImage(&icon);
      l->SetGradeColor(graded ? GetItemGradeColor(1 + i % 5) : 0);
    }
    Frame();
  }
  void Frame() {
    w.KwForm->Changed();
    w.KwForm->PaintTo(&back);
  }
};

void BM_WearWindowThirtyGlowingLabels(benchmark::State& state) {
  Window win(true);
  for (auto _ : state) {
    win.Frame();
    benchmark::DoNotOptimize(win.back.Bits.data());
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_WearWindowThirtyGlowingLabels)->Unit(benchmark::kMicrosecond);

void BM_WearWindowNoGrades(benchmark::State& state) {
  Window win(false);
  for (auto _ : state) {
    win.Frame();
    benchmark::DoNotOptimize(win.back.Bits.data());
  }
  state.SetLabel("per frame, baseline");
}
BENCHMARK(BM_WearWindowNoGrades)->Unit(benchmark::kMicrosecond);

}  // namespace
