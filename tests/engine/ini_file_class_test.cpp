/*
 * Checks TiniFileclass by writing an ini text into a scratch folder, constructing the class on it,
 * and comparing typed reads or the file's bytes afterwards. Changes reach the disk when the object
 * is destroyed, so the write tests give it a block of its own and read the file after the block
 * closes. The name helper CharacterSettingsFile is checked last.
 */
#include "engine/ini_file_class.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string ReadText(const std::string& p) {
  std::vector<uint8_t> b;
  platform::ReadWholeFile(p, b);
  return std::string(b.begin(), b.end());
}

TEST(IniFileClass, ReadsTrimmedValuesAndSkipsWhatItCannotRead) {
  test_support::ScratchProgramFolder folder;
  std::string text =
      "k=before any section\r\n"
      "[A]\r\n"
      "x = 1 \r\n"
      "s=  two words\t\r\n"
      "x=2\r\n"                  // a repeated key keeps its first value
      "eq=a=b\r\n"               // a second '=' makes the line unreadable
      "= 5\r\n"                  // key "5", empty value
      "=6\r\n"                   // two characters: ignored like every line that short
      "q='a=b'\r\n"              // quoted '=' does not split
      "d=\"x=y\"=z\r\n"          // quoted then a real second '='
      "e=\r\n"
      "b1=TRUE\nb2=true\nb3=FALSE\n"
      "no equals sign\n"
      "ab\n"                     // too short
      "[broken\n"
      "lost=1\n"
      "[A]\n"
      "late=3\n";
  ASSERT_TRUE(fixtures::WriteText(folder.File("t.ini"), text));
  TiniFileclass ini(".\\t.ini");
  EXPECT_EQ(ini.ReadInteger("A", "x", 9), 1);
  EXPECT_EQ(ini.ReadString("A", "x", "d"), "1");
  EXPECT_EQ(ini.ReadString("A", "s", ""), "two words");
  EXPECT_EQ(ini.ReadString("A", "eq", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("A", "5", "dflt"), "dflt");
  // The empty value makes ReadString above return the default, though the key itself was stored;
  // Find shows the difference.
  EXPECT_NE(ini.Sections().Find("A")->Find("5"), nullptr);
  EXPECT_EQ(ini.Sections().Find("A")->Find("6"), nullptr);
  EXPECT_EQ(ini.ReadString("A", "q", ""), "'a=b'");
  EXPECT_EQ(ini.ReadString("A", "d", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("A", "e", "dflt"), "dflt");
  // The default stands in only for a missing or empty value. Text that is not a number, here "two
  // words", reads as 0.
  EXPECT_EQ(ini.ReadInteger("A", "s", 4), 0);  // not a number
  EXPECT_EQ(ini.ReadInteger("A", "e", 4), 4);
  EXPECT_TRUE(ini.ReadBool("A", "b1", false));
  EXPECT_FALSE(ini.ReadBool("A", "b2", true));  // case-sensitive
  EXPECT_FALSE(ini.ReadBool("A", "b3", true));
  EXPECT_TRUE(ini.ReadBool("A", "none", true));
  // The malformed heading ends section A for the lines after it, so lost does not land there; the
  // second [A] adds to the first section.
  EXPECT_EQ(ini.ReadString("A", "lost", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("A", "late", 0), 3);
  EXPECT_EQ(ini.ReadString("a", "x", "dflt"), "dflt");  // names are case-sensitive
  EXPECT_EQ(ini.ReadString("", "k", "dflt"), "dflt");
  EXPECT_FALSE(ini.Changed());
}

TEST(IniFileClass, WritesBackOnlyWhenChangedAndThenWhole) {
  test_support::ScratchProgramFolder folder;
  std::string original = "; comment\n[B]\nz=1\n\n[A]\ny = 2\n";
  ASSERT_TRUE(fixtures::WriteText(folder.File("t.ini"), original));
  {
    TiniFileclass ini(".\\t.ini");
    EXPECT_EQ(ini.ReadInteger("B", "z", 0), 1);
  }
  EXPECT_EQ(ReadText(folder.File("t.ini")), original);  // byte for byte
  {
    TiniFileclass ini(".\\t.ini");
    ini.WriteBool("New", "on", true);
    ini.WriteInteger("A", "y", -3);
    ini.WriteString("A", "w", "v");
    ini.WriteBool("B", "off", false);
  }
  // y is replaced where it stands, new keys go to the end of their section and a new section to
  // the end of the file. The comment, the blank line and the spaces around = are not kept.
  EXPECT_EQ(ReadText(folder.File("t.ini")), "[B]\r\nz=1\r\noff=FALSE\r\n[A]\r\ny=-3\r\nw=v\r\n[New]\r\non=TRUE\r\n");
}

TEST(IniFileClass, MissingFileIsCreatedEmptyAndCharacterNamesAreMadeSafe) {
  test_support::ScratchProgramFolder folder;
  {
    TiniFileclass ini(".\\fresh.ini");
    EXPECT_EQ(ini.ReadString("A", "x", "d"), "d");
  }
  EXPECT_EQ(ReadText(folder.File("fresh.ini")), "");
  std::string name = CharacterSettingsFile(".\\userdata\\", "../evil\\name", ".ini");
  EXPECT_EQ(name.rfind(".\\userdata\\", 0), 0u);
  EXPECT_EQ(name.find("..", 2), std::string::npos);
  // The folder part is 11 characters long, so the rest is the bare name, and no separator may
  // survive in it.
  EXPECT_EQ(name.substr(11).find_first_of("/\\"), std::string::npos);
  std::string korean = platform::CpText("검객");
  EXPECT_EQ(CharacterSettingsFile("", korean, ".ini"), korean + ".ini");
}

}  // namespace
