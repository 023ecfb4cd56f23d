// The level tables: loading the two table texts, the effective values of a
// martial art for each kind of art, the SM_MAGIC step with its cache hit,
// and the "MagicBase.cur" file: written whole, read back, and left alone
// when it is not ours.
#include "character/magic_tables.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "character/character_caps.h"
#include "engine/string_db.h"
#include "platform/message_box.h"
#include "tests/support/magic_tables_writer.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace {

using fixtures::MagicTableRow;

// Checks the way the level tables go from message or file into memory and from there into an art's
// values. SmMagic packs generated tables as a message; HandleMagicTables compares them with the
// cache and either skips the work or parses them, sets the divisors and writes the cache file.
// LoadMagicBaseCache takes the same tables from that file. MagicClass, MagicBaseCache and
// MagicLevelDivisor are global and shared by all these steps, so the fixture resets them before
// and after each case. Whether a step ran is read from the trace log, since a skipped parse leaves
// the same tables behind.
TNetMessage SmMagic(const fixtures::MagicTables& t, uint8_t kind = 3) {
  const std::string body = fixtures::WriteSmMagicBody(t, kind);
  TNetMessage m;
  MsgAssign(m, body.data(), int32_t(body.size()));
  return m;
}

class MagicTablesTest : public ::testing::Test {
 protected:
  MagicTablesTest() {
    MagicClass = &tables;
    MagicBaseCache = TMagicBaseCache{};
    ResetDivisors();
  }
  ~MagicTablesTest() override {
    MagicClass = nullptr;
    MagicBaseCache = TMagicBaseCache{};
    ResetDivisors();
  }
  static void ResetDivisors() {
    std::copy(std::begin(kDefaultMagicLevelDivisor), std::end(kDefaultMagicLevelDivisor), MagicLevelDivisor);
  }
  // The log name contains the process id, and the file lies in the case's own scratch folder, so
  // only lines of this case are counted.
  std::string Trace() const { return dir.Read("Log/ClientLoginTrace_" + std::to_string(::getpid()) + ".log"); }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }

  // Declared first, so the scratch folder exists before the other members and is removed after
  // them.
  test_support::ScratchProgramFolder dir{"magic_tables"};
  platform::ScopedMessageBoxRecorder boxes;
  TcMagicClass tables;
};

