// The play area's mouse: hover captions, clicks (the click record goes out
// ten ticks later through the deferred click), double-click attacks, the
// right-button walk, drags from and drops onto the world, and the request
// to view another player's equipment. Clicks and double clicks read the
// shift keys from the last key event; presses read them from the event.
// The mouse activity report is counted by the message hook, which sees
// every one of these events already; the handlers do not count them again.
#include <cstdlib>
#include <string>

#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/frm_update_item_level.h"
#include "character/frm_wear_item_user.h"
#include "character/item_list.h"
#include "character/key_table.h"
#include "character/window_codes.h"
#include "engine/client_state.h"
#include "engine/drag_item.h"
#include "engine/game_tick.h"
#include "engine/kw_hint.h"
#include "engine/paint_label.h"
#include "engine/kw_color.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "net/message_catalogue.h"
#include "shell/automation_settings.h"
#include "shell/click_state.h"
#include "shell/game_hint.h"
#include "shell/main_form/banners.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/play_jobs.h"
#include "shell/main_form/play_moves.h"
#include "shell/main_form/quest_guide.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"
#include "world/grid_geometry.h"
#include "world/guide_names.h"

using namespace play_moves;
using platform::CpText;


namespace {

constexpr uint8_t kShiftBit = platform::kShift, kAltBit = platform::kAlt, kCtrlBit = platform::kCtrl;

// The world pixel under a surface point.
void SurfaceWorldPoint(int px, int py, int32_t& wx, int32_t& wy) {
  // Without a back screen the fallback numbers cancel out: 400 + px - 800 / 2 is px, and 241 + py
  // - 483 / 2 is py, so surface points and world pixels coincide.
  const int32_t cx = BackScreen ? BackScreen->CameraX : 400, cy = BackScreen ? BackScreen->CameraY : 241;
  const int32_t vw = BackScreen ? BackScreen->ViewWidth : 800, vh = BackScreen ? BackScreen->ViewHeight : 483;
  // The camera marks the middle of the view, hence the half view taken off. With the camera at X
  // 1000 and a view 800 wide, surface X 0 is world pixel 600.
  wx = cx + px - vw / 2;
  wy = cy + py - vh / 2;
}

// Callers read the Hover ids right after this, so it has to run first. Without a character list
// the ids keep their earlier values.
void HitTestAt(int px, int py) {
  if (!CharList) return;
  int32_t wx = 0, wy = 0;
  SurfaceWorldPoint(px, py, wx, wy);
  CharList->HitTest(wx, wy);
}

// Callers must allow for null even while HoverCharId is set, as the id is looked up afresh each
// time.
TCharClass* HoveredChar() { return CharList && HoverCharId != 0 ? CharList->GetChar(HoverCharId) : nullptr; }

// The caption of what lies under the mouse; each hovered kind overwrites
// the one before. `shortNames` cuts a character's name at its first ";"
// and passes over characters not shown normally.
void UpdateHoverCaption(bool clearWithObject, bool shortNames) {
  // With clearWithObject false, a hovered map object does not keep the old caption alive. The last
  // step below writes its name again if the object is still found.
  const bool nothing = HoverCharId == 0 && HoverItemId == 0 && (!clearWithObject || HoverObjectId == 0);
  // A caption with a hold time outlasts an empty hover up to and including tick HoverCaptionUntil.
  if (nothing && GameTick > HoverCaptionUntil) HoverCaption.clear();
  if (!CharList) return;
  if (TCharClass* c = HoveredChar()) {
    // A name without ";" is kept whole, because find then returns npos and substr takes
    // everything; "Tiger;3" becomes "Tiger". When the display mode is not 0, the short form leaves
    // the earlier caption standing.
    if (!shortNames)
      HoverCaption = c->Name;
    else if (c->Feature.DisplayMode == 0)
      HoverCaption = c->Name.substr(0, c->Name.find(';'));
  }
  if (HoverItemId != 0)
    if (TItemClass* item = CharList->GetItem(HoverItemId)) HoverCaption = item->Name;
  if (HoverObjectId != 0)
    if (TDynamicObject* o = CharList->GetDynamicObject(HoverObjectId)) HoverCaption = NormalizeGuideName(o->Name);
}

// The null that a failed dynamic_cast gives is refused here, so foreign drag objects need no test
// of their own in the callers.
bool IsPlayAreaDrag(const TDragItem* item) {
  return item && (item->SourceWindow == kWindowBag || item->SourceWindow == kWindowPlayArea ||
                  item->SourceWindow == kWindowShortcut);
}

}  // namespace

