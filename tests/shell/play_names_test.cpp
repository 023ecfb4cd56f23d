// The name and title rules of the play jobs, and the automation tools'
// lists and clock.
#include "shell/play_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "shell/automation_lists.h"
#include "shell/shell_caps.h"
#include "tests/support/fake_clock.h"

namespace {

using platform::CpText;

// The table fixes what is left of a decorated name: all blanks go, bracketed groups are dropped,
// and the first non-empty piece before a separator is kept, so " |b " gives "b". An unclosed
// "[open" leaves nothing.
TEST(PlayNamesTest, NormalFormsAndMatches) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {CpText("[문파]홍길동(3)"), CpText("홍길동")},
      {CpText("  [문파] 홍길동 (3) "), CpText("홍길동")},
      {"a|b", "a"},
      {" |b ", "b"},
      {"x:y", "x"},
      {"a b\tc", "abc"},
      {"Wolf[2]<boss>", "Wolf"},
      {"<title>Mage", "Mage"},
      {"(3)", ""},
      {"[open", ""},
      {"", ""},
      {" | ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalName(c.in), c.want) << c.in;
  EXPECT_TRUE(NamesMatch(CpText("[문파]홍길동(3)"), CpText("홍길동")));
  EXPECT_TRUE(NamesMatch("Red Wolf", "redwolf"));
  EXPECT_TRUE(NamesMatch("WOLF|x", "wolf:2"));
  // Both sides reduce to the empty name, and an empty name matches nothing, not even itself.
  EXPECT_FALSE(NamesMatch("(3)", "(3)"));
  EXPECT_FALSE(NamesMatch("wolf", "wolves"));
  // Two characters whose second bytes differ only as letters' cases would.
  EXPECT_FALSE(NamesMatch("\x81\x41", "\x81\x61"));
  EXPECT_FALSE(IsSameMapOrRegion("\x81\x41", "\x81\x61"));
  // Only the lone A is compared without case; the 0x41 behind the lead byte 0x81 belongs to a
  // two-byte character and must stay as it is.
  EXPECT_TRUE(NamesMatch("A\x81\x41", "a\x81\x41"));
}

TEST(PlayNamesTest, RegionTitlesAndSearchReplies) {
  // The two longer titles share the beginning that south holds alone, and that shared beginning
  // makes them one region. The shorter text on its own, two characters less, is not enough.
  const std::string nw = CpText("장성이남북서"), se = CpText("장성이남남동"), south = CpText("장성이남");
  EXPECT_TRUE(IsRegionMap(" " + nw + " "));
  EXPECT_FALSE(IsRegionMap(CpText("장성")));
  EXPECT_TRUE(IsSameMapOrRegion(nw, se));
  EXPECT_TRUE(IsSameMapOrRegion(south, se));
  EXPECT_TRUE(IsSameMapOrRegion(" Town", "town "));
  EXPECT_FALSE(IsSameMapOrRegion(nw, "Town"));
  EXPECT_FALSE(IsSameMapOrRegion("Town", "Port"));
  EXPECT_TRUE(IsSearchReplyText(CpText("홍길동님은 [마을]") ));
  EXPECT_TRUE(IsSearchReplyText(CpText("홍길동님이 없습니다")));
  EXPECT_TRUE(IsSearchReplyText(CpText("마을에 있습니다")));
  EXPECT_TRUE(IsSearchReplyText(CpText("탐색 결과")));
  EXPECT_FALSE(IsSearchReplyText(CpText("안녕하세요")));
}

TEST(ToolListsTest, ItemsReplaceARepeatedIdAndDropTheOldestPastTheCap) {
  Twg_ItemList items;
  items.Add(std::string(80, 'n'), 2, 7, 1, 2, 3, 4);
  // A mark on the old entry: finding kNeverStamp afterwards shows that the repeated id got a fresh
  // entry, not just a new name.
  items.Items().back().LastPickRequest = 99;
  items.Add("herb", 2, 7, 5, 6, 0, 0);
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items.Items()[0].Name, "herb");
  EXPECT_EQ(items.Items()[0].X, 5);
  EXPECT_EQ(items.Items()[0].LastPickRequest, kNeverStamp);
  // With the herb still listed, cap + 5 more entries make six too many: the herb and ids 100 to
  // 104 fall out, leaving 105 in front.
  for (int32_t id = 100; id < 100 + int32_t(kMaxToolGroundItems) + 5; ++id) items.Add("x", 2, id, 0, 0, 0, 0);
  EXPECT_EQ(size_t(items.Count()), kMaxToolGroundItems);
  EXPECT_EQ(items.Items().front().Id, 105);
  items.Remove(105);
  EXPECT_EQ(items.Find(105), nullptr);
  Twg_ItemList longName;
  longName.Add(std::string(80, 'n'), 2, 1, 0, 0, 0, 0);
  EXPECT_EQ(longName.Items()[0].Name.size(), kToolTextBytes);
}

