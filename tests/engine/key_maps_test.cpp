/*
 * Checks three containers that map keys to untyped pointers: a string map, a string list that also
 * gives access by position, and an integer map. Small cases pin down which keys are refused, cut
 * or treated as duplicates, while two random runs apply the same inserts and deletes to a std::map
 * and compare the outcomes. Each test builds its own container, and pointers from Obj serve purely
 * as identities, so the tests can run in any order. The fixed generator seeds make a failing run
 * repeatable.
 */
#include "engine/key_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Distinct addresses to store; the maps never dereference or free them.
int g_objects[256];
// The index must stay within 0 to 255. The random runs reduce theirs modulo 256, and letters such
// as 'a' (97) fit as they are.
void* Obj(int i) { return &g_objects[i]; }

TEST(StringKeyClassTest, BlankKeysAreRefusedAndOthersKeptUntrimmed) {
  TStringKeyClass map;
  // Blank covers control bytes too: the last key holds just 0x01 and 0x1F and is still refused.
  for (const char* blank : {"", " ", "   ", "\t", " \r\n ", "\x01\x1f"}) {
    EXPECT_FALSE(map.Insert(blank, Obj(0))) << '"' << blank << '"';
  }
  EXPECT_EQ(map.Count(), 0);

  EXPECT_TRUE(map.Insert(" a", Obj(1)));
  EXPECT_EQ(map.Select(" a"), Obj(1));
  EXPECT_EQ(map.Select("a"), nullptr);
  EXPECT_EQ(map.IndexOf("a"), -1);
  // A two-byte character is not blank, nor is punctuation.
  EXPECT_TRUE(map.Insert("\xB0\xA1", Obj(2)));
  EXPECT_TRUE(map.Insert(".", Obj(3)));
}

TEST(StringKeyClassTest, SecondInsertOfAKeyFailsAndKeepsTheFirstPointer) {
  TStringKeyClass map;
  EXPECT_TRUE(map.Insert("sword", Obj(1)));
  EXPECT_FALSE(map.Insert("sword", Obj(2)));
  EXPECT_EQ(map.Select("sword"), Obj(1));
  EXPECT_EQ(map.Count(), 1);
  // Case matters: these are different keys.
  EXPECT_TRUE(map.Insert("SWORD", Obj(3)));
  EXPECT_EQ(map.Select("SWORD"), Obj(3));
  EXPECT_EQ(map.Select("sword"), Obj(1));
}

TEST(StringKeyClassTest, EmptyMapFindsNothingAndFirstInsertGoesToPositionZero) {
  TStringKeyClass map;
  EXPECT_EQ(map.Select("x"), nullptr);
  EXPECT_EQ(map.IndexOf("x"), -1);
  EXPECT_FALSE(map.Delete("x"));
  EXPECT_TRUE(map.Insert("x", Obj(1)));
  EXPECT_EQ(map.IndexOf("x"), 0);
}

TEST(StringKeyClassTest, DeleteAndClearRemoveOnlyEntries) {
  TStringKeyClass map;
  for (const char* k : {"b", "a", "c"}) map.Insert(k, Obj(k[0]));
  EXPECT_TRUE(map.Delete("b"));
  EXPECT_FALSE(map.Delete("b"));
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.Select("a"), Obj('a'));
  EXPECT_EQ(map.Select("c"), Obj('c'));
  // Positions close up after a delete: "c" was at 2 behind "a" and "b", and is now at 1.
  EXPECT_EQ(map.IndexOf("c"), 1);
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Select("a"), nullptr);
  EXPECT_TRUE(map.Insert("a", Obj(1)));  // usable after clearing
}

TEST(StringKeyClassTest, OverLongKeyIsStoredCutAndNeverFoundByItsFullForm) {
  TStringKeyClass map;
  // 63 bytes is the most that is stored, so the 67-byte longKey loses exactly "tail".
  const std::string cut(63, 'k');
  const std::string longKey = cut + "tail";
  EXPECT_TRUE(map.Insert(longKey, Obj(1)));
  // Insert cuts its key but Select does not, so the 67-byte argument cannot equal the 63-byte
  // entry. Delete behaves the same way below.
  EXPECT_EQ(map.Select(longKey), nullptr);
  EXPECT_EQ(map.Select(cut), Obj(1));
  // The same long key, or another with the same first 63 bytes, is already
  // present in its stored form: no duplicate entry.
  EXPECT_FALSE(map.Insert(longKey, Obj(2)));
  EXPECT_FALSE(map.Insert(cut + "other", Obj(3)));
  EXPECT_FALSE(map.Insert(cut, Obj(4)));
  EXPECT_EQ(map.Count(), 1);
  EXPECT_FALSE(map.Delete(longKey));
  EXPECT_TRUE(map.Delete(cut));
}

