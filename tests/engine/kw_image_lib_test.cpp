/*
 * Checks how a library of pictures is filled, saved and read by index, with bytes built in memory
 * by the fixtures instead of stored sample files. Each load test writes a library in one of the
 * formats (ZIM0, ZIM1, effect library or BMP sheet), feeds it to a TKwImageLib, and compares the
 * count, sizes, offsets and pixels with the source. Damaged inputs are made by patching or cutting
 * good bytes. The file tests go through a scratch folder and also watch the message box and
 * stderr, where missing and damaged files are reported.
 */
#include <gtest/gtest.h>


#include "engine/file_pgk.h"
#include "engine/kw_image_lib.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace {

// Values wrap past 255. Ramp(64, 0) makes each byte equal its position, so in a picture 32 columns
// wide the pixel at (0, 1) has index 32.
std::vector<uint8_t> Ramp(size_t n, uint8_t start = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(start + i);
  return v;
}

// A palette where index i is (i * 8, 255 - i, 4) in red, green, blue.
std::vector<uint32_t> TestPalette() {
  std::vector<uint32_t> p;
  // Red wraps every 32 entries: entry 32 has red 0 and entry 33 has red 8, so green is what tells
  // such entries apart.
  for (int i = 0; i < 256; ++i) p.push_back(uint32_t(((i * 8) & 255) << 16 | (255 - i) << 8 | 4));
  return p;
}
// Works out the expected 16-bit colour apart from the library. A channel of 1 to 7 is lifted to 1
// where a plain shift would lose it, and 0 stays 0. Index 200 has red 1600 & 255 = 64, green 55
// and blue 4, which gives KwRGB(8, 6, 1).
uint16_t FromPalette(int i) {
  auto lift = [](int v) { return v == 0 ? 0 : v <= 7 ? 1 : v >> 3; };
  return KwRGB(lift((i * 8) & 255), lift(255 - i), lift(4));
}

TKwImage Exact(int32_t w, int32_t h, uint16_t seed) { return fixtures::PatternImage(w, h, seed); }

}  // namespace

TEST(KwImageLib, OutOfRangeGivesTheBlankDefault) {
  TKwImageLib lib;
  EXPECT_EQ(lib.Count(), 0);
  EXPECT_EQ(TKwImageLib::CountOf(nullptr), 0);
  // The pointer is kept and compared again after a picture is added and after Clear, so the
  // default has to be one object that outlives changes to the list.
  const TKwImage* def = lib.Images(0);
  EXPECT_EQ(def->Width, 32);
  EXPECT_EQ(def->Height, 32);
  EXPECT_EQ(std::count(def->Bits.begin(), def->Bits.end(), 0), 1024);
  TKwImage one = Exact(5, 5, 1);
  EXPECT_EQ(lib.AddImage(&one), 0);
  one.Bits[0] = 0;  // the library holds its own copy
  EXPECT_NE(lib.Images(0)->Bits[0], 0);
  EXPECT_EQ(lib.Images(-1), def);
  EXPECT_EQ(lib.Images(1), def);
  lib.Clear();
  EXPECT_EQ(lib.Count(), 0);
  EXPECT_EQ(lib.Images(0), def);
}

TEST(KwImageLib, Zim0RoundsWidthAndConvertsThePalette) {
  // Width 30 is stored as 32 columns of indexes.
  fixtures::Zim0Picture a{30, 2, -3, 4, Ramp(64, 0)};
  // Width 3 is stored as 4 columns, so the fourth index, 99, is padding that still becomes a
  // readable pixel at (3, 0).
  fixtures::Zim0Picture b{3, 1, 7, 8, {200, 201, 0, 99}};
  TKwImageLib lib;
  lib.LoadFromStream(fixtures::WriteZim0(TestPalette(), {a, b}));
  ASSERT_EQ(lib.Count(), 2);
  const TKwImage* p = lib.Images(0);
  EXPECT_EQ(p->Width, 32);
  EXPECT_EQ(p->Height, 2);
  EXPECT_EQ(p->Px, -3);
  EXPECT_EQ(p->Py, 4);
  EXPECT_EQ(p->GetPixel(0, 0), FromPalette(0));
  EXPECT_EQ(p->GetPixel(1, 0), FromPalette(1));  // green 254 -> 31, red 8 -> 1, blue 4 -> 1
  EXPECT_EQ(p->GetPixel(0, 1), FromPalette(32));
  // The second picture starts after the 32 x 2 bytes.
  const TKwImage* q = lib.Images(1);
  EXPECT_EQ(q->Width, 4);
  EXPECT_EQ(q->Px, 7);
  EXPECT_EQ(q->GetPixel(0, 0), FromPalette(200));
  EXPECT_EQ(q->GetPixel(3, 0), FromPalette(99));
}

