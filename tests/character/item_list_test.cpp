// The item lists: every slot operation inside the list, at -1 and at Count,
// what fires and in which order; the look-ups; the item-text request with
// its retry time; the text wrapping of item descriptions.
#include "character/item_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "character/item_text.h"
#include "engine/game_tick.h"
#include "platform/codepage.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_wire.h"

namespace {

// The count of 5 is the base for the count operations below. An empty view name falls back to the
// name.
TItemRecord Item(const std::string& name, uint8_t kind = 1, const std::string& view = "") {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(name);
  r.ViewName.Set(view.empty() ? name : view);
  r.Kind = kind;
  r.Count = 5;
  return r;
}

// Compares the whole record byte by byte, so a leftover in a field no test names is caught as
// well.
bool AllZero(const TItemRecord& r) {
  const TItemRecord z = ZeroFilled<TItemRecord>();
  return std::memcmp(&r, &z, sizeof r) == 0;
}

class ItemListTest : public ::testing::Test {
 protected:
  ItemListTest() {
    GameTick = 10000;
    // The record of names already asked for is static and outlives a list, so without this a
    // request made in one test could silence the same request in the next.
    TcItemListClass::ForgetItemTextRequests();
    list.OnChange = [this](int32_t slot, TItemRecord* rec) {
      fired.push_back(slot);
      // The handler must receive the list's own slot, not a copy of the record.
      EXPECT_EQ(rec, list.GetItemPointer(slot));
    };
  }
  ~ItemListTest() override {
    GameTick = 0;
    // Some tests point this at a local object that is gone by the time the fixture is destroyed.
    ItemTextClass = nullptr;
  }
  test_support::SentDataCapture sent;
  TcItemListClass list{60};
  std::vector<int32_t> fired;
};

TEST_F(ItemListTest, EverySlotOperationActsInsideTheListOnlyAndFiresForItsSlot) {
  struct Op {
    const char* name;
    std::function<void(TcItemListClass&, int32_t)> apply;
    std::function<bool(const TItemRecord&)> applied;  // on a slot that held Item("base")
  };
  // Each row pairs an operation with the state it must leave. Counts are not clamped at zero: 5 -
  // 7 gives -2.
  const Op ops[] = {
      {"SetItem", [](auto& l, int32_t s) { l.SetItem(s, Item("new")); },
       [](const TItemRecord& r) { return r.Name.Get() == "new"; }},
      {"ClearItem", [](auto& l, int32_t s) { l.ClearItem(s); }, AllZero},
      {"SetItemCount", [](auto& l, int32_t s) { l.SetItemCount(s, 9); }, [](auto& r) { return r.Count == 9; }},
      {"AddItemCount", [](auto& l, int32_t s) { l.AddItemCount(s, 3); }, [](auto& r) { return r.Count == 8; }},
      {"SubItemCount", [](auto& l, int32_t s) { l.SubItemCount(s, 7); }, [](auto& r) { return r.Count == -2; }},
      {"SetLockState", [](auto& l, int32_t s) { l.SetLockState(s, 2); }, [](auto& r) { return r.Lock == 2; }},
      {"SetDye", [](auto& l, int32_t s) { l.SetDye(s, 200); }, [](auto& r) { return r.Colour == 200; }},
      {"SetAttachFlag", [](auto& l, int32_t s) { l.SetAttachFlag(s, 1); },
       [](auto& r) { return r.CanAddAttribute == 1; }},
      {"SetBlueprintFlag", [](auto& l, int32_t s) { l.SetBlueprintFlag(s, 1); },
       [](auto& r) { return r.IsBlueprint == 1; }},
  };
  TcItemTextClass texts;
  ItemTextClass = &texts;
  texts.AddText("new", "known");  // no request in the way
  texts.AddText("base", "known");
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    for (int32_t slot : {0, 59}) {
      TcItemListClass fresh(60);
      // The item is stored before the handler is attached, so the only event recorded is the one
      // from the operation under test.
      fresh.SetItem(slot, Item("base"));
      fired.clear();
      fresh.OnChange = [this](int32_t s, TItemRecord*) { fired.push_back(s); };
      op.apply(fresh, slot);
      EXPECT_TRUE(op.applied(*fresh.GetItemPointer(slot)));
      EXPECT_EQ(fired, std::vector<int32_t>{slot});
    }
    TcItemListClass outside(60);
    outside.OnChange = [this](int32_t s, TItemRecord*) { fired.push_back(s); };
    fired.clear();
    // These are the nearest slots on either side of the valid range 0 to 59. The scan below also
    // shows that the call didn't spill into a neighbouring slot.
    for (int32_t slot : {-1, 60}) op.apply(outside, slot);
    EXPECT_TRUE(fired.empty());
    for (int32_t s = 0; s < 60; ++s) ASSERT_TRUE(AllZero(*outside.GetItemPointer(s)));
  }
}

