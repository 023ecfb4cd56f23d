/*
 * Checks the archive class Tfilepgk against files built for the purpose: lookup by name, the two
 * scrambled forms, appending, partial reads, picture loading and the handling of damaged input. A
 * typical test writes an archive into a scratch folder, opens it through a relative path and
 * compares what comes back. Tests that append also reopen the file with a second object, so that
 * what reached the disk is checked and not just the state in memory. Message boxes are recorded
 * for the tests to count, and log lines are captured from stderr.
 */
#include "engine/file_pgk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/kw_image_lib.h"
#include "platform/bitmap.h"
#include "platform/byte_order.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

int64_t FileSizeOf(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

std::vector<uint8_t> ReadAll(const std::string& p) {
  std::vector<uint8_t> b;
  platform::ReadWholeFile(p, b);
  return b;
}

int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(platform::ReadLe32(b.data() + at));
}

// googletest builds a new fixture for each test, so no archive or recorded box carries over.
// Objects a test opens locally are destroyed before folder and boxes are.
class PgkTest : public ::testing::Test {
 protected:
  test_support::ScratchProgramFolder folder;
  platform::ScopedMessageBoxRecorder boxes;
  // The ASSERT inside returns from Put alone: a failed write marks the test as failed, but the
  // test body goes on.
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(fixtures::WriteBytes(folder.File(name), bytes));
  }
};

TEST(PgkScramble, ReversibleFromAnyPositionAndFormsDiffer) {
  std::vector<uint8_t> data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  uint8_t key = pgk::NameKey("BMP.PGK");
  for (bool keyed : {false, true}) {
    std::vector<uint8_t> s = data;
    pgk::Scramble(s.data(), s.size(), keyed, key, 0);
    EXPECT_NE(s, data);
    // Undo only bytes 300..699 on their own: they decode to the original.
    std::vector<uint8_t> part(s.begin() + 300, s.begin() + 700);
    // The last argument is the position of the first byte within the scrambled run. part[0] was
    // byte 300, so 300 must be passed; starting at 0 would apply the wrong part of the sequence.
    pgk::Unscramble(part.data(), part.size(), keyed, key, 300);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), data.begin() + 300));
  }
  std::vector<uint8_t> a = data, b = data;
  pgk::Scramble(a.data(), a.size(), false, key, 0);
  pgk::Scramble(b.data(), b.size(), true, key, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(pgk::NameKey("BMP.PGK"), pgk::NameKey("SYS.PGK"));
}

