/*
 * Packs a small folder into an archive, lists it, opens it with the game's own reader and extracts
 * it again, so writer and reader are held to one format. The steps build on each other: the source
 * files must exist before packing, and the archive before listing, reading or extracting.
 */
#include "tests/support/pgk_packer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/file_pgk.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(PgkPacker, PackListExtractRoundTrip) {
  test_support::ScratchProgramFolder folder;
  std::string in = folder.File("in"), out = folder.File("out");
  std::filesystem::create_directories(in);
  std::vector<uint8_t> big(100000);
  // 31 is odd, so the bytes repeat only every 256 positions; index 9 gives 279, stored as 23.
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 31);
  ASSERT_TRUE(fixtures::WriteBytes(in + "/b.bin", big));
  ASSERT_TRUE(fixtures::WriteBytes(in + "/A.txt", {'h', 'i'}));
  ASSERT_TRUE(fixtures::WriteBytes(in + "/버튼.bmp", {'k'}));
  std::string error;
  ASSERT_TRUE(fixtures::PackFolder(in, folder.File("bmp.pgk"), &error)) << error;

  std::vector<fixtures::PgkListing> list;
  ASSERT_TRUE(fixtures::ListArchive(folder.File("bmp.pgk"), list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "A.TXT");  // sorted by file name, upper-cased
  EXPECT_EQ(list[1].name, "B.BIN");
  EXPECT_EQ(list[2].name, "버튼.BMP");
  EXPECT_EQ(list[0].offset, pgk::kDataStart);
  EXPECT_EQ(list[1].size, 100000);

  Tfilepgk game(".\\bmp.pgk", false);  // the game reads what the packer wrote
  EXPECT_TRUE(game.ReadKeyed());
  EXPECT_TRUE(game.IsExist(platform::CpText("버튼.bmp")));

  ASSERT_TRUE(fixtures::ExtractArchive(folder.File("bmp.pgk"), out, &error)) << error;
  std::vector<uint8_t> back;
  ASSERT_TRUE(platform::ReadWholeFile(out + "/B.BIN", back));
  EXPECT_EQ(back, big);
  ASSERT_TRUE(platform::ReadWholeFile(out + "/버튼.BMP", back));
  EXPECT_EQ(back, std::vector<uint8_t>{'k'});
  // A missing archive makes the listing return false, which keeps it apart from an archive with no
  // entries.
  EXPECT_FALSE(fixtures::ListArchive(folder.File("none.pgk"), list, &error));
}

}  // namespace
