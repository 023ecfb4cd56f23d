// The pouch window: its slots as the server sends them, opening and
// closing, the moves between inventory and pouch through its own count
// dialog, drags out and the hover hint.
#include "character/frm_depository.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "character/character_entries.h"
#include "character/item_presentation.h"
#include "engine/client_state.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_edit.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/dialogs/quantity_dialog.h"
#include "tests/character/workshop_fixture.h"

namespace {

using platform::CpText;
using test_server::Body;

// Body(0) begins with its one id byte, so substr(1) drops that byte and leaves just the four bytes
// of the Int. An expected message can then be spelled out without a second id in its middle.
std::string Le32(int32_t v) { return Body(0).Int(v).Bytes().substr(1); }

// Drives the pouch window with server messages and reads the result from three places: the labels,
// the records in PouchItemClass and the bytes captured as sent. The equipment window, the chat bar
// and the form host come from WorkshopFixture.
class Depository : public WorkshopFixture {
 protected:
  void SetUp() override {
    WorkshopFixture::SetUp();
    // Showing wear here is part of the test: the pouch asks for the equipment window when it is
    // hidden, and a second opening must then find it visible and leave wearClicks at 1.
    DepositoryEntries.ButtonWearClick = [this] {
      ++wearClicks;
      wear.SetVisible(true);
    };
    CreateFrmDepository();
    pouch = FrmDepository;
  }
  // Runs in the reverse order of SetUp. The hook table is replaced because its lambda holds this,
  // which would dangle once the fixture is gone.
  void TearDown() override {
    DestroyFrmDepository();
    DepositoryEntries = TDepositoryEntries{};
    WorkshopFixture::TearDown();
  }
  // The byte after the slot is the empty flag: 0 means that a record follows, 1 that the slot is
  // empty and the body ends there.
  void LogItem(int slot, const TItemRecord& item) {
    pouch->MessageProcess(Msg(Body(SM_LOGITEM).Byte(uint8_t(slot)).Byte(0).Raw(ItemBytes(item))));
  }
  void LogEmpty(int slot) { pouch->MessageProcess(Msg(Body(SM_LOGITEM).Byte(uint8_t(slot)).Byte(1))); }
  void Open() {
    pouch->MessageProcess(
        Msg(Body(SM_SHOWSPECIALWINDOW).Byte(7).Int(0).Int(0).Int(0).ShortStr("title", 20)));
  }
  int VisibleLabels() const {
    int n = 0;
    for (const TKwILabel* l : pouch->ILabel) n += l->Visible();
    return n;
  }
  // The first pixel of a label's composed cell (the empty-slot picture
  // or the item icon over it).
  static uint16_t CellPixel(TKwILabel* l, int x, int y) {
    // The picture is composed anew before it is read. With no composed image the result is 0, the
    // same as a black pixel.
    l->Rebuild();
    return l->ComposedImage ? l->ComposedImage->GetPixel(x, y) : 0;
  }

