// The automation settings model: its table, defaults, clamps and the
// per-character file with each kind's fallbacks.
#include "shell/automation_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ini_file_class.h"
#include "platform/codepage.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::CpText;

// The golden first file of a new character: every section, the defaults in
// the window's component order, CR LF.
constexpr const char* kNewCharacterFile =
    "[TKwCheckBox]\r\n"
    "KwCheckBox3=FALSE\r\n"
    "KwCheckBoxlist1=FALSE\r\n"
    "KwCheckBoxlist2=FALSE\r\n"
    "KwCheckBoxlist3=FALSE\r\n"
    "KwCheckBoxlist4=FALSE\r\n"
    "KwCheckBox12=FALSE\r\n"
    "KwCheckBox_MoveOpenMagic=FALSE\r\n"
    "KwCheckBox11=FALSE\r\n"
    "KwCheckBox1=FALSE\r\n"
    "KwCheckBox2=TRUE\r\n"
    "KwCheckBoxreturn=FALSE\r\n"
    "KwCheckBox_ShowAllName=FALSE\r\n"
    "KwCheckBox_ShowMonster=FALSE\r\n"
    "KwCheckBox_ShowNpc=FALSE\r\n"
    "KwCheckBox_ShowPlayer=FALSE\r\n"
    "KwCheckBox_ShowItem=FALSE\r\n"
    "Checkskin=FALSE\r\n"
    "checkwfsdie=FALSE\r\n"
    "Checkallskin=FALSE\r\n"
    "KwCheckBox_Hit_not_Shift=TRUE\r\n"
    "KwCheckBox_Hit_not_Ctrl=FALSE\r\n"
    "KwCheckBox_race3=FALSE\r\n"
    "KwCheckBox_autoHIt=FALSE\r\n"
    "KwCheckBox_target1=TRUE\r\n"
    "KwCheckBox_target2=FALSE\r\n"
    "KwCheckBox_target3=FALSE\r\n"
    "KwCheckBox_target4=FALSE\r\n"
    "KwCheckBox_allowmoveatt=FALSE\r\n"
    "KwCheckBox_usetapkey=FALSE\r\n"
    "KwCheckBox_usewheelkey=FALSE\r\n"
    "KwCheckBox_Pick=TRUE\r\n"
    "KwCheckBox_Opposite=TRUE\r\n"
    "KwCheckBox_inPower=TRUE\r\n"
    "KwCheckBox_outPower=TRUE\r\n"
    "KwCheckBox_Magic=TRUE\r\n"
    "KwCheckBox_Life=TRUE\r\n"
    "KwCheckBox_Energy=TRUE\r\n"
    "KwCheckBox_complete=FALSE\r\n"
    "KwCheckBox_Perdio=FALSE\r\n"
    "KwCheckBox_PartyLeaderAttack=FALSE\r\n"
    "[TKwListBox]\r\n"
    "KwListBox_ShoutList.Count=0\r\n"
    "KwListBox_Itemlist.Count=0\r\n"
    "[TKwEdit]\r\n"
    "KwEdit11=10\r\n"
    "KwEdit_AddShout=\r\n"
    "KwEdit7=260\r\n"
    "KwEdit8=369\r\n"
    "KwEdit9=260\r\n"
    "KwEdit10=369\r\n"
    "KwEditreturnX=260\r\n"
    "KwEditreturnY=369\r\n"
    "KwEditrange=10\r\n"
    "KwEdit_targetname=없음\r\n"
    "KwEdit6=\r\n"
    "KwEdit_inPower=10\r\n"
    "KwEdit_outPower=10\r\n"
    "KwEdit_Magic=10\r\n"
    "KwEdit_Life=50\r\n"
    "KwEdit_delayTimeEat=1000\r\n"
    "KwEdit_Energy=45\r\n"
    "KwEdit_Perdio=1800\r\n"
    "[TKwComboBox]\r\n"
    "KwComboBox_ChangeMoveMagic=\r\n"
    "KwComboBox_MoveOpenMagicStep=1\r\n"
    "KwComboBox3=\r\n"
    "KwComboBox4=Tavrune\r\n"
    "KwComboBox2=생명수\r\n"
    "KwComboBox1=포승줄\r\n"
    "KwComboBox_inPower=무명심법\r\n"
    "KwComboBox_outPower=무명심법\r\n"
    "KwComboBox_Magic=청명심법\r\n"
    "KwComboBox_Life=생약[귀속]\r\n"
    "KwComboBox_Energy=승기탕[귀속]\r\n"
    "KwComboBox_Perdio=\r\n";

