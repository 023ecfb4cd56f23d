// The monster book's base table: preparing it after the login download,
// reading its lines, and the stage and bonus rules every view shows.
#include "market/frm_monster_book.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::CpText;
using test_support::ScratchProgramFolder;

// One base line from its fields.
std::string Line(std::initializer_list<std::string> fields) {
  // The separator depends on the text so far, not on the field's index: empty fields after the
  // first keep their place, but a leading empty field would vanish.
  std::string out;
  for (const auto& f : fields) {
    if (!out.empty()) out += '\x01';
    out += f;
  }
  return out;
}

TEST(MonsterBookStageTest, ThresholdsAndStages) {
  // A base of 0 or less counts as 100. The base is multiplied by a factor per stage: 1 at stage 1,
  // 3 at stage 2, 100 at stage 10, hence 7 * 100 = 700.
  EXPECT_EQ(MonsterStageThreshold(0, 1), 100);
  EXPECT_EQ(MonsterStageThreshold(-5, 2), 300);
  EXPECT_EQ(MonsterStageThreshold(7, 10), 700);
  EXPECT_EQ(MonsterStageThreshold(7, 0), 0);
  EXPECT_EQ(MonsterStageThreshold(7, 11), INT32_MAX);
  EXPECT_EQ(MonsterStageThreshold(30000000, 10), INT32_MAX);  // 3e9 does not fit
  EXPECT_EQ(MonsterStageThreshold(INT32_MAX, 1), INT32_MAX);

  struct Case {
    int32_t kills, base, stage, next;
  };
  // A stage is reached at exactly its threshold, and next is 0 once stage 10 is reached. With base
  // 30000000 the stage 9 and 10 thresholds both saturate at INT32_MAX, so one more kill goes from
  // stage 8 straight to 10.
  const Case cases[] = {
      {0, 0, 0, 100},     {99, 0, 0, 100},        {100, 0, 1, 300},
      {300, 0, 2, 600},   {9999, 0, 9, 10000},    {10000, 0, 10, 0},
      {INT32_MAX, 0, 10, 0}, {5, 5, 1, 15},       {-3, 5, 0, 5},
      // Stages of a huge base whose products do not fit wait for the top count.
      {INT32_MAX - 1, 30000000, 8, INT32_MAX}, {INT32_MAX, 30000000, 10, 0},
  };
  for (const Case& c : cases) {
    // No case expects -1, so an output left unwritten fails.
    int32_t stage = -1, next = -1;
    MonsterStageOf(c.kills, c.base, stage, next);
    EXPECT_EQ(stage, c.stage) << c.kills << " kills, base " << c.base;
    EXPECT_EQ(next, c.next) << c.kills << " kills, base " << c.base;
  }
}

