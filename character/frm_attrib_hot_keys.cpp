// The F5-F12 keys: binding the slot under the mouse, using a bound key, and
// the marks that show the bindings on the slots and on the bar's shortcuts.
#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/key_table.h"
#include "character/magic_list.h"
#include "character/window_codes.h"
#include "engine/kw_image_lib.h"
#include "shell/click_state.h"

namespace {

// KeyMark adds the key number to this, so key 0 takes picture 10 and key 7 takes picture 17.
constexpr int32_t kKeyMarkImage = 10;  // + the key's number
// Upper bounds for the slots that can carry a mark: bag indexes 0 to 59 and art indexes 0 to 29.
// OnFKeyChanged skips anything beyond them.
constexpr int32_t kBagSlots = 60, kArtSlots = 30;

// Null stands for "no mark", both when the library is not loaded and when the number falls outside
// it, so callers pass the result on unchecked.
const TKwImage* KeyMark(int32_t k) {
  const int32_t n = kKeyMarkImage + k;
  if (!FuncImageLib || n < 0 || n >= FuncImageLib->Count()) return nullptr;
  return FuncImageLib->Images(n);
}

// The first two table entries are padding that lets the page type index directly: page 4 gives
// window 47. A result of 0 means no art page, and HotKeyPress then does nothing.
uint8_t ArtPageWindow(int32_t pageType) {
  static constexpr uint8_t kWindows[] = {0, 0, 5, 4, 47, 48, 49};
  return pageType >= 2 && pageType <= 6 ? kWindows[pageType] : 0;
}

// Page types start at 2 here, so page 2 is lists[0], the MagicList. Page 1 is the bag and yields
// null like any other value outside 2 to 6.
TcMagicListClass* ArtPage(int32_t pageType) {
  if (!HaveMagicClass) return nullptr;
  TcMagicListClass* lists[] = {&HaveMagicClass->MagicList, &HaveMagicClass->BasicList, &HaveMagicClass->RiseList,
                               &HaveMagicClass->MysteryList, &HaveMagicClass->BestList};
  return pageType >= 2 && pageType <= 6 ? lists[pageType - 2] : nullptr;
}

}  // namespace

// A bound key uses its slot; over a bindable slot (lock off) it binds.
void TFrmAttrib::HotKeyPress(int32_t k) {
  if (!FKeyClass || k < 0 || k >= TKeyClass::kSlots) return;
  const bool locked = CallEntry(BottomBarEntries.HotKeysLocked);
  if (HoverKeySlot != -1 && !locked) {
    // With neither window showing, the press ends here: the key is neither bound nor used.
    if (!CallEntry(BottomBarEntries.MagicWindowVisible) && !CallEntry(BottomBarEntries.WearItemVisible)) return;
    uint8_t page = 0;
    int32_t index = 0;
    // A hover code that does not decode leaves the binding as it was, though the shortcut keys are
    // still sent.
    if (DecodeKeyCode(HoverKeySlot, page, index)) FKeyClass->SetKey(k, 2, page, index);
    if (FrmBottom) FrmBottom->SendShortcutKeys();
    return;
  }
  const TKeySlot* key = FKeyClass->GetKey(k);
  if (!key || !key->Bound || key->Index < 0) return;
  if (key->PageType == 1) {
    CallEntry(BottomBarEntries.UseHaveItem, +key->Index);
  } else if (const uint8_t window = ArtPageWindow(key->PageType)) {
    StoreArtDoubleClick(window, key->Index);
  }
}

void TFrmAttrib::OnFKeyChanged(int32_t k, TKeySlot* slot) {
  if (!slot) return;
  // An unbound slot still names its page and index, so passing null here clears the mark at that
  // place.
  const TKwImage* mark = slot->Bound ? KeyMark(k) : nullptr;
  if (slot->PageType == 1 && slot->Index >= 0 && slot->Index < kBagSlots) {
    CallEntry(CharacterEntries.SetKeyMark, +slot->Index, mark);
  } else if (slot->PageType >= 2 && slot->PageType <= 6 && slot->Index >= 0 && slot->Index < kArtSlots) {
    CallEntry(BottomBarEntries.SetMagicSlotCorner, int(slot->PageType), +slot->Index, mark);
  }
}

void TFrmAttrib::OnShortcutKeyChanged(int32_t k, TKeySlot* slot) {
  TKwILabel* label = FrmBottom ? FrmBottom->ShortcutLabel(k) : nullptr;
  if (!label || !slot) return;
  auto empty = [label] { SetItemLabel(label, 0, 0, 0, 0, 0); };
  if (!slot->Bound) return empty();
  if (slot->PageType == 1) {
    // The record starts zeroed, so without HaveItemClass the name length stays 0 and the label is
    // emptied.
    TItemRecord item{};
    if (HaveItemClass) HaveItemClass->GetItem(slot->Index, item);
    if (item.ViewName.Length == 0) return empty();
    const int32_t overlay = item.Lock == 1 ? 24 : item.Lock == 2 ? 25 : 0;
    SetItemLabel(label, GetItemGradeClass(item), 0, overlay, item.Shape, item.Colour);
    return;
  }
  // A page type outside 2 to 6 gives no list and falls through to the final empty().
  if (TcMagicListClass* list = ArtPage(slot->PageType)) {
    TMagicRecord art{};
    list->GetMagic(slot->Index, art);
    if (art.Name.Length == 0) return empty();
    SetMagicLabel(label, "", art.Shape, 0);
    return;
  }
  empty();
}
