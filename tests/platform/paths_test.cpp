/*
 * Checks how the game's backslashed, case-blind names become real disk paths, which bare names are
 * accepted or rewritten, and how folders and files are made. PathsTest gives each test its own
 * scratch program folder: Touch puts files there in their true spelling, and the tests then ask
 * for them in another case or encoding.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  // Parent folders come first because opening a stream does not create them. The stream is a
  // temporary, so the file is closed when the call returns.
  void Touch(const std::string& rel) {
    fs::create_directories(fs::path(dir_ + "/" + rel).parent_path());
    std::ofstream(dir_ + "/" + rel) << "x";
  }
  // Must stay above dir_, which is initialised from it; members are built in the order they are
  // declared.
  test_support::ScratchProgramFolder folder_;
  const std::string dir_ = folder_.Path().string();
};

TEST(NormalizeGamePath, Table) {
  struct Row { const char* in; const char* out; } rows[] = {
      {".\\UI\\item\\a.bmp", "UI/item/a.bmp"},
      {"UI\\a.bmp", "UI/a.bmp"},
      {"./a/b", "a/b"},
      {"a\\\\b", "a/b"},
      {".\\.\\a", "a"},
      {"/abs/x", "/abs/x"},
      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(platform::NormalizeGamePath(r.in), r.out) << r.in;
}

TEST_F(PathsTest, FindsMixedCaseAndSeesNewFiles) {
  Touch("UI/Item/Missing_Image.BMP");
  EXPECT_EQ(platform::ResolvePath(".\\ui\\item\\missing_image.bmp"), dir_ + "/UI/Item/Missing_Image.BMP");
  EXPECT_TRUE(platform::PathExists(".\\UI\\ITEM\\MISSING_IMAGE.bmp"));
  // A missing file keeps its spelling under the found folders.
  EXPECT_EQ(platform::ResolvePath(".\\ui\\item\\New.bmp"), dir_ + "/UI/Item/New.bmp");
  EXPECT_FALSE(platform::PathExists(".\\ui\\item\\new.bmp"));
  // The cached listing is re-read when the folder changes.
  Touch("UI/Item/NEW.BMP");
  // The same name was missing a moment ago, so an old listing would still answer false.
  EXPECT_TRUE(platform::PathExists(".\\ui\\item\\new.bmp"));
}

TEST_F(PathsTest, CodePageNamesBecomeUtf8OnDisk) {
  Touch("\xED\x95\x9C.txt");  // "한.txt" in UTF-8
  // The name is two bytes in the code page but three in UTF-8 on disk, so PathExists has to
  // convert it.
  std::string cp = platform::CpText("한.txt");
  EXPECT_EQ(cp, "\xC7\xD1.txt");
  EXPECT_TRUE(platform::PathExists(cp));
}

TEST_F(PathsTest, Utf8NamesReachTheDiskAsTheyStand) {
  // Simplified characters the code page lacks, in a mixed-case folder.
  Touch("UI/Etc/角色信息窗口.bmp");
  EXPECT_EQ(platform::ResolvePathUtf8(".\\ui\\etc\\角色信息窗口.bmp"), dir_ + "/UI/Etc/角色信息窗口.bmp");
  // Read as code-page bytes the same name is another file.
  EXPECT_FALSE(platform::PathExists(".\\UI\\Etc\\角色信息窗口.bmp"));
}

TEST(IsSafeBareName, Table) {
  // std::string with a length, not a C string, so that a NUL inside a name reaches the check.
  struct Row { std::string name; bool ok; } rows[] = {
      {"MonsterBookBase_1.sdb", true}, {"\xC7\xD1.sdb", true}, {"", false}, {".", false}, {"..", false},
      {"../x.sdb", false}, {"a/b", false}, {"a\\b", false}, {"C:x", false}, {"/etc/x", false},
      {std::string("a\x01z", 3), false}, {std::string("a\0z", 3), false}, {"a\x7f", false},
      {".hidden", false}, {" lead", false}, {"a*b", false}, {std::string(201, 'a'), false},
  };
  for (const auto& r : rows) EXPECT_EQ(platform::IsSafeBareName(r.name), r.ok) << r.name;
}

TEST(SafeFileComponent, Table) {
  // In "../x" both dots and the slash each become one underscore, giving "___x". A whole two-byte
  // character is kept, while its first byte alone is replaced, and an empty name becomes "_".
  struct Row { std::string in, out; } rows[] = {
      {"Hero", "Hero"}, {"../x", "___x"}, {"a/b\\c", "a_b_c"}, {"", "_"}, {"\xC7\xD1\xB1\xDB", "\xC7\xD1\xB1\xDB"},
      {std::string("a\x01", 2), "a_"}, {"\xC7", "_"},
  };
  for (const auto& r : rows) EXPECT_EQ(platform::SafeFileComponent(r.in), r.out) << r.in;
}

TEST_F(PathsTest, MakeFoldersMakesEveryMissingLevel) {
  EXPECT_TRUE(platform::MakeFolders(dir_ + "/a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir_ + "/a/b/c"));
  // Folders that already exist count as success.
  EXPECT_TRUE(platform::MakeFolders(dir_ + "/a/b"));  // already there
  Touch("file");
  EXPECT_FALSE(platform::MakeFolders(dir_ + "/file/sub"));  // a file is in the way
  EXPECT_FALSE(fs::exists(dir_ + "/file/sub"));
}

TEST_F(PathsTest, WriteFileAtomicReplaces) {
  std::string p = dir_ + "/f.ini";
  ASSERT_TRUE(platform::WriteFileAtomic(p, "one"));
  ASSERT_TRUE(platform::WriteFileAtomic(p, "two"));
  std::ifstream in(p);
  std::string s;
  in >> s;
  EXPECT_EQ(s, "two");
  // The missing parent folders are not created; the write just reports failure.
  EXPECT_FALSE(platform::WriteFileAtomic(dir_ + "/no/such/folder/f", "x"));
}

}  // namespace