// Adds the comparison itself, which counts as 1 for a row of the kind and 0 for another.
int CountKind(TSettingKind k) {
  int n = 0;
  for (const TSettingRow& r : TAutomationSettings::Rows()) n += r.kind == k;
  return n;
}

// 40 + 2 + 18 + 12 makes the 72 rows. A new setting changes the total, its kind's count and the
// golden text above.
TEST(AutomationSettingsTable, FortyBoxesTwoListsEighteenEditsTwelveCombosInThatOrder) {
  const auto rows = TAutomationSettings::Rows();
  ASSERT_EQ(rows.size(), 72u);
  EXPECT_EQ(CountKind(TSettingKind::CheckBox), 40);
  EXPECT_EQ(CountKind(TSettingKind::ListBox), 2);
  EXPECT_EQ(CountKind(TSettingKind::Edit), 18);
  EXPECT_EQ(CountKind(TSettingKind::ComboBox), 12);
  // Rows 39 and 40 are the border between the check boxes and the lists, so a row put in the wrong
  // group shows up here.
  EXPECT_STREQ(rows[39].name, "KwCheckBox_PartyLeaderAttack");
  EXPECT_STREQ(rows[40].name, "KwListBox_ShoutList");
  // Compares the kinds by their enum values, which must therefore rise in the order of the groups.
  // Neighbours of equal kind pass.
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].kind, rows[i].kind) << rows[i].name;
  EXPECT_EQ(TAutomationSettings::Find("KwEdit_Life")->rule, TEditRule::Percent);
  EXPECT_EQ(TAutomationSettings::Find("nothing"), nullptr);
}

// The two sets differ on purpose: the energy edit is created with 10 but defaults to 45, and
// picking up is off at creation but on by default. Merging them would change one or the other.
TEST(AutomationSettingsTable, CreationValuesAndDefaultsStayApart) {
  TAutomationSettings s;
  s.ApplyCreationValues();
  EXPECT_EQ(s.KwEdit_Energy, "10");
  EXPECT_EQ(s.KwComboBox4, "");
  EXPECT_EQ(s.KwComboBox1, CpText("포승줄"));
  EXPECT_EQ(s.KwEdit_targetname, CpText("없음"));
  EXPECT_TRUE(s.KwCheckBox_target1);
  EXPECT_FALSE(s.KwCheckBox_Pick);
  EXPECT_EQ(s.KwEdit7, "");
  s.ResetToDefaults();
  EXPECT_EQ(s.KwEdit_Energy, "45");
  EXPECT_EQ(s.KwComboBox4, "Tavrune");
  EXPECT_TRUE(s.KwCheckBox_Pick);
  EXPECT_EQ(s.KwEdit7, "260");
}