TEST(ToolListsTest, CharactersAreListedOnceAndTheFeedIsSafeWithoutLists) {
  Twg_objList objs;
  objs.Add("wolf", 3, 1);
  // Unlike the item list, a repeated id here keeps the first entry and its name.
  objs.Add("wolf again", 3, 1);
  objs.Add("elder", 4, 2);
  ASSERT_EQ(objs.Count(), 2);
  EXPECT_EQ(objs.Items()[0].Name, "wolf");
  objs.Remove(1);
  EXPECT_FALSE(objs.Contains(1));
  // The elder is still listed, so cap + 1 additions overflow by two: the elder, id 2, goes first,
  // then id 10.
  for (int32_t id = 10; id < 10 + int32_t(kMaxToolObjects) + 1; ++id) objs.Add("m", 3, id);
  EXPECT_EQ(size_t(objs.Count()), kMaxToolObjects);
  EXPECT_FALSE(objs.Contains(2));

  // With both list pointers null, the five calls below must simply do nothing.
  ASSERT_EQ(wg_ItemList, nullptr);
  ToolListsShowItem("x", 2, 1, 0, 0, 0, 0);
  ToolListsShowChar("x", 3, 1);
  ToolListsHideItem(1);
  ToolListsHideChar(1);
  ToolListsClear();
  Twg_ItemList items;
  // The globals borrow local objects, so they must be null again before the test returns, or later
  // tests would follow dangling pointers.
  wg_ItemList = &items;
  wg_objList = &objs;
  ToolListsShowItem("x", 2, 1, 0, 0, 0, 0);
  ToolListsShowChar("y", 3, 1);
  EXPECT_EQ(items.Count(), 1);
  EXPECT_TRUE(objs.Contains(1));
  ToolListsClear();
  EXPECT_EQ(items.Count() + objs.Count(), 0);
  wg_ItemList = nullptr;
  wg_objList = nullptr;
}

TEST(ToolListsTest, TheLogExpiresAcrossTheClockWrap) {
  // The clock starts 4096 ms before its 32-bit wrap, so advancing 5000 ms lands 904 ms beyond it.
  platform::ScopedFakeClock clock(0xFFFFF000u);
  const int64_t start = ToolClockMs();
  TListConsole log;
  log.Add(std::string(70, 'a'), 5000, start);
  EXPECT_EQ(log.Entries()[0].Text.size(), kToolTextBytes);
  clock->Advance(5000);  // past the 32-bit wrap
  const int64_t now = ToolClockMs();
  EXPECT_EQ(now - start, 5000);
  // An entry lives through its full time: at exactly 5000 ms it stays, at 5001 it goes.
  log.Expire(now);
  EXPECT_EQ(log.Count(), 1);
  clock->Advance(1);
  log.Expire(ToolClockMs());
  EXPECT_EQ(log.Count(), 0);
  EXPECT_TRUE(PassedSince(kNeverStamp, now, 1000000));
  // The interval must be exceeded, not just reached: 500 of 500 has not passed, 501 has.
  EXPECT_FALSE(PassedSince(now, now + 500, 500));
  EXPECT_TRUE(PassedSince(now, now + 501, 500));
}

}  // namespace
