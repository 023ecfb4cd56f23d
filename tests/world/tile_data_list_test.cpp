/*
 * Writes small generated tile libraries, loads them through TTileDataList and compares what comes
 * back with the pattern they were generated from. The fixtures supply the bytes of a library and
 * of its optional .hdf companion, LibraryTestFolder places them as loose files or in an archive,
 * and a list then loads them by name or straight from memory. Results are judged by GetTileImage,
 * which returns the address of the list's own Blank when it has no picture to give, and by
 * IndexOf, RecordCount and FileName. A list does not read again the name it already holds, so the
 * order of file changes and LoadFrom calls within a test matters.
 */
#include "world/tile_data_list.h"

#include <gtest/gtest.h>

#include "tests/support/pixel_checks.h"
#include "tests/support/world_fixtures.h"
#include "tests/world/library_test_folder.h"

namespace {

using fixtures::TileFixture;

// Each frame of a generated tile must be exactly its (id, frame) pattern.
std::string CheckTile(TTileDataList& list, const TileFixture& t, int32_t frame, const std::string& tag) {
  // An empty result means a match. A miss is recognised by the address of Blank and gets its own
  // message instead of a pixel mismatch. Only the id and size of t are used, so callers can pass
  // just {.id = 1} for a default 32 x 24 tile.
  const TKwImage* im = list.GetTileImage(t.id, frame);
  if (im == &list.Blank) return "tile " + std::to_string(t.id) + " frame " + std::to_string(frame) + " is blank";
  return test_support::CheckImageMatches(
      *im, t.width, t.height, [&](int32_t x, int32_t y) { return fixtures::TileFixturePixel(t.id, frame, x, y); },
      tag);
}

// Checks the contents as well as the address, because one Blank serves all misses: a load that
// resized it or drew into it would fail here.
bool IsBlankTile(TTileDataList& list, int32_t id, int32_t frame) {
  const TKwImage* im = list.GetTileImage(id, frame);
  return im == &list.Blank && im->Width == 32 && im->Height == 24 &&
         std::all_of(im->Bits.begin(), im->Bits.end(), [](uint16_t v) { return v == 0; });
}

// The three frame factors multiply, so tile 7 has 2 * 3 * 1 = 6 frames and tile 5119 has 2. 5119
// is the last id inside the index, and its 16 x 8 size would expose code that assumes 32 x 24.
const std::vector<TileFixture> kTiles = {
    {.id = 1},
    {.id = 7, .framesA = 2, .framesB = 3, .framesC = 1},
    {.id = 5119, .framesA = 1, .framesB = 1, .framesC = 2, .width = 16, .height = 8},
};

enum class From { kFile, kArchive, kFileWithCompanion, kArchiveWithCompanion };

class TileSources : public ::testing::TestWithParam<From> {};

TEST_P(TileSources, EveryFrameCarriesItsIdAndFrameAndTheRestIsBlank) {
  LibraryTestFolder folder;
  const auto library = fixtures::WriteZimTil2(kTiles);
  // Built from the same tiles as the library, so all four sources must give the same pictures and
  // the checks below need no branches.
  const auto companion = fixtures::WriteTilHdf(kTiles);
  switch (GetParam()) {
    case From::kFile: folder.Loose("ground.til", library); break;
    case From::kArchive: folder.Archive({{"ground.til", library}}); break;
    case From::kFileWithCompanion:
      folder.Loose("ground.til", library);
      folder.Loose("ground.hdf", companion);
      break;
    case From::kArchiveWithCompanion:
      folder.Archive({{"ground.til", library}, {"ground.hdf", companion}});
      // An archived companion is used only when a loose one lies beside it. Without this copy the
      // case would merely repeat kArchive.
      folder.Loose("ground.hdf", companion);
      break;
  }
  TTileDataList list;
  list.LoadFrom("ground.til");
  EXPECT_EQ(list.FileName(), "ground.til");
  ASSERT_EQ(list.RecordCount(), 3);
  for (const TileFixture& t : kTiles) {
    for (int32_t f = 0; f < t.FrameCount(); ++f)
      EXPECT_EQ(CheckTile(list, t, f, "tile_sources"), "") << t.id << "/" << f;
    // Frames count from 0: tile 7 has pictures for frames 0 to 5, and 6 is the first one past the
    // end.
    EXPECT_TRUE(IsBlankTile(list, t.id, t.FrameCount())) << "frame = count";
    EXPECT_TRUE(IsBlankTile(list, t.id, -1));
  }
  EXPECT_TRUE(IsBlankTile(list, 0, 0)) << "tile 0 is not in the library";
  EXPECT_TRUE(IsBlankTile(list, 5120, 0));
  EXPECT_TRUE(IsBlankTile(list, -1, 0));
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileSources,
                         ::testing::Values(From::kFile, From::kArchive, From::kFileWithCompanion,
                                           From::kArchiveWithCompanion));

TEST(TileDataList, LoadingTheLoadedNameAgainKeepsTheOldTiles) {
  LibraryTestFolder folder;
  folder.Loose("a.til", fixtures::WriteZimTil2({{.id = 1}}));
  folder.Loose("b.til", fixtures::WriteZimTil2({{.id = 2}}));
  TTileDataList list;
  list.LoadFrom("a.til");
  EXPECT_EQ(CheckTile(list, {.id = 1}, 0, "reload_before"), "");
  // The file now holds other tiles; the same name is not read again.
  folder.Loose("a.til", fixtures::WriteZimTil2({{.id = 1, .pixels = std::vector<uint16_t>(32 * 24, 5)}, {.id = 3}}));
  list.LoadFrom("a.til");
  // The rewritten file has two records and a tile 1 filled with 5, so a second read would show up
  // as a count of 2 and as a broken pattern below.
  EXPECT_EQ(list.RecordCount(), 1);
  EXPECT_EQ(CheckTile(list, {.id = 1}, 0, "reload_after"), "");
  EXPECT_TRUE(IsBlankTile(list, 3, 0));
  // Another name replaces the library; a missing one changes nothing.
  list.LoadFrom("b.til");
  // b.til has no tile 1, so a blank here shows that the old tiles were dropped, not merged with
  // the new ones.
  EXPECT_TRUE(IsBlankTile(list, 1, 0));
  EXPECT_EQ(CheckTile(list, {.id = 2}, 0, "reload_other"), "");
  list.LoadFrom("missing.til");
  EXPECT_EQ(list.FileName(), "b.til");
  EXPECT_EQ(CheckTile(list, {.id = 2}, 0, "reload_missing"), "");
}

TEST(TileDataList, ALaterRecordOfTheSameIdWins) {
  LibraryTestFolder folder;
  folder.Loose("dup.til", fixtures::WriteZimTil2({{.id = 4, .pixels = std::vector<uint16_t>(32 * 24, 100)},
                                                  {.id = 4, .pixels = std::vector<uint16_t>(32 * 24, 200)}}));
  TTileDataList list;
  list.LoadFrom("dup.til");
  // Positions count from 0, so 1 is the second record, the one filled with 200.
  EXPECT_EQ(list.IndexOf(4), 1);
  EXPECT_EQ(test_support::CheckPixelFacts(*list.GetTileImage(4, 0), {{0, 0, 200}, {31, 23, 200}}, "duplicate"), "");
}

// The companion's records name tile 9 at tile 1's pixels, so a load that
// used it shows tile 9 and no tile 1.
TEST(TileDataList, TheArchivesCompanionIsUsedOnlyBesideALooseTwin) {
  const std::vector<TileFixture> tiles = {{.id = 1}};
  const auto library = fixtures::WriteZimTil2(tiles);
  const auto companion = fixtures::WriteTilHdf({{.id = 9}}, fixtures::TileDataOffsets(tiles));
  struct Case {
    const char* what;
    // archived puts the companion in the archive, twin puts a file of the same name on disk, and
    // twinHasMagic decides whether that file is a real companion or filler.
    bool archived, twin, twinHasMagic;
    bool companionUsed;
  } cases[] = {
      {"no loose twin", true, false, false, false},
      {"loose twin", true, true, true, true},
      {"loose twin without the magic", true, true, false, false},
      {"loose twin, the archive lacks the companion", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibraryTestFolder folder;
    std::vector<fixtures::PgkEntry> entries = {{"ground.til", library}};
    if (c.archived) entries.push_back({"ground.hdf", companion});
    folder.Archive(entries);
    // The twin only unlocks the archived companion. In the last case it is a complete companion,
    // yet it is not used because the archive has none.
    if (c.twin) folder.Loose("ground.hdf", c.twinHasMagic ? companion : std::vector<uint8_t>(200, 'x'));
    TTileDataList list;
    list.LoadFrom("ground.til");
    EXPECT_EQ(list.IndexOf(9) >= 0, c.companionUsed);
    EXPECT_EQ(list.IndexOf(1) >= 0, !c.companionUsed);
    const TKwImage* im = list.GetTileImage(c.companionUsed ? 9 : 1, 0);
    EXPECT_EQ(test_support::CheckPixelFacts(*im, {{0, 0, 2}, {1, 0, 1}}, "archive_companion"), "");
  }
}

TEST(TileDataList, ALooseCompanionNamesTheFolderAndTheNameUpToItsFirstDot) {
  LibraryTestFolder folder;
  const std::vector<TileFixture> tiles = {{.id = 1}};
  // The companion's name is cut at the first dot, giving town.hdf. A cut at the last dot would
  // look for town.v2.hdf, find nothing and leave tile 9 unknown.
  folder.Loose("map/town.v2.til", fixtures::WriteZimTil2(tiles));
  folder.Loose("map/town.hdf", fixtures::WriteTilHdf({{.id = 9}}, fixtures::TileDataOffsets(tiles)));
  TTileDataList list;
  list.LoadFrom(".\\map\\town.v2.til");
  EXPECT_GE(list.IndexOf(9), 0);
  EXPECT_EQ(list.GetTileImage(9, 0)->GetPixel(0, 0), 2);
}

// Companion offsets are checked when the pixels are read: outside the
// library gives the blank tile, the good tiles still load.
TEST(TileDataList, CompanionOffsetsOutsideTheLibraryGiveBlank) {
  LibraryTestFolder folder;
  const std::vector<TileFixture> tiles = {{.id = 1}, {.id = 2}, {.id = 3}, {.id = 4}};
  const auto library = fixtures::WriteZimTil2(tiles);
  std::vector<int32_t> offsets = fixtures::TileDataOffsets(tiles);
  offsets[1] = -8;
  // Only 10 bytes remain from here, while a 32 x 24 tile of 16-bit pixels needs 1536.
  offsets[2] = int32_t(library.size()) - 10;  // pixels run past the end
  // This is 15 below the largest 32-bit value, so adding the 1536 bytes of a tile in 32 bits would
  // wrap to a negative end that looks as if it lies inside the library.
  offsets[3] = 0x7FFFFFF0;
  folder.Loose("t.til", library);
  folder.Loose("t.hdf", fixtures::WriteTilHdf(tiles, offsets));
  TTileDataList list;
  list.LoadFrom("t.til");
  // Bad offsets do not fail the load: all four records are kept, and the blank appears only when a
  // picture is asked for.
  ASSERT_EQ(list.RecordCount(), 4);
  EXPECT_EQ(CheckTile(list, tiles[0], 0, "offsets_good"), "");
  for (int32_t id : {2, 3, 4}) EXPECT_TRUE(IsBlankTile(list, id, 0)) << id;
}

// Sizes are held to the caps; a tile past a cap, or pixels past the end,
// fail the whole load: the library is empty.
TEST(TileDataList, HostileRecordsAtEachCap) {
  struct Case {
    const char* what;
    // The frame cases turn on the product of the factors. 65536 * 65536 is 0 in 32 bits, which
    // would pass as the accepted "no frames", and 2000000000 cubed overflows 64 bits too. -1 * -1
    // gives one frame and loads.
    TileFixture tile;
    bool loads;
  } cases[] = {
      {"width 1024", {.id = 2, .width = 1024, .height = 1}, true},
      {"width 1028", {.id = 2, .width = 1028, .height = 1, .storedPixels = 0}, false},
      {"width not a multiple of 4", {.id = 2, .width = 30, .height = 24}, false},
      {"width 0", {.id = 2, .width = 0, .height = 24}, false},
      {"height 1024", {.id = 2, .width = 4, .height = 1024}, true},
      {"height 1025", {.id = 2, .width = 4, .height = 1025, .storedPixels = 0}, false},
      {"negative height", {.id = 2, .width = 4, .height = -24}, false},
      {"4096 frames", {.id = 2, .framesA = 16, .framesB = 16, .framesC = 16, .width = 4, .height = 1}, true},
      {"4097 frames", {.id = 2, .framesA = 4097, .width = 4, .height = 1, .storedPixels = 0}, false},
      {"no frames", {.id = 2, .framesA = 0}, true},
      {"negative frames", {.id = 2, .framesA = -1, .storedPixels = 0}, false},
      {"frame product wraps in 32 bits", {.id = 2, .framesA = 65536, .framesB = 65536, .storedPixels = 0}, false},
      {"frame product past 64 bits",
       {.id = 2, .framesA = 2000000000, .framesB = 2000000000, .framesC = 2000000000, .storedPixels = 0},
       false},
      {"a zero factor", {.id = 2, .framesA = 0, .framesB = 2000000000}, true},
      {"two negative factors", {.id = 2, .framesA = -1, .framesB = -1}, true},
      {"pixels one word short", {.id = 2, .storedPixels = 32 * 24 - 1}, false},
      {"id outside the index", {.id = 5120}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibraryTestFolder folder;
    // The good tile comes first, so the checks below show that a bad record also discards what was
    // read before it.
    folder.Loose("h.til", fixtures::WriteZimTil2({{.id = 1}, c.tile}));
    TTileDataList list;
    list.LoadFrom("h.til");
    EXPECT_EQ(list.RecordCount(), c.loads ? 2 : 0);
    EXPECT_EQ(IsBlankTile(list, 1, 0), !c.loads);
    // The name is kept even when the load fails, unlike a missing file, which leaves the previous
    // name in place.
    EXPECT_EQ(list.FileName(), "h.til");
  }
}

TEST(TileDataList, BrokenHeadersGiveAnEmptyLibrary) {
  const std::vector<TileFixture> tiles = {{.id = 1}};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Records begin at byte 4108, so a cut at 4000 ends inside the header and one at 4158 inside
    // the first record.
    bool loads;
  } cases[] = {
      {"lower-case magic", fixtures::WriteZimTil2(tiles, {.magic = "zimtil2"}), true},
      {"wrong magic", fixtures::WriteZimTil2(tiles, {.magic = "ZIMTIL3"}), false},
      {"count beyond the records", fixtures::WriteZimTil2(tiles, {.count = 2}), false},
      {"count of two billion", fixtures::WriteZimTil2(tiles, {.count = 2000000000}), false},
      {"negative count", fixtures::WriteZimTil2(tiles, {.count = -5}), false},
      {"header cut", fixtures::WriteZimTil2(tiles, {.truncateTo = 4000}), false},
      {"record cut", fixtures::WriteZimTil2(tiles, {.truncateTo = 4108 + 50}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibraryTestFolder folder;
    folder.Loose("b.til", c.bytes);
    TTileDataList list;
    list.LoadFrom("b.til");
    EXPECT_EQ(list.GetTileImage(1, 0) != &list.Blank, c.loads);
  }
  // A broken companion also leaves the library empty, and the same name is
  // not tried again.
  LibraryTestFolder folder;
  folder.Loose("c.til", fixtures::WriteZimTil2(tiles));
  // The library itself is good here; the load fails only because the companion ends before its two
  // records do.
  folder.Loose("c.hdf", fixtures::WriteTilHdf({{.id = 1}, {.id = 2}}, std::nullopt, {.truncateTo = 4108 + 150}));
  TTileDataList list;
  list.LoadFrom("c.til");
  EXPECT_EQ(list.RecordCount(), 0);
  // With the companion gone a fresh read would find one record, so the count staying 0 shows that
  // the failed name is remembered.
  std::filesystem::remove(folder.Disk("c.hdf"));
  list.LoadFrom("c.til");
  EXPECT_EQ(list.RecordCount(), 0);
}

TEST(TileDataList, NamesThatLeaveTheProgramFolderAreRefused) {
  LibraryTestFolder folder;
  folder.Loose("t.til", fixtures::WriteZimTil2({{.id = 1}}));
  TTileDataList list;
  // The third name would resolve to the existing t.til, yet it is refused as well: a step upwards
  // is enough, wherever the path ends.
  for (const char* name : {"../t.til", "/tmp/t.til", "map\\..\\t.til", ""}) {
    list.LoadFrom(name);
    EXPECT_EQ(list.FileName(), "") << name;
  }
  list.LoadFrom(".\\t.til");
  EXPECT_EQ(list.RecordCount(), 1);
}

TEST(TileDataList, BytesInMemoryReadLikeAFile) {
  const std::vector<TileFixture> tiles = {{.id = 3, .framesA = 2}};
  const auto library = fixtures::WriteZimTil2(tiles);
  TTileDataList list;
  list.LoadFromBytes(library);
  EXPECT_EQ(CheckTile(list, tiles[0], 1, "memory"), "");
  // Loading from memory has no name to compare, so the same library bytes are taken again, this
  // time with tile 3's pixels listed under id 8.
  list.LoadFromBytes(library, fixtures::WriteTilHdf({{.id = 8, .framesA = 2}}, fixtures::TileDataOffsets(tiles)));
  EXPECT_EQ(list.GetTileImage(8, 1)->GetPixel(1, 0), 2);
  list.Clear();
  EXPECT_EQ(list.GetTileImage(8, 1), &list.Blank);
}

}  // namespace
