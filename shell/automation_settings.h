// The automation tools' settings: one typed model holding the state of every
// stored control of the tools window, with one descriptor table that load,
// save, the defaults and the window's binding all walk. The window's controls
// show the model and write it on every change; the automation engine, the
// play jobs, the play input, the dispatcher, the name drawing and the bottom
// bar read the model, never the controls.
//
// The per-character file is the ini text of TiniFileclass: four sections
// ([TKwCheckBox], [TKwListBox], [TKwEdit], [TKwComboBox]), each control's
// component name as its key. Sections the model does not know (the play
// jobs' LastAttackMagic) are kept, since the ini class writes back every
// section it read.
//
// The file format cannot hold a value with "=" in it: the ini class drops a
// key line that splits into more than two parts at "=", so such a text does
// not come back after a save and a load (the control keeps its current value
// and a list line repeats the one before).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TiniFileclass;

enum class TSettingKind : uint8_t { CheckBox, ListBox, Edit, ComboBox };

// How an edit's change handling keeps its text in range.
enum class TEditRule : uint8_t {
  Text,     // any text
  Percent,  // digits; empty or <= 0 becomes "1", above 100 "100"
  Count,    // digits; empty or <= 0 becomes "1", above 100000000 "100000000"
  Point,    // digits; empty becomes "1"
  Digits,   // digits, taken as they are
};

class TAutomationSettings;

struct TSettingRow {
  const char* name;      // component name, also the key
  const char* section;   // "TKwCheckBox", "TKwListBox", "TKwEdit", "TKwComboBox"
  TSettingKind kind;
  // Defaults (ResetToDefaults) and the window's creation values, as UTF-8
  // source text ("TRUE" / "" for check boxes; lists are always empty).
  const char* defaultValue;
  const char* creationValue;
  TEditRule rule;
  bool TAutomationSettings::*flag;
  std::string TAutomationSettings::*text;
  std::vector<std::string> TAutomationSettings::*lines;

  std::string_view key() const { return name; }
};

class TAutomationSettings {
 public:
  // ---- [TKwCheckBox], in file order ----
  bool KwCheckBox3 = false;
  bool KwCheckBoxlist1 = false, KwCheckBoxlist2 = false, KwCheckBoxlist3 = false, KwCheckBoxlist4 = false;
  bool KwCheckBox12 = false;  // shouting on
  bool KwCheckBox_MoveOpenMagic = false;
  bool KwCheckBox11 = false;  // patrol between A and B
  bool KwCheckBox1 = false;   // keep the protective art in use
  bool KwCheckBox2 = false;   // add the special art while attacking
  bool KwCheckBoxreturn = false;
  bool KwCheckBox_ShowAllName = false, KwCheckBox_ShowMonster = false, KwCheckBox_ShowNpc = false;
  bool KwCheckBox_ShowPlayer = false, KwCheckBox_ShowItem = false;
  bool Checkskin = false, checkwfsdie = false, Checkallskin = false;
  bool KwCheckBox_Hit_not_Shift = false, KwCheckBox_Hit_not_Ctrl = false, KwCheckBox_race3 = false;
  bool KwCheckBox_autoHIt = false;
  bool KwCheckBox_target1 = false, KwCheckBox_target2 = false, KwCheckBox_target3 = false, KwCheckBox_target4 = false;
  bool KwCheckBox_allowmoveatt = false, KwCheckBox_usetapkey = false, KwCheckBox_usewheelkey = false;
  bool KwCheckBox_Pick = false, KwCheckBox_Opposite = false;
  bool KwCheckBox_inPower = false, KwCheckBox_outPower = false, KwCheckBox_Magic = false;
  bool KwCheckBox_Life = false, KwCheckBox_Energy = false;
  bool KwCheckBox_complete = false, KwCheckBox_Perdio = false;
  bool KwCheckBox_PartyLeaderAttack = false;
  // ---- [TKwListBox] ----
  std::vector<std::string> KwListBox_ShoutList, KwListBox_Itemlist;
  // ---- [TKwEdit] ----
  std::string KwEdit11, KwEdit_AddShout, KwEdit7, KwEdit8, KwEdit9, KwEdit10;
  std::string KwEditreturnX, KwEditreturnY, KwEditrange, KwEdit_targetname, KwEdit6;
  std::string KwEdit_inPower, KwEdit_outPower, KwEdit_Magic, KwEdit_Life, KwEdit_delayTimeEat;
  std::string KwEdit_Energy, KwEdit_Perdio;
  // ---- [TKwComboBox] ----
  std::string KwComboBox_ChangeMoveMagic, KwComboBox_MoveOpenMagicStep, KwComboBox3, KwComboBox4;
  std::string KwComboBox2, KwComboBox1, KwComboBox_inPower, KwComboBox_outPower, KwComboBox_Magic;
  std::string KwComboBox_Life, KwComboBox_Energy, KwComboBox_Perdio;

  // The table, in file order.
  static std::span<const TSettingRow> Rows();
  static const TSettingRow* Find(std::string_view name);

  // The window's creation values (what holds until the first file loads).
  void ApplyCreationValues();
  // The defaults a character without a file gets.
  void ResetToDefaults();

  // Reads every row from the file with each kind's fallback: a missing or
  // empty value keeps the current one; a list count <= 0 leaves the list;
  // a missing list line repeats the one before (the first becomes empty).
  // Edits pass their change handling's clamp.
  void ReadFrom(const TiniFileclass& ini);
  // Writes every row; list lines beyond a shortened list stay in the file,
  // ignored because of the count.
  void WriteTo(TiniFileclass& ini) const;

  // The file ".\userdata\" + fileName (a character name, with the slot digit
  // above slot 1), the name made a safe file-name component.
  static std::string FilePath(std::string_view fileName);
  // Loads the file; without one, applies the defaults and writes them (a
  // failure to write is ignored). False when the file did not exist.
  bool LoadFile(std::string_view fileName);
  // Writes the file (created with its folder when missing); false on failure.
  bool SaveFile(std::string_view fileName) const;
};

// A list count read from a file is cut to this many lines.
constexpr size_t kMaxSettingsListLines = 1000;

// The one model every reader reads.
extern TAutomationSettings AutomationSettings;

// The text an edit of this rule shows after its change handling.
std::string ClampEditText(TEditRule rule, std::string_view text);

// ".\userdata\", the folder of every per-player file of the tools.
constexpr const char* kUserDataFolder = ".\\userdata\\";
// Creates ".\userdata" when missing; false when it is not a folder after.
bool MakeUserDataFolder();

// The certification points a page or option needs.
namespace automation_gates {
constexpr int32_t kPickPage = 200, kShoutPage = 200, kWalkPage = 500, kAttackPage = 1000, kShowPage = 3000;
constexpr int32_t kPeriodic = 1000, kShowAllNames = 3000, kPartyLeader = 3000, kPlayersAsTargets = 30000;
// A party leader needs more than this to be followed.
constexpr int32_t kLeaderPointsAbove = 29999;
// The support points settings slots 2, 3 and 4 need (slot 1: none).
constexpr int32_t SlotGate(int slot) { return slot == 2 ? 5000 : slot == 3 ? 40000 : slot == 4 ? 50000 : 0; }
}  // namespace automation_gates