  TFrmDepository* pouch = nullptr;
  int wearClicks = 0;
};

// The grid starts at (16, 47) with a pitch of 36 pixels. Label 79 is column 9 of row 7, so its
// place is 16 + 324 = 340 and 47 + 252 = 299. The four indices cover both ends of the first row,
// the start of the second and the last label.
TEST_F(Depository, LayoutNumbersEightyLabelsInRowsOfTen) {
  EXPECT_EQ(pouch->Width(), 388);
  EXPECT_EQ(pouch->Height(), 405);
  EXPECT_FALSE(pouch->Visible());
  ASSERT_NE(PouchItemClass, nullptr);
  EXPECT_EQ(PouchItemClass->Count(), 80);
  for (int i : {0, 9, 10, 79}) {
    const TKwILabel* l = pouch->ILabel[size_t(i)];
    EXPECT_EQ(l->Tag, i);
    EXPECT_EQ(l->Left(), 16 + 36 * (i % 10)) << i;
    EXPECT_EQ(l->Top(), 47 + 36 * (i / 10)) << i;
    EXPECT_FALSE(l->Visible());
  }
  EXPECT_EQ(pouch->KwButton_close->Left(), 353);
  EXPECT_TRUE(pouch->KwForm->HasBackImage) << "store.bmp through the path resolver";
  EXPECT_EQ(pouch->KwForm->BackImage->Width, 388);
  EXPECT_FALSE(pouch->EmptySlotImage()->IsEmpty()) << "the empty-slot picture from the archive";
  EXPECT_EQ(KwFormNeighbours.FrmDepository, pouch);
  EXPECT_EQ(KwFormNeighbours.PouchQuantity, pouch->Quantity());
  EXPECT_TRUE(KwFormNeighbours.ILabelDragDrop);
  EXPECT_TRUE(DialogEntries.DepositorySendPutIn && DialogEntries.DepositorySendTakeOut);
  EXPECT_EQ(std::count(host.forms.begin(), host.forms.end(), pouch), 1) << "the pouch joins the window list";
  EXPECT_EQ(std::count(host.forms.begin(), host.forms.end(), pouch->Quantity()), 0)
      << "its count dialog is painted apart";
}

TEST_F(Depository, SlotMessagesFillEmptyAndIgnoreOtherSlots) {
  const TItemRecord sword = Item("sword", 5, 6, 7);
  LogItem(3, sword);
  EXPECT_TRUE(pouch->Visible()) << "every slot update shows the window";
  EXPECT_TRUE(pouch->ILabel[3]->Visible());
  EXPECT_EQ(pouch->ILabel[3]->Hint, "swordv");
  TItemRecord got;
  pouch->GetItem(3, got);
  EXPECT_EQ(got.Name.Get(), "sword");
  EXPECT_EQ(+got.Count, 5);

  LogEmpty(4);
  EXPECT_TRUE(pouch->ILabel[4]->Visible());
  EXPECT_TRUE(pouch->ILabel[4]->Hint.empty());
  EXPECT_EQ(CellPixel(pouch->ILabel[4], 10, 10), workshop_art::EmptySlotColor()) << "the empty picture shows";
  // An empty flag on a filled slot empties it.
  LogEmpty(3);
  pouch->GetItem(3, got);
  EXPECT_EQ(+got.Name.Length, 0);
  EXPECT_TRUE(pouch->ILabel[3]->Hint.empty());
  LogItem(3, sword);

  // Slots from 80 up to 253 are past the last label. Such a message must not even show the window,
  // and the two labels visible from before, 3 and 4, stay as they were.
  for (int slot : {80, 100, 200, 253}) {
    pouch->SetVisible(false);
    LogItem(slot, Item("other"));
    EXPECT_FALSE(pouch->Visible()) << slot;
    EXPECT_EQ(VisibleLabels(), 2) << slot;
    pouch->GetItem(3, got);
    EXPECT_EQ(got.Name.Get(), "sword") << slot;
  }
  // 254 and 255 in the slot byte empty the whole pouch: the labels hide and the records lose their
  // names. Slots 3 and 4 are set again on both rounds, otherwise the second value would have
  // nothing left to clear.
  for (int slot : {254, 255}) {
    LogItem(3, sword);
    LogEmpty(4);
    pouch->MessageProcess(Msg(Body(SM_LOGITEM).Byte(uint8_t(slot)).Byte(0)));
    EXPECT_EQ(VisibleLabels(), 0) << slot;
    for (int i = 0; i < 80; ++i) EXPECT_EQ(+PouchItemClass->GetItemPointer(i)->Name.Length, 0) << slot;
  }
  // A body cut inside the record reads the rest as zero.
  pouch->MessageProcess(Msg(Body(SM_LOGITEM).Byte(5).Byte(0).Raw(ItemBytes(sword).substr(0, 6))));
  EXPECT_TRUE(pouch->ILabel[5]->Visible());
}

TEST_F(Depository, OpeningShowsTheEquipmentWindowAndEmptiesThePouch) {
  LogItem(2, Item("bow"));
  pouch->SetVisible(false);
  Open();
  EXPECT_TRUE(pouch->Visible());
  EXPECT_EQ(wearClicks, 1) << "the equipment window was hidden";
  EXPECT_TRUE(wear.Visible());
  ASSERT_FALSE(host.placed.empty());
  EXPECT_EQ(host.placed.back(), std::make_pair(static_cast<platform::Form*>(pouch), 4));
  EXPECT_EQ(VisibleLabels(), 0);
  EXPECT_EQ(+PouchItemClass->GetItemPointer(2)->Name.Length, 0);
  EXPECT_EQ(pouch->LbCaption->GetCaption(), "title");
  EXPECT_FALSE(pouch->LbCaption->Visible());

  // Shown beside the equipment window: centred in the 620 pixels left of it
  // and in the 483-pixel play height.
  pouch->SetVisible(false);
  Open();
  EXPECT_EQ(wearClicks, 1) << "already visible: not asked again";
  // Left is (620 - 388) / 2 = 116 and top (483 - 405) / 2 = 39. With the equipment window hidden
  // the full width of 800 counts, giving 206 further down. The place is worked out when the window
  // is shown, hence the hide before showing it again.
  EXPECT_EQ(pouch->Left(), (620 - 388) / 2);
  EXPECT_EQ(pouch->Top(), (483 - 405) / 2);
  wear.SetVisible(false);
  pouch->SetVisible(false);
  pouch->SetVisible(true);
  EXPECT_EQ(pouch->Left(), (800 - 388) / 2);

  // Kind 44 hides it without a word; other kinds are not the pouch's.
  pouch->MessageProcess(Msg(Body(SM_SHOWSPECIALWINDOW).Byte(44)));
  EXPECT_FALSE(pouch->Visible());
  pouch->MessageProcess(Msg(Body(SM_SHOWSPECIALWINDOW).Byte(40)));
  EXPECT_FALSE(pouch->Visible());
  // Being hidden by the server sends nothing back; the close button, in contrast, does send a
  // message.
  EXPECT_TRUE(Sent(CM_SPECIALWINDOW).empty());
}

TEST_F(Depository, PuttingInAsksTheCountAndSendsTheMove) {
  Open();
  TItemRecord arrows = Item("arrows", 40);
  HaveItemClass->SetItem(7, arrows);
  TItemRecord bound = Item("bound");
  bound.NoPouch = 1;
  HaveItemClass->SetItem(8, bound);
  TFrmQuantity& q = *pouch->Quantity();

  // Not for the pouch: the chat says so, nothing opens, nothing is sent.
  DragFromBag(8);
  pouch->ILabelDragDrop(pouch->ILabel[12], DragItem, 4, 4);
  EXPECT_FALSE(q.Visible());
  ASSERT_FALSE(bar.LbChat.empty());
  EXPECT_EQ(bar.LbChat.back().Text, CpText("쌈지에 넣을 수 없는 아이템입니다"));
  EXPECT_EQ(bar.LbChat.back().Fg, KwRGB(22, 22, 0));

  // From anything but the inventory (the scaled routing calls the drop with
  // no drag-over test): refused without a word.
  const size_t lines = bar.LbChat.size();
  // The drop handler has to check the source itself. 7 is the pouch's own window number, so
  // dragging one pouch slot onto another is refused as well.
  for (int window : {2, 3, 7, 28}) {
    DragFromBag(7);
    DragItem->SourceWindow = window;
    EXPECT_FALSE(pouch->ILabelDragOver(pouch->ILabel[12], DragItem)) << window;
    pouch->ILabelDragDrop(pouch->ILabel[12], DragItem, 4, 4);
    EXPECT_FALSE(q.Visible()) << window;
  }
  EXPECT_EQ(bar.LbChat.size(), lines);
  DragFromBag(40);  // an empty inventory slot: nothing to put in
  pouch->ILabelDragDrop(pouch->ILabel[12], DragItem, 4, 4);
  EXPECT_FALSE(q.Visible());
  platform::DragObject foreign;
  pouch->ILabelDragDrop(pouch->ILabel[12], &foreign, 4, 4);
  EXPECT_FALSE(q.Visible());

  DragFromBag(7);
  EXPECT_TRUE(pouch->ILabelDragOver(pouch->ILabel[12], DragItem));
  KwFormNeighbours.ILabelDragDrop(pouch->ILabel[12], DragItem, 4, 4);
  ASSERT_TRUE(q.Visible());
  EXPECT_EQ(q.QuantityKind, 1);
  EXPECT_EQ(q.LbCountName->GetCaption(), "arrowsv");
  EXPECT_EQ(q.EdCount->Text(), "1");
  EXPECT_EQ(q.MaxCount, 40);
  // Counts outside 1..maximum send nothing.
  for (const char* n : {"0", "41", "-2"}) {
    // The slot holds 40, so 41 is one too many; a refused count leaves the dialog open for another
    // try.
    q.EdCount->SetText(n);
    q.BtnOKClick();
    EXPECT_TRUE(q.Visible()) << n;
  }
  q.EdCount->SetText("25");
  q.BtnOKClick();
  EXPECT_FALSE(q.Visible());
  const auto moves = Sent(CM_DEPOSITORY);
  ASSERT_EQ(moves.size(), 1u);
  // Direction 2 is inventory to pouch. The inventory slot (7) comes before the pouch slot (12), as
  // it does when taking out, and the count of 25 is last.
  EXPECT_EQ(moves[0], Body(CM_DEPOSITORY).Byte(2).Int(7).Int(12).Int(25).Bytes());
}

TEST_F(Depository, TakingOutByDoubleClickNamesInventorySlotZero) {
  LogItem(30, Item("herb", 9));
  LogEmpty(31);
  TFrmQuantity& q = *pouch->Quantity();
  pouch->ILabelDblClick(pouch->ILabel[31]);
  pouch->ILabelDblClick(pouch->ILabel[32]);
  EXPECT_FALSE(q.Visible()) << "an empty slot opens no dialog";
  TItemRecord none = Item("none", 0);
  // The slot has a name but a count of 0, so the check on the count is tested apart from the one
  // on an empty slot.
  LogItem(33, none);
  pouch->ILabelDblClick(pouch->ILabel[33]);
  EXPECT_FALSE(q.Visible()) << "a count of 0 opens no dialog";

  pouch->ILabelDblClick(pouch->ILabel[30]);
  ASSERT_TRUE(q.Visible());
  EXPECT_EQ(q.QuantityKind, 2);
  EXPECT_EQ(q.MaxCount, 9);
  q.EdCount->SetText("9");
  q.BtnOKClick();
  // A second move at once is within the send interval: dropped.
  pouch->ShowTakeOutCount(30, 14, "herbv", 9, 1);
  q.EdCount->SetText("2");
  q.BtnOKClick();
  EXPECT_EQ(Sent(CM_DEPOSITORY).size(), 1u);
  GameTick += 1000;
  // A drop on an inventory label names that slot instead.
  pouch->ShowTakeOutCount(30, 14, "herbv", 9, 1);
  q.EdCount->SetText("2");
  q.BtnOKClick();
  const auto moves = Sent(CM_DEPOSITORY);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], Body(CM_DEPOSITORY).Byte(1).Int(0).Int(30).Int(9).Bytes());
  // Id and direction are written as raw bytes, so their values are fixed here as numbers: id 0x3b,
  // direction 1, then inventory slot 14, pouch slot 30 and count 2 as four-byte values.
  EXPECT_EQ(moves[1], std::string("\x3b\x01", 2) + Le32(14) + Le32(30) + Le32(2));
}

