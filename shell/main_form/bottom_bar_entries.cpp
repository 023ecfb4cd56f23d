// What the bottom bar asks of the main form and the tools window, and the
// bar's and the attribute window's places in the message chain and the
// message hook.
#include "shell/main_form/bottom_bar_entries.h"

#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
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
