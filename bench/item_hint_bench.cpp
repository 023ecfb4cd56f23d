// One mouse move over an item: the whole hint text of a weapon with every
// section, then the hint box made from it (glyphs measured and drawn with
// the real raster), beside the text alone in the same run; and the moves
// that follow over the same item, which make the text but not the box.
#include <benchmark/benchmark.h>

#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/item_text.h"
#include "engine/kw_font.h"
#include "engine/kw_hint.h"
#include "platform/codepage.h"
#include "tests/support/item_fixtures.h"

namespace {

TItemRecord FullWeapon() { return item_fixtures::FullWeapon(); }

struct Stores {
  Stores() {
    ItemTextClass = new TcItemTextClass();
    ItemTextClass->AddText(platform::CpText("천룡검"), platform::CpText(item_fixtures::kFullWeaponText));
    WearItemClass = new TcWearitemClass();
    KwFontClass = new TKwFontClass();
  }
  ~Stores() {
    delete ItemTextClass;
    ItemTextClass = nullptr;
    delete WearItemClass;
    WearItemClass = nullptr;
    delete KwFontClass;
    KwFontClass = nullptr;
  }
};

void BM_ItemHintText(benchmark::State& state) {
  Stores stores;
  const TItemRecord weapon = FullWeapon();
  for (auto _ : state) benchmark::DoNotOptimize(GetItemHintText(weapon));
}
BENCHMARK(BM_ItemHintText);

void BM_ItemHintTextAndBox(benchmark::State& state) {
  Stores stores;
  const TItemRecord weapon = FullWeapon();
  TKwHint box;
  for (auto _ : state) {
    box.SetHintText(GetItemHintText(weapon));
    benchmark::DoNotOptimize(box.HintImage->Bits.data());
  }
  state.counters["lines"] = double(box.Lines.size());
}
BENCHMARK(BM_ItemHintTextAndBox);

// The mouse moving on over the same item: the attribute window's hint
// shows the text again, the box stays as it is.
void BM_ShowItemHintAgain(benchmark::State& state) {
  Stores stores;
  const TItemRecord weapon = FullWeapon();
  TFrmAttrib window;
  window.HintBox = new TKwHint();
  window.ShowItemHint(weapon);
  for (auto _ : state) {
    window.ShowItemHint(weapon);
    benchmark::DoNotOptimize(window.HintBox->Shown);
  }
  delete window.HintBox;
  window.HintBox = nullptr;
}
BENCHMARK(BM_ShowItemHintAgain);

}  // namespace
