/*
 * Checks that the two string table classes read the same comma-separated text alike, whether it
 * arrives as plain bytes, scrambled records or a list of lines. The first line with a name in it
 * gives the fields, later lines give records, and a lookup goes by key and field name. Most tests
 * feed one body to all the loaders through a shared helper. A recorder takes the place of the
 * message boxes and must exist before the call whose box is expected, since the reports are
 * compared in order.
 */
#include "engine/string_db.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace {

// The span only points into the string, so the string has to outlive each use of the span.
std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The same text read by each loader, so every rule is checked on all three.
struct Loaded {
  TStringDb text, scrambled;
  TUserStringDb user;
  // The scrambled form and the line list both start from the same line splitter, while the plain
  // stream does its own splitting from the raw body.
  explicit Loaded(const std::string& body) {
    text.LoadFromStream(AsBytes(body));
    scrambled.LoadFromScrambledStream(fixtures::WriteSdbScrambled(sdb::SplitLines(body)));
    user.LoadFromStringList(sdb::SplitLines(body));
  }
};

TEST(StringDb, FieldsRecordsAndIgnoredLinesInEveryForm) {
  platform::ScopedMessageBoxRecorder boxes;
  // Leading comma line and empty lines before the header, a trailing comma on
  // the header, a short record, odd line ends mixed.
  std::string body = ",comment\r\n\r\nName,X,Y,\nFire,10\r,skip\rIce,3,-7,extra\n\nWater,12a,,\r\n";
  Loaded t(body);
  for (TStringDb* db : {&t.text, &t.scrambled}) {
    // Name, X and Y make three: the comma at the end of the header adds no field, and the surplus
    // value in the Ice record adds none either.
    EXPECT_EQ(db->FieldCount(), 3);
    // Fire, Ice and Water count; the empty lines and the line starting with a comma do not.
    EXPECT_EQ(db->Count(), 3);
    EXPECT_EQ(db->GetFieldValueString("Fire", "X"), "10");
    EXPECT_EQ(db->GetFieldValueString("Fire", "Y"), "");
    EXPECT_EQ(db->GetFieldValueString("Fire", "x"), "10");  // field names fold case
    EXPECT_EQ(db->GetFieldValueString("fire", "X"), "");    // keys do not
    EXPECT_EQ(db->GetFieldValueInteger("Ice", "Y"), -7);
    EXPECT_EQ(db->GetFieldValueInteger("Water", "X"), 0);   // 12a
    EXPECT_EQ(db->GetFieldValueString("Ice", "Name"), "Ice");
    EXPECT_EQ(db->GetIndexName(0), "Fire");
    EXPECT_EQ(db->GetIndexName(2), "Water");
    EXPECT_EQ(db->GetIndexName(-1), "");
    EXPECT_EQ(db->GetIndexName(3), "");
  }
  // This table is a separate type that the pointer loop cannot hold, so its checks are repeated
  // here.
  EXPECT_EQ(t.user.FieldCount(), 3);
  EXPECT_EQ(t.user.Count(), 3);
  EXPECT_EQ(t.user.GetFieldValueString("Fire", "X"), "10");
  EXPECT_EQ(t.user.GetFieldValueString("fire", "X"), "");
  EXPECT_EQ(t.user.GetFieldValueInteger("Ice", "y"), -7);
  EXPECT_EQ(t.user.GetFieldIndex("NAME"), 0);
  EXPECT_EQ(t.user.GetFieldIndex("y"), 2);
  EXPECT_EQ(t.user.GetFieldIndex("Z"), -1);
  EXPECT_EQ(t.user.GetIndexName(1), "Ice");
  // Short records, malformed numbers, unknown keys and indexes out of range are answered with an
  // empty text or 0 and raise no box.
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST(StringDb, EmptyFieldNameInTheMiddleAndHeaderOnly) {
  // The unnamed column keeps its place, so b is column 2 and reads "2"; the last value, 3, has no
  // field.
  Loaded t("a,,b\nk,1,2,3\n");
  EXPECT_EQ(t.text.FieldCount(), 3);
  EXPECT_EQ(t.text.GetFieldValueString("k", "b"), "2");
  EXPECT_EQ(t.user.GetFieldIndex("b"), 2);
  // A header with no records is a valid, empty table.
  Loaded h("Name,X\r\n");
  EXPECT_EQ(h.text.Count(), 0);
  EXPECT_EQ(h.user.Count(), 0);
}

TEST(StringDb, UnknownFieldBoxComesOncePerTableAndField) {
  platform::ScopedMessageBoxRecorder boxes;
  TStringDb db;
  // The temporary string lives until the end of this statement, long enough for the load; the
  // lookups below work because the table keeps its own data.
  db.LoadFromStream(AsBytes(std::string("Name,X\nFire,1\n")));
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(db.GetFieldValueString("Fire", "Q"), "");
  EXPECT_EQ(db.GetFieldValueString("Fire", "R"), "");
  EXPECT_EQ(db.GetFieldValueString("Nobody", "Q2"), "");  // unknown key: silent
  // Five lookups of Q give one box and the lookup of R gives the other.
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].caption, "Velmora");
  // A table loaded from a stream has no file name, so the report uses this fixed one.
  EXPECT_EQ(boxes.boxes()[0].text, "noname.sdb : Field Not Found : Q");
  TUserStringDb u;
  u.LoadFromStringList({"Name,X", "Fire,1"});
  u.GetFieldValueString("Fire", "Q");
  u.GetFieldValueString("Fire", "Q");
  // Field Q was already reported for the first table, yet the new table reports it once more: two
  // boxes before, three now.
  EXPECT_EQ(boxes.boxes().size(), 3u);
}