// Percent keeps 1 to 100 and Count 1 to 100000000. Text that is no number ends at the lower bound,
// and twenty nines end at the upper one instead of wrapping round. Point turns an empty text into
// 1 yet leaves 0 alone, while Digits and Text let an empty text stand.
TEST(AutomationSettingsClamp, EachRuleKeepsItsRange) {
  struct Case {
    TEditRule rule;
    const char* in;
    const char* out;
  } cases[] = {
      {TEditRule::Percent, "250", "100"},  {TEditRule::Percent, "100", "100"},
      {TEditRule::Percent, "0", "1"},      {TEditRule::Percent, "", "1"},
      {TEditRule::Percent, "-5", "1"},     {TEditRule::Percent, "x7", "1"},
      {TEditRule::Percent, "37", "37"},    {TEditRule::Count, "", "1"},
      {TEditRule::Count, "100000001", "100000000"}, {TEditRule::Count, "99999999999999999999", "100000000"},
      {TEditRule::Count, "1000", "1000"},  {TEditRule::Point, "", "1"},
      {TEditRule::Point, "0", "0"},        {TEditRule::Digits, "", ""},
      {TEditRule::Text, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampEditText(c.rule, c.in), c.out) << c.in;
}

// The settings use a path relative to the program's folder, so the scratch folder keeps these
// tests away from real files.
class AutomationSettingsFile : public ::testing::Test {
 protected:
  // Files of a test are written into the folder the settings live in.
  void Write(const std::string& name, const std::string& text) {
    // The scratch folder starts without userdata, so it is made before the file is written; a
    // folder that exists already is no error.
    std::filesystem::create_directories(folder_.Path() / "userdata");
    folder_.Write("userdata/" + name, text);
  }
  test_support::ScratchProgramFolder folder_{"tools_settings"};
  TAutomationSettings s_;
};

// LoadFile returns false when it found no file, even though it has then written one with the
// defaults. A caller can't read false as a failed write.
TEST_F(AutomationSettingsFile, ANewCharactersFirstLoadWritesTheDefaultsByteForByte) {
  s_.ApplyCreationValues();
  // A leftover line that must be gone after the load, which shows that the defaults also empty the
  // lists.
  s_.KwListBox_ShoutList = {"old"};
  EXPECT_FALSE(s_.LoadFile("Hero"));
  // The golden text is UTF-8 in the source, while the file holds the program's code page, so it is
  // converted before the bytes are compared.
  EXPECT_EQ(folder_.Read("userdata/Hero"), std::string(platform::FromUtf8(kNewCharacterFile)));
  EXPECT_TRUE(s_.KwListBox_ShoutList.empty());
  // The second load reads the file back and changes nothing.
  TAutomationSettings again;
  EXPECT_TRUE(again.LoadFile("Hero"));
  EXPECT_EQ(again.KwEdit_Energy, "45");
  EXPECT_EQ(again.KwComboBox_Life, CpText("생약[귀속]"));
  EXPECT_EQ(folder_.Read("userdata/Hero"), std::string(platform::FromUtf8(kNewCharacterFile)));
}

// In ../../x the two leading dots and both slashes become underscores and the inner dots stay,
// which gives ___.._x. Without the slashes the name can't climb out of userdata.
TEST_F(AutomationSettingsFile, ANameThatIsNoFileNameStaysInsideTheFolder) {
  s_.LoadFile("../../x");
  EXPECT_FALSE(folder_.Exists("x"));
  EXPECT_EQ(TAutomationSettings::FilePath("../../x"), ".\\userdata\\___.._x");
  EXPECT_TRUE(folder_.Exists("userdata/___.._x"));
}

// Each case: what the window holds, the file's text, what it holds after.
struct LoadCase {
  const char* what;
  // What the two lists hold before the load. It matters because several fallbacks keep or reuse
  // the old contents.
  std::vector<std::string> shoutBefore, itemsBefore;
  const char* addShoutBefore;
  const char* file;
  std::vector<std::string> shoutAfter, itemsAfter;
  const char* addShoutAfter;
};

// A missing line repeats the one before it, so a count of 2 with one Herb gives two. Without the
// section the old number of lines stays but their texts turn empty. A count of 0 leaves the list
// alone, and so does an empty value for an edit. A value with a second = counts as missing, which
// is why a=b turns into another "one".
TEST_F(AutomationSettingsFile, EachKindFallsBackAsTheFileFormatDictates) {
  const LoadCase cases[] = {
      {"count 2 with one line", {}, {}, "",
       "[TKwListBox]\r\nKwListBox_Itemlist.Count=2\r\nKwListBox_Itemlist0=Herb\r\n", {}, {"Herb", "Herb"}, ""},
      {"no list section", {"a", "b", "c"}, {"i"}, "", "[TKwEdit]\r\nKwEdit11=5\r\n", {"", "", ""}, {""}, ""},
      {"count 0", {"a", "b"}, {}, "",
       "[TKwListBox]\r\nKwListBox_ShoutList.Count=0\r\nKwListBox_ShoutList0=z\r\n", {"a", "b"}, {}, ""},
      {"an empty edit value", {}, {}, "hello", "[TKwEdit]\r\nKwEdit_AddShout=\r\n", {}, {}, "hello"},
      {"a value with =", {"keep"}, {}, "before",
       "[TKwListBox]\r\nKwListBox_ShoutList.Count=2\r\nKwListBox_ShoutList0=one\r\nKwListBox_ShoutList1=a=b\r\n"
       "[TKwEdit]\r\nKwEdit_AddShout=x=y\r\n",
       {"one", "one"}, {}, "before"},
      {"a huge count", {}, {}, "",
       "[TKwListBox]\r\nKwListBox_Itemlist.Count=99999\r\nKwListBox_Itemlist0=Herb\r\n", {},
       std::vector<std::string>(kMaxSettingsListLines, "Herb"), ""},
  };
  // The cases share s_ and one file name, so the file and the three settings under test are set
  // afresh before each load.
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Write("Case", c.file);
    s_.KwListBox_ShoutList = c.shoutBefore;
    s_.KwListBox_Itemlist = c.itemsBefore;
    s_.KwEdit_AddShout = c.addShoutBefore;
    // True although the file lacks most sections: the result tells that a file was there, not that
    // it was complete.
    EXPECT_TRUE(s_.LoadFile("Case"));
    EXPECT_EQ(s_.KwListBox_ShoutList, c.shoutAfter);
    EXPECT_EQ(s_.KwListBox_Itemlist, c.itemsAfter);
    EXPECT_EQ(s_.KwEdit_AddShout, c.addShoutAfter);
    EXPECT_EQ(folder_.Read("userdata/Case"), c.file) << "a load writes nothing back";
  }
}