TEST(StringKeyListClassTest, WalksEntriesInKeyOrder) {
  TStringKeyListClass list;
  list.Insert("B", Obj('B'));
  list.Insert("A", Obj('A'));
  list.Insert("C", Obj('C'));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0), Obj('A'));
  EXPECT_EQ(list.GetItem(1), Obj('B'));
  EXPECT_EQ(list.GetItem(2), Obj('C'));
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.GetItem(3), nullptr);
}

TEST(StringKeyListClassTest, OrderIsUnsignedByteOrderWithPrefixesFirst) {
  // Random keys over a small alphabet (so prefixes and shared stems are
  // common) including high bytes, checked against std::string ordering,
  // which compares bytes as unsigned.
  std::mt19937 rng(7);
  const char alphabet[] = {'a', 'b', 'B', ' ', '\x7f', '\x80', '\xb0', '\xff'};
  TStringKeyListClass list;
  std::map<std::string, void*> model;
  for (int i = 0; i < 600; ++i) {
    std::string key(1 + rng() % 5, 'a');
    for (char& c : key) c = alphabet[rng() % sizeof alphabet];
    void* p = Obj(i % 256);
    // Testing for spaces is enough here, since the space is the one byte in the alphabet that
    // counts as blank.
    bool blank = key.find_first_not_of(' ') == std::string::npos;
    // The short circuit keeps blank keys out of the model. For a repeated key emplace returns
    // false and keeps the first pointer, the same rule Insert follows.
    bool fresh = !blank && model.emplace(key, p).second;
    ASSERT_EQ(list.Insert(key, p), fresh) << key;
  }
  ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
  int pos = 0;
  for (const auto& [key, p] : model) {
    EXPECT_EQ(list.GetItem(pos), p);
    EXPECT_EQ(list.IndexOf(key), pos);
    EXPECT_EQ(list.Select(key), p);
    ++pos;
  }
  // Delete every other key; the rest stay findable at their new places.
  int n = 0;
  for (auto it = model.begin(); it != model.end(); ++n) {
    if (n % 2) {
      // The list goes first because it->first lives in the model node that the next line destroys.
      ASSERT_TRUE(list.Delete(it->first));
      it = model.erase(it);
    } else {
      ++it;
    }
  }
  pos = 0;
  for (const auto& [key, p] : model) EXPECT_EQ(list.IndexOf(key), pos++);
}

TEST(IntegerKeyClassTest, SelectAndDeleteAroundZero) {
  TIntegerKeyClass map;
  EXPECT_EQ(map.Select(0), nullptr);
  EXPECT_FALSE(map.Delete(0));
  EXPECT_TRUE(map.Insert(7, Obj(7)));
  EXPECT_TRUE(map.Insert(-5, Obj(5)));
  EXPECT_TRUE(map.Insert(0, Obj(0)));
  EXPECT_FALSE(map.Insert(0, Obj(1)));
  EXPECT_EQ(map.Select(0), Obj(0));
  EXPECT_EQ(map.Select(3), nullptr);
  EXPECT_TRUE(map.Delete(0));
  EXPECT_FALSE(map.Delete(0));
  EXPECT_EQ(map.Select(0), nullptr);
  EXPECT_EQ(map.Select(-5), Obj(5));
  EXPECT_EQ(map.Select(7), Obj(7));
  map.Clear();
  EXPECT_EQ(map.Select(-5), nullptr);
  EXPECT_EQ(map.Select(7), nullptr);
}

TEST(IntegerKeyClassTest, AgreesWithAnOrderedMapOverTheWholeRange) {
  // Keys at both ends of the range catch a comparison done by subtraction.
  std::mt19937 rng(11);
  // With subtraction, minimum - 1 would wrap to the maximum and sort the smallest key above 1.
  std::vector<int32_t> keys = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1, 0,
                               1};
  for (int i = 0; i < 500; ++i) {
    int32_t k = static_cast<int32_t>(rng());
    // Every third key falls in -49 to 49. That is 167 draws over 99 values, so duplicates are
    // certain.
    keys.push_back(i % 3 ? k : k % 50);  // many repeats among small keys
  }
  TIntegerKeyClass map;
  std::map<int32_t, void*> model;
  for (size_t i = 0; i < keys.size(); ++i) {
    void* p = Obj(static_cast<int>(i % 256));
    ASSERT_EQ(map.Insert(keys[i], p), model.emplace(keys[i], p).second) << keys[i];
  }
  for (int32_t k : keys) EXPECT_EQ(map.Select(k), model[k]) << k;
  for (size_t i = 0; i < keys.size(); i += 2) {
    // A key repeated at a later even index is already gone, so both sides must report failure
    // then.
    EXPECT_EQ(map.Delete(keys[i]), model.erase(keys[i]) == 1) << keys[i];
  }
  for (int32_t k : keys) {
    auto it = model.find(k);
    EXPECT_EQ(map.Select(k), it == model.end() ? nullptr : it->second) << k;
  }
}

}  // namespace
