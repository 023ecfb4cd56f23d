/*
 * Checks the limits for library pictures, the rules for library names, the three kinds of
 * TLibrarySource and the block layout written by the map fixture. The limit, name and map tests
 * work on values alone. The source test sets up a LibraryTestFolder, which takes over the global
 * MapPgk, and puts the same bytes in an archive, a loose file and memory. One set of reads then
 * runs over all three, so a difference between them shows up as a failure.
 */
#include "world/library_source.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixtures.h"
#include "tests/world/library_test_folder.h"
#include "world/world_caps.h"

namespace {

TEST(WorldCaps, LibraryPicturesAtTheirBoundaries) {
  using world_caps::LibraryImageFits;
  struct Case {
    // The fields are 64 bits wide for the last case: 1 << 32 frames cut to 32 bits would be 0, a
    // count the first case accepts.
    int64_t w, h, frames;
    bool tile, fits;
  } cases[] = {
      {1, 1, 0, false, true},       {1024, 1024, 4096, false, true}, {1025, 1, 1, false, false},
      {1, 1025, 1, false, false},   {0, 1, 1, false, false},         {1, 0, 1, false, false},
      {1, 1, 4097, false, false},   {1, 1, -1, false, false},        {1024, 24, 1, true, true},
      {1028, 24, 1, true, false},   {30, 24, 1, true, false},        {31, 24, 1, false, true},
      {4, 1, int64_t(1) << 32, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LibraryImageFits(c.w, c.h, c.frames, c.tile), c.fits) << c.w << "x" << c.h << "x" << c.frames;
  EXPECT_EQ(world_caps::kLibraryIdCount, 5120);
  EXPECT_EQ(world_caps::kObjectFrameCacheSlots, 2048);
}

TEST(LibrarySource, CompanionAndSafeNames) {
  EXPECT_EQ(CompanionName("town.til"), "town.hdf");
  // The name is cut at the first dot of its last part, so ".v2" goes too. Dots in the folder part
  // do not count, as the next case shows with its leading ".\".
  EXPECT_EQ(CompanionName("map\\town.v2.til"), "map\\town.hdf");
  EXPECT_EQ(CompanionName(".\\map\\town"), ".\\map\\town.hdf");
  EXPECT_EQ(CompanionName("a/b.c"), "a/b.hdf");
  EXPECT_EQ(BareCompanionName("map\\town.obj"), "town.hdf");
  for (const char* ok : {"town.til", ".\\map\\town.til", "map/town.til", "a\\b\\c.obj"})
    EXPECT_TRUE(IsSafeLibraryName(ok)) << ok;
  // A "." part is accepted only at the very start, as in ".\map\town.til" above; inside the path
  // or alone it is refused, and so are empty parts, such as a doubled or trailing separator.
  for (const char* bad : {"", "..\\town.til", "map\\..\\x", "/etc/x", "c:\\x", "map\\\\x", ".", "map\\.\\x", "x\\"})
    EXPECT_FALSE(IsSafeLibraryName(bad)) << bad;
}

// Reads inside an archive entry stay right while others move the archive's
// position, and stop at the entry's end.
TEST(LibrarySource, ArchiveEntriesFilesAndMemoryReadTheSameBytes) {
  LibraryTestFolder folder;
  std::vector<uint8_t> bytes(5000);
  // i * 7 alone repeats every 256 bytes; adding i / 256 makes each stretch differ, so a read that
  // is off by 256 is noticed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 256);
  folder.Archive({{"a.bin", bytes}, {"b.bin", std::vector<uint8_t>(300, 9)}});
  folder.Loose("a.bin", bytes);
  std::vector<std::unique_ptr<TLibrarySource>> sources;
  sources.push_back(OpenArchiveSource(MapPgk, "a.bin"));
  sources.push_back(OpenFileSource("a.bin"));
  sources.push_back(MemorySource(bytes));
  for (auto& src : sources) {
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->Size(), 5000);
    std::vector<uint8_t> got;
    // 4000 + 1000 ends exactly at the size of 5000, the furthest a full read can reach.
    ASSERT_TRUE(src->ReadBytes(4000, 1000, got));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 4000));
    int32_t size = 0;
    // The archive's position now stands in b.bin, which is filled with 9, so a source that trusted
    // the shared position would return the wrong bytes.
    MapPgk->SeekEntry("b.bin", size);  // another reader moves the archive
    ASSERT_TRUE(src->ReadBytes(1, 300, got));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 1));
    // One byte too far fails the whole read. The 300 bytes left in got by the previous read must
    // be cleared, not kept or partly replaced.
    EXPECT_FALSE(src->ReadBytes(4001, 1000, got));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(src->ReadBytes(-1, 2, got));
    // Cut to 32 bits, this length would be 0 and pass as an empty read.
    EXPECT_FALSE(src->ReadBytes(0, int64_t(1) << 40, got));
    EXPECT_TRUE(src->ReadBytes(5000, 0, got));
  }
  EXPECT_EQ(OpenArchiveSource(MapPgk, "c.bin"), nullptr);
  EXPECT_EQ(OpenArchiveSource(nullptr, "a.bin"), nullptr);
  EXPECT_EQ(OpenFileSource("c.bin"), nullptr);
  EXPECT_FALSE(ArchiveHolds(nullptr, "a.bin"));
}

// The map writer's layout: blocks of 40 x 40 cells behind a 28-byte header,
// each behind a 20-byte head; cells past the whole blocks are not stored.
TEST(WorldFixtures, MapCellsSitWhereTheBlocksSay) {
  const fixtures::MapFixture map{.width = 100, .height = 85, .cell = fixtures::PatternMapCell};
  const std::vector<uint8_t> bytes = fixtures::WriteZimMap2(map);
  // 100 / 40 and 85 / 40 both give 2 whole blocks, and each block takes 20 + 40 * 40 * 12 = 19220
  // bytes.
  ASSERT_EQ(bytes.size(), 28u + 2u * 2u * 19220u);
  // The length is given because the eighth byte is a zero, where a plain literal would end.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("ZIMMAP2\0", 8));
  // Blocks run row by row, two to a row here, and so do the cells inside them: 12 bytes a cell, 40
  // * 12 = 480 a row.
  auto cellAt = [&](int bx, int by, int c, int r) { return bytes.data() + 28 + (bx + by * 2) * 19220 + 20 + r * 480 + c * 12; };
  // Map cell (43, 79) is column 3, row 39 of block (1, 1).
  const fixtures::MapCellFixture want = fixtures::PatternMapCell(40 + 3, 40 + 39);
  const uint8_t* p = cellAt(1, 1, 3, 39);
  EXPECT_EQ(p[0] | (p[1] << 8), want.groundTile);
  EXPECT_EQ(p[2], want.groundFrame);
  EXPECT_EQ(p[3] | (p[4] << 8), want.overlayTile);
  EXPECT_EQ(p[5], want.overlayFrame);
  EXPECT_EQ(p[6] | (p[7] << 8), want.objectId);
  EXPECT_EQ(p[8], want.objectFrame);
  EXPECT_EQ(p[9] | (p[10] << 8), want.roofId);
  EXPECT_EQ(p[11], want.flags);
  // Hostile header: it claims a size the blocks do not have.
  const auto hostile = fixtures::WriteZimMap2({.width = 400000, .height = -40, .blockColumns = 1, .blockRows = 1,
                                               .truncateTo = 28 + 100});
  EXPECT_EQ(hostile.size(), 128u);
}

}  // namespace