// Loaded edits pass through the same clamps as ClampEditText: 250 percent ends at 100 and a delay
// of 0 at 1. A combo box takes its text as it stands, with no check against a list.
TEST_F(AutomationSettingsFile, LoadingSetsStateAndClampsEditsWithoutTheirGates) {
  Write("Case",
        "[TKwCheckBox]\r\nKwCheckBox_Hit_not_Ctrl=TRUE\r\nKwCheckBox_Pick=FALSE\r\n"
        "[TKwEdit]\r\nKwEdit_Life=250\r\nKwEdit_delayTimeEat=0\r\n[TKwComboBox]\r\nKwComboBox4=Nobody\r\n");
  // The defaults come first so that the file has something to overturn: picking up is TRUE by
  // default and FALSE in the file.
  s_.ResetToDefaults();
  s_.LoadFile("Case");
  EXPECT_TRUE(s_.KwCheckBox_Hit_not_Ctrl);  // the readers test the points themselves
  EXPECT_FALSE(s_.KwCheckBox_Pick);
  EXPECT_EQ(s_.KwEdit_Life, "100");
  EXPECT_EQ(s_.KwEdit_delayTimeEat, "1");
  EXPECT_EQ(s_.KwComboBox4, "Nobody");
  EXPECT_TRUE(s_.KwCheckBox_target1);  // missing keys keep the state
}

// SaveFile changes keys inside the existing file and doesn't write it anew, because other code
// keeps sections of its own there.
TEST_F(AutomationSettingsFile, SavingKeepsForeignSectionsAndStaleListLines) {
  Write("Hero",
        "[LastAttackMagic]\r\nName=Blade\r\n[TKwListBox]\r\nKwListBox_ShoutList.Count=3\r\n"
        "KwListBox_ShoutList0=a\r\nKwListBox_ShoutList1=b\r\nKwListBox_ShoutList2=c\r\n");
  s_.ResetToDefaults();
  s_.KwListBox_ShoutList = {"only"};
  ASSERT_TRUE(s_.SaveFile("Hero"));
  const std::string text = folder_.Read("userdata/Hero");
  // rfind with position 0 can match at the very start alone, so this tests that the foreign
  // section is still first and unchanged.
  EXPECT_EQ(text.rfind("[LastAttackMagic]\r\nName=Blade\r\n", 0), 0u);
  EXPECT_NE(text.find("KwListBox_ShoutList.Count=1\r\nKwListBox_ShoutList0=only\r\nKwListBox_ShoutList1=b\r\n"),
            std::string::npos);
  TAutomationSettings back;
  back.LoadFile("Hero");
  EXPECT_EQ(back.KwListBox_ShoutList, std::vector<std::string>{"only"});
  TiniFileclass ini(".\\userdata\\Hero");
  EXPECT_EQ(ini.ReadString("LastAttackMagic", "Name", ""), "Blade");
}

TEST_F(AutomationSettingsFile, AFileThatCannotBeWrittenLeavesTheDefaultsInPlace) {
  // A plain file takes the name of the folder, so the folder can't be made and the write has to
  // fail.
  folder_.Write("userdata", "a file where the folder should be");
  s_.ApplyCreationValues();
  EXPECT_FALSE(s_.LoadFile("Hero"));
  // 45 is the default and 10 the creation value, so the defaults were applied in memory although
  // they couldn't be stored.
  EXPECT_EQ(s_.KwEdit_Energy, "45");
  EXPECT_FALSE(s_.SaveFile("Hero"));
}

}  // namespace
