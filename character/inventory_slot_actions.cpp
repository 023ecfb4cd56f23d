// What the player's gestures on an inventory slot do: use the item or hand
// it to the trade or craft window that is open, move an item into the slot
// or take one out of the pouch, start a drag, open the details.
#include <string>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "character/key_table.h"
#include "character/window_codes.h"
#include "engine/client_state.h"
#include "engine/drag_item.h"
#include "engine/kw_hint.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "platform/codepage.h"
#include "shell/click_state.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "character/frm_wear_item.h"

namespace {

constexpr uint8_t kInputTextKind = 61;
// The largest 32-bit value, stored as a hover caption's end time so that the caption stands until
// KwILabel0MouseLeave sets the time back to 0.
constexpr int32_t kStandingCaption = 2147483647;

// No label gives -1, a number outside the bag, so BagRecord then returns an empty record.
int32_t SlotOf(const platform::Control* label) { return label ? label->Tag : -1; }

TItemRecord BagRecord(int32_t slot) {
  TItemRecord r = ZeroFilled<TItemRecord>();
  if (HaveItemClass) HaveItemClass->GetItem(slot, r);
  return r;
}

// Record names are in the game's code page, so the UTF-8 word is converted first. The match is on
// a part of either name, so text around the word does not matter.
bool Contains(const TItemRecord& r, const char* utf8) {
  const std::string word = platform::CpText(utf8);
  return r.Name.Get().find(word) != std::string::npos || r.ViewName.Get().find(word) != std::string::npos;
}

bool SendUse(int32_t slot) {
  if (!FrmLogOn || !FrmLogOn->CanSend(CM_DBLCLICK)) return false;
  const TClickRecord click = BuildClickRecord(CM_DBLCLICK, kWindowBag, KeyShiftState, 0, uint16_t(slot));
  return FrmLogOn->SendData(int32_t(click.size()), click.data());
}

// Fills and returns the one shared drag record, which outlives the call, so its address can be
// handed out. The next call overwrites it.
TDragItem& SlotDrag(int32_t slot) {
  static TDragItem fallback;
  TDragItem& d = DragItem ? *DragItem : fallback;
  FillSlotDrag(d, slot, kWindowBag);
  return d;
}

// The booster question stands beside the mouse, inside the surface.
void PlaceAtMouse(TfrmConfirmDialog& dialog) {
  int px = 0, py = 0;
  if (DialogEntries.MouseSurfacePoint) DialogEntries.MouseSurfacePoint(px, py);
  int left = 0, top = 0;
  PlaceNearPoint(left, top, dialog.Width(), dialog.Height(), px, py, 800, 600);
  dialog.SetBounds(left, top, dialog.Width(), dialog.Height());
}

}  // namespace

// The branches are tried in a fixed order and each one returns, so one double click has one
// effect. An open sell shop is served first, and the plain use message goes out only when nothing
// before it took the item.
void TFrmAttrib::ItemLabelDblClick(platform::Control* label) {
  const int32_t slot = SlotOf(label);
  if (CallEntry(CharacterEntries.NpcSellShopOpen)) {
    CallEntry(CharacterEntries.NpcSellDrop, label, &SlotDrag(slot));
    return;
  }
  const TItemRecord r = BagRecord(slot);
  if (r.Name.Length == 0) return;
  if (CallEntry(CharacterEntries.RefineUseAsGem, slot)) return;
  if (CallEntry(CharacterEntries.JobWindowVisible)) {
    CallEntry(CharacterEntries.JobWindowDrop, &SlotDrag(slot));
    return;
  }
  if (r.Kind == 7 || r.Kind == 8) {
    CallEntry(CharacterEntries.RefineCancelProcess);
    // A local record is used here so that the shared DragItem keeps its content. The move is sent
    // as if the item had been dragged from the bag to the wear window.
    TDragItem from;
    FillSlotDrag(from, slot, kWindowBag);
    SendDragDrop(from, TDropTarget{kWindowWear, 0, 0, 0, 12});
    return;
  }
  if (r.Kind == kInputTextKind) {
    TfrmConfirmDialog* d = NewConfirmDialog();
    d->Value1 = slot;
    d->ShowDialog(18, platform::CpText("문자기입"), "");
    return;
  }
  if (Contains(r, "안락한사냥") || Contains(r, "경험치증가30분")) {
    TfrmConfirmDialog* d = NewConfirmDialog();
    // The slot travels with the dialog because this branch returns without sending a use.
    d->Value1 = slot;
    const std::string name = r.ViewName.Length != 0 ? r.ViewName.Get() : r.Name.Get();
    d->ShowDialog(37, platform::CpText("아이템 사용 확인"), name + platform::CpText(" 아이템을 사용하시겠습니까?"));
    PlaceAtMouse(*d);
    return;
  }
  SendUse(slot);
}

