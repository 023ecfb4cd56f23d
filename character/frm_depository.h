// The personal pouch: a server-side store of 80 item slots that the server
// opens (after the "@개인쌈지" chat command or an NPC) and then fills slot by
// slot. Items move between the inventory and the pouch by dragging; the
// count is chosen in the window's own count dialog and the move is sent to
// the server, which answers with the new slot contents. The window owns the
// pouch store (PouchItemClass) and never changes it on its own.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kw_game_window.h"
#include "net/net_message.h"
#include "net/wire_records.h"
#include "platform/entry.h"

class TFrmQuantity;
class TKwButton;
class TKwILabel;
class TKwImage;
class TKwLabel;

// What the pouch asks of windows that are not built yet (filled by their
// owners at start-up; unfilled entries are passed over).
struct TDepositoryEntries {
  // TFrmBottom.ButtonWearClick: the bottom bar's equipment button, which
  // shows the equipment window.
  platform::Entry<void()> ButtonWearClick;
};
extern TDepositoryEntries DepositoryEntries;

class TFrmDepository : public TKwGameWindow {
 public:
  static constexpr int kWidth = 388;
  static constexpr int kHeight = 405;
  static constexpr int kSlots = 80;
  // SM_SHOWSPECIALWINDOW kinds.
  static constexpr int kOpenKind = 7;
  static constexpr int kHideKind = 44;
  // SM_LOGITEM slot numbers that empty the whole pouch.
  static constexpr int kClearAllSlotA = 254;
  static constexpr int kClearAllSlotB = 255;
  // CM_DEPOSITORY directions.
  static constexpr uint8_t kTakeOut = 1;
  static constexpr uint8_t kPutIn = 2;
  // The length of the close message.
  static constexpr int kCloseMessageSize = 36;

  TFrmDepository();
  ~TFrmDepository() override;

  // Makes the empty-slot picture, the store and the own count dialog, the
  // controls and their pictures, joins the window list; hidden at 10,10.
  void FormCreate();
  void FormDestroy();

  // SM_SHOWSPECIALWINDOW (kinds 7 and 44) and SM_LOGITEM; anything else is
  // ignored.
  void MessageProcess(const TNetMessage& msg);

  // A copy of a pouch slot (zero-filled outside the pouch).
  void GetItem(int32_t slot, TItemRecord& out) const;
  // Fill the own count dialog and show it: put in (kind 1) and take out
  // (kind 2). The name is the dialog's caption.
  void ShowPutInCount(int32_t haveSlot, int32_t pouchSlot, const std::string& name, int32_t maxCount,
                      int32_t firstCount);
  void ShowTakeOutCount(int32_t pouchSlot, int32_t haveSlot, const std::string& name, int32_t maxCount,
                        int32_t firstCount);
  // CM_DEPOSITORY; false when nothing was sent (no connection, throttled).
  bool SendPutIn(int32_t haveSlot, int32_t pouchSlot, int32_t count);
  bool SendTakeOut(int32_t haveSlot, int32_t pouchSlot, int32_t count);
  // CM_SPECIALWINDOW: the pouch is closed.
  bool SendClose();

  // Every slot emptied and every slot label hidden.
  void ClearAll();
  // A slot label without an item / with the item.
  void ShowEmptySlot(TKwILabel* label);
  void ShowSlotItem(TKwILabel* label, const TItemRecord& item);

  // Slot-label handlers (the routing's scaled path calls ILabelDragDrop
  // directly, without a drag-over test).
  void ILabelDragDrop(platform::Control* sender, platform::DragObject* source, int x, int y);
  bool ILabelDragOver(platform::Control* sender, platform::DragObject* source);
  void ILabelDblClick(platform::Control* sender);
  void ILabelMouseDown(platform::Control* sender, platform::MouseButton button, platform::ShiftState shift,
                       int x, int y);
  void ILabelMouseMove(platform::Control* sender, platform::ShiftState shift, int x, int y);
  void ILabelMouseLeave(platform::Control* sender);
  void ILabelStartDrag(platform::Control* sender, platform::DragObject*& object);
  void KwButton_closeClick();

  // The place the window takes when shown: centred in the 483-pixel play
  // height and in the free play width (620 beside the equipment window).
  void CentreInPlayArea();

  // The slot of a pouch label, or -1 for any other control.
  int32_t SlotOf(const platform::Control* c) const;

  std::array<TKwILabel*, kSlots> ILabel{};
  TKwButton* KwButton_close = nullptr;
  // Never shown; kept for the layout only.
  TKwButton* BtnOK = nullptr;
  TKwButton* BtnCancel = nullptr;
  TKwLabel* LbCaption = nullptr;
  TKwLabel* LbPage1 = nullptr;
  TKwLabel* LbPage2 = nullptr;

  TFrmQuantity* Quantity() const { return quantity_; }
  const TKwImage* EmptySlotImage() const { return emptySlot_.get(); }

 protected:
  void VisibleChanged() override;

 private:
  void ShowSpecialWindow(const TNetMessage& msg);
  void LogItem(const TNetMessage& msg);
  void BuildSkin();
  void BindSlotHandlers(TKwILabel* label);
  bool SendMove(uint8_t direction, int32_t haveSlot, int32_t pouchSlot, int32_t count);

  std::unique_ptr<TKwImage> emptySlot_;
  TFrmQuantity* quantity_ = nullptr;
};

extern TFrmDepository* FrmDepository;

// Start-up factory: makes the window, fills the routing's neighbour entries
// and the count dialog's pouch entries. The window ends with the program.
void CreateFrmDepository();
void DestroyFrmDepository();