// Expects a point that has already been through ScalePoint, as PlayMouseX and DragStartX have. A
// cell is 32 by 24 world pixels: world pixel (100, 50) lies in cell (3, 2).
void TFrmM::SurfaceTile(int px, int py, int32_t& tx, int32_t& ty) {
  int32_t wx = 0, wy = 0;
  SurfaceWorldPoint(px, py, wx, wy);
  // Truncating toward zero: only points left of or above the map differ
  // from a floor.
  tx = wx / 32;
  ty = wy / 24;
}

// The label's handlers capture this form, so it must outlive them or they must be unbound first.
// The two follow entries capture nothing and look up FrmM when called, doing nothing while it is
// null.
void TFrmM::BindPlayAreaHandlers() {
  using platform::Control;
  // The play jobs' hunt follows through the program's main form.
  PlayJobEntries.StartFollow = [](int32_t x, int32_t y) {
    if (FrmM) FrmM->StartFollow(x, y);
  };
  PlayJobEntries.StopFollow = [] {
    if (FrmM) FrmM->StopFollow();
  };
  PaintLabel->OnMouseDown = [this](Control*, platform::MouseButton b, platform::ShiftState s, int x, int y) {
    PaintLabelMouseDown(b, s, x, y);
  };
  PaintLabel->OnMouseMove = [this](Control*, platform::ShiftState s, int x, int y) { PaintLabelMouseMove(s, x, y); };
  PaintLabel->OnMouseUp = [this](Control*, platform::MouseButton b, platform::ShiftState s, int x, int y) {
    PaintLabelMouseUp(b, s, x, y);
  };
  PaintLabel->OnClick = [this](Control*) { PaintLabelClick(); };
  PaintLabel->OnDblClick = [this](Control*) { PaintLabelDblClick(); };
  PaintLabel->OnStartDrag = [this](Control*, platform::DragObject*& obj) { PaintLabelStartDrag(obj); };
  PaintLabel->OnDragOver = [this](Control*, platform::DragObject* source, int x, int y, platform::DragState,
                                  bool& accept) { accept = PaintLabelDragOver(source, x, y); };
  PaintLabel->OnDragDrop = [this](Control*, platform::DragObject* source, int x, int y) {
    PaintLabelDragDrop(source, x, y);
  };
}

// ---- Press, move, release -----------------------------------------------------

void TFrmM::PaintLabelMouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y) {
  ScalePoint(x, y);
  const bool left = button == platform::MouseButton::Left;
  // An open choice swallows every press, even one that misses; only a left press on a choice,
  // numbered from nonzero, sends it and closes the panel.
  if (DungeonChoiceOpen) {
    if (left)
      if (const int choice = DungeonChoiceHitTest(x, y); choice != 0) {
        SendDungeonChoice(uint8_t(choice));
        EndDungeonChoice(false);
      }
    return;
  }
  // A press starts no double click's release.
  if (left) DoubleClickReleasePending = 0;
  int32_t guide = -1;
  if (left && QuestGuideHitTest(x, y, guide)) {
    // The hit test reports -2 for the spot that folds the guide away or back; other hits are
    // passed on as the entry clicked.
    if (guide == -2)
      QuestGuideHidden = QuestGuideHidden ? 0 : 1;
    else
      QuestGuideClick(guide);
    return;
  }
  PlayMouseX = x;
  PlayMouseY = y;
  // The ids may date from an earlier mouse position, and both the equipment view and the drag
  // candidate below depend on what is under this press.
  HitTestAt(x, y);
  if (button == platform::MouseButton::Right) {
    // Walking by hand takes over from the automatic attack and the mini map's walk, so both end
    // before RightButtonWalk is set.
    StopAutoAttack();
    if (FrmMiniMap) FrmMiniMap->StopAutoMove();
    // Mouse messages carry no Alt of their own: the last key event's counts.
    const bool alt = (shift & kAltBit) || (KeyShiftState & kAltBit);
    // If the hovered thing is no player, ViewCharEquipment returns false and the press becomes an
    // ordinary walk.
    if (alt && HoverCharId != OwnCharId && ViewCharEquipment(HoverCharId)) return;
    RightButtonWalk = 1;
    return;
  }
  // An item wins over a character standing on it. The press only notes a candidate; the drag
  // begins in the move handler once the mouse has travelled far enough.
  DragCandidateId = HoverItemId != 0 ? HoverItemId : HoverCharId;
  DragStartX = DragCandidateId != 0 ? x : 0;
  DragStartY = DragCandidateId != 0 ? y : 0;
}

