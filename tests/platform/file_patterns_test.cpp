/*
 * Checks wildcard matching and name comparison, which ignore ASCII case, and then the folder
 * listing with real files in a scratch folder.
 */
#include "platform/file_patterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"

namespace {

TEST(FilePatternsTest, MatchesWithoutRegardToAsciiCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A star may stand for nothing, but a question mark needs exactly one character. "*b*b" on
  // "abxxbb" matches only if the last b is tried against the end of the name, not just the first b
  // found. The high byte rows differ by 0x20, the same distance as ASCII upper and lower case, so
  // careless folding would make them equal.
  const Case cases[] = {
      {"MonsterBookBase_*.sdb", "MonsterBookBase_12.sdb", true},
      {"MonsterBookBase_*.sdb", "monsterbookbase_12.SDB", true},
      {"MonsterBookBase_*.sdb", "MonsterBookBase_.sdb", true},
      {"MonsterBookBase_*.sdb", "MonsterBookBase_12.sdb.tmp", false},
      {"MonsterBookBase_*.sdb", "MonsterBookBase.cur", false},
      {"MonsterBookBase_*.sdb", "xMonsterBookBase_1.sdb", false},
      {"MonsterBookBase_*.*", "MonsterBookBase_12", true},  // "*.*" takes names without a dot
      {"MonsterBookBase_*.*", "MonsterBookBase_1.sdb", true},
      {"MonsterBookBase_*.*", "MonsterBookBase.cur", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*b*b", "abxxbb", true},
      // Bytes above 0x7F are compared as they are, never folded.
      {"\xC7\xD1*", "\xC7\xD1x", true},
      {"\xC7\xD1*", "\xE7\xF1x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MatchesFilePattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
  EXPECT_TRUE(platform::SameFileName("QuestBase_7.SDB", "questbase_7.sdb"));
  EXPECT_FALSE(platform::SameFileName("QuestBase_7.sdb", "QuestBase_7.sd"));
}

TEST(FilePatternsTest, ListsMatchingFilesButNoFolders) {
  test_support::ScratchProgramFolder f("patterns");
  f.Write("QuestBase_1.sdb", "");
  f.Write("questbase_2.SDB", "");
  f.Write("QuestSubBase_1.sdb", "");
  // The folder's name fits the pattern, so only its being a folder keeps it out of the list.
  std::filesystem::create_directory(f.Path() / "QuestBase_dir.sdb");
  EXPECT_EQ(platform::ListFilesMatching(f.Path().string(), "QuestBase_*.sdb"),
            (std::vector<std::string>{"QuestBase_1.sdb", "questbase_2.SDB"}));
  // A missing folder gives an empty list, not an exception.
  EXPECT_TRUE(platform::ListFilesMatching((f.Path() / "missing").string(), "*").empty());
}

}  // namespace