TEST(KwImageLib, Zim1KeepsExactWidthAndRoundTrips) {
  // Width 30 is no multiple of 4, so a reader that rounded it to 32 would take 64 bytes a row and
  // start the second picture in the wrong place.
  std::vector<TKwImage> pics = {Exact(30, 3, 0), Exact(1, 1, 5), Exact(64, 96, 9)};
  pics[0].Px = -16;
  pics[0].Py = 40;
  pics[2].Px = 2;
  TKwImageLib lib;
  lib.LoadFromStream(fixtures::WriteZim1(pics));
  ASSERT_EQ(lib.Count(), 3);
  EXPECT_EQ(lib.Images(0)->Width, 30);  // 60 bytes a row consumed
  EXPECT_EQ(lib.Images(1)->Bits, pics[1].Bits);

  // The two leading bytes must survive the save, which is why the reload skips them.
  std::vector<uint8_t> saved = {1, 2};  // appends
  lib.SaveToStream(saved);
  TKwImageLib back;
  back.LoadFromStream(std::span<const uint8_t>(saved).subspan(2));
  ASSERT_EQ(back.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Images(i)->Width, pics[size_t(i)].Width);
    EXPECT_EQ(back.Images(i)->Height, pics[size_t(i)].Height);
    EXPECT_EQ(back.Images(i)->Px, pics[size_t(i)].Px);
    EXPECT_EQ(back.Images(i)->Py, pics[size_t(i)].Py);
    EXPECT_EQ(back.Images(i)->Bits, pics[size_t(i)].Bits);
  }
  // The magic is compared without regard to case.
  auto lower = fixtures::WriteZim1(pics);
  lower[0] = 'z';
  lower[2] = 'm';
  back.LoadFromStream(lower);
  // The library already held three pictures, so a count of 3 and not 6 also shows that a load
  // replaces the content.
  EXPECT_EQ(back.Count(), 3);
}

TEST(KwImageLib, EffectLibrariesReadTheirTablesAndBmps) {
  std::vector<std::vector<uint8_t>> bmps;
  std::vector<TKwImage> sources;
  for (int i = 0; i < 3; ++i) {
    sources.push_back(Exact(4 + i, 3, uint16_t(i)));
    // Mixing 24 and 32 bits covers both pixel layouts. The last picture is 6 pixels wide, so its
    // 24-bit rows take 18 bytes and are padded to 20.
    bmps.push_back(fixtures::WriteBmpOf(sources.back(), i == 1 ? 32 : 24));
  }
  for (char kind : {'0', '1', '2'}) {
    TKwImageLib lib;
    auto bytes = fixtures::WriteEffectLib(kind, {{-5, 6}, {7, -8}, {300, -300}}, bmps);
    bytes[1] = 'f';  // any case
    lib.LoadFromStream(bytes);
    ASSERT_EQ(lib.Count(), 3) << kind;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lib.Images(i)->Width, 4 + i) << kind;
      EXPECT_EQ(lib.Images(i)->Bits, sources[size_t(i)].Bits) << kind;
    }
    EXPECT_EQ(lib.Images(0)->Px, -5);
    EXPECT_EQ(lib.Images(1)->Py, -8);
    EXPECT_EQ(lib.Images(2)->Px, 300);
  }
  // The count says 5 but the third entry position already holds "BM": two
  // pictures, filled from the first two BMPs.
  TKwImageLib lib;
  // The last argument overrides the count written in the header; the table itself still has two
  // entries.
  lib.LoadFromStream(fixtures::WriteEffectLib('1', {{1, 1}, {2, 2}}, bmps, 5));
  ASSERT_EQ(lib.Count(), 2);
  EXPECT_EQ(lib.Images(1)->Bits, sources[1].Bits);
  // Fewer counted than stored entries: the rest of the table is skipped.
  lib.LoadFromStream(fixtures::WriteEffectLib('2', {{1, 1}, {2, 2}, {3, 3}}, bmps, 1));
  ASSERT_EQ(lib.Count(), 1);
  EXPECT_EQ(lib.Images(0)->Bits, sources[0].Bits);
  // A BMP that fails leaves its picture (and those after it) blank 32 x 32.
  auto broken = bmps;
  broken[1][0] = 'X';
  lib.LoadFromStream(fixtures::WriteEffectLib('1', {{1, 1}, {2, 2}, {3, 3}}, {broken[0], broken[1]}));
  ASSERT_EQ(lib.Count(), 3);
  EXPECT_EQ(lib.Images(0)->Width, 4);
  EXPECT_EQ(lib.Images(1)->Width, 32);
  // The offset comes from the table, so it is set even though the BMP of this picture failed.
  EXPECT_EQ(lib.Images(1)->Px, 2);
  EXPECT_EQ(lib.Images(2)->Width, 32);
}