TEST_F(Depository, CloseSendsThirtySixBytesAndHides) {
  Open();
  pouch->KwButton_close->Click();
  EXPECT_FALSE(pouch->Visible());
  const auto closes = Sent(CM_SPECIALWINDOW);
  ASSERT_EQ(closes.size(), 1u);
  // Id 0x26 and kind 7 are followed by zeros up to 36 bytes. The explicit length of 5 is needed
  // because a plain literal would end at its first zero byte.
  EXPECT_EQ(closes[0], std::string("\x26\x07\x00\x00\x00", 5) + std::string(31, '\0'));
  EXPECT_EQ(closes[0].size(), 36u);
}

TEST_F(Depository, DragsStartFromTheSlotAndHoverShowsTheItemHint) {
  LogItem(6, Item("ring"));
  LogEmpty(7);
  TKwILabel* ring = pouch->ILabel[6];
  // A left press arms the kit's thresholded drag; its start fills DragItem.
  ring->MouseDown(platform::MouseButton::Left, platform::kLeftButton, 3, 3);
  EXPECT_EQ(ring->dragMode, platform::DragMode::Automatic);
  // Values as an earlier drag could leave them: StartDrag must reset SourceId and X to 0 and not
  // just fill in the slot and the window.
  DragItem->SourceId = 99;
  DragItem->X = 5;
  platform::DragObject* obj = ring->StartDrag();
  EXPECT_EQ(obj, DragItem);
  EXPECT_EQ(DragItem->SourceSlot, 6);
  EXPECT_EQ(DragItem->SourceWindow, 7);
  EXPECT_EQ(DragItem->SourceId, 0u);
  EXPECT_EQ(DragItem->X, 0);

  ring->MouseMove(0, 5, 5);
  EXPECT_EQ(HoverCaption, "ringv");
  EXPECT_EQ(hint.Owner(), ring);
  EXPECT_EQ(hint.Text(), GetItemHintText(*PouchItemClass->GetItemPointer(6)));
  EXPECT_EQ(hint.State(), TGameHint::kPending);
  pouch->ILabel[7]->MouseMove(0, 5, 5);
  EXPECT_EQ(hint.State(), TGameHint::kCleared) << "an empty slot hides the hint";
  ring->MouseMove(0, 5, 5);
  ring->MouseLeave();
  EXPECT_EQ(hint.State(), TGameHint::kCleared);
  ring->MouseMove(0, 5, 5);
  pouch->MouseMove(0, 200, 5);
  EXPECT_EQ(hint.State(), TGameHint::kCleared) << "the window's background hides it too";
}

