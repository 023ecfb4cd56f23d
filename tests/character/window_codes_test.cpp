// The drop message and the click records windows send for items and arts:
// their bytes, the send interval of drops, the deferred click of the art
// slots and the item use with a text.
#include "character/window_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "engine/drag_item.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "platform/forms.h"
#include "shell/click_state.h"
#include "tests/support/fake_form_host.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scratch_folder.h"

namespace {

// Takes the length from the byte range itself, so zero bytes inside a record survive and are
// compared like the rest.
std::string Str(const auto& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The tick, the shift state and the waiting click are globals shared by all the tests in the
// program, so they are set to known values before each test and cleared again after it. The
// capture is a member, so it is in place before the constructor's body runs and goes only after
// the destructor's body.
class WindowCodesTest : public ::testing::Test {
 protected:
  WindowCodesTest() {
    GameTick = 50000;
    KeyShiftState = 0;
    PendingClick.fill(0);
    PendingClickTick = 0;
  }
  ~WindowCodesTest() override {
    GameTick = 0;
    PendingClick.fill(0);
    PendingClickTick = 0;
    KeyShiftState = 0;
  }
  test_support::SentDataCapture sent;
};

// Slot 3 plus the offset gives 103, which is the \x67 near the end of the record. SourceId and X
// start with leftovers to show that FillSlotDrag clears them.
TEST_F(WindowCodesTest, FashionSlotDragFillsTheDragItemAndTheDrop) {
  TDragItem drag;
  drag.SourceId = 5;
  drag.X = 9;
  FillSlotDrag(drag, 3 + kFashionSlotOffset, kWindowWear);
  EXPECT_EQ(drag.SourceSlot, 103);
  EXPECT_EQ(drag.SourceWindow, 2);
  EXPECT_EQ(drag.SourceId, 0u);
  EXPECT_EQ(drag.X, 0);
  EXPECT_EQ(drag.Y, 0);
  const TDragDropBytes b = BuildDragDrop(drag, {kWindowBag, 0, 0, 0, 17});
  // The length 23 is passed because the text holds zero bytes and would otherwise end at the first
  // one. The layout is id 8, source window, target window, two 4-byte ids, four 2-byte
  // coordinates, then source and target slot.
  const std::string expected("\x08\x02\x01" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0\0\0\0\0" "\x67\0" "\x11\0", 23);
  EXPECT_EQ(Str(b), expected);
}

// Almost every byte has a value of its own, so two swapped fields or a wrong byte order shows up.
// The source slot 0x0102, for example, must arrive as 02 01.
TEST_F(WindowCodesTest, PlayAreaDropCarriesItsFieldsLittleEndian) {
  TDragItem drag;
  drag.SourceSlot = 0x0102;
  drag.SourceId = 0x0A0B0C0D;
  drag.SourceWindow = kWindowPlayArea;
  drag.X = 0x0304;
  drag.Y = 0x0506;
  const TDragDropBytes b = BuildDragDrop(drag, {kWindowPlayArea, 0x11223344, 0x0708, 0x090A, 0});
  const std::string expected(
      "\x08\x03\x03" "\x0D\x0C\x0B\x0A" "\x44\x33\x22\x11" "\x04\x03\x06\x05" "\x08\x07\x0A\x09" "\x02\x01" "\0\0", 23);
  EXPECT_EQ(Str(b), expected);
}

// The drops fall on ticks 50000, 50019 and 50020. The last one goes out, so the refused drop at
// 50019 did not start the interval again.
TEST_F(WindowCodesTest, ASecondDropWithinTwentyTicksIsNotSent) {
  TDragItem drag;
  FillSlotDrag(drag, 1, kWindowBag);
  EXPECT_TRUE(SendDragDrop(drag, {kWindowBag, 0, 0, 0, 2}));
  GameTick = GameTick + 19;
  EXPECT_FALSE(SendDragDrop(drag, {kWindowBag, 0, 0, 0, 3}));
  ASSERT_EQ(sent.Messages().size(), 1u);
  EXPECT_EQ(sent.Messages()[0].size(), 23u);
  GameTick = GameTick + 1;
  EXPECT_TRUE(SendDragDrop(drag, {kWindowBag, 0, 0, 0, 3}));
  EXPECT_EQ(sent.Messages().size(), 2u);
}

TEST_F(WindowCodesTest, ArtSlotClicksWaitTenTicks) {
  KeyShiftState = 4;
  StoreArtDoubleClick(kWindowMagic, 12);
  // Byte 2 holds the shift state 4 and byte 7 the slot, 12 being \x0C.
  EXPECT_EQ(Str(PendingClick), std::string("\x07\x05\x04\0\0\0\0\x0C\0", 9));
  EXPECT_FALSE(SendPendingClickIfDue(GameTick + 9));
  EXPECT_TRUE(sent.Messages().empty());
  GameTick = GameTick + 10;
  EXPECT_TRUE(SendPendingClickIfDue(GameTick));
  EXPECT_EQ(sent.Messages(), std::vector<std::string>{std::string("\x07\x05\x04\0\0\0\0\x0C\0", 9)});
  EXPECT_EQ(Str(PendingClick), std::string(9, '\0'));
  // Sending empties the buffer, so a much later check finds nothing to send twice.
  EXPECT_FALSE(SendPendingClickIfDue(GameTick + 100));

  // A double click while id 7 is within its interval leaves nothing waiting.
  GameTick = GameTick + 5;
  // The basic click fills the buffer first, so zeros afterwards mean that the refused double click
  // wiped it. Id 7 went out at tick 50010 and it is now 50015.
  StoreBasicArtClick(3);
  StoreArtDoubleClick(kWindowMagic, 12);
  EXPECT_EQ(Str(PendingClick), std::string(9, '\0'));
}

TEST_F(WindowCodesTest, MouseDownValueByHeightAndNothingLeftOfX30) {
  // Heights 0 to 2 give 11 and 3 already gives 10. The value stops at 0 and does not turn
  // negative, even at 90.
  const std::pair<int32_t, int32_t> values[] = {{0, 11}, {1, 11}, {2, 11}, {3, 10}, {34, 0}, {35, 0}, {90, 0}};
  for (const auto& [y, v] : values) {
    PendingClick.fill(0);
    StoreArtMouseDown(kWindowBestMagic, 2, 31, y);
    EXPECT_EQ(PendingClick[0], 17) << y;
    EXPECT_EQ(PendingClick[1], 49) << y;
    EXPECT_EQ(PendingClick[3], v) << y;
    EXPECT_EQ(PendingClick[7], 2) << y;
  }
  PendingClick.fill(0);
  // One pixel decides: x 31 stored a click in the loop above, x 30 leaves the buffer untouched.
  StoreArtMouseDown(kWindowMagic, 2, 30, 5);
  EXPECT_EQ(Str(PendingClick), std::string(9, '\0'));
  StoreBasicArtClick(19);
  EXPECT_EQ(Str(PendingClick), std::string("\x06\x04\0\0\0\0\0\x13\0", 9));
  EXPECT_EQ(PendingClickTick, GameTick.load());
}

TEST_F(WindowCodesTest, ItemUseWithATextOnlyForKind61) {
  test_support::ScratchProgramFolder folder{"window_codes"};
  TFrmAttrib attrib;
  attrib.FormCreate();
  TItemRecord scroll = ZeroFilled<TItemRecord>();
  scroll.Name.Set("scroll");
  scroll.Kind = 61;
  TItemRecord other = scroll;
  other.Kind = 60;
  HaveItemClass->SetItem(5, scroll);
  HaveItemClass->SetItem(6, other);
  // Counted after both items are stored, so that only messages from the calls below make a
  // difference.
  const size_t before = sent.Messages().size();  // the item-text requests
  attrib.SendItemInputText(6, "hello");
  // Slot 59 was given no item, and slot 6 holds kind 60; neither may send.
  attrib.SendItemInputText(59, "hello");
  EXPECT_EQ(sent.Messages().size(), before);
  attrib.SendItemInputText(5, "hello");
  ASSERT_EQ(sent.Messages().size(), before + 1);
  // Nine bytes of click record with slot 5 at byte 7, then a length byte and the five letters: 9 +
  // 1 + 5 = 15.
  EXPECT_EQ(sent.Messages().back(), std::string("\x07\x01\0\0\0\0\0\x05\0\x05hello", 15));
  attrib.SendItemInputText(5, "again");  // within the interval of id 7
  EXPECT_EQ(sent.Messages().size(), before + 1);
}

// The drag item must be filled in with slot and window even though the hook takes over the drag
// itself.
TEST_F(WindowCodesTest, SlotDragInAScaledModeIsTheSurfaceDrag) {
  struct ScaledHost : ScopedFakeFormHost {
    bool IsScaledMode() const override { return true; }
  } host;
  bool surface = false;
  CharacterEntries.StartSurfaceDrag = [&] { surface = true; };
  CreateDragItem();
  platform::Control label(nullptr);
  StartSlotDrag(label, 7, kWindowBag);
  EXPECT_TRUE(surface);
  EXPECT_EQ(DragItem->SourceSlot, 7);
  EXPECT_EQ(DragItem->SourceWindow, 1);
  FreeDragItem();
  // The hook holds a reference to the local flag, so it must not outlive this test.
  CharacterEntries = TCharacterEntries{};
}

}  // namespace