TEST_F(ItemListTest, ReadsOutsideTheListGiveTheEmptyAnswer) {
  list.SetItem(59, Item("last", 13));
  // Filled beforehand, so a read outside the list must overwrite the record and can't pass by
  // leaving it alone.
  TItemRecord out = Item("junk");
  for (int32_t slot : {-1, 60}) {
    list.GetItem(slot, out);
    EXPECT_TRUE(AllZero(out));
    EXPECT_EQ(list.GetItemPointer(slot), nullptr);
    EXPECT_EQ(list.GetItemKind(slot), 0);
    EXPECT_FALSE(list.CanTrade(slot));
    EXPECT_FALSE(list.CanDiscard(slot));
    EXPECT_FALSE(list.CanPutInPouch(slot));
  }
  list.GetItem(59, out);
  EXPECT_EQ(out.Name.Get(), "last");
  EXPECT_EQ(list.GetItemKind(59), 13);
  EXPECT_EQ(GetItemListCount(&list), 60);
  EXPECT_EQ(GetItemListCount(nullptr), 0);
}

TEST_F(ItemListTest, TradeDiscardAndPouchFollowTheirFlags) {
  TItemRecord r = Item("a");
  r.NoTrade = 1;
  list.SetItem(0, r);
  r = Item("b");
  r.NoDiscard = 1;
  r.NoPouch = 1;
  list.SetItem(1, r);
  EXPECT_FALSE(list.CanTrade(0));
  EXPECT_TRUE(list.CanDiscard(0));
  EXPECT_TRUE(list.CanPutInPouch(0));
  EXPECT_TRUE(list.CanTrade(1));
  EXPECT_FALSE(list.CanDiscard(1));
  EXPECT_FALSE(list.CanPutInPouch(1));
  EXPECT_TRUE(list.CanTrade(2));  // an empty slot has no flag set
}

TEST_F(ItemListTest, ClearAllEmptiesEverySlotSilently) {
  for (int32_t s : {0, 30, 59}) list.SetItem(s, Item("x"));
  fired.clear();
  // No handler runs here, so whoever shows the list has to refresh it after this call.
  list.ClearAll();
  EXPECT_TRUE(fired.empty());
  for (int32_t s = 0; s < 60; ++s) EXPECT_TRUE(AllZero(*list.GetItemPointer(s))) << s;
}

TEST_F(ItemListTest, SwapFiresForTheFirstArgumentThenTheSecondAndNeedsBothSlots) {
  list.SetItem(3, Item("three"));
  list.SetItem(7, Item("seven"));
  fired.clear();
  // The higher slot is passed first, which separates argument order from slot order in the events.
  list.SwapItems(7, 3);
  EXPECT_EQ(fired, (std::vector<int32_t>{7, 3}));
  EXPECT_EQ(list.GetItemPointer(3)->Name.Get(), "seven");
  EXPECT_EQ(list.GetItemPointer(7)->Name.Get(), "three");
  fired.clear();
  // One valid slot is not enough: the swap is refused as a whole, with no half-moved item and no
  // event.
  list.SwapItems(3, 60);
  list.SwapItems(-1, 7);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(list.GetItemPointer(3)->Name.Get(), "seven");
  EXPECT_EQ(list.GetItemPointer(7)->Name.Get(), "three");
}

TEST_F(ItemListTest, LookUpsTakeTheLowestSlotAndCompareWholeBytes) {
  // Slot 5 is filled before slot 2, so an answer of 2 proves that the lowest slot wins and not the
  // earliest stored. The third item differs only in case and must not match.
  list.SetItem(5, Item("Sword", 13, "Blade"));
  list.SetItem(2, Item("Sword", 56, "Blade2"));
  list.SetItem(9, Item("sword", 17, "blade"));
  EXPECT_EQ(list.IndexOfName("Sword"), 2);
  EXPECT_EQ(list.IndexOfName("sword"), 9);
  EXPECT_EQ(list.IndexOfName("Swor"), -1);
  EXPECT_EQ(list.IndexOfViewName("Blade"), 5);
  EXPECT_EQ(list.FindItem("Sword"), list.GetItemPointer(2));
  EXPECT_EQ(list.FindItem("none"), nullptr);
  // The lists are built from view names, each ended by CR LF, including the last.
  EXPECT_EQ(list.GetKind13ItemNames(), "Blade\r\n");
  EXPECT_EQ(list.GetKind56ItemNames(), "Blade2\r\n");
  EXPECT_EQ(list.GetKind17ItemNames(), "blade\r\n");
  list.SetItem(0, Item("Pill", 13, "Red pill"));
  // Names come in slot order: slot 0 was filled last but is listed before slot 5.
  EXPECT_EQ(list.GetKind13ItemNames(), "Red pill\r\nBlade\r\n");
  TcItemListClass empty(4);
  EXPECT_EQ(empty.GetKind13ItemNames(), "");
}

