// The pouch and workshop messages on arbitrary bytes into both created
// windows: the first byte picks the id (SM_SHOWSPECIALWINDOW, SM_LOGITEM,
// SM_UPDATAITEM) and, in its high bits, whether an inventory item is
// dropped on a workshop label and execute pressed afterwards; the rest is
// the body. The pouch keeps its 80 slots and shows only labels it was
// sent, and the workshop's slots and mode stay within what it can hold.
#include <cstdint>
#include <string>

#include "character/frm_depository.h"
#include "character/frm_update_item_level.h"
#include "character/item_list.h"
#include "engine/drag_item.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "net/message_catalogue.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

void Setup() {
  static bool done = [] {
    UseFuzzProgramFolder("pouch_refine_fuzz");
    CreateDragItem();
    HaveItemClass = new TcItemListClass(kHaveItemSlots);
    TItemRecord blade = ZeroFilled<TItemRecord>();
    blade.Name.Set("blade");
    blade.ViewName.Set("blade");
    blade.Kind = 6;
    blade.HasMaxProcessing = 1;
    blade.Shape = 5;
    HaveItemClass->SetItem(3, blade);
    TItemRecord gem = blade;
    gem.Name.Set("gem");
    gem.Kind = 4;
    gem.Shape = 1870;
    HaveItemClass->SetItem(4, gem);
    CreateFrmDepository();
    CreateFrmUPdateItemLevel();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size == 0) return 0;
  static const uint8_t kIds[] = {SM_SHOWSPECIALWINDOW, SM_LOGITEM, SM_UPDATAITEM};
  static TNetMessage msg;
  std::string body(1, char(kIds[(data[0] & 0x3F) % 3]));
  body.append(reinterpret_cast<const char*>(data + 1), size - 1);
  MsgAssign(msg, body.data(), int32_t(body.size()));
  TFrmDepository& pouch = *FrmDepository;
  TFrmUPdateItemLevel& shop = *FrmUPdateItemLevel;
  pouch.MessageProcess(msg);
  shop.MessageProcess(msg);
  if (data[0] & 0x40) {
    DragItem->SourceWindow = 1;
    DragItem->SourceSlot = (data[0] & 1) ? 4 : 3;
    shop.LabelDragDrop(size > 1 && (data[1] & 1) ? shop.KwILabel_setting : shop.KwILabel_UPDATE, DragItem);
  }
  if (data[0] & 0x80) shop.KwButton1Click();

  Check(PouchItemClass && PouchItemClass->Count() == TFrmDepository::kSlots);
  for (int i = 0; i < TFrmDepository::kSlots; ++i) {
    const TItemRecord* r = PouchItemClass->GetItemPointer(i);
    // A stored item always has its label shown.
    Check(r->Name.Length == 0 || pouch.ILabel[size_t(i)]->Visible());
  }
  Check(shop.ItemSlot >= -1 && shop.ItemSlot < kHaveItemSlots);
  Check(shop.GemSlot >= -1 && shop.GemSlot < kHaveItemSlots);
  Check(shop.Mode == 0 || (shop.Mode >= TFrmUPdateItemLevel::kRefineMode &&
                           shop.Mode <= TFrmUPdateItemLevel::kRemoveGemMode));
  Check(shop.KwLabel_caption->GetCaption().size() <= 20);
  // The answer list grows with every answer; a long run starts it afresh.
  if (shop.KwListBox_result->Count() > 1000) shop.KwListBox_result->Clear();
  return 0;
}