void TFrmM::PaintLabelMouseMove(platform::ShiftState, int x, int y) {
  ScalePoint(x, y);
  if (DungeonChoiceOpen) {
    DungeonChoiceHover = DungeonChoiceHitTest(x, y);
    return;
  }
  if (GameHint) GameHint->Clear();
  if (TKwHint* box = AttribHintBox()) box->Shown = false;
  PlayMouseX = x;
  PlayMouseY = y;
  HitTestAt(x, y);
  UpdateHoverCaption(true, true);
  // The distance is the sum of both axes: 5 right and 5 down is 10 and still a click, 6 and 5
  // begins the drag. PaintLabelStartDrag clears the candidate, so later moves do not begin it
  // again.
  if (DragCandidateId != 0 && std::abs(DragStartX - x) + std::abs(DragStartY - y) > 10) PaintLabel->BeginDrag();
}

void TFrmM::PaintLabelMouseUp(platform::MouseButton, platform::ShiftState, int x, int y) {
  ScalePoint(x, y);
  if (DungeonChoiceOpen) return;
  PlayMouseX = x;
  PlayMouseY = y;
  RightButtonWalk = 0;
  if (std::abs(DragStartX - x) + std::abs(DragStartY - y) > 9) return;
  DragCandidateId = DragStartX = DragStartY = 0;
}

// ---- Drag and drop ------------------------------------------------------------

void TFrmM::PaintLabelStartDrag(platform::DragObject*& dragObject) {
  // With no drag item, dragObject stays as the caller set it.
  if (!MapDragItem) return;
  MapDragItem->SourceSlot = 0;
  MapDragItem->SourceId = uint32_t(DragCandidateId);
  MapDragItem->SourceWindow = kWindowPlayArea;
  // The source cell is the one under the press (the last drag-over's tile
  // belongs to the previous drag).
  int32_t tx = 0, ty = 0;
  SurfaceTile(DragStartX, DragStartY, tx, ty);
  MapDragItem->X = int16_t(tx);
  MapDragItem->Y = int16_t(ty);
  // The one MapDragItem is reused for each drag from the world, so its fields must be filled anew
  // every time, as above.
  dragObject = MapDragItem;
  DragCandidateId = 0;
}

bool TFrmM::PaintLabelDragOver(platform::DragObject* source, int x, int y) {
  ScalePoint(x, y);
  PlayMouseX = x;
  PlayMouseY = y;
  // The drop handler ignores its own coordinates and sends this cell, so it must be kept current
  // on every drag-over.
  SurfaceTile(x, y, MouseTileX, MouseTileY);
  HitTestAt(x, y);
  UpdateHoverCaption(false, false);
  return IsPlayAreaDrag(dynamic_cast<TDragItem*>(source));
}

void TFrmM::PaintLabelDragDrop(platform::DragObject* source, int, int) {
  const TDragItem* item = dynamic_cast<TDragItem*>(source);
  if (!IsPlayAreaDrag(item)) return;
  // A copy, so that clearing the slot below leaves the shared drag item untouched.
  TDragItem from = *item;
  TDropTarget target;
  target.Window = kWindowPlayArea;
  // A character is preferred here, then an item, then an object, the reverse of the order
  // PaintLabelClick uses. An id of 0 means bare ground.
  target.Id = HoverCharId != 0 ? HoverCharId : HoverItemId != 0 ? HoverItemId : HoverObjectId;
  target.X = uint16_t(MouseTileX);
  target.Y = uint16_t(MouseTileY);
  target.Key = uint16_t(PaintLabel->Tag);
  switch (item->SourceWindow) {
    case kWindowBag:
      if (FrmUPdateItemLevel) FrmUPdateItemLevel->CancelProcess();
      // Only a drop on bare ground counts as discarding; a bag item dropped on a target is sent
      // without this test.
      if (target.Id == 0 && HaveItemClass && !HaveItemClass->CanDiscard(from.SourceSlot)) {
        if (FrmBottom) FrmBottom->AddChat(CpText("바닥에 놓을 수 없는 아이템 입니다"), MakeRGB555(22, 22, 0), 0);
        return;
      }
      break;
    // Dragging a shortcut into the world just empties its key; nothing is sent.
    case kWindowShortcut:
      if (ShortcutKeyClass) ShortcutKeyClass->ClearKey(from.SourceSlot);
      return;
    default:
      from.SourceSlot = 0;
      break;
  }
  SendDragDrop(from, target);
}