TEST(StringDb, FileLoadersReportAsGiven) {
  test_support::ScratchProgramFolder folder;
  platform::ScopedMessageBoxRecorder boxes;
  ASSERT_TRUE(fixtures::WriteText(folder.File("ok.sdb"), "Name,X\r\nFire,5\r\n"));
  ASSERT_TRUE(fixtures::WriteText(folder.File("blank.sdb"), "\r\n,,\r\n"));
  std::vector<uint8_t> odd = fixtures::WriteSdbScrambled({"Name,X", "Fire,6"});
  // One byte too many means the file is no longer a whole number of records. The file loader
  // refuses it outright, while the stream loader ignores such a tail.
  odd.push_back(0);
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("odd.dat"), odd));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("good.dat"), fixtures::WriteSdbScrambled({"Name,X", "Fire,6"})));

  TStringDb db;
  db.LoadFromFile(".\\ok.sdb");
  EXPECT_EQ(db.GetFieldValueInteger("Fire", "X"), 5);
  db.LoadFromFile(".\\none.sdb");  // unchanged
  EXPECT_EQ(db.GetFieldValueInteger("Fire", "X"), 5);
  db.LoadFromScrambledFile(".\\odd.dat");  // unchanged
  EXPECT_EQ(db.GetFieldValueInteger("Fire", "X"), 5);
  db.LoadFromScrambledFile(".\\good.dat");
  EXPECT_EQ(db.GetFieldValueInteger("Fire", "X"), 6);
  EXPECT_EQ(db.FileName(), ".\\good.dat");
  db.LoadFromFile(".\\blank.sdb");
  // Unlike a missing or wrongly sized file, a file without a header does not leave the previous
  // records in place.
  EXPECT_EQ(db.Count(), 0);

  TUserStringDb u;
  u.LoadFromFile(".\\none.sdb");
  u.LoadFromFile(".\\blank.sdb");
  u.LoadFromFile(".\\ok.sdb");
  EXPECT_EQ(u.GetFieldValueInteger("Fire", "x"), 5);

  // The boxes in call order: three from the first table, then two from the user table, whose
  // captions and wording differ. The loads that succeed add nothing, so a stray box would change
  // the count.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"Velmora", ".\\none.sdb이 없습니다."},
      {"Velmora", ".\\odd.dat의 크기가 틀립니다."},
      {"Velmora", ".\\blank.sdb이 잘못됫습니다."},
      {"警告！错误提示", ".\\none.sdb文件不存在."},
      {"警告！错误提示", ".\\blank.sdb无内容."},
  };
  ASSERT_EQ(boxes.boxes().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(boxes.boxes()[i].caption, expected[i].first);
    EXPECT_EQ(boxes.boxes()[i].text, expected[i].second);
  }
}