TEST(KwImageLib, BadLibrariesEndEmptyOrKeepWhatWasRead) {
  const std::vector<TKwImage> two = {Exact(4, 2, 1), Exact(4, 2, 2)};
  const auto good = fixtures::WriteZim1(two);
  // Returns a copy of the good library with the bytes from offset at overwritten; the length stays
  // the same, so patch has to fit.
  auto with = [&](size_t at, std::vector<uint8_t> patch) {
    auto b = good;
    std::copy(patch.begin(), patch.end(), b.begin() + long(at));
    return b;
  };
  // The first record starts at 1036 and takes 20 bytes, then come 4 x 2 pixels of 2 bytes each, so
  // the second record starts at 1072.
  const size_t second = 1036 + 20 + 16;  // record of the second picture
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int count;
    bool whole = false;  // read to its end: a library without pictures
  };
  // Numbers are little-endian: the count sits at offset 4, and a record begins with its width and
  // then its height. In the overflow case both sides are 0x40000000, whose product 2^60 is 0 in 32
  // bits, so a check on a 32-bit product would take the picture for an empty one.
  const Case cases[] = {
      {"empty", {}, 0},
      {"not a library", with(0, {'B', 'M', 'P', '!'}), 0},
      {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 500), 0},
      {"count 0", with(4, {0, 0, 0, 0}), 0, true},
      {"negative count", with(4, {0xFF, 0xFF, 0xFF, 0xFF}), 0, true},
      {"count far beyond the data", with(4, {0xFF, 0xFF, 0xFF, 0x7F}), 2},
      {"second picture truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), 1},
      {"second record truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(second) + 10), 1},
      {"negative width", with(second, {0xFF, 0xFF, 0xFF, 0xFF}), 1},
      {"huge width and height", with(second, {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}), 1},
      {"width times height overflows", with(second, {0, 0, 0, 0x40, 0, 0, 0, 0x40}), 1},
      {"effect library cut in its table", fixtures::WriteEffectLib('0', {{1, 1}}, {}, 9), 1},
      {"effect library of an unknown kind", fixtures::WriteEffectLib('7', {{1, 1}}, {}), 0},
      {"effect magic alone", {'E', 'F', 'D'}, 0},
  };
  for (const auto& c : cases) {
    TKwImageLib lib;
    TKwImage keep = Exact(4, 4, 3);
    // A picture is already present, so the expected counts also show that a failed load drops the
    // old content instead of adding to it.
    lib.AddImage(&keep);
    EXPECT_EQ(lib.LoadFromStream(c.bytes), c.whole) << c.what;
    EXPECT_EQ(lib.Count(), c.count) << c.what;
  }
  // A ZIM0 picture that is zero-sized takes no bytes and does not stop the read.
  TKwImageLib lib;
  // The empty picture still counts as one, and the 1 x 1 picture after it takes 4 index bytes
  // because its width is rounded up.
  EXPECT_TRUE(lib.LoadFromStream(fixtures::WriteZim0({}, {{0, 0, 0, 0, {}}, {1, 1, 0, 0, {5, 0, 0, 0}}})));
  EXPECT_EQ(lib.Count(), 2);
}

TEST(KwImageLib, SheetsAreCutRowByRow) {
  TKwImage sheet = Exact(64, 96, 0);
  TKwImageLib lib;
  EXPECT_TRUE(lib.LoadFromSheet(fixtures::WriteBmpOf(sheet)));
  ASSERT_EQ(lib.Count(), 6);
  // The sheet has 64 / 32 = 2 columns and 96 / 32 = 3 rows. Cell i starts at column i % 2 and row
  // i / 2, so cell 3 starts at (32, 32).
  const std::pair<int, int> origins[] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}, {0, 64}, {32, 64}};
  for (int i = 0; i < 6; ++i) {
    const TKwImage* cell = lib.Images(i);
    EXPECT_EQ(cell->Width, 32);
    EXPECT_EQ(cell->GetPixel(0, 0), sheet.GetPixel(origins[i].first, origins[i].second)) << i;
    // The far corner is checked too, since a wrong row stride could still get the first pixel
    // right.
    EXPECT_EQ(cell->GetPixel(31, 31), sheet.GetPixel(origins[i].first + 31, origins[i].second + 31)) << i;
  }
  // A sheet 20 wide has no room for a single 32-pixel cell; the load fails and the six earlier
  // cells are gone.
  EXPECT_FALSE(lib.LoadFromSheet(fixtures::WriteBmpOf(Exact(20, 64, 0))));
  EXPECT_EQ(lib.Count(), 0);
  // 70 / 32 = 2 columns and 40 / 32 = 1 row make two cells; the last 6 columns and 8 rows are
  // dropped.
  EXPECT_TRUE(lib.LoadFromSheet(fixtures::WriteBmpOf(Exact(70, 40, 0))));  // partial cells ignored
  EXPECT_EQ(lib.Count(), 2);
  EXPECT_FALSE(lib.LoadFromSheet(std::vector<uint8_t>{'B', 'M'}));
  EXPECT_EQ(lib.Count(), 0);
}