// ---- Click ----------------------------------------------------------------------

bool TFrmM::TryOpenHoveredBooth() {
  TCharClass* c = HoveredChar();
  if (!c || !c->BoothOpen) return false;
  PlayCalls.SendVisitBooth(c->Name);
  return true;
}

// Nine bytes: the code, a four-byte id left at 0 for "no target", then the cell's X at 5 and Y at
// 7.
void TFrmM::ClickGround() {
  int32_t tx = 0, ty = 0;
  SurfaceTile(PlayMouseX, PlayMouseY, tx, ty);
  uint8_t m[9] = {CM_CLICKGROUND};
  PutInteger(m + 1, 0);
  PutWord(m + 5, uint16_t(tx));
  PutWord(m + 7, uint16_t(ty));
  Send(m, sizeof m);
}

void TFrmM::PaintLabelClick() {
  // PaintLabelDblClick set this flag; the click that comes with its release is swallowed once,
  // otherwise one double click would act twice.
  if (DoubleClickReleasePending) {
    DoubleClickReleasePending = 0;
    return;
  }
  if (TryOpenHoveredBooth()) return;
  TAutomationSettings& tools = AutomationSettings;
  const uint8_t keys = KeyShiftState;
  const bool shiftOrCtrl = (keys & (kShiftBit | kCtrlBit)) != 0;
  TCharClass* hovered = HoveredChar();
  TCharClass* own = OwnChar();
  // Alt copies the hovered name into the hunt's name filter, or clicks the ground. It does not
  // return, so the steps below still run.
  if (keys & kAltBit) {
    if (hovered)
      tools.KwEdit_targetname = hovered->Name;
    else
      ClickGround();
  }
  // A click on nobody stores 0 and so drops the current hunt target.
  if (tools.KwCheckBox_autoHIt && tools.KwCheckBox_target3) AutoHuntTargetId = HoverCharId;
  if (shiftOrCtrl && HoverCharId == 0) {
    // A swing at nothing, at most every 200 ticks.
    if (LastHitTick + 200 < GameTick && HoverObjectId == 0 && own && own->IsReadyForCommand()) {
      PlayerAttackLatch = 0;
      LastHitTick = GameTick;
      SendHitMessage(DirectionToMouse(), 0);
      return;
    }
  }
  if (tools.KwCheckBox_target3 && !shiftOrCtrl) {
    if (!hovered) return;
    // With automatic hitting on, a click attacks only within 3 cells; with it off, distance is not
    // checked.
    if (!tools.KwCheckBox_autoHIt ||
        (own && GetChebyshevDistance(own->X, own->Y, hovered->X, hovered->Y) <= 3)) {
      DoubleClickHandling();
      AutoHuntTargetId = HoverCharId;
    }
    return;
  }
  if (shiftOrCtrl) return;
  PendingClickTick = GameTick;
  // Cleared before the target test, so a click on nothing also discards an earlier record still
  // waiting to go out.
  PendingClick.fill(0);
  const int32_t target = HoverObjectId != 0 ? HoverObjectId : HoverItemId != 0 ? HoverItemId : HoverCharId;
  if (target == 0) return;
  // Keys and direction are taken now, not when the record is sent, since the mouse may have moved
  // by then.
  PendingClick = BuildClickRecord(CM_CLICK, kWindowPlayArea, keys, target, uint16_t(DirectionToMouse()));
}

void TFrmM::SendPendingClick() { SendPendingClickIfDue(GameTick); }

// ---- Double click ----------------------------------------------------------------

void TFrmM::DoubleClickHoverArea() {
  if (HoverVirtualObjectId == 0 || !OwnChar() || !CharList->hoverAreas.FindObject(HoverVirtualObjectId)) return;
  int32_t tx = 0, ty = 0;
  SurfaceTile(PlayMouseX, PlayMouseY, tx, ty);
  uint8_t m[9] = {CM_DBLCLICKVIRTUALOBJECT};
  PutInteger(m + 1, HoverVirtualObjectId);
  PutWord(m + 5, uint16_t(tx));
  PutWord(m + 7, uint16_t(ty));
  Send(m, sizeof m);
}