TEST(StringDb, ScrambledRecordsWithHostileLengthsAndPartialTail) {
  std::vector<uint8_t> file = fixtures::WriteSdbScrambled({"Name,X", "Fire,1"});
  // A record whose length byte says 255: only 254 bytes can follow it.
  uint8_t rec[sdb::kRecordSize];
  std::fill(std::begin(rec), std::end(rec), uint8_t('z'));
  rec[0] = 255;
  // Scrambling comes last, after the length byte and the filler are set, because the loader sees
  // the length only once it has unscrambled the record.
  sdb::ScrambleRecord(rec);
  file.insert(file.end(), rec, rec + sdb::kRecordSize);
  file.insert(file.end(), 100, 0x55);  // part of a record: ignored by the stream loader
  TStringDb db;
  db.LoadFromScrambledStream(file);
  // Fire and the oversized record count; the 100 bytes after them are too few for another record.
  EXPECT_EQ(db.Count(), 2);
  // The claimed 255 is cut to what the record holds, so the key is 254 letters and the read stays
  // inside the record.
  EXPECT_EQ(db.GetIndexName(1).size(), 254u);
  EXPECT_EQ(db.GetFieldValueInteger("Fire", "X"), 1);
}

TEST(StringDb, HugeRowsAndManyFields) {
  std::string header = "K";
  std::string row = "key";
  for (int i = 0; i < 500; ++i) {
    header += ",F" + std::to_string(i);
    row += "," + std::to_string(i);
  }
  // The header names 501 fields and this adds a 502nd value, so a very long value with no field
  // must not disturb those before it.
  row += "," + std::string(100000, 'x');
  Loaded t(header + "\n" + row + "\n");
  EXPECT_EQ(t.text.GetFieldValueInteger("key", "F499"), 499);
  EXPECT_EQ(t.user.GetFieldValueInteger("key", "f250"), 250);
}

TEST(UserStringDb, SearchFindsEveryKeyOfALargeTable) {
  std::vector<std::string> lines = {"Key,V"};
  // 7919 and 1000 share no factor, so the keys k0 to k999 each occur once but out of order: i = 1
  // gives k919 and i = 2 gives k838. The search must therefore not depend on the order of the
  // lines.
  for (int i = 0; i < 1000; ++i) lines.push_back("k" + std::to_string(i * 7919 % 1000) + "," + std::to_string(i));
  lines.push_back(std::string(80, 'L') + ",long");  // longer than the old 35-byte key slot
  TUserStringDb u;
  u.LoadFromStringList(lines);
  for (int i = 0; i < 1000; ++i) {
    std::string key = "k" + std::to_string(i * 7919 % 1000);
    ASSERT_EQ(u.GetFieldValueInteger(key, "V"), i) << key;
  }
  EXPECT_EQ(u.GetFieldValueString(std::string(80, 'L'), "V"), "long");
  // The first 35 letters of a longer key are not a match; keys compare at full length.
  EXPECT_EQ(u.GetFieldValueString(std::string(35, 'L'), "V"), "");
  // k is the start of every short key and k1000 extends k100, so a comparison that stops at the
  // shorter text would wrongly find them.
  EXPECT_EQ(u.GetFieldValueString("k", "V"), "");
  EXPECT_EQ(u.GetFieldValueString("k1000", "V"), "");
  // Small tables (the linear tail of the search) too.
  for (int n = 1; n <= 9; ++n) {
    std::vector<std::string> small = {"Key,V"};
    // Keys go in backwards, so n = 3 gives c,0 then b,1 then a,2, and each value still has to
    // follow its key.
    for (int i = 0; i < n; ++i) small.push_back(std::string(1, char('a' + (n - 1 - i))) + "," + std::to_string(i));
    TUserStringDb s;
    s.LoadFromStringList(small);
    for (int i = 0; i < n; ++i) EXPECT_EQ(s.GetFieldValueInteger(std::string(1, char('a' + (n - 1 - i))), "V"), i);
  }
}

}  // namespace
