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

namespace {

TItemRecord FullWeapon() {
  using platform::CpText;
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(CpText("천룡검"));
  r.ViewName.Set(CpText("천룡검"));
  r.Kind = 6;
  r.Count = 1;
  r.Marks = 2;
  r.Sex = 1;
  r.GradeKind = 10;
  r.AppraisalGrade = 4;
  r.UpgradeLevel = 12;
  r.Grade = 7;
  r.BuyPrice = 250000;
  r.SellPrice = 120000000;
  r.GradeValue = 1234;
  r.HasDurability = r.NoRepair = 1;
  r.MaxDurability = 200;
  r.Durability = 150;
  r.HasMaxProcessing = 1;
  r.MaxProcessingGrade = 5;
  r.CanAddAttribute = 1;
  r.BaseValues.DamageBody = 40;
  r.BaseValues.DamageHead = 20;
  r.BaseValues.ArmorArm = 3;
  r.BaseValues.AttackSpeed = -3;
  r.ProcessingValues.ArmorBody = 5;
  r.AppraisalValues.Accuracy = 3;
  r.SetId = 7;
  r.SetValues.KeepPosture = 10;
  r.AppraisalLines[0].Set(CpText("감정:NDEF:30"));
  r.AppraisalLines[1].Set(CpText("특방"));
  r.AppraisalLines[2].Set(CpText("NATK:12"));
  r.AppraisalLines[3].Set(CpText("EXP:3"));
  r.Lock = 2;
  r.LockTime = 90;
  r.IsBlueprint = 1;
  r.MaterialNames[0].Set(CpText("철광석"));
  r.MaterialCounts[0] = 3;
  r.NoSell = r.NoTrade = r.NoDiscard = r.NoPouch = 1;
  r.Category = 2;
  r.DyeAllowed = 1;
  r.Colour = 5;
  r.HasExpiry = 1;
  r.Expiry = 46450.5;
  return r;
}

struct Stores {
  Stores() {
    ItemTextClass = new TcItemTextClass();
    ItemTextClass->AddText(platform::CpText("천룡검"), platform::CpText("용의 검^무겁다^상점에서 구할 수 없다"));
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