TEST_F(PgkTest, ReadsEntriesByNameInAnyCase) {
  Put("sys.pgk", fixtures::WritePgk("sys.pgk", {{"Pos.sdb", Bytes("a,b\r\n1,2")}, {"empty.bin", {}}}));
  Tfilepgk a(".\\sys.pgk", false);
  EXPECT_FALSE(a.ReadKeyed());
  EXPECT_EQ(a.Count(), 2);
  EXPECT_TRUE(a.IsExist("pos.SDB"));
  EXPECT_FALSE(a.IsExist("folder\\pos.sdb"));  // names are bare names
  ASSERT_NE(a.Directory().Find("pos.sdb"), nullptr);  // the list folds the name it is given
  EXPECT_EQ(a.Directory().Find("pos.sdb"), a.Directory().Find("POS.SDB"));
  std::vector<uint8_t> out;
  ASSERT_TRUE(a.LoadStream("POS.SDB", out));
  EXPECT_EQ(out, Bytes("a,b\r\n1,2"));
  // A failed load leaves the caller's buffer as it was, while an empty entry succeeds and clears
  // it. The return value, not the buffer, tells a missing entry from an empty one.
  std::vector<uint8_t> untouched = Bytes("keep");
  EXPECT_FALSE(a.LoadStream("missing", untouched));
  EXPECT_EQ(untouched, Bytes("keep"));
  EXPECT_TRUE(a.LoadStream("EMPTY.BIN", out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PgkTest, KoreanEntryNamesAreFoundFromCodePageBytes) {
  Put("ect.pgk", fixtures::WritePgk("ect.pgk", {{platform::CpText("버튼_a.bmp"), Bytes("x")}}));
  Tfilepgk a(".\\ect.pgk", false);
  // Both the stored name and the one asked for are code page bytes. The directory converts to
  // UTF-8 and folds the ASCII letters, so a.bmp is held as A.BMP beside unchanged Korean
  // characters.
  EXPECT_TRUE(a.IsExist(platform::CpText("버튼_A.BMP")));
  EXPECT_EQ(a.Directory().Get(0)->Name, "버튼_A.BMP");  // stored as UTF-8
}

TEST_F(PgkTest, ReadFormFollowsTheHeaderWriteFormTheName) {
  // A keyed archive under another name still reads: the header decides.
  Put("eft.pgk", fixtures::WritePgk("eft.pgk", {{"a", Bytes("keyed data")}}, true));
  Tfilepgk eft(".\\eft.pgk", false);
  EXPECT_TRUE(eft.ReadKeyed());
  EXPECT_FALSE(eft.WriteKeyed());
  std::vector<uint8_t> out;
  ASSERT_TRUE(eft.LoadStream("A", out));
  EXPECT_EQ(out, Bytes("keyed data"));

  // No bmp.pgk exists yet, so the writable open creates it. The name selects the keyed form
  // whatever its letter case, unlike eft.pgk above, whose name selects the other form even though
  // its contents are keyed.
  Tfilepgk bmp(".\\BmP.PgK", true);  // any letter case
  EXPECT_TRUE(bmp.WriteKeyed());
  bmp.AddFile("x.bin", Bytes("12345"));
  // A new archive written in the keyed form reads its own appends back in
  // that form within the same run, also after a second append.
  EXPECT_TRUE(bmp.ReadKeyed());
  ASSERT_TRUE(bmp.LoadStream("X.BIN", out));
  EXPECT_EQ(out, Bytes("12345"));
  bmp.AddFile("y.bin", Bytes("67"));
  ASSERT_TRUE(bmp.LoadStream("y.bin", out));
  EXPECT_EQ(out, Bytes("67"));
  // The first object is still open here, so an append has to be in the file by the time AddFile
  // returns.
  Tfilepgk again(".\\bmp.pgk", false);
  EXPECT_TRUE(again.ReadKeyed());
  ASSERT_TRUE(again.LoadStream("x.bin", out));
  EXPECT_EQ(out, Bytes("12345"));
}

TEST_F(PgkTest, AddFileLaysOutDataSlotAndCount) {
  std::string path = folder.File("eft_w.pgk");
  {
    Tfilepgk w(".\\eft_w.pgk", true);
    EXPECT_EQ(FileSizeOf(path), pgk::kDataStart);  // pre-sized on creation
    w.AddFile(".\\some\\folder\\Glow1.zim", Bytes("0123456789"));
    EXPECT_TRUE(w.IsExist("glow1.zim"));  // visible at once
    w.AddFile("glow1.ZIM", Bytes("other"));  // present: nothing
  }
  EXPECT_EQ(FileSizeOf(path), pgk::kDataStart + 10);
  std::vector<uint8_t> file = ReadAll(path);
  uint8_t key = pgk::NameKey("EFT_W.PGK");
  // The header and the first slot are scrambled as separate runs, each starting at position 0.
  // Decoding both in one call would carry the position on from the header and garble the slot.
  pgk::Unscramble(file.data(), pgk::kHeaderSize, false, key, 0);
  EXPECT_EQ(I32At(file, 65), 1);
  pgk::Unscramble(file.data() + pgk::kHeaderSize, pgk::kSlotSize, false, key, 0);
  // Slot layout, relative to its start at 69: a length byte, up to 64 name bytes, the offset at 65
  // and the size at 69, 73 bytes in all. The folder path is dropped and the rest upper-cased, so
  // the length byte here is 9.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&file[70]), file[69]), "GLOW1.ZIM");
  EXPECT_EQ(I32At(file, 69 + 65), pgk::kDataStart);
  EXPECT_EQ(I32At(file, 69 + 69), 10);

  Tfilepgk r(".\\eft_w.pgk", false);
  std::vector<uint8_t> out;
  ASSERT_TRUE(r.LoadStream("GLOW1.ZIM", out));
  EXPECT_EQ(out, Bytes("0123456789"));
  r.AddFile("new.bin", Bytes("x"));  // read-only: nothing
  EXPECT_EQ(FileSizeOf(path), pgk::kDataStart + 10);
  EXPECT_FALSE(r.IsExist("new.bin"));
}

// What an append cut short leaves (data and slot written, count not yet):
// the archive still opens with only its complete entries, and the next
// append takes the slot over.
TEST_F(PgkTest, AppendCutShortBeforeTheCountLeavesASoundArchive) {
  Put("eft_w.pgk", fixtures::WritePgkRaw("eft_w.pgk", 0, {{"HALF", pgk::kDataStart, 4}}, Bytes("half")));
  {
    Tfilepgk w(".\\eft_w.pgk", true);
    EXPECT_EQ(w.Count(), 0);
    EXPECT_FALSE(w.IsExist("HALF"));
    w.AddFile("whole", Bytes("whole"));
  }
  Tfilepgk r(".\\eft_w.pgk", false);
  EXPECT_EQ(r.Count(), 1);
  EXPECT_FALSE(r.IsExist("HALF"));
  std::vector<uint8_t> out;
  ASSERT_TRUE(r.LoadStream("WHOLE", out));
  EXPECT_EQ(out, Bytes("whole"));
  // The new data goes at the end of the file, after the four bytes of "half", which stay behind
  // unused. The slot is reused, but the data area is not.
  EXPECT_EQ(r.Directory().Find("WHOLE")->Offset, pgk::kDataStart + 4);
}

TEST_F(PgkTest, TwoWritersOnOneArchiveSeeEachOthersEntries) {
  Tfilepgk a(".\\eft_w.pgk", true);
  Tfilepgk b(".\\eft_w.pgk", true);
  a.AddFile("one", Bytes("AAAA"));
  b.AddFile("two", Bytes("BB"));  // b takes in slot 0 before appending
  b.AddFile("one", Bytes("dup"));   // and so does not add "one" again
  // This object last saw one entry. It has to take in slot 1, written through the other object,
  // before choosing its own, or "three" would land on top of "two".
  a.AddFile("three", Bytes("C"));
  Tfilepgk r(".\\eft_w.pgk", false);
  EXPECT_EQ(r.Count(), 3);
  std::vector<uint8_t> out;
  for (auto [name, data] : {std::pair{"ONE", "AAAA"}, {"TWO", "BB"}, {"THREE", "C"}}) {
    ASSERT_TRUE(r.LoadStream(name, out)) << name;
    EXPECT_EQ(out, Bytes(data)) << name;
  }
}

TEST_F(PgkTest, PartialReadsDecodeFromTheirPlaceInTheEntry) {
  std::vector<uint8_t> data(600);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + 1);
  Put("map.pgk", fixtures::WritePgk("map.pgk", {{"first", Bytes("pad")}, {"tile.til", data}}, true));
  Tfilepgk a(".\\map.pgk", false);
  int32_t size = 0;
  ASSERT_TRUE(a.SeekEntry("TILE.TIL", size));
  EXPECT_EQ(size, 600);
  // SeekEntry leaves the position at the entry's first byte, so this moves to its byte 257. The
  // read must decode with that place in the entry as its start; the next read then begins at 357.
  a.SetPosition(a.Position() + 257);
  uint8_t buf[100];
  ASSERT_TRUE(a.ReadBuffer(buf, sizeof buf));
  EXPECT_TRUE(std::equal(buf, buf + 100, data.begin() + 257));
  ASSERT_TRUE(a.ReadBuffer(buf, 10));  // continues where the last read ended
  EXPECT_TRUE(std::equal(buf, buf + 10, data.begin() + 357));
  EXPECT_FALSE(a.SeekEntry("nothing", size));
}

TEST_F(PgkTest, LoadsPicturesAndLibrariesFromEntries) {
  TKwImage pic = fixtures::PatternImage(5, 3);
  std::vector<uint8_t> lib = fixtures::WriteZim1({fixtures::PatternImage(4, 4), fixtures::PatternImage(8, 2)});
  Put("bmp.pgk", fixtures::WritePgk("bmp.pgk", {{"p.bmp", fixtures::WriteBmpOf(pic)}, {"l.zim", lib}, {"e.bmp", {}}}));
  Tfilepgk a(".\\bmp.pgk", false);
  TKwImage img(8, 8);
  // A non-zero fill, so that the 0 read back below can only come from the load.
  img.Clear(0x1234);
  a.LoadImage("absent.bmp", img);  // cleared, size kept
  EXPECT_EQ(img.Width, 8);
  EXPECT_EQ(img.GetPixel(3, 3), 0);
  a.LoadImage("P.BMP", img);
  EXPECT_EQ(img.Width, 5);
  EXPECT_EQ(img.GetPixel(4, 2), pic.GetPixel(4, 2));
  TKwImageLib l;
  a.LoadImageLib("l.zim", l);
  EXPECT_EQ(l.Count(), 2);
  platform::Bitmap g;
  a.LoadGraphic("p.bmp", g);
  EXPECT_EQ(g.Width(), 5);
}

TEST_F(PgkTest, MissingReadOnlyArchiveShowsTheBoxAndStaysEmpty) {
  Tfilepgk a(".\\sys.pgk", false);
  EXPECT_FALSE(a.HasFile());
  EXPECT_FALSE(a.IsExist("x"));
  std::vector<uint8_t> out;
  EXPECT_FALSE(a.LoadStream("x", out));
  // The box comes from opening the archive. The two lookups after it fail quietly, which is why
  // exactly one is recorded.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, "文件不存在");
  EXPECT_EQ(boxes.boxes()[0].text, ".\\sys.pgk");
}

// Hostile files: none may crash, read outside the file or allocate from a
// claimed size; what survives is what the rows expect.
TEST_F(PgkTest, BadArchivesOpenAsEmptyOrKeepOnlySoundSlots) {
  // D is the first byte after the directory and the payload is 10 bytes long, so a slot is sound
  // only if its data lies between D and D + 10.
  const int32_t D = pgk::kDataStart;
  std::vector<uint8_t> payload = Bytes("0123456789");
  struct Row {
    const char* what;
    std::vector<uint8_t> file;
    int found;  // how many of the names A, B, C are present
  };
  // A bad header or count empties the whole archive, even when slot A is sound; a bad slot is
  // dropped alone. At the edge, one byte at D + 9 ends exactly at the end of the file and is kept,
  // while D + 11 is past it and is dropped even with size 0. Blank slots under a count of 65535
  // are skipped, leaving A.
  std::vector<Row> rows = {
      {"empty file", {}, 0},
      {"shorter than the header", Bytes("PGK"), 0},
      {"header but no directory", fixtures::WritePgkRaw("t.pgk", 1, {{"A", D, 1}}, payload, false, 69 + 73 * 10), 0},
      {"count 0", fixtures::WritePgkRaw("t.pgk", 0, {{"A", D, 1}}, payload), 0},
      {"count above 65535", fixtures::WritePgkRaw("t.pgk", 70000, {{"A", D, 1}}, payload), 0},
      {"negative count", fixtures::WritePgkRaw("t.pgk", -5, {{"A", D, 1}}, payload), 0},
      {"foreign header", std::vector<uint8_t>(size_t(D) + 10, 0x41), 0},
      {"negative offset", fixtures::WritePgkRaw("t.pgk", 2, {{"A", -100, 5}, {"B", D, 5}}, payload), 1},
      {"offset inside the directory", fixtures::WritePgkRaw("t.pgk", 2, {{"A", 70, 5}, {"B", D, 5}}, payload), 1},
      {"size past the end", fixtures::WritePgkRaw("t.pgk", 2, {{"A", D, 0x7FFFFFFF}, {"B", D, 10}}, payload), 1},
      {"offset past the end", fixtures::WritePgkRaw("t.pgk", 2, {{"A", D + 11, 0}, {"B", D + 9, 1}}, payload), 1},
      {"negative size", fixtures::WritePgkRaw("t.pgk", 1, {{"A", D, -1}}, payload), 0},
      {"name longer than 64", fixtures::WritePgkRaw("t.pgk", 2, {{std::string(200, 'A'), D, 1}, {"B", D, 1}}, payload), 1},
      {"empty name", fixtures::WritePgkRaw("t.pgk", 2, {{"", D, 1}, {"B", D, 1}}, payload), 1},
      {"count beyond the written slots", fixtures::WritePgkRaw("t.pgk", 65535, {{"A", D, 1}}, payload), 1},
      {"duplicate names", fixtures::WritePgkRaw("t.pgk", 3, {{"A", D, 1}, {"A", D + 5, 5}, {"C", D, 2}}, payload), 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Put("t.pgk", row.file);
    Tfilepgk a(".\\t.pgk", false);
    int found = 0;
    for (const char* n : {"A", "B", "C"}) {
      std::vector<uint8_t> out;
      if (a.LoadStream(n, out)) {
        ++found;
        EXPECT_LE(out.size(), payload.size());
      }
    }
    EXPECT_EQ(found, row.found);
  }
  // Of duplicate names the last slot holds.
  Put("t.pgk", fixtures::WritePgkRaw("t.pgk", 2, {{"A", D, 1}, {"A", D + 5, 5}}, payload));
  // The two slots differ in size, 1 and 5, so the length alone shows which one was taken.
  Tfilepgk a(".\\t.pgk", false);
  std::vector<uint8_t> out;
  ASSERT_TRUE(a.LoadStream("A", out));
  EXPECT_EQ(out.size(), 5u);
}

TEST_F(PgkTest, WritableArchiveOverAnEmptyFileGetsAHeaderAndFullDirectory) {
  Put("eft_w.pgk", {});
  { Tfilepgk w(".\\eft_w.pgk", true); }
  EXPECT_EQ(FileSizeOf(folder.File("eft_w.pgk")), pgk::kDataStart);
  Tfilepgk r(".\\eft_w.pgk", false);  // count 0: empty, no message
  EXPECT_EQ(r.Count(), 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PgkTest, GlobalArchivesFallBackOnAFreshTempArchive) {
  Put("map.pgk", fixtures::WritePgk("map.pgk", {{"m1.map", Bytes("map")}}));
  OpenGlobalArchives();
  // Only map.pgk is provided, so the other three archives with a fallback share the one temp.pgk,
  // which is created empty at the same size as a new eft_w.pgk.
  EXPECT_EQ(FileSizeOf(folder.File("temp.pgk")), pgk::kDataStart);
  EXPECT_EQ(FileSizeOf(folder.File("eft_w.pgk")), pgk::kDataStart);
  EXPECT_TRUE(MapPgk->IsExist("M1.MAP"));
  EXPECT_EQ(EftPgk->Path(), ".\\temp.pgk");
  EXPECT_EQ(SpritePgk->Path(), ".\\temp.pgk");
  EXPECT_EQ(EctPgk->Path(), ".\\temp.pgk");
  // Only the two archives without a fallback report their absence.
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, ".\\bmp.pgk");
  EXPECT_EQ(boxes.boxes()[1].text, ".\\sys.pgk");
  CloseGlobalArchives();
  EXPECT_EQ(EftWPgk, nullptr);
  EXPECT_EQ(MapPgk, nullptr);
}

}  // namespace

// Nothing a picture entry holds ends the program: each damaged form is
// logged with the archive, the entry and the reason, and leaves the picture
// as a missing one would (empty), whichever loader reads it.
TEST_F(PgkTest, DamagedPictureEntriesAreLoggedAndLeftEmpty) {
  const std::vector<uint8_t> good = fixtures::WriteBmpOf(fixtures::PatternImage(40, 30));
  std::vector<uint8_t> randomMiddle = good;
  // In a standard BMP the width is at bytes 18 to 21, so this overwrites its upper half and the
  // height after it. Bytes 20 and 21 become 0xD3 and 0x6A, turning a width of 40 into 0x6AD30028,
  // far more than the data holds.
  for (size_t i = 20; i < 60; ++i) randomMiddle[i] = uint8_t(i * 151 + 7);
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"truncated.bmp", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
      {"header_only.bmp", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"random_middle.bmp", randomMiddle},
      {"bad_magic.bmp", badMagic},
  };
  std::vector<fixtures::PgkEntry> entries;
  for (const auto& [name, bytes] : cases) entries.push_back({name, bytes});
  Put("bmp.pgk", fixtures::WritePgk("bmp.pgk", entries));
  Tfilepgk a(".\\bmp.pgk", false);
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // The line repeats the name as the caller spelled it, in lower case here, not the folded name
    // in the directory. The reason after the colon is left open.
    const std::string line = "archive .\\bmp.pgk: picture " + name + " cannot be read: ";
    TKwImage img(8, 8);
    // googletest allows one stderr capture at a time, so each must be fetched before the next load
    // starts another.
    testing::internal::CaptureStderr();
    bool loaded = true;
    EXPECT_NO_THROW(loaded = a.LoadImage(name, img));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_NE(err.find(line), std::string::npos) << err;

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(loaded = a.LoadImageUtf8(name, img));
    err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_NE(err.find(line), std::string::npos) << err;

    platform::Bitmap g;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(loaded = a.LoadGraphic(name, g));
    err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(g.Width(), 0);
    EXPECT_NE(err.find(line), std::string::npos) << err;
  }
}