// Each record is a start level, an end level and four bonuses. Records are written in order over
// rows 0 to 10000, so a later one replaces an earlier one where they overlap.
TEST_F(MagicTablesTest, LaterRecordsWinAndRangesAreClampedToTheTable) {
  ASSERT_TRUE(tables.loadfromDamage(fixtures::WriteMagicTableText(
      true, {{1, 100, 5, 6, 7, 8}, {50, 60, 9, 9, 9, 9}, {0, 20000, 1, 1, 1, 1}, {300, 200, 4, 4, 4, 4}})));
  // The third record covers everything, the fourth (end below start) nothing.
  EXPECT_EQ(tables.DamageRow(0), (TMagicBasicClass::TBonusRow{1, 1, 1, 1}));
  EXPECT_EQ(tables.DamageRow(10000), (TMagicBasicClass::TBonusRow{1, 1, 1, 1}));
  ASSERT_TRUE(tables.loadfromDamage(
      fixtures::WriteMagicTableText(true, {{1, 100, 5, 6, 7, 8}, {50, 60, 9, 10, 11, 12}, {300, 200, 4, 4, 4, 4}})));
  // Row 0 held 1s after the first load. It is zero now because a load empties the table before it
  // fills it.
  EXPECT_EQ(tables.DamageRow(0), (TMagicBasicClass::TBonusRow{}));
  EXPECT_EQ(tables.DamageRow(1), (TMagicBasicClass::TBonusRow{5, 6, 7, 8}));
  EXPECT_EQ(tables.DamageRow(49), (TMagicBasicClass::TBonusRow{5, 6, 7, 8}));
  EXPECT_EQ(tables.DamageRow(50), (TMagicBasicClass::TBonusRow{9, 10, 11, 12}));
  EXPECT_EQ(tables.DamageRow(60), (TMagicBasicClass::TBonusRow{9, 10, 11, 12}));
  EXPECT_EQ(tables.DamageRow(61), (TMagicBasicClass::TBonusRow{5, 6, 7, 8}));
  // Level 250 lies between 200 and 300, so it would be filled if a reversed range were swapped.
  EXPECT_EQ(tables.DamageRow(250), (TMagicBasicClass::TBonusRow{}));
  EXPECT_EQ(tables.DamageBonus(55), 9);
  EXPECT_EQ(tables.ArmorBonus(55), 0);  // the armour table is its own
  // The range is cut to the table at both ends: -5 becomes 0 and 20000 becomes 10000.
  ASSERT_TRUE(tables.loadfromArmor(fixtures::WriteMagicTableText(false, {{-5, 20000, 3, 0, 0, 0}})));
  EXPECT_EQ(tables.ArmorRow(0)[0], 3);
  EXPECT_EQ(tables.ArmorRow(10000)[0], 3);
  EXPECT_EQ(tables.ArmorBonus(0), 0);  // the look-up ends at 1 .. 9999
  EXPECT_EQ(tables.ArmorBonus(1), 3);
  EXPECT_EQ(tables.ArmorBonus(9999), 3);
  EXPECT_EQ(tables.ArmorBonus(10000), 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MagicTablesTest, AnEmptyTableOrAMissingFieldLeavesTheTableZeroWithoutABox) {
  // Both tables are filled first, so the zeros checked later show that a failed load empties the
  // table and does not keep the old rows.
  ASSERT_TRUE(tables.loadfromDamage(fixtures::WriteMagicTableText(true, {{0, 10000, 7, 7, 7, 7}})));
  ASSERT_TRUE(tables.loadfromArmor(fixtures::WriteMagicTableText(false, {{0, 10000, 7, 7, 7, 7}})));
  EXPECT_FALSE(tables.loadfromArmor(""));
  EXPECT_FALSE(tables.loadfromArmor("\r\n,comment\r\n"));
  EXPECT_EQ(tables.ArmorRow(5)[0], 0);
  // The header has only three bonus columns where four are needed, so the whole table is refused,
  // even though its record could be read.
  EXPECT_FALSE(tables.loadfromDamage("StartSkill,EndSkill,DamageBody,DamageHead,DamageArm\r\n0,10000,1,1,1"));
  EXPECT_EQ(tables.DamageRow(5)[0], 0);
  EXPECT_TRUE(boxes.boxes().empty());
  const std::string trace = Trace();
  EXPECT_NE(trace.find("CLIENT TcMagicClass.loadfromArmor empty table, left empty"), std::string::npos);
  EXPECT_NE(trace.find("CLIENT TcMagicClass.loadfromDamage table lacks a field, left empty"), std::string::npos);
  // The closing line comes also when a step fails.
  EXPECT_EQ(Count(trace, "CLIENT TcMagicClass.loadfromArmor TStringList.Free done ms="), 3);
}

TEST_F(MagicTablesTest, LoaderTracesItsSteps) {
  tables.loadfromDamage(fixtures::WriteMagicTableText(true, {{1, 100, 5, 6, 7, 8}, {101, 200, 1, 1, 1, 1}}));
  const std::string trace = Trace();
  const char* steps[] = {
      "CLIENT TcMagicClass.loadfromDamage begin len=",
      "CLIENT TcMagicClass.loadfromDamage TStringList.Text done ms=",
      "CLIENT TcMagicClass.loadfromDamage TUserStringDb.Create done ms=",
      "CLIENT TcMagicClass.loadfromDamage LoadFromStringList done ms=",
      "CLIENT TcMagicClass.loadfromDamage loadDamage core done ms=",
      "CLIENT TcMagicClass.loadfromDamage TUserStringDb.Free done ms=",
      "CLIENT TcMagicClass.loadfromDamage TStringList.Free done ms=",
  };
  size_t at = 0;
  for (const char* s : steps) {
    // Each search starts where the last step was found, so a line that came too early is not found
    // and the order is checked along with the text.
    const size_t p = trace.find(s, at);
    ASSERT_NE(p, std::string::npos) << s << "\n" << trace;
    at = p;
  }
  EXPECT_NE(trace.find(" lines=3\r\n"), std::string::npos);
  EXPECT_NE(trace.find(" count=2 fields=7\r\n"), std::string::npos);
  EXPECT_NE(trace.find("core done ms="), std::string::npos);
  // The line for the loaded list goes on with "fields=7" after its count, so only the core step's
  // line ends in "count=2".
  EXPECT_EQ(Count(trace, " count=2\r\n"), 1);
}

TEST_F(MagicTablesTest, EffectiveValuesForEachKindOfArt) {
  // A damage bonus of 10 and an armour bonus of 20 at every level.
  ASSERT_TRUE(tables.loadfromDamage(fixtures::WriteMagicTableText(true, {{0, 10000, 10, 0, 0, 0}})));
  ASSERT_TRUE(tables.loadfromArmor(fixtures::WriteMagicTableText(false, {{0, 10000, 20, 0, 0, 0}})));
  // The four w values go into Bonus[0], [1], [4] and [5], and the two divisors into
  // MagicLevelDivisor[0] and [4]. The expected values use integer division at each step.
  struct Row {
    const char* what;
    int32_t kind, level, w0 = 0, w1 = 0, w4 = 0, w5 = 0;
    int32_t divisor1 = 5000, divisor5 = 5000;
    // Expected: damage body, damage head, value 5, armour body, armour head, value 10, attack speed.
    int32_t db, dh, v5, ab, ah, v10, speed;
  };
  // Base values: damage body 100, head 50, value 5 10, armour body 40,
  // head 30, value 10 20, attack speed 300, avoid 7.
  const Row rows[] = {
      // 100 + 100 = 200, + 200 * 10 / 100 = 220; speed 300 - 300 * 5000 / 25000.
      {.what = "kind 50", .kind = 50, .level = 5000, .db = 220, .dh = 100, .v5 = 20, .ab = 80, .ah = 60, .v10 = 40, .speed = 240},
      {.what = "kind 9 takes the armour bonus", .kind = 9, .level = 5000, .db = 220, .dh = 100, .v5 = 20, .ab = 96, .ah = 60, .v10 = 40,
       .speed = 240},
      // 100 + 100 * 5000 / 3000 = 266, + 300 = 566, + 56 = 622.
      {.what = "kind 120", .kind = 120, .level = 5000, .db = 622, .dh = 300, .v5 = 20, .ab = 180, .ah = 60, .v10 = 40, .speed = 200},
      {.what = "kind 109 takes the armour bonus", .kind = 109, .level = 5000, .db = 622, .dh = 300, .v5 = 20, .ab = 96, .ah = 60, .v10 = 40,
       .speed = 200},
      // The lead values add in: body + w0, head + 4 w1, value 5 + 20 w4.
      {.what = "kind 300", .kind = 300, .level = 5000, .w0 = 5, .w1 = 2, .w4 = 1, .db = 628, .dh = 308, .v5 = 40, .ab = 180, .ah = 60,
       .v10 = 40, .speed = 200},
      {.what = "kind 308", .kind = 308, .level = 5000, .w0 = 5, .w1 = 2, .w4 = 1, .db = 628, .dh = 308, .v5 = 40, .ab = 180, .ah = 60,
       .v10 = 40, .speed = 200},
      // Armour: body + w0, head + 3 w1, value 10 = base + 10 w4.
      {.what = "kind 309", .kind = 309, .level = 5000, .w0 = 5, .w1 = 2, .w4 = 1, .db = 622, .dh = 300, .v5 = 20, .ab = 185, .ah = 66,
       .v10 = 30, .speed = 200},
      // w5 = 1: the level is taken as 9999.
      {.what = "kind 50, w5 = 1", .kind = 50, .level = 0, .w5 = 1, .db = 328, .dh = 149, .v5 = 29, .ab = 119, .ah = 89, .v10 = 59,
       .speed = 181},
      {.what = "kind 50, level 0", .kind = 50, .level = 0, .db = 100, .dh = 50, .v5 = 10, .ab = 40, .ah = 30, .v10 = 20, .speed = 300},
      // A divisor of 0 makes its level term 0 (the damage bonus still applies).
      {.what = "kind 50, D1 = 0", .kind = 50, .level = 5000, .divisor1 = 0, .db = 110, .dh = 50, .v5 = 10, .ab = 80, .ah = 60, .v10 = 20,
       .speed = 240},
      {.what = "kind 120, D5 = 0", .kind = 120, .level = 5000, .divisor5 = 0, .db = 622, .dh = 250, .v5 = 10, .ab = 180, .ah = 60,
       .v10 = 20, .speed = 200},
  };
  // Rows worth working through: kind 9 gets armour 40 + 40 = 80, + 80 * 20 / 100 = 96, while kind
  // 50 stays at 80. Kind 120 gets a fixed 100 on top instead, 180. For kind 300 the lead value
  // comes before the percentage: 266 + 5 + 300 = 571, + 57 = 628. From kind 309 on, the lead
  // values go to armour and no longer to damage. At level 0 the damage bonus is missing too, since
  // the look-up starts at level 1.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Kind 50 uses the first divisor for damage, value 5 and value 10. Kind 120 uses the fifth for
    // damage head and those two values, but a fixed 3000 for damage body. That is why the two
    // zero-divisor rows lose different parts.
    MagicLevelDivisor[0] = r.divisor1;
    MagicLevelDivisor[4] = r.divisor5;
    TMagicRecord m = ZeroFilled<TMagicRecord>();
    m.Name.Set("art");
    m.Kind = r.kind;
    m.Level = r.level;
    m.Bonus[0] = r.w0;
    m.Bonus[1] = r.w1;
    m.Bonus[4] = r.w4;
    m.Bonus[5] = r.w5;
    m.BaseValues.DamageBody = 100;
    m.BaseValues.DamageHead = 50;
    m.BaseValues.Value5 = 10;
    m.BaseValues.ArmorBody = 40;
    m.BaseValues.ArmorHead = 30;
    m.BaseValues.Value10 = 20;
    m.BaseValues.AttackSpeed = 300;
    m.BaseValues.Avoid = 7;
    m.EffValues.Value14 = 77;  // never written
    tables.CalcMagicStats(&m);
    EXPECT_EQ(m.EffValues.DamageBody, r.db);
    EXPECT_EQ(m.EffValues.DamageHead, r.dh);
    EXPECT_EQ(m.EffValues.DamageArm, 0);  // 0 stays 0, no + 200
    EXPECT_EQ(m.EffValues.Value5, r.v5);
    EXPECT_EQ(m.EffValues.ArmorBody, r.ab);
    EXPECT_EQ(m.EffValues.ArmorHead, r.ah);
    EXPECT_EQ(m.EffValues.Value10, r.v10);
    EXPECT_EQ(m.EffValues.AttackSpeed, r.speed);
    // Avoid has no level term and is copied from the base values as it is.
    EXPECT_EQ(m.EffValues.Avoid, 7);
    EXPECT_EQ(m.EffValues.Value14, 77);
  }
}