namespace {
// Filled by RecordBox and shared at file scope, so a test that reads it clears it first.
std::vector<std::pair<std::string, std::string>> gBoxes;
void RecordBox(const std::string& text, const std::string& caption) { gBoxes.push_back({text, caption}); }
}  // namespace

TEST(KwImageLib, MissingFileBoxGoesThroughThePlatformBox) {
  // This test leaves KwImageLibMessageBox alone, so it depends on the hook still having its
  // default value, which leads to the platform box.
  platform::ScopedMessageBoxRecorder boxes;
  TKwImageLib lib;
  lib.LoadFromFile("/nonexistent/dir/x.zim");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, "Error");
  EXPECT_EQ(boxes.boxes()[0].text, "File Not Found : /nonexistent/dir/x.zim");
}

TEST(KwImageLib, LoadFromFileReportsAMissingFileAndKeepsTheContent) {
  test_support::ScratchProgramFolder folder;
  // The hook is global, so the old function is kept here and put back at the end for the tests
  // that rely on it.
  KwMessageBoxFn oldBox = KwImageLibMessageBox;
  KwImageLibMessageBox = RecordBox;
  gBoxes.clear();

  ASSERT_TRUE(fixtures::WriteBytes(folder.File("Sprite/a.zim"), fixtures::WriteZim1({Exact(4, 4, 1)})));
  TKwImageLib lib;
  // The file was written as Sprite/a.zim, so this load needs both the backslashes and the letter
  // case to be resolved.
  EXPECT_TRUE(lib.LoadFromFile(".\\sprite\\A.ZIM"));
  EXPECT_EQ(lib.Count(), 1);
  EXPECT_FALSE(lib.LoadFromFile(".\\sprite\\b.zim"));
  // Unlike a damaged stream, a missing file leaves the earlier picture in place.
  EXPECT_EQ(lib.Count(), 1);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].first, "File Not Found : .\\sprite\\b.zim");
  EXPECT_EQ(gBoxes[0].second, "Error");

  KwImageLibMessageBox = oldBox;
}

// A damaged library beside the program or inside an archive keeps what it
// held up to the fault, and one line names it: the player sees pictures
// missing and the log says why.
TEST(KwImageLib, DamagedLibraryIsLoggedWithThePicturesKept) {
  test_support::ScratchProgramFolder folder;
  const std::vector<uint8_t> whole = fixtures::WriteZim1({Exact(4, 4, 1), Exact(6, 6, 2)});
  // The second picture has 6 x 6 x 2 = 72 pixel bytes and loses 10 of them, so the first one alone
  // is complete.
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 10);
  std::vector<uint8_t> badMark = whole;
  // The mark is compared without case, so the change must be more than a case change: 'Z' becomes
  // 0 and 'z' becomes 0x20.
  badMark[0] ^= 0x5A;
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("cut.zim"), cut));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("mark.zim"), badMark));
  // An existing file of no bytes counts as damaged, not as missing.
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("empty.zim"), {}));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("ect.pgk"), fixtures::WritePgk("ect.pgk", {{"cut.zim", cut}})));
  struct Row {
    const char* file;
    const char* line;
  };
  for (const Row& r : {Row{".\\cut.zim", "image library .\\cut.zim is damaged: 1 picture(s) kept"},
                       Row{".\\mark.zim", "image library .\\mark.zim is damaged: 0 picture(s) kept"},
                       Row{".\\empty.zim", "image library .\\empty.zim is damaged: 0 picture(s) kept"}}) {
    SCOPED_TRACE(r.file);
    TKwImageLib lib;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lib.LoadFromFile(r.file));
    // The whole captured text is compared, so a second line or a missing line end would fail as
    // well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(r.line) + "\n");
  }
  Tfilepgk archive(".\\ect.pgk", false);
  TKwImageLib lib;
  testing::internal::CaptureStderr();
  archive.LoadImageLib("cut.zim", lib);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "archive .\\ect.pgk: image library cut.zim is damaged: 1 picture(s) kept\n");
  EXPECT_EQ(lib.Count(), 1);
  // A whole library says nothing.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("whole.zim"), whole));
  EXPECT_TRUE(lib.LoadFromFile(".\\whole.zim"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