// A scaled display mode: the main form routes the mouse itself, so a press
// arms no kit drag and leaving a filled label with the button held starts
// the surface drag.
class ScaledHost : public ScopedFakeFormHost {
 public:
  bool IsScaledMode() const override { return true; }
  int GetDisplayMode() const override { return 1; }
};

TEST_F(Depository, ScaledModesStartTheSurfaceDragOnLeavingAFilledSlot) {
  // Takes over as the form host while it lives, so the raising of the window is recorded in
  // scaled.
  ScaledHost scaled;
  int surfaceDrags = 0;
  CharacterEntries.StartSurfaceDrag = [&] { ++surfaceDrags; };
  LogItem(9, Item("axe"));
  LogEmpty(10);
  TKwILabel* axe = pouch->ILabel[9];
  axe->MouseDown(platform::MouseButton::Left, platform::kLeftButton, 3, 3);
  EXPECT_EQ(axe->dragMode, platform::DragMode::Manual);
  EXPECT_EQ(scaled.raised.back(), pouch) << "any press raises the window";
  axe->MouseMove(platform::kLeftButton, 10, 10);
  EXPECT_EQ(surfaceDrags, 0) << "still inside";
  // The negative position lies outside the label. Leaving counts as a drag when the left button is
  // held and the slot is filled: this move lacks the button, the next one the item, and the last
  // has both.
  axe->MouseMove(0, -4, -4);
  EXPECT_EQ(surfaceDrags, 0) << "no button held";
  pouch->ILabel[10]->MouseMove(platform::kLeftButton, -4, -4);
  EXPECT_EQ(surfaceDrags, 0) << "an empty slot has nothing to drag";
  DragItem->SourceId = 5;
  axe->MouseMove(platform::kLeftButton, -4, -4);
  EXPECT_EQ(surfaceDrags, 1);
  EXPECT_EQ(DragItem->SourceSlot, 9);
  EXPECT_EQ(DragItem->SourceWindow, 7);
  EXPECT_EQ(DragItem->SourceId, 0u);
  // The hook refers to the local counter, so it must go before the test returns.
  CharacterEntries = TCharacterEntries{};
}

}  // namespace
