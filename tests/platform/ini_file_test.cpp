/*
 * Feeds platform::IniFile a hand-written file and one it wrote itself, both in a scratch program
 * folder and both opened by relative, backslashed names. The reading test pins matching by name
 * and the fall back to defaults; the writing test lets the first object go before a second one
 * opens the same name, so its answers come from disk.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(IniFileTest, ReadsValuesWithDefaultsAndCaseInsensitiveNames) {
  test_support::ScratchProgramFolder d("ini");
  std::ofstream(d.Path() / "Client.ini") << "; comment\n[Display]\r\n CharacterOutline = 0 \r\n"
                                         "Hex=0x1F\nBad=12a\nDup=1\nDup=2\n[SOUND]\nBASEVOLUME=-1000\n";
  platform::IniFile ini(".\\client.INI");
  EXPECT_FALSE(ini.ReadBool("DISPLAY", "characteroutline", true));
  EXPECT_EQ(ini.ReadInteger("DISPLAY", "Hex", 0), 31);
  // 12a is not read as 12: a value that is not wholly a number gives the caller's default.
  EXPECT_EQ(ini.ReadInteger("DISPLAY", "Bad", 7), 7);
  EXPECT_TRUE(ini.ReadBool("DISPLAY", "Bad", true));
  // Of two lines with one name the first wins.
  EXPECT_EQ(ini.ReadInteger("DISPLAY", "Dup", 0), 1);
  EXPECT_EQ(ini.ReadInteger("SOUND", "BASEVOLUME", 0), -1000);
  EXPECT_EQ(ini.ReadString("NONE", "X", "def"), "def");
  EXPECT_FALSE(ini.ValueExists("SOUND", "EFFECTVOLUME"));
}

TEST(IniFileTest, WritesReplaceTheFileAndSurviveReload) {
  test_support::ScratchProgramFolder d("ini");
  {
    platform::IniFile ini(".\\ClientIni.ini");
    EXPECT_TRUE(ini.WriteString("FONT", "FontName", "\xB0\xED\xB5\xF1"));
    EXPECT_TRUE(ini.WriteBool("DISPLAY", "CharacterOutline", false));
    EXPECT_TRUE(ini.WriteInteger("FONT", "FontName2", -3));
    // Differs from the first write only in case, so it must replace that value.
    EXPECT_TRUE(ini.WriteString("font", "FONTNAME", "Arial"));
  }
  platform::IniFile again(".\\ClientIni.ini");
  EXPECT_EQ(again.ReadString("FONT", "FontName", ""), "Arial");
  EXPECT_EQ(again.ReadInteger("FONT", "FontName2", 0), -3);
  EXPECT_FALSE(again.ReadBool("DISPLAY", "CharacterOutline", true));
}

}  // namespace