TEST_F(MagicTablesTest, HugeValuesWrapInsteadOfOverflowing) {
  MagicLevelDivisor[0] = -1;
  TMagicRecord m = ZeroFilled<TMagicRecord>();
  m.Name.Set("art");
  m.Kind = 50;
  m.Level = 0x7FFFFFFF;
  m.BaseValues.DamageBody = 0x7FFFFFFF;
  m.BaseValues.AttackSpeed = INT32_MIN;
  tables.CalcMagicStats(&m);  // the sanitizer build catches any overflow here
  // 0x7FFFFFFF * 0x7FFFFFFF wraps to 1; 1 / -1 = -1; 0x7FFFFFFF - 1.
  EXPECT_EQ(m.EffValues.DamageBody, 0x7FFFFFFE);
  TMagicRecord empty = ZeroFilled<TMagicRecord>();
  empty.BaseValues.DamageBody = 5;
  tables.CalcMagicStats(&empty);
  // The name decides whether a slot holds an art; a base value of 5 without a name has no effect.
  EXPECT_EQ(empty.EffValues.DamageBody, 0);  // no name: nothing worked out
  // An absent record must be accepted, and the call has to return without touching it.
  tables.CalcMagicStats(nullptr);
}

TEST_F(MagicTablesTest, SmMagicParsesSavesAndThenHitsTheCache) {
  fixtures::MagicTables t = fixtures::DemoMagicTables(10);
  // Eight different divisors, so that a swapped or shifted one shows up in the comparison below.
  t.divisors = {1, 2, 3, 4, 5, 6, 7, 8};
  HandleMagicTables(SmMagic(t));
  EXPECT_TRUE(MagicBaseCache.Valid);
  EXPECT_EQ(MagicBaseCache.DamageText, t.damageText);
  EXPECT_EQ(std::vector<int32_t>(MagicLevelDivisor, MagicLevelDivisor + 8), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Integer division, so the expected bonus is 4.
  EXPECT_EQ(tables.DamageRow(10000)[0], 9 / 2);
  EXPECT_EQ(dir.Read("MagicBase.cur"), fixtures::WriteMagicBaseCacheFile(t));
  std::string trace = Trace();
  EXPECT_NE(trace.find("CLIENT FAttrib SM_MAGIC begin rType=3 size="), std::string::npos);
  EXPECT_NE(trace.find("CLIENT SM_MAGIC cache save done"), std::string::npos);
  EXPECT_EQ(Count(trace, "CLIENT TcMagicClass.loadfromDamage begin"), 1);

  // The same message again: the handler starts and finishes, but the number of parses stays at 1.
  HandleMagicTables(SmMagic(t));
  trace = Trace();
  EXPECT_EQ(Count(trace, "CLIENT FAttrib SM_MAGIC base cache hit skip parse"), 1);
  EXPECT_EQ(Count(trace, "CLIENT TcMagicClass.loadfromDamage begin"), 1);
  EXPECT_EQ(Count(trace, "CLIENT FAttrib SM_MAGIC done"), 2);

  // A changed divisor is a new set of tables.
  t.divisors[7] = 9;
  HandleMagicTables(SmMagic(t));
  EXPECT_EQ(Count(Trace(), "CLIENT TcMagicClass.loadfromDamage begin"), 2);
  EXPECT_EQ(MagicLevelDivisor[7], 9);
}

TEST_F(MagicTablesTest, OnlyTableKindThreeIsRead) {
  fixtures::MagicTables t = fixtures::DemoMagicTables(3);
  // Unlike the default of 5000, so a divisor taken from the refused message would be noticed.
  t.divisors = {1, 1, 1, 1, 1, 1, 1, 1};
  HandleMagicTables(SmMagic(t, 2));
  EXPECT_FALSE(MagicBaseCache.Valid);
  EXPECT_EQ(MagicLevelDivisor[0], 5000);
  EXPECT_FALSE(dir.Exists("MagicBase.cur"));
  EXPECT_NE(Trace().find("CLIENT FAttrib SM_MAGIC begin rType=2"), std::string::npos);
  EXPECT_NE(Trace().find("CLIENT FAttrib SM_MAGIC done"), std::string::npos);
}

TEST_F(MagicTablesTest, TheCacheFileRoundTripsAndIsHitAfterARestart) {
  fixtures::MagicTables t = fixtures::DemoMagicTables(100);
  t.divisors = {10, 20, 30, 40, 50, 60, INT32_MIN, INT32_MAX};  // every 32-bit divisor comes back
  HandleMagicTables(SmMagic(t));
  // Kept as a copy, to compare with what the second set of tables reads from the file.
  const TMagicBasicClass::TBonusRow row = tables.ArmorRow(7777);
  // A new run: nothing in memory but the file.
  MagicBaseCache = TMagicBaseCache{};
  ResetDivisors();
  TcMagicClass fresh;
  // The load fills the tables that MagicClass points to, so the new object must be in place first.
  // It starts empty, and its rows can come only from the file.
  MagicClass = &fresh;
  LoadMagicBaseCache();
  ASSERT_TRUE(MagicBaseCache.Valid);
  EXPECT_EQ(MagicBaseCache.DamageText, t.damageText);
  EXPECT_EQ(MagicBaseCache.ArmorText, t.armorText);
  EXPECT_EQ(fresh.ArmorRow(7777), row);
  EXPECT_EQ(MagicLevelDivisor[6], INT32_MIN);
  EXPECT_EQ(MagicLevelDivisor[7], INT32_MAX);
  EXPECT_NE(Trace().find("CLIENT StartupPreload SM_MAGIC cache done ms="), std::string::npos);
  HandleMagicTables(SmMagic(t));
  EXPECT_EQ(Count(Trace(), "base cache hit skip parse"), 1);
  // The same tables with other line breaks are still the same tables.
  fixtures::MagicTables lf = t;
  // One text loses its carriage returns and the other gains a line break at the end. A comparison
  // of raw bytes would fail on both and parse again.
  std::erase(lf.damageText, '\r');
  lf.armorText += "\r\n";
  HandleMagicTables(SmMagic(lf));
  EXPECT_EQ(Count(Trace(), "base cache hit skip parse"), 2);
  // Loading again while the cache is valid does nothing.
  LoadMagicBaseCache();
  EXPECT_EQ(Count(Trace(), "CLIENT StartupPreload SM_MAGIC cache done"), 1);
}

// The demo folder's cache file and the demo server's SM_MAGIC come from the
// same generated tables: the start-up loads the file and the message hits.
TEST_F(MagicTablesTest, TheDemoCacheFileIsHitByTheDemoTables) {
  const fixtures::MagicTables demo = fixtures::DemoMagicTables();
  dir.Write("MagicBase.cur", fixtures::WriteMagicBaseCacheFile(demo));
  LoadMagicBaseCache();
  ASSERT_TRUE(MagicBaseCache.Valid);
  EXPECT_NE(tables.DamageRow(10000)[0], 0);
  HandleMagicTables(SmMagic(demo));
  EXPECT_EQ(Count(Trace(), "CLIENT FAttrib SM_MAGIC base cache hit skip parse"), 1);
  // A hit leaves the file as it is; nothing is written back.
  EXPECT_EQ(Count(Trace(), "CLIENT SM_MAGIC cache save"), 0);
}

TEST_F(MagicTablesTest, AnEmptyArmourPartLoadsAsAnEmptyText) {
  fixtures::MagicTables t = fixtures::DemoMagicTables(2);
  t.armorText.clear();
  dir.Write("MagicBase.cur", fixtures::WriteMagicBaseCacheFile(t));
  LoadMagicBaseCache();
  // An empty armour text does not make the file invalid. The armour rows simply stay 0, and no
  // message box opens.
  ASSERT_TRUE(MagicBaseCache.Valid);
  EXPECT_EQ(MagicBaseCache.ArmorText, "");
  EXPECT_EQ(tables.ArmorRow(1)[0], 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MagicTablesTest, FilesThatAreNotOursAreLeftAloneWithoutATrace) {
  const fixtures::MagicTables t = fixtures::DemoMagicTables(2);
  const std::string good = fixtures::WriteMagicBaseCacheFile(t);
  std::string separatorOnLine9 = "MAGICBASE1\r\n";
  for (int i = 0; i < 8; ++i) separatorOnLine9 += "5000\r\n";
  separatorOnLine9 += std::string(kMagicBaseSeparator) + "\r\n" + t.armorText + "\r\nmore\r\n";
  std::string foreign = good;
  foreign.replace(0, 10, "MAGICBASE2");
  std::string noSeparator = good;
  noSeparator.replace(noSeparator.find("\x01\x01"), 2, "xx");
  std::string oversize = good;
  // One byte over the limit. The file starts like a good one, so only its size can be the reason
  // to refuse it.
  oversize.resize(size_t(kMaxMagicBaseCacheBytes) + 1, 'x');
  const std::pair<const char*, std::string> files[] = {
      {"short", "MAGICBASE1\r\n1\r\n2\r\n"},
      {"foreign", foreign},
      {"separator on line 9", separatorOnLine9},
      {"no separator", noSeparator},
      {"oversize", oversize},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    dir.Write("MagicBase.cur", bytes);
    LoadMagicBaseCache();
    EXPECT_FALSE(MagicBaseCache.Valid);
    // A refused file must not be deleted or rewritten, because it may belong to something else.
    EXPECT_EQ(dir.Read("MagicBase.cur"), bytes);
  }
  EXPECT_EQ(Trace(), "");
  EXPECT_EQ(MagicLevelDivisor[0], 5000);
  // Just over ten lines with the separator on line 10 is ours.
  std::string least = "MAGICBASE1\r\n";
  for (int i = 0; i < 8; ++i) least += "7\r\n";
  // One header word is the whole damage text, and the armour text is empty. Neither gives any
  // rows, but the file has the right form, so the cache becomes valid and the divisors are taken.
  least += "StartSkill\r\n" + std::string(kMagicBaseSeparator) + "\r\n";
  dir.Write("MagicBase.cur", least);
  LoadMagicBaseCache();
  EXPECT_TRUE(MagicBaseCache.Valid);
  EXPECT_EQ(MagicLevelDivisor[0], 7);
}

TEST(SameTableText, ComparesLinesWhateverTheLineBreaks) {
  EXPECT_TRUE(SameTableText("a\r\nb", "a\nb"));
  // A lone carriage return counts as a line break, and one break at the end adds no line.
  EXPECT_TRUE(SameTableText("a\r\nb\r\n", "a\rb"));
  EXPECT_TRUE(SameTableText("", ""));
  EXPECT_TRUE(SameTableText("a\r\n\r\nb", "a\n\nb"));
  // An empty line in the middle does count as a line, so these are three lines against two.
  EXPECT_FALSE(SameTableText("a\r\n\r\nb", "a\r\nb"));
  EXPECT_FALSE(SameTableText("a", "ab"));
  EXPECT_FALSE(SameTableText("a", ""));
  EXPECT_FALSE(SameTableText("a\r\nb", "a\r\nc"));
}

}  // namespace
