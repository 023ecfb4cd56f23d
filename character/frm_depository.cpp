/*
 * Shows the contents of the player's store and asks the server to move items in and out. Messages
 * enter through MessageProcess: one kind opens or hides the window, the other fills a slot in
 * PouchItemClass and its label. A bag item dropped on a slot, or a double click on a stored one,
 * opens the quantity dialog; its answer comes back through DialogEntries to SendPutIn or
 * SendTakeOut. The move handlers do not change the store themselves: the slots change when the
 * server's item message arrives. CreateFrmDepository must run first to connect the dialog and the
 * drag routing.
 */
#include "character/frm_depository.h"

#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/special_window_message.h"
#include "character/window_codes.h"
#include "engine/client_state.h"
#include "engine/drag_item.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_form_host.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/dialogs/quantity_dialog.h"
#include "shell/game_hint.h"
#include "shell/window_registry.h"

TFrmDepository* FrmDepository = nullptr;
TDepositoryEntries DepositoryEntries;

namespace {

constexpr int kSlotSize = 32;
// A step of 36 with slots of 32 leaves a gap of four pixels between neighbours.
constexpr int kSlotStep = 36;
constexpr int kSlotsPerRow = 10;
// The play area the window centres in: the surface above the bottom bar,
// less the equipment window when it is docked.
constexpr int kPlayHeight = 483;
constexpr int kPlayWidth = 800;
constexpr int kPlayWidthBesideWear = 620;

// Reads the equipment window through the neighbours table; before that window is registered the
// pointer is null and counts as not shown.
bool WearWindowShown() {
  const platform::Form* wear = KwFormNeighbours.FrmWearItem;
  return wear && wear->Visible();
}

// Without a form host the answer is false, so dragging then follows the unscaled path.
bool ScaledMode() {
  const TKwFormHost* host = KwFormHost();
  return host && host->IsScaledMode();
}

// False means there is no connection form or that SendData reported failure.
bool Send(const TNetMessage& msg) { return FrmLogOn && FrmLogOn->SendData(msg); }

void ChatWarning(const std::string& text) {
  if (FrmBottom) FrmBottom->AddChat(text, KwRGB(22, 22, 0), 0);
}

}  // namespace

TFrmDepository::TFrmDepository() {}

TFrmDepository::~TFrmDepository() {
  FormDestroy();
  DestroyComponents();
}