void TFrmM::PaintLabelDblClick() {
  DoubleClickReleasePending = 1;
  DoubleClickHandling();
}

// Also reached from a single click in the target3 mode. The area message goes out whether or not
// an attack follows.
void TFrmM::DoubleClickHandling() {
  DoubleClickHoverArea();
  if (!(KeyShiftState & (kShiftBit | kCtrlBit))) StopAutoAttack();
  DoubleClickAttack();
}

void TFrmM::DoubleClickAttack() {
  TCharClass* own = OwnChar();
  if (!own || own->Feature.Posture == 3) return;
  if (own->Feature.Posture != 1) PlayerAttackLatch = 0;
  // After a hit at tick 1000, double clicks are refused up to 1019 and accepted from 1020.
  if (GameTick < LastHitTick + 20) return;
  if (!AttackHoveredChar()) AttackHoveredThing();
}

bool TFrmM::AttackHoveredChar() {
  TCharClass* c = HoveredChar();
  TCharClass* own = OwnChar();
  if (!c || !own || c->Id == OwnCharId) return false;
  const TAutomationSettings& tools = AutomationSettings;
  const bool shift = KeyShiftState & kShiftBit, ctrl = KeyShiftState & kCtrlBit;
  if (c->Feature.Race == 1) {
    // Players need more than Shift: Ctrl, the option, or the latch of an attack already begun on a
    // player.
    if (!ctrl && PlayerAttackLatch != 1 && !tools.KwCheckBox_Hit_not_Ctrl) return false;
    SendHit(c->Id);
    // Must follow SendHit, which zeroes the latch. While it stays 1, the next double click on a
    // player needs no Ctrl; DoubleClickAttack clears it once the posture is not 1.
    PlayerAttackLatch = 1;
    return true;
  }
  if (own->Feature.Posture == 1 || shift || (c->Feature.Race == 3 && tools.KwCheckBox_Hit_not_Shift)) {
    SendHit(c->Id);
    return true;
  }
  return false;
}

bool TFrmM::AttackHoveredThing() {
  TCharClass* own = OwnChar();
  if (!own || !CharList) return false;
  const bool shift = KeyShiftState & kShiftBit;
  if (HoverObjectId != 0 && CharList->GetDynamicObject(HoverObjectId) &&
      (AutomationSettings.KwCheckBox_Hit_not_Shift || shift || own->Feature.Posture == 1)) {
    SendHit(HoverObjectId);
    return true;
  }
  // Items need Shift itself; neither the option nor the posture replaces it as they do for
  // objects.
  if (HoverItemId != 0 && shift)
    if (TItemClass* item = CharList->GetItem(HoverItemId); item && (item->Kind == 6 || item->Kind == 2)) {
      SendHit(HoverItemId);
      return true;
    }
  return false;
}

void TFrmM::SendHit(int32_t id) {
  PlayerAttackLatch = 0;
  // Restarts both the 20-tick wait of double clicks and the 200-tick wait of swings at nothing.
  LastHitTick = GameTick;
  SendHitMessage(DirectionToMouse(), id);
}

// ---- Direction and equipment view -----------------------------------------------

int32_t TFrmM::DirectionToMouse() {
  TCharClass* own = OwnChar();
  if (!own) return 8;
  int32_t tx = 0, ty = 0;
  SurfaceTile(PlayMouseX, PlayMouseY, tx, ty);
  // A hovered character's own cell replaces the mouse's, since the pixel pointed at may lie over a
  // neighbouring cell.
  if (TCharClass* c = HoveredChar()) {
    tx = c->X;
    ty = c->Y;
  }
  return GetDirectionByAngle(own->X, own->Y, tx, ty);
}

// The result tells the right-button press whether the request was made. Both windows are turned to
// this player at once, without waiting for an answer.
bool TFrmM::ViewCharEquipment(int32_t id) {
  TCharClass* c = id != 0 && CharList ? CharList->GetChar(id) : nullptr;
  if (!c || c->Feature.Race != 1) return false;
  uint8_t m[6] = {CM_WEARITEMUSER, 1};
  PutInteger(m + 2, id);
  Send(m, sizeof m);
  if (frmWearItemUser) frmWearItemUser->ResetUser(id);
  if (frmHistory) frmHistory->listHistorygogo(c->Name);
  return true;
}
