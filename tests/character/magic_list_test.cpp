// The martial-art lists: storing works out the effective values and the
// training value, level updates (no match, duplicate ids, empty slots, all
// five lists), the name lists and the stepping art's readiness on the
// server's clock.
#include "character/magic_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "character/character_entries.h"
#include "character/magic_tables.h"
#include "engine/game_tick.h"
#include "platform/codepage.h"
#include "shell/art_clock.h"

namespace {

// Checks how the martial-art lists store, search and update their records. SetMagic works out a
// record's training and effective values and then fires OnChange, while UpdateLevel finds a stored
// art by id, changes part of it and announces its name. The cases watch both results through the
// fixture, which collects list firings and event texts in order. Global state such as the level
// tables, the tick and the clock offset feeds the calculations, so the fixture resets it after
// each case.
TMagicRecord Art(const std::string& name, int32_t id = 1, int32_t kind = 1) {
  TMagicRecord r = ZeroFilled<TMagicRecord>();
  r.Name.Set(name);
  r.Id = id;
  r.Kind = kind;
  return r;
}

// Compares whole records byte by byte, so a field that was left behind shows up even if no case
// names it.
bool AllZero(const TMagicRecord& r) {
  const TMagicRecord z = ZeroFilled<TMagicRecord>();
  return std::memcmp(&r, &z, sizeof r) == 0;
}

class MagicListTest : public ::testing::Test {
 protected:
  MagicListTest() {
    CharacterEntries.ShowEventString = [this](const std::string& text, int kind) { events.emplace_back(text, kind); };
  }
  // ShowEventString holds a pointer to this fixture and must go with it. The clock values are put
  // back so that the next case starts at time 0.
  ~MagicListTest() override {
    CharacterEntries = TCharacterEntries{};
    MagicClass = nullptr;
    GameTick = 0;
    ArtClockOffset = 0;
  }
  // Collects (list, slot) of every firing of the five lists.
  void Watch(TcHaveMagicClass& have) {
    int n = 0;
    for (TcMagicListClass* l : {&have.MagicList, &have.BasicList, &have.RiseList, &have.MysteryList, &have.BestList}) {
      l->OnChange = [this, n](int32_t slot, TMagicRecord*) { fired.emplace_back(n, slot); };
      ++n;
    }
  }
  std::vector<std::pair<std::string, int>> events;
  std::vector<std::pair<int, int32_t>> fired;
};

TEST_F(MagicListTest, ListsHaveTheirSizesAndReadOutsideAsZero) {
  TcHaveMagicClass have;
  EXPECT_EQ(have.MagicList.Count(), 30);
  EXPECT_EQ(have.BasicList.Count(), 20);
  EXPECT_EQ(have.RiseList.Count(), 30);
  EXPECT_EQ(have.MysteryList.Count(), 30);
  EXPECT_EQ(have.BestList.Count(), 30);
  have.MagicList.SetMagic(29, Art("last"));
  have.BasicList.SetMagic(19, Art("last"));
  // The record starts with content, which shows that a read outside the list overwrites it with
  // zeros rather than leaving it as it was.
  TMagicRecord out = Art("junk");
  have.MagicList.GetMagic(30, out);
  EXPECT_TRUE(AllZero(out));
  out = Art("junk");
  have.BasicList.GetMagic(20, out);
  EXPECT_TRUE(AllZero(out));
  have.BasicList.GetMagic(-1, out);
  EXPECT_TRUE(AllZero(out));
  have.BasicList.GetMagic(19, out);
  EXPECT_EQ(out.Name.Get(), "last");
}

TEST_F(MagicListTest, SetMagicTakesTheTrainingValueAndEffectiveValuesBeforeItFires) {
  // The tables stay empty, so no level bonus is added and only the divisor decides the result.
  TcMagicClass tables;
  MagicClass = &tables;
  std::copy(std::begin(kDefaultMagicLevelDivisor), std::end(kDefaultMagicLevelDivisor), MagicLevelDivisor);
  TcMagicListClass list(30);
  TMagicRecord seen = ZeroFilled<TMagicRecord>();
  // The record is copied inside the callback. Values worked out only after the firing would be
  // missing from the copy.
  list.OnChange = [&](int32_t slot, TMagicRecord* r) {
    EXPECT_EQ(slot, 4);
    seen = *r;
  };
  TMagicRecord r = Art("fist", 3, 50);
  r.ExtraValueA = 1234;
  r.Level = 5000;
  r.BaseValues.DamageBody = 100;
  list.SetMagic(4, r);
  EXPECT_EQ(+seen.TrainingValue, 1234);
  EXPECT_EQ(+seen.EffValues.DamageBody, 200);  // 100 + 100 * 5000 / 5000
  list.OnChange = [](int32_t, TMagicRecord*) { ADD_FAILURE() << "fired outside the list"; };
  list.SetMagic(30, r);
  list.ClearMagic(-1);
  bool cleared = false;
  // The record is already zero when the firing arrives, so a listener sees the empty slot and not
  // the art that was removed.
  list.OnChange = [&](int32_t slot, TMagicRecord* rec) { cleared = slot == 4 && AllZero(*rec); };
  list.ClearMagic(4);
  EXPECT_TRUE(cleared);
}

TEST_F(MagicListTest, UpdateLevelTakesTheFirstMatchOnlyAndShowsItsName) {
  TcHaveMagicClass have;
  Watch(have);
  TMagicRecord a = Art("twin", 7);
  a.ExtraValueA = 11;
  a.Reach = 3;
  have.MagicList.SetMagic(2, a);
  // The same id in a later slot. The search ends at slot 2, so this record must keep its level of
  // 0.
  have.MagicList.SetMagic(5, Art("twin b", 7));
  fired.clear();
  TMagicRecord u = ZeroFilled<TMagicRecord>();
  u.Id = 7;
  u.Level = 4200;
  u.ExtraValueA = 99;
  u.Bonus[5] = 1;
  EXPECT_TRUE(have.MagicList.UpdateLevel(u));
  EXPECT_EQ(fired, (std::vector<std::pair<int, int32_t>>{{0, 2}}));
  // One update announces the art's stored name twice, with kinds 1 and 3. The update record itself
  // has no name.
  EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"twin", 1}, {"twin", 3}}));
  TMagicRecord got;
  have.MagicList.GetMagic(2, got);
  EXPECT_EQ(+got.Level, 4200);
  EXPECT_EQ(+got.ExtraValueA, 99);
  // The training value is not part of what the case sends; it follows the new ExtraValueA, as it
  // does in SetMagic.
  EXPECT_EQ(+got.TrainingValue, 99);
  EXPECT_EQ(+got.Bonus[5], 1);
  EXPECT_EQ(+got.Reach, 3);  // the rest stays as stored
  have.MagicList.GetMagic(5, got);
  EXPECT_EQ(+got.Level, 0);

  fired.clear();
  events.clear();
  u.Id = 8;
  EXPECT_FALSE(have.MagicList.UpdateLevel(u));
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(MagicListTest, AnUpdateOfIdZeroNeverFillsAnEmptySlot) {
  TcMagicListClass list(30);
  // Only the name and the kind set this record apart from an empty slot, so an id of 0 alone must
  // not count as a match.
  list.SetMagic(9, Art("zero id", 0));
  std::vector<int32_t> slots;
  list.OnChange = [&](int32_t slot, TMagicRecord*) { slots.push_back(slot); };
  TMagicRecord u = ZeroFilled<TMagicRecord>();
  u.Level = 100;
  EXPECT_TRUE(list.UpdateLevel(u));
  EXPECT_EQ(slots, std::vector<int32_t>{9});  // slots 0 .. 8 are empty, though their id is 0 too
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(MagicListTest, UpdateAllFiresOncePerListThatHasTheArt) {
  TcHaveMagicClass have;
  Watch(have);
  have.MagicList.SetMagic(1, Art("a", 5));
  have.RiseList.SetMagic(0, Art("b", 5));
  have.BestList.SetMagic(29, Art("c", 5));
  have.BestList.SetMagic(3, Art("d", 6));
  fired.clear();
  TMagicRecord u = ZeroFilled<TMagicRecord>();
  u.Id = 5;
  have.UpdateAll(u);
  // A match in one list does not end the search in the others, and the best list skips the art
  // with id 6. Three updates with two event texts each make the six events.
  EXPECT_EQ(fired, (std::vector<std::pair<int, int32_t>>{{0, 1}, {2, 0}, {4, 29}}));
  EXPECT_EQ(events.size(), 6u);
}

TEST_F(MagicListTest, NameListsFollowSlotOrderAndMatchWholeNames) {
  TcMagicListClass list(30);
  const auto cp = [](const char* s) { return platform::CpText(s); };
  list.SetMagic(0, Art(cp("무명심법"), 1, 1));
  list.SetMagic(1, Art(cp("낭인보법"), 2, 7));
  list.SetMagic(2, Art(cp("초상비"), 3, 7));
  // It has kind 7 like the two before it but is missing from the movement names, so the kind alone
  // does not put an art on that list.
  list.SetMagic(3, Art(cp("초상비x"), 4, 7));  // longer: not the same name
  list.SetMagic(4, Art(cp("금결"), 5, 201));
  list.SetMagic(5, Art("s213", 6, 213));
  list.SetMagic(6, Art("s216", 7, 216));
  list.SetMagic(7, Art("s212", 8, 212));
  list.SetMagic(8, Art("s217", 9, 217));
  EXPECT_EQ(list.GetMoveMagicNames(), cp("낭인보법") + "\r\n" + cp("초상비") + "\r\n");
  EXPECT_EQ(list.GetBreathMagicNames(), cp("무명심법") + "\r\n");
  EXPECT_EQ(list.GetProtectMagicNames(), cp("금결") + "\r\n");
  // Kinds 213 and 216 are in while 212 and 217 are out. "금결" has kind 201 and appears in the
  // protection names as well.
  EXPECT_EQ(list.GetSpecialMagicNames(), cp("금결") + "\r\ns213\r\ns216\r\n");
  EXPECT_EQ(list.IndexOfName(cp("초상비")), 2);
  EXPECT_EQ(list.FindByName("s216"), list.GetMagicPointer(6));
  EXPECT_EQ(list.FindByName("S216"), nullptr);
  // Slots 1, 2 and 3 all have kind 7; the lowest slot is returned.
  EXPECT_EQ(list.IndexOfKind(7), 1);
  EXPECT_EQ(list.IndexOfKind(99), -1);
  TcMagicListClass none(30);
  none.SetMagic(0, Art("s212", 1, 212));
  none.SetMagic(1, Art("s217", 2, 217));
  EXPECT_EQ(none.GetSpecialMagicNames(), "");
}

TEST_F(MagicListTest, ASteppingArtIsReadyThreeServerSecondsAfterItsReadyTime) {
  TcMagicListClass list(30);
  TMagicRecord rest = Art("rest", 1, 7);
  rest.ReadyTime = 500;
  // This art has ReadyTime 0 and a lower slot, but kind 8, so the search passes over it.
  list.SetMagic(0, Art("not stepping", 2, 8));
  list.SetMagic(3, rest);
  ArtClockOffset = 400;
  // The server clock is the offset plus the tick divided by 100: 400 + 102 = 502. The art's 500 +
  // 3 is not reached until 503.
  GameTick = 102 * 100;  // server clock 502 = T + 2
  EXPECT_EQ(list.FindReadyMoveMagic(), -1);
  GameTick = 103 * 100;  // T + 3
  EXPECT_EQ(list.FindReadyMoveMagic(), 3);
  GameTick = 0;
  ArtClockOffset = 0;
  TMagicRecord fresh = Art("fresh", 3, 7);
  // The clock is 0 here, so a plain comparison with 0 + 3 would refuse it. Slot 3 still waits for
  // 503, and the search goes on to slot 5.
  list.SetMagic(5, fresh);  // ReadyTime 0: ready at once, whatever the clock
  EXPECT_EQ(list.FindReadyMoveMagic(), 5);
  // Adding 3 in 32 bits would wrap to a negative number, and the art would look ready long ago.
  rest.ReadyTime = 0x7FFFFFFF;  // no overflow past the end of the clock
  list.SetMagic(3, rest);
  // Without this, the art that is ready at once would still be found and hide the result for slot
  // 3.
  list.ClearMagic(5);
  ArtClockOffset = 0x7FFFFFF0;
  EXPECT_EQ(list.FindReadyMoveMagic(), -1);
}

}  // namespace