// Allocates what the later steps need before laying out the controls: BuildSkin loads into
// emptySlot_, and the item messages write to PouchItemClass. The store and the quantity dialog are
// held by plain pointers that FormDestroy deletes.
void TFrmDepository::FormCreate() {
  if (!BeginCreate()) return;
  emptySlot_ = std::make_unique<TKwImage>();
  PouchItemClass = new TcItemListClass(kPouchItemSlots);
  quantity_ = new TFrmQuantity();
  quantity_->FormCreate();

  platform::Layout lay(*this, "FrmDepository", 10, 10, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  // Slots run left to right, then down. Slot 23 is column 3 of row 2, so it sits at x = 16 + 36 *
  // 3 = 124 and y = 47 + 36 * 2 = 119.
  for (int i = 0; i < kSlots; ++i) {
    ILabel[size_t(i)] = lay.Add<TKwILabel>("ILabel" + std::to_string(i), 16 + kSlotStep * (i % kSlotsPerRow),
                                           47 + kSlotStep * (i / kSlotsPerRow), kSlotSize, kSlotSize);
  }
  KwButton_close = lay.Add<TKwButton>("KwButton_close", 353, 14, 17, 17);
  BtnOK = lay.Add<TKwButton>("BtnOK", 110, 370, 56, 22);
  BtnCancel = lay.Add<TKwButton>("BtnCancel", 222, 370, 56, 22);
  LbCaption = lay.Add<TKwLabel>("LbCaption", 140, 14, 108, 15);
  LbPage1 = lay.Add<TKwLabel>("LbPage1", 16, 340, 60, 15);
  LbPage2 = lay.Add<TKwLabel>("LbPage2", 312, 340, 60, 15);
  lay.Done();
  SetVisible(false);
  for (platform::Control* c : {static_cast<platform::Control*>(BtnOK), static_cast<platform::Control*>(BtnCancel),
                               static_cast<platform::Control*>(LbCaption), static_cast<platform::Control*>(LbPage1),
                               static_cast<platform::Control*>(LbPage2)})
    c->SetVisible(false);
  KwButton_close->SetKDXForm(KwForm);
  KwButton_close->OnClick = [this](platform::Control*) { KwButton_closeClick(); };
  for (TKwLabel* l : {LbCaption, LbPage1, LbPage2}) l->SetKDXForm(KwForm);

  // The labels are found by their names, as the layout numbers them.
  for (int i = 0; i < kSlots; ++i) {
    auto* label = dynamic_cast<TKwILabel*>(FindComponent("ILabel" + std::to_string(i)));
    if (!label) continue;
    label->Tag = i;
    label->Transparent = true;
    label->SetKDXForm(KwForm);
    // A slot stays hidden until LogItem names it, so the player sees only the slots the server has
    // reported.
    label->SetVisible(false);
    BindSlotHandlers(label);
  }
  OnMouseDown = [this](platform::Control*, platform::MouseButton b, platform::ShiftState, int x, int y) {
    DialogBackgroundPress(this, KwForm, b, x, y);
  };
  // Moving from a slot onto the window's background must take down the hint that the slot put up.
  OnMouseMove = [](platform::Control*, platform::ShiftState, int, int) {
    if (GameHint) GameHint->Clear();
  };
  BuildSkin();
  Register();
}

// Deletes what FormCreate allocated and sets the pointers to null, since ClearAll, GetItem,
// LogItem and the count dialogs test them to tell whether the window is set up.
void TFrmDepository::FormDestroy() {
  if (!BeginDestroy()) return;
  Unregister();
  delete quantity_;
  quantity_ = nullptr;
  delete PouchItemClass;
  PouchItemClass = nullptr;
  emptySlot_.reset();
}

void TFrmDepository::BuildSkin() {
  KwForm->BackImage = std::make_unique<TKwImage>();
  KwForm->HasBackImage = KwForm->BackImage->LoadFromFile(".\\UI\\NEWUI\\store.bmp");
  // Writes into the image that FormCreate allocated; the slots share this one picture as their
  // empty frame.
  LoadUiPicture("个人仓库_道具底框.bmp", *emptySlot_);
  LoadButtonPictures(KwButton_close, "通用X关闭按钮_弹起.bmp", "通用X关闭按钮_按下.bmp", "通用X关闭按钮_鼠标.bmp",
                     "通用X关闭按钮_禁止.bmp");
  KwForm->Changed();
}

// Routes a slot's events to the window's methods, which work out the slot from the sender. Binding
// again replaces the handlers and does not add to them, so ShowEmptySlot can repeat it freely.
void TFrmDepository::BindSlotHandlers(TKwILabel* label) {
  label->OnDragDrop = [this](platform::Control* s, platform::DragObject* o, int x, int y) {
    ILabelDragDrop(s, o, x, y);
  };
  label->OnDragOver = [this](platform::Control* s, platform::DragObject* o, int, int, platform::DragState,
                             bool& accept) { accept = ILabelDragOver(s, o); };
  label->OnDblClick = [this](platform::Control* s) { ILabelDblClick(s); };
  label->OnMouseDown = [this](platform::Control* s, platform::MouseButton b, platform::ShiftState sh, int x,
                              int y) { ILabelMouseDown(s, b, sh, x, y); };
  label->OnMouseMove = [this](platform::Control* s, platform::ShiftState sh, int x, int y) {
    ILabelMouseMove(s, sh, x, y);
  };
  label->OnMouseLeave = [this](platform::Control* s) { ILabelMouseLeave(s); };
  label->OnStartDrag = [this](platform::Control* s, platform::DragObject*& o) { ILabelStartDrag(s, o); };
}

// Finds the slot by comparing label addresses. Null or a control that is not one of the slots
// gives -1, which the handlers use to ignore foreign senders.
int32_t TFrmDepository::SlotOf(const platform::Control* c) const {
  if (!c) return -1;
  for (int i = 0; i < kSlots; ++i)
    if (ILabel[size_t(i)] == c) return i;
  return -1;
}

// ---------------------------------------------------------------- messages

void TFrmDepository::MessageProcess(const TNetMessage& msg) {
  // An empty message has no code byte to read.
  if (msg.Size < 1) return;
  switch (msg.Data[0]) {
    case SM_SHOWSPECIALWINDOW:
      ShowSpecialWindow(msg);
      break;
    case SM_LOGITEM:
      LogItem(msg);
      break;
    default:
      break;
  }
}

// The hide kind only hides the window and sends no reply, unlike the close button; kinds other
// than the two known here are ignored. On opening, the equipment window is opened as well if it is
// not yet shown.
void TFrmDepository::ShowSpecialWindow(const TNetMessage& msg) {
  const int32_t kind = SpecialWindowKind(msg);
  if (kind == kHideKind) {
    SetVisible(false);
    return;
  }
  if (kind != kOpenKind) return;
  // The title only reaches the hidden caption; it is shown as text, never
  // read as a pattern.
  LbCaption->SetCaption(SpecialWindowTitle(msg));
  SetVisible(true);
  if (!WearWindowShown()) DepositoryEntries.ButtonWearClick();
  if (TKwFormHost* host = KwFormHost()) host->PlaceForm(this, 4);
  // Emptying the slots means an opened store never shows what was left from the last visit; the
  // item messages then fill it one slot at a time.
  ClearAll();
}

// Reads the slot from byte 1 and the empty flag from byte 2; for a filled slot the item record
// starts at byte 3.
void TFrmDepository::LogItem(const TNetMessage& msg) {
  int32_t pos = 1;
  const int32_t slot = MsgGetByte(msg, pos);
  const int32_t emptyFlag = MsgGetByte(msg, pos);
  // The two clear-all markers are tested ahead of the range check, so they work whether or not
  // they fall inside the slot range.
  if (slot == kClearAllSlotA || slot == kClearAllSlotB) {
    ClearAll();
    return;
  }
  if (slot < 0 || slot >= kSlots || !PouchItemClass) return;
  TKwILabel* label = ILabel[size_t(slot)];
  // An empty slot is shown too, as a bare frame the player can drop an item on.
  label->SetVisible(true);
  // Clearing first covers the empty case completely: with the flag set, nothing else is written to
  // the store.
  PouchItemClass->ClearItem(slot);
  if (emptyFlag != 0) {
    ShowEmptySlot(label);
  } else {
    // Starts from zeros so that a field the reader leaves alone holds no stray bytes.
    TItemRecord item = ZeroFilled<TItemRecord>();
    pos = 3;
    ReadItemRecord(msg, pos, item);
    PouchItemClass->SetItem(slot, item);
    // Resets the label before drawing the new item, so that the grade colour, overlay or corner
    // picture of the former one cannot remain.
    ShowEmptySlot(label);
    ShowSlotItem(label, item);
  }
  // One slot message is enough to bring up a hidden window, while the clear-all markers return
  // before this point.
  SetVisible(true);
  KwForm->Changed();
}

// ---------------------------------------------------------------- the store

void TFrmDepository::GetItem(int32_t slot, TItemRecord& out) const {
  // Without a store the caller still gets a defined record, filled with zeros.
  if (PouchItemClass) {
    PouchItemClass->GetItem(slot, out);
  } else {
    out = ZeroFilled<TItemRecord>();
  }
}

// Empties the records and hides the slot labels together, so no label shows an item the store no
// longer has. The window itself keeps its visibility.
void TFrmDepository::ClearAll() {
  if (PouchItemClass) PouchItemClass->ClearAll();
  for (TKwILabel* label : ILabel) {
    ShowEmptySlot(label);
    label->SetVisible(false);
  }
  KwForm->Changed();
}

// Takes away everything an item may have left on the label and puts the frame both in front and
// behind. A null label is ignored.
void TFrmDepository::ShowEmptySlot(TKwILabel* label) {
  if (!label) return;
  label->SetCaption("");
  label->Hint.clear();
  label->SetGradeColor(0);
  label->SetOverlayImage(nullptr);
  label->SetCornerImage(nullptr);
  label->SetImage(emptySlot_.get());
  label->SetBackImage(emptySlot_.get());
  BindSlotHandlers(label);
}

void TFrmDepository::ShowSlotItem(TKwILabel* label, const TItemRecord& item) {
  if (!label) return;
  TFrmAttrib::SetItemLabel(label, GetItemGradeClass(item), 0, LockOverlayNumber(item.Lock), item.Shape,
                           item.Colour);
  label->Hint = item.ViewName.Get();
  // Set after SetItemLabel, so the empty frame is what ends up behind the item picture.
  label->SetBackImage(emptySlot_.get());
}

// ---------------------------------------------------------------- counts and sends

void TFrmDepository::ShowPutInCount(int32_t haveSlot, int32_t pouchSlot, const std::string& name,
                                    int32_t maxCount, int32_t firstCount) {
  // Mode 1 means putting in. The slot the item comes from goes first and the slot it goes to comes
  // last, here bag to store.
  if (quantity_) quantity_->ShowQuantity(1, haveSlot, name, maxCount, firstCount, pouchSlot);
}

void TFrmDepository::ShowTakeOutCount(int32_t pouchSlot, int32_t haveSlot, const std::string& name,
                                      int32_t maxCount, int32_t firstCount) {
  // Mode 2 means taking out, so the two slots change places against ShowPutInCount: the store slot
  // is now the source.
  if (quantity_) quantity_->ShowQuantity(2, pouchSlot, name, maxCount, firstCount, haveSlot);
}

// The wire order is bag slot, store slot, count for both directions; only the direction byte tells
// them apart. Taking 5 from store slot 12 sends kTakeOut, 0, 12, 5 when it starts from a double
// click, which names bag slot 0.
bool TFrmDepository::SendMove(uint8_t direction, int32_t haveSlot, int32_t pouchSlot, int32_t count) {
  TNetMessage msg;
  MsgAddByte(msg, CM_DEPOSITORY);
  MsgAddByte(msg, direction);
  MsgAddInteger(msg, haveSlot);
  MsgAddInteger(msg, pouchSlot);
  MsgAddInteger(msg, count);
  return Send(msg);
}

bool TFrmDepository::SendPutIn(int32_t haveSlot, int32_t pouchSlot, int32_t count) {
  return SendMove(kPutIn, haveSlot, pouchSlot, count);
}

bool TFrmDepository::SendTakeOut(int32_t haveSlot, int32_t pouchSlot, int32_t count) {
  return SendMove(kTakeOut, haveSlot, pouchSlot, count);
}

// Reports the closing under the same kind that opened the window, followed by two zero bytes and
// an empty title.
bool TFrmDepository::SendClose() {
  TNetMessage msg;
  MsgAddByte(msg, CM_SPECIALWINDOW);
  MsgAddWord(msg, kOpenKind);
  MsgAddByte(msg, 0);
  MsgAddByte(msg, 0);
  // An empty string[30]: its length byte and thirty zero bytes.
  for (int i = 0; i < 31; ++i) MsgAddByte(msg, 0);
  return Send(msg);
}

// ---------------------------------------------------------------- slot handlers

bool TFrmDepository::ILabelDragOver(platform::Control* sender, platform::DragObject* source) {
  auto* drag = dynamic_cast<TDragItem*>(source);
  // Only items from the bag are accepted, so dragging one store slot onto another does not
  // rearrange them. A source of another type, or none, makes the cast null and is refused.
  return SlotOf(sender) >= 0 && drag && drag->SourceWindow == kWindowBag;
}

// The scaled routing calls this without asking ILabelDragOver first, so the
// source is checked here as well: anything but an inventory slot is refused
// without a word.
void TFrmDepository::ILabelDragDrop(platform::Control* sender, platform::DragObject* source, int, int) {
  const int32_t pouchSlot = SlotOf(sender);
  auto* drag = dynamic_cast<TDragItem*>(source);
  if (pouchSlot < 0 || !drag || drag->SourceWindow != kWindowBag || !HaveItemClass) return;
  const int32_t haveSlot = drag->SourceSlot;
  const TItemRecord* item = HaveItemClass->GetItemPointer(haveSlot);
  if (!item || item->Name.Length == 0) return;  // nothing there to put in
  // Checked before the dialog opens, so the player is told at once and is not asked for a count in
  // vain.
  if (!HaveItemClass->CanPutInPouch(haveSlot)) {
    ChatWarning(platform::CpText("쌈지에 넣을 수 없는 아이템입니다"));
    return;
  }
  // The stack size is the upper limit and 1 the first value offered. Nothing is sent here; the
  // dialog's answer returns through DepositorySendPutIn.
  ShowPutInCount(haveSlot, pouchSlot, item->ViewName.Get(), item->Count, 1);
}

void TFrmDepository::ILabelDblClick(platform::Control* sender) {
  const int32_t pouchSlot = SlotOf(sender);
  if (pouchSlot < 0 || !PouchItemClass) return;
  const TItemRecord* item = PouchItemClass->GetItemPointer(pouchSlot);
  // A record without a view name or with no count is an empty slot, and a double click on it does
  // nothing.
  if (!item || item->ViewName.Length == 0 || item->Count <= 0) return;
  // Which inventory slot a double-clicked item goes to is the server's
  // choice: slot 0 is named.
  ShowTakeOutCount(pouchSlot, 0, item->ViewName.Get(), item->Count, 1);
}

// A press of any button raises the window, but only the left one prepares a drag.
void TFrmDepository::ILabelMouseDown(platform::Control* sender, platform::MouseButton button,
                                     platform::ShiftState, int, int) {
  if (SlotOf(sender) < 0) return;
  HostBringKwFormToFront(this, KwForm);
  if (button != platform::MouseButton::Left) return;
  // Outside the scaled modes the kit's drag starts once the press has moved
  // past the routing's threshold; scaled, the label's leave starts it.
  sender->dragMode = ScaledMode() ? platform::DragMode::Manual : platform::DragMode::Automatic;
}

// Fills the shared drag object with this slot and marks the store as its source, which is how a
// drop target can tell it from a bag item. If the sender is no slot or there is no drag object,
// object is left as it came.
void TFrmDepository::ILabelStartDrag(platform::Control* sender, platform::DragObject*& object) {
  const int32_t slot = SlotOf(sender);
  if (slot < 0 || !DragItem) return;
  FillSlotDrag(*DragItem, slot, kWindowPouch);
  object = DragItem;
}

// Serves two purposes: inside the slot it keeps the hint up to date, and outside it can start a
// drag.
void TFrmDepository::ILabelMouseMove(platform::Control* sender, platform::ShiftState shift, int x, int y) {
  const int32_t slot = SlotOf(sender);
  if (slot < 0) return;
  // The right and lower edges are exclusive: on a slot 32 pixels wide, x = 31 is inside and x = 32
  // is not.
  const bool inside = x >= 0 && y >= 0 && x < sender->Width() && y < sender->Height();
  const TItemRecord* item = PouchItemClass ? PouchItemClass->GetItemPointer(slot) : nullptr;
  const bool holdsItem = item && item->ViewName.Length > 0;
  if (!inside) {
    if (GameHint) GameHint->Clear();
    // The counterpart of the manual drag mode set in ILabelMouseDown: in a scaled mode the drag
    // begins here, once the held left button has left a slot that holds an item.
    if (ScaledMode() && (shift & platform::kLeftButton) && holdsItem) StartSlotDrag(*sender, slot, kWindowPouch);
    return;
  }
  // The cast needs no check, as SlotOf has already matched the sender to one of the slot labels.
  auto* label = static_cast<TKwILabel*>(sender);
  // Set before the hint box is tested, so it follows the pointer even when there is no box.
  HoverCaption = label->Hint;
  if (!GameHint) return;
  if (holdsItem) {
    GameHint->SetHint(label, GetItemHintText(*item));
  } else {
    GameHint->Clear();
  }
}

void TFrmDepository::ILabelMouseLeave(platform::Control*) {
  if (GameHint) GameHint->Clear();
}

// The window hides whether or not the message could be sent, so a lost connection cannot keep it
// open.
void TFrmDepository::KwButton_closeClick() {
  SendClose();
  SetVisible(false);
}

// ---------------------------------------------------------------- placement

void TFrmDepository::CentreInPlayArea() {
  // A window 400 wide goes to x = 200 in the full width of 800, or to x = 110 when the equipment
  // window leaves 620.
  const int playWidth = WearWindowShown() ? kPlayWidthBesideWear : kPlayWidth;
  SetBounds((playWidth - Width()) / 2, (kPlayHeight - Height()) / 2, Width(), Height());
}

void TFrmDepository::VisibleChanged() {
  TKwGameWindow::VisibleChanged();
  // Centres again each time the window is shown, so a place the player dragged it to is not kept.
  if (Visible()) CentreInPlayArea();
}

// ---------------------------------------------------------------- start-up

void CreateFrmDepository() {
  // Creates the window if needed and connects it to the drag routing and the quantity dialog. The
  // callbacks look up the global on each call and hold no pointer of their own, so they do nothing
  // when it is null.
  if (!FrmDepository) FrmDepository = new TFrmDepository();
  FrmDepository->FormCreate();
  KwFormNeighbours.FrmDepository = FrmDepository;
  KwFormNeighbours.PouchQuantity = FrmDepository->Quantity();
  KwFormNeighbours.ILabelDragDrop = [](platform::Control* c, platform::DragObject* o, int x, int y) {
    if (FrmDepository) FrmDepository->ILabelDragDrop(c, o, x, y);
  };
  DialogEntries.DepositorySendPutIn = [](int haveSlot, int pouchSlot, int32_t n) {
    if (FrmDepository) FrmDepository->SendPutIn(haveSlot, pouchSlot, n);
  };
  DialogEntries.DepositorySendTakeOut = [](int haveSlot, int pouchSlot, int32_t n) {
    if (FrmDepository) FrmDepository->SendTakeOut(haveSlot, pouchSlot, n);
  };
}

// Takes back every pointer and callback before deleting, so nothing can reach the window while it
// is being destroyed. A call without a window returns at once.
void DestroyFrmDepository() {
  if (!FrmDepository) return;
  KwFormNeighbours.FrmDepository = nullptr;
  KwFormNeighbours.PouchQuantity = nullptr;
  KwFormNeighbours.ILabelDragDrop = nullptr;
  DialogEntries.DepositorySendPutIn = nullptr;
  DialogEntries.DepositorySendTakeOut = nullptr;
  delete FrmDepository;
  FrmDepository = nullptr;
}
