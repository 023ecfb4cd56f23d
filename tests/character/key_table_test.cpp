// Key codes and the two key tables: every code decodes and encodes back,
// the boundary rows, the two firings of SetKey, ClearKey keeping the old
// binding's page and index, and one slot bound to several keys.
#include "character/key_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that key codes and key slots translate into each other and that the key table reports its
// changes. Codes 0 to 209 form seven blocks of 30, each standing for a run of indexes on one page,
// and 255 stands for no binding. The fixture records each firing of OnChange with the slot's
// values at that moment, so the cases can compare order as well as content. They bind keys first,
// empty the record, and then look at the firings of one call alone.
TEST(KeyCode, EveryCodeDecodesAndEncodesBack) {
  for (int32_t code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    uint8_t page = 0;
    int32_t index = -1;
    const bool named = DecodeKeyCode(code, page, index);
    EXPECT_EQ(named, code < 210);
    if (!named) continue;
    const TKeySlot slot{1, 0, page, index};
    EXPECT_EQ(EncodeKeySlot(slot), code);
  }
  uint8_t page = 0;
  int32_t index = 0;
  EXPECT_FALSE(DecodeKeyCode(-1, page, index));
  EXPECT_FALSE(DecodeKeyCode(256, page, index));
}

TEST(KeyCode, BoundaryRows) {
  struct Row {
    int32_t code;
    uint8_t page;
    int32_t index;
  };
  // Each pair holds the first and last code of a block. Page 1 has two blocks: 60 to 89 for
  // indexes 0 to 29 and 180 to 209 for 30 to 59, which is why bag slot 29 is code 89 but slot 30
  // is 180.
  const Row rows[] = {{0, 3, 0},    {29, 3, 29},   {30, 2, 0},    {59, 2, 29},   {60, 1, 0},
                      {89, 1, 29},  {90, 4, 0},    {119, 4, 29},  {120, 5, 0},   {149, 5, 29},
                      {150, 6, 0},  {179, 6, 29},  {180, 1, 30},  {209, 1, 59}};
  for (const Row& r : rows) {
    uint8_t page = 0;
    int32_t index = -1;
    ASSERT_TRUE(DecodeKeyCode(r.code, page, index)) << r.code;
    EXPECT_EQ(page, r.page) << r.code;
    EXPECT_EQ(index, r.index) << r.code;
  }
  EXPECT_EQ(BagSlotFromKeyCode(60), 0);
  EXPECT_EQ(BagSlotFromKeyCode(209), 59);
  EXPECT_EQ(BagSlotFromKeyCode(59), -1);
  EXPECT_EQ(BagSlotFromKeyCode(210), -1);
  EXPECT_EQ(BagSlotFromKeyCode(255), -1);
  EXPECT_EQ(KeyCodeFromBagSlot(29), 89);
  EXPECT_EQ(KeyCodeFromBagSlot(30), 180);
  EXPECT_EQ(KeyCodeFromBagSlot(60), 255);
  EXPECT_EQ(KeyCodeFromBagSlot(-1), 255);
  EXPECT_EQ(EncodeKeySlot(TKeySlot{1, 0, 6, 29}), 179);
  // Page 1 has its own limit, so index 60 gives 255. Page 2 has no such check: 240 + 30 = 270
  // comes out as 14, which is also the code of page 3, index 14.
  EXPECT_EQ(EncodeKeySlot(TKeySlot{1, 0, 1, 60}), 255);
  EXPECT_EQ(EncodeKeySlot(TKeySlot{1, 0, 2, 240}), (240 + 30) % 256);  // taken modulo 256
  EXPECT_EQ(EncodeKeySlot(TKeySlot{1, 0, 7, 0}), 255);                 // no such page
  EXPECT_EQ(EncodeKeySlot(TKeySlot{0, 0, 2, 3}), 255);
}

struct Fired {
  int32_t slot;
  uint8_t bound, page;
  int32_t index;
  bool operator==(const Fired&) const = default;
};

class KeyTableTest : public ::testing::Test {
 protected:
  KeyTableTest() {
    // The values are copied at the moment of firing. SetKey fires twice for the same slot, and a
    // stored pointer would show the final binding both times.
    keys.OnChange = [this](int32_t slot, TKeySlot* k) {
      EXPECT_EQ(k, keys.GetKey(slot));
      fired.push_back({slot, k->Bound, k->PageType, k->Index});
    };
  }
  TKeyClass keys;
  std::vector<Fired> fired;
};

TEST_F(KeyTableTest, SetKeyFiresTheOldBindingUnboundThenTheNewOne) {
  keys.SetKey(2, 1, 1, 10);
  fired.clear();
  keys.SetKey(2, 1, 2, 5);
  // The first firing still carries the old page and index with Bound 0, so a listener can tell
  // which place lost its key before the new one arrives.
  EXPECT_EQ(fired, (std::vector<Fired>{{2, 0, 1, 10}, {2, 1, 2, 5}}));
  fired.clear();
  // Keys run from 0 to 7; a call outside them changes nothing and fires nothing.
  keys.SetKey(8, 1, 2, 5);
  keys.SetKey(-1, 1, 2, 5);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(keys.GetKey(8), nullptr);
}

TEST_F(KeyTableTest, ClearKeyKeepsPageAndIndexButEncodesUnbound) {
  keys.SetKey(0, 2, 4, 7);
  fired.clear();
  keys.ClearKey(0);
  EXPECT_EQ(fired, (std::vector<Fired>{{0, 0, 4, 7}}));
  const TKeySlot* k = keys.GetKey(0);
  EXPECT_EQ(+k->Bound, 0);
  EXPECT_EQ(+k->ListKind, 2);
  EXPECT_EQ(+k->PageType, 4);
  EXPECT_EQ(+k->Index, 7);
  // Page 4, index 7 would be code 97, but an unbound slot encodes as 255 whatever it still holds.
  EXPECT_EQ(EncodeKeySlot(*k), 255);
}

TEST_F(KeyTableTest, ClearAllZeroesEverySlotAndFiresEachInOrder) {
  keys.SetKey(7, 1, 3, 9);
  fired.clear();
  keys.ClearAll();
  ASSERT_EQ(fired.size(), 8u);
  // Unlike ClearKey, this zeroes page and index before firing, so key 7 no longer reports page 3,
  // index 9. The keys that were already empty fire as well.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(fired[size_t(i)], (Fired{i, 0, 0, 0}));
}

TEST_F(KeyTableTest, ASlotBoundToTwoKeysIsUpdatedAndClearedOnBoth) {
  keys.SetKey(1, 1, 1, 30);
  keys.SetKey(5, 1, 1, 30);
  keys.SetKey(3, 1, 1, 31);
  fired.clear();
  keys.UpdateKeysFor(1, 30);
  // Each matching key fires unbound and then bound before the next key has its turn. Key 3 holds
  // index 31 and stays out of it.
  EXPECT_EQ(fired, (std::vector<Fired>{{1, 0, 1, 30}, {1, 1, 1, 30}, {5, 0, 1, 30}, {5, 1, 1, 30}}));
  fired.clear();
  keys.ClearKeysFor(1, 30);
  EXPECT_EQ(fired, (std::vector<Fired>{{1, 0, 1, 30}, {5, 0, 1, 30}}));
  fired.clear();
  keys.ClearKeysFor(1, 30);  // unbound slots are left alone
  keys.UpdateKeysFor(1, 30);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(keys.GetKey(3)->Bound, 1);
}

}  // namespace
