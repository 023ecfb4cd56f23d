// What the bottom bar asks of the main form and the tools window, and the
// bar's and the attribute window's places in the message chain and the
// message hook.
#include "shell/main_form/bottom_bar_entries.h"

#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/frm_depository.h"
#include "character/frm_wear_item.h"
#include "engine/kw_label.h"
#include "character/character_entries.h"
#include "engine/kw_check_box.h"
#include "engine/kw_form_host.h"
#include "net/frm_log_on.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"

namespace {

template <class F>
void WithTools(F f) {
  if (FrmGameToolsNew) f(*FrmGameToolsNew);
}

}  // namespace

void FillBottomBarEntries() {
  if (FrmLogOn && FrmBottom)
    FrmLogOn->Entries.bottomMessageProcess = [](TNetMessage& msg) {
      if (FrmBottom) FrmBottom->MessageProcess(msg);
    };
  if (FrmM) {
    FrmM->BottomBarCalls.CaptureScreen = [] {
      if (FrmBottom) FrmBottom->CaptureScreen();
    };
    FrmM->BottomBarCalls.BtnQuestClick = [] {
      if (FrmBottom) FrmBottom->btnQuestClick();
    };
  }
  // The attribute store's gauges and the arts' level.
  CharacterEntries.SetHeadLife = [](int32_t v, int32_t m) {
    if (FrmBottom) FrmBottom->SetHeadLife(v, m);
  };
  CharacterEntries.SetArmLife = [](int32_t v, int32_t m) {
    if (FrmBottom) FrmBottom->SetArmLife(v, m);
  };
  CharacterEntries.SetLegLife = [](int32_t v, int32_t m) {
    if (FrmBottom) FrmBottom->SetLegLife(v, m);
  };
  CharacterEntries.SetSkillLevel = [](int32_t v) {
    if (FrmBottom) FrmBottom->SetSkillLevel(v);
  };
  CharacterEntries.FKeyChanged = [](int32_t k, TKeySlot* slot) {
    if (FrmAttrib) FrmAttrib->OnFKeyChanged(k, slot);
  };
  CharacterEntries.ShortcutKeyChanged = [](int32_t k, TKeySlot* slot) {
    if (FrmAttrib) FrmAttrib->OnShortcutKeyChanged(k, slot);
  };

  TBottomBarEntries& e = BottomBarEntries;
  // The inventory window.
  e.WearItemVisible = [] { return FrmWearItem && FrmWearItem->Visible(); };
  e.HotKeysLocked = [] { return FrmWearItem && FrmWearItem->FKeyLock != 0; };
  e.UseHaveItem = [](int32_t slot) {
    if (FrmWearItem) FrmWearItem->UseHaveItem(slot);
  };
  e.PlaceWearItemAtRight = [] {
    if (FrmWearItem) FrmWearItem->SetBounds(800 - FrmWearItem->Width(), 0, FrmWearItem->Width(), FrmWearItem->Height());
  };
  const auto placeWearItemAtRight = e.PlaceWearItemAtRight;
  e.SetWearTimerCaption = [](int label, const std::string& caption) {
    if (!FrmWearItem) return;
    TKwLabel* const labels[] = {FrmWearItem->KwILabeltime1, FrmWearItem->KwILabeltime2, FrmWearItem->KwILabeltime3};
    if (label >= 1 && label <= 3 && labels[label - 1]) labels[label - 1]->SetCaption(caption);
  };
  e.SetExpRateHint = [](const std::string& hint) {
    if (FrmWearItem) FrmWearItem->ExpBonusText = hint;
  };
  e.UpdateDrugCancelButton = [] {
    if (FrmWearItem) FrmWearItem->UpdateDrugCancelButton();
  };
  // The bag button shows the window at the right edge, on top (the
  // martial-arts window it would hide first is not built).
  e.ButtonWearClick = [placeWearItemAtRight] {
    if (!FrmWearItem) return;
    FrmWearItem->Show();
    HostBringKwFormToFront(FrmWearItem, FrmWearItem->KwForm);
    placeWearItemAtRight();
  };
  // The toggle: hidden when shown, else shown with a fresh preview, on top.
  e.KwButton2Click = [] {
    if (!FrmWearItem) return;
    if (FrmWearItem->Visible()) {
      FrmWearItem->Hide();
      return;
    }
    FrmWearItem->UpdateCharFeature();
    FrmWearItem->DrawCharPreview();
    FrmWearItem->Show();
    HostBringKwFormToFront(FrmWearItem, FrmWearItem->KwForm);
  };
  // The pouch opens the inventory beside it as the bag button does.
  DepositoryEntries.ButtonWearClick = [] {
    if (FrmBottom) FrmBottom->ButtonWearClick();
  };
  e.ToolsSetSlotBoxVisible = [](int box, bool visible) {
    WithTools([&](TFrmGameToolsNew& t) {
      if (auto* b = t.FindComponentAs<TKwCheckBox>("KwCheckBoxlist" + std::to_string(box))) b->SetVisible(visible);
    });
  };
  e.ToolsToggle = [] {
    WithTools([](TFrmGameToolsNew& t) {
      t.SetVisible(!t.Visible());
      if (t.Visible()) HostBringKwFormToFront(&t, t.KwForm);
    });
  };
  e.ToolsShowModel = [] { WithTools([](TFrmGameToolsNew& t) { t.ShowModel(); }); };
  e.ToolsSaveNow = [] { WithTools([](TFrmGameToolsNew& t) { t.SaveNow(); }); };
  e.ToolsLoadSettingsSlot = [](int slot) { WithTools([slot](TFrmGameToolsNew& t) { t.LoadSettingsSlot(slot); }); };
  e.ToolsAutoHitClick = [] { WithTools([](TFrmGameToolsNew& t) { t.KwCheckBox_autoHItClick(); }); };
  e.ToolsTarget2Click = [] { WithTools([](TFrmGameToolsNew& t) { t.KwCheckBox_target2Click(); }); };
  e.ToolsTarget4Click = [] { WithTools([](TFrmGameToolsNew& t) { t.KwCheckBox_target4Click(); }); };
  e.StopAutoAttack = [] {
    if (FrmM) FrmM->StopAutoAttack();
  };
  e.SwitchDisplayMode = [] {
    if (FrmM) FrmM->SetDisplayMode(FrmM->NextDisplayMode());
  };
}