TEST(MonsterBookStageTest, EffectTexts) {
  const std::string attack = CpText("공격력");
  struct Case {
    std::string effect;
    int32_t value;
    bool negative;
    std::string shown;
  };
  // The flag flips the value's sign, and INT32_MIN flipped needs more than 32 bits. An effect
  // holding "|" or ":" carries its own values, so the 9 is ignored; blanks are trimmed and empty
  // pieces dropped.
  const Case cases[] = {
      {"", 5, false, CpText("미적용")},
      {attack, 0, false, CpText("미적용")},
      {attack, 5, false, attack + " +5"},
      {attack, 5, true, attack + " -5"},
      {attack, -5, false, attack + " -5"},
      {attack, -5, true, attack + " +5"},
      {attack, INT32_MIN, true, attack + " +2147483648"},
      {"a:3|b:-2| c : +1 ||d", 9, false, "a +3 / b -2 / c +1 / d"},
      {"a:", 0, false, "a"},
      {"solo|", 0, false, "solo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonsterEffectText(c.effect, c.value, c.negative), c.shown) << c.effect;
  }
}

TEST(MonsterBookBaseTest, LinesGiveEntriesWithTheirFieldsAndStages) {
  std::string full = Line({"k1", "Name1", "cat", "12", "5", "atk", "3", "1", "stats", "drops",
                           "map|(1;2)"});
  // Each added field holds ten times its zero-based index, so an expected value names its column:
  // layerShapes[8] is 210, from field 21.
  for (int i = 11; i <= 33; ++i) full += '\x01' + std::to_string(i * 10);
  // Mixed line ends and blank lines must not produce entries. "\x01" and "7" stay separate
  // literals because "\x017" would be read as the single character 0x17.
  const std::string text = full + "\r\n\r\n   \n" + Line({"k2", "", "", "x", "-1"}) + "\n" +
                           Line({"k3", "N3", "c", "1", "99999999999", "", "", "", "", "", ""}) +
                           "\x01" + "7";  // twelve fields: the appearance is read

  const auto entries = ParseMonsterBase(text);
  ASSERT_EQ(entries.size(), 3u);
  const auto& a = *entries[0];
  EXPECT_EQ(a.key, "k1");
  EXPECT_EQ(a.name, "Name1");
  EXPECT_EQ(a.category, "cat");
  EXPECT_EQ(a.spriteNumber, 12);
  EXPECT_EQ(a.base, 5);
  EXPECT_EQ(a.effect, "atk");
  EXPECT_EQ(a.effectValue, 3);
  EXPECT_EQ(a.negative, 1);
  EXPECT_EQ(a.effectText, "atk -3");
  EXPECT_EQ(a.statsText, "stats");
  EXPECT_EQ(a.dropsText, "drops");
  EXPECT_EQ(a.spawnList, "map|(1;2)");
  EXPECT_EQ(a.monsterType, 110);
  EXPECT_EQ(a.sex, 120);
  EXPECT_EQ(a.layerShapes[0], 130);
  EXPECT_EQ(a.layerShapes[8], 210);
  EXPECT_EQ(a.layerDyes[0], 220);
  EXPECT_EQ(a.layerDyes[8], 300);
  EXPECT_EQ(a.killExperience, 310);
  EXPECT_EQ(a.vitalityBonus, 320);
  EXPECT_EQ(a.vitalityCap, 330);
  EXPECT_EQ(a.appearanceKnown, 1);
  EXPECT_EQ(a.kills, 0);
  EXPECT_EQ(a.stage, 0);
  // No kills yet, so the next threshold is stage 1's: 5 * 1.
  EXPECT_EQ(a.nextThreshold, 5);

  const auto& b = *entries[1];  // five fields: the rest empty or 0
  EXPECT_EQ(b.spriteNumber, 0);  // not a number
  EXPECT_EQ(b.base, -1);
  EXPECT_EQ(b.nextThreshold, 100);
  EXPECT_EQ(b.effectText, CpText("미적용"));
  EXPECT_EQ(b.appearanceKnown, 0);

  const auto& c = *entries[2];
  EXPECT_EQ(c.base, 0);  // out of range is not a number
  EXPECT_EQ(c.monsterType, 7);
  EXPECT_EQ(c.appearanceKnown, 1);
}

// folder_ is declared before book_, so the scratch folder is set up first and outlives the book.
class MonsterBookPrepareTest : public ::testing::Test {
 protected:
  MonsterBookPrepareTest() : folder_("book") {}
  ScratchProgramFolder folder_;
  TFrmMonsterBook book_;
};

TEST_F(MonsterBookPrepareTest, KeepsOnlyTheCurrentBaseAndLoadsIt) {
  // The line end after the name must be trimmed, and the name must match the file below although
  // their cases differ.
  folder_.Write("MonsterBookBase.cur", "MonsterBookBase_3.sdb\r\n");
  folder_.Write("monsterbookbase_3.SDB", Line({"k", "n"}) + "\n" + Line({"k2", "n2"}));
  // Old bases go by their name prefix, with or without an extension; another table's file and a
  // directory with the same prefix must stay.
  folder_.Write("MonsterBookBase_2.sdb", "old");
  folder_.Write("MonsterBookBase_2", "no extension");
  folder_.Write("ItemBookBase_2.sdb", "other table");
  std::filesystem::create_directory(folder_.Path() / "MonsterBookBase_dir");

  EXPECT_TRUE(book_.PrepareBase());
  EXPECT_TRUE(book_.BaseLoaded);
  EXPECT_EQ(book_.BaseFileName, "MonsterBookBase_3.sdb");
  ASSERT_EQ(book_.Entries.size(), 2u);
  EXPECT_EQ(book_.Entries[1]->key, "k2");
  EXPECT_TRUE(folder_.Exists("monsterbookbase_3.SDB"));
  EXPECT_FALSE(folder_.Exists("MonsterBookBase_2.sdb"));
  EXPECT_FALSE(folder_.Exists("MonsterBookBase_2"));
  EXPECT_TRUE(folder_.Exists("MonsterBookBase.cur"));
  EXPECT_TRUE(folder_.Exists("ItemBookBase_2.sdb"));
  EXPECT_TRUE(folder_.Exists("MonsterBookBase_dir"));

  // The same base again (any case) is not re-read.
  book_.Entries[0]->kills = 42;
  folder_.Write("MonsterBookBase.cur", "MONSTERBOOKBASE_3.SDB");
  EXPECT_TRUE(book_.LoadMonsterBase());
  // A fresh parse starts kills at 0, so 42 proves the entries were kept.
  EXPECT_EQ(book_.Entries[0]->kills, 42);
}

TEST_F(MonsterBookPrepareTest, WithoutAUsablePointerEveryBaseGoesAndNothingLoads) {
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // deduce. The last name is well formed but has no file behind it.
  for (const char* pointer : {static_cast<const char*>(nullptr), "", "  \r\n",
                              "../outside.sdb", "MonsterBookBase_9.sdb"}) {
    SCOPED_TRACE(pointer ? pointer : "(no pointer file)");
    // Clears the previous round's pointer, which matters for any case that writes none; removing
    // an absent file is not an error.
    std::filesystem::remove(folder_.Path() / "MonsterBookBase.cur");
    if (pointer) folder_.Write("MonsterBookBase.cur", pointer);
    // Written anew each round, since PrepareBase is expected to delete it.
    folder_.Write("MonsterBookBase_1.sdb", Line({"k", "n"}));
    // The outside file exists and holds a valid line, so only the path in the pointer can be the
    // reason it is not loaded.
    std::ofstream(folder_.Outside() / "outside.sdb") << Line({"x", "y"});
    EXPECT_FALSE(book_.PrepareBase());
    EXPECT_FALSE(book_.BaseLoaded);
    EXPECT_TRUE(book_.Entries.empty());
    EXPECT_FALSE(folder_.Exists("MonsterBookBase_1.sdb"));
    EXPECT_TRUE(std::filesystem::exists(folder_.Outside() / "outside.sdb"));
  }
}

}  // namespace