// An archive whose header or directory does not hold reads as empty, and
// says so in one line.
TEST_F(PgkTest, ArchiveThatDoesNotHoldIsLogged) {
  const std::vector<uint8_t> whole = fixtures::WritePgk("sys.pgk", {{"a.txt", {1, 2, 3}}});
  std::vector<uint8_t> badMagic = whole;
  // XOR with a non-zero value is certain to change the byte, whatever the scrambled header holds
  // there.
  badMagic[1] ^= 0x5A;
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* line;
  };
  // 500 bytes hold the 69-byte header and 431 bytes of directory: five whole slots of 73 and part
  // of a sixth. The slot for a.txt is complete, yet the archive reads as empty because the
  // directory must be whole.
  const Row rows[] = {
      {"empty", {}, "is empty"},
      {"shorter_than_header", std::vector<uint8_t>(whole.begin(), whole.begin() + 40), "too short for its header"},
      {"bad_magic", badMagic, "header does not hold"},
      {"directory_cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 500), "directory cut short"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Put("sys.pgk", r.bytes);
    testing::internal::CaptureStderr();
    Tfilepgk a(".\\sys.pgk", false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_FALSE(a.IsExist("a.txt"));
    EXPECT_NE(err.find(std::string("archive .\\sys.pgk: ") + r.line), std::string::npos) << err;
  }
  // An archive of no entries yet (what the demo folder and a first run
  // write) is not damaged: no line.
  Put("sys.pgk", fixtures::WritePgk("sys.pgk", {}));
  testing::internal::CaptureStderr();
  {
    Tfilepgk none(".\\sys.pgk", false);
    EXPECT_EQ(none.Count(), 0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The whole archive reads without a line.
  Put("sys.pgk", whole);
  testing::internal::CaptureStderr();
  Tfilepgk a(".\\sys.pgk", false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(a.IsExist("a.txt"));
}
