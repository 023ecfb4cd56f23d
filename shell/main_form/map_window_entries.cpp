#include "shell/main_form/map_window_entries.h"

#include "engine/kw_check_box.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"
#include "world/char_list.h"
#include "world/dynamic_object.h"
#include "world/frm_little_map.h"
#include "world/frm_mini_map.h"

void FillMapWindowEntries() {
  // The radar is painted by the frame on the bottom bar.
  if (FrmM) FrmM->FrameWindows.FrmLittleMap = FrmLittleMap;
  TMiniMapEntries& e = MiniMapEntries;
  e.SetMapMoveTarget = [](int32_t x, int32_t y) {
    if (FrmM) FrmM->SetMapMoveTarget(x, y);
  };
  e.PendingMapMove = [](int32_t& x, int32_t& y) {
    if (!FrmM || !FrmM->MapMoveActive) return false;
    x = FrmM->MapMoveTargetX;
    y = FrmM->MapMoveTargetY;
    return true;
  };
  e.ClearMapMoveActive = [] {
    if (FrmM) FrmM->MapMoveActive = 0;
  };
  e.ReturnWalk = [] { return FrmM && FrmM->ReturnWalk != 0; };
  e.ClearReturnWalk = [] {
    if (FrmM) FrmM->ReturnWalk = 0;
  };
  e.ClearWalkToTarget = [] {
    if (FrmM) FrmM->WalkToTarget = 0;
  };
  e.AutoHuntTargetId = [] { return FrmM ? FrmM->AutoHuntTargetId : 0; };
  e.StopAutoAttack = [] {
    if (FrmM) FrmM->StopAutoAttack();
  };
  // The world container: its map objects for the highlight markers (alive
  // while shown) and the characters' dots on the radar.
  e.DynamicObjects = [](std::vector<TMiniMapObject>& out) {
    out.clear();
    if (!CharList) return;
    for (const auto& o : CharList->GetDynamicObjectList())
      if (o) out.push_back({o->Name, o->X, o->Y, o->Visible});
  };
  LittleMapEntries.PaintRadarDots = [](TKwImage& image, int32_t w, int32_t h) {
    if (CharList) CharList->PaintRadarDots(image, w, h);
  };
  // The tools window's auto-hunt box.
  e.Target3Checked = [] {
    return FrmGameToolsNew && FrmGameToolsNew->KwCheckBox_target3 && FrmGameToolsNew->KwCheckBox_target3->Checked;
  };
  e.UncheckTarget3 = [] {
    if (FrmGameToolsNew && FrmGameToolsNew->KwCheckBox_target3) FrmGameToolsNew->KwCheckBox_target3->SetChecked(false);
  };
}