// The source object is only tested for null; what is being moved is read from the shared DragItem.
void TFrmAttrib::ItemLabelDragDrop(platform::Control* label, platform::DragObject* source) {
  if (!source || !DragItem) return;
  const int32_t slot = SlotOf(label);
  switch (DragItem->SourceWindow) {
    case kWindowBag:
      // Only a move within the bag cancels the refining process before it is sent; the other two
      // sources enter below this step.
      CallEntry(CharacterEntries.RefineCancelProcess);
      [[fallthrough]];
    case kWindowWear:
    case kWindowPlayArea:
      SendDragDrop(*DragItem, TDropTarget{kWindowBag, 0, 0, 0, uint16_t(slot)});
      return;
    case kWindowPouch: {
      TItemRecord r = ZeroFilled<TItemRecord>();
      // A pouch item is not moved here: the player is first asked how many to take out. Nothing
      // opens when the pouch cannot supply the record.
      if (!CallEntry(CharacterEntries.PouchGetItem, DragItem->SourceSlot, r)) return;
      const int32_t count = r.Count;  // a copy: the record is packed
      CallEntry(CharacterEntries.PouchShowTakeOutCount, DragItem->SourceSlot, slot, r.ViewName.Get(), count,
                int32_t(1));
      return;
    }
    default: return;
  }
}

// Accepts the same four source windows that ItemLabelDragDrop handles. Keep the two lists in step,
// or an accepted drop would do nothing.
bool TFrmAttrib::KwILabel0DragOver(platform::DragObject* source) {
  if (!source || !DragItem) return false;
  switch (DragItem->SourceWindow) {
    case kWindowBag:
    case kWindowWear:
    case kWindowPlayArea:
    case kWindowPouch: return true;
    default: return false;
  }
}

void TFrmAttrib::ItemLabelStartDrag(platform::Control* label, platform::DragObject*& dragObject) {
  dragObject = &SlotDrag(SlotOf(label));
}

void TFrmAttrib::ItemLabelMouseMove(TKwILabel* label, int x, int y) {
  if (!label) return;
  // The position is relative to the label and the edges count as inside. On a label 32 wide, x =
  // 32 still shows the caption, while x = 33 goes on to start a drag.
  if (x >= 0 && x <= label->Width() && y >= 0 && y <= label->Height()) {
    HoverCaption = label->Hint;
    HoverCaptionUntil = kStandingCaption;
    return;
  }
  // Only a label showing a picture has something to drag.
  if (!label->Image || label->Image->IsEmpty()) return;
  StartSlotDrag(*label, SlotOf(label), kWindowBag);
  if (HintBox) HintBox->Shown = false;
}

void TFrmAttrib::KwILabel0MouseDown(platform::Control* label, platform::MouseButton button) {
  if (button == platform::MouseButton::Right) CallEntry(CharacterEntries.ItemHelpShowInventoryItem, SlotOf(label));
}

void TFrmAttrib::KwILabel0MouseEnter(platform::Control* label) { HoverKeySlot = KeyCodeFromBagSlot(SlotOf(label)); }

void TFrmAttrib::KwILabel0MouseLeave() {
  // Undoes what both KwILabel0MouseEnter and ItemLabelMouseMove set, so no key slot or caption
  // outlasts the hover.
  HoverKeySlot = -1;
  if (HintBox) HintBox->Shown = false;
  HoverCaption.clear();
  HoverCaptionUntil = 0;
}