TEST_F(ItemListTest, CountSetItemsCountsSlotsOfTheSet) {
  TItemRecord r = Item("a");
  r.SetId = 42;
  list.SetItem(1, r);
  list.SetItem(4, r);
  r.SetId = 7;
  list.SetItem(6, r);
  EXPECT_EQ(list.CountSetItems(42), 2);
  EXPECT_EQ(list.CountSetItems(7), 1);
  // 60 slots less the three filled ones leaves 57; a set id of 0 is matched like any other.
  EXPECT_EQ(list.CountSetItems(0), 57);  // the empty slots
}

TEST_F(ItemListTest, SetItemAsksForAnUnknownTextOncePerRetryTime) {
  const std::string name = platform::CpText("청룡검");
  list.SetItem(0, Item(name));
  list.SetItem(1, Item(name));  // the same name again at once: not asked again
  // The message is one byte of 62, one length byte and the name. The length counts bytes, not
  // characters, which matters for a double-byte name.
  const std::string expected = std::string(1, char(62)) + char(name.size()) + name;
  EXPECT_EQ(sent.Messages(), std::vector<std::string>{expected});
  EXPECT_EQ(fired, (std::vector<int32_t>{0, 1}));  // stored and fired all the same

  // One tick short of the retry time nothing is sent. That refused attempt doesn't restart the
  // wait, since the request one tick later goes out.
  GameTick = 10000 + TcItemListClass::kItemTextRetryTicks - 1;
  list.SetItem(2, Item(name));
  EXPECT_EQ(sent.Messages().size(), 1u);
  GameTick = 10000 + TcItemListClass::kItemTextRetryTicks;
  list.SetItem(3, Item(name));
  EXPECT_EQ(sent.Messages(), (std::vector<std::string>{expected, expected}));
}

TEST_F(ItemListTest, SetItemSendsNothingForAKnownTextAnEmptyNameOrALongName) {
  TcItemTextClass texts;
  ItemTextClass = &texts;
  texts.AddText("Known", "a text");
  list.SetItem(0, Item("Known"));
  // An empty record is a valid thing to store: the slot is set and the event fires, but no text is
  // asked for.
  list.SetItem(1, ZeroFilled<TItemRecord>());
  EXPECT_TRUE(sent.Messages().empty());
  // Names the request refuses: empty, and longer than 32 bytes.
  TcItemListClass::RequestItemText("");
  TcItemListClass::RequestItemText(std::string(33, 'n'));
  EXPECT_TRUE(sent.Messages().empty());
  // 32 bytes is the longest name accepted, so the limit is inclusive.
  TcItemListClass::RequestItemText(std::string(32, 'n'));
  EXPECT_EQ(sent.Messages().size(), 1u);
  // Only the two SetItem calls fired; asking for a text directly touches no slot.
  EXPECT_EQ(fired, (std::vector<int32_t>{0, 1}));
}

TEST_F(ItemListTest, WearClassHoldsTwoPagesOfFifteenAndZeroStats) {
  TcWearitemClass wear;
  EXPECT_EQ(wear.WearList.Count(), 15);
  EXPECT_EQ(wear.FashionList.Count(), 15);
  EXPECT_EQ(wear.Stats.LifeMax, 0);
  EXPECT_EQ(wear.Stats.LifeValues.ExpGainPercent, 0);
}

// The glyph cache here uses the fake raster: 6 pixels a single-byte
// character, 12 a double-byte one, each counting one more when cut.
class WrapTextLinesTest : public ::testing::Test {
 protected:
  // Held as a member so that the fake raster is in place for the whole of each test.
  test_support::ScopedFakeGlyphFont font;
};

TEST_F(WrapTextLinesTest, SplitsAtCaretsCutsToTheWidthAndEndsEveryPiece) {
  const std::string ga = platform::CpText("가");
  struct Row {
    std::string text;
    int32_t width;
    std::string wrapped;
  };
  // A character costs its width plus one: 7 for a single byte, 13 for a double-byte one. Width 14
  // therefore takes two letters a piece, and at width 19 neither neighbour fits beside the
  // double-byte character, since 7 + 13 is 20. Width 0 turns cutting off, while a width too small
  // for any character still moves on by one, so the loop can't stall. An empty text gives one
  // empty piece.
  const Row rows[] = {
      {"abc", 100, "abc\r\n"},
      {"ab^cd", 100, "ab\r\ncd\r\n"},
      {"ab^\r\ncd", 100, "ab\r\ncd\r\n"},       // CR LF at a line start skipped
      {"abcde", 14, "ab\r\ncd\r\ne\r\n"},       // 7 pixels a character
      {"a" + ga + "b", 19, "a\r\n" + ga + "\r\nb\r\n"},  // the double-byte character kept whole
      {ga, 5, ga + "\r\n"},                     // nothing fits: one character a piece
      {"ab", 0, "ab\r\n"},
      {"a^^b", 100, "a\r\n\r\nb\r\n"},
      {"", 100, "\r\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(WrapTextLines(r.text, r.width), r.wrapped) << r.text << " " << r.width;
}

}  // namespace
