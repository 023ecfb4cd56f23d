/*
 * Drives the automation tools' settings from one table: each row ties a component name to a member
 * of TAutomationSettings, with its kind, two starting values and an edit rule. Resetting, reading
 * and writing all walk that table, so a new setting needs a member and a row. LoadFile reads an
 * existing file over the values already held; without a file it resets to the defaults and saves
 * them. Edit texts are clamped when read but written as they stand.
 */
#include "shell/automation_settings.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/ini_file_class.h"
#include "platform/codepage.h"
#include "platform/log.h"
#include "platform/paths.h"

TAutomationSettings AutomationSettings;

namespace {

using S = TAutomationSettings;

// Each of the four makers sets one member pointer and leaves the other two null. The row's kind
// tells which one may be used, so kind and pointer must agree.
constexpr TSettingRow Box(const char* name, bool S::*f, const char* def, const char* created) {
  return {name, "TKwCheckBox", TSettingKind::CheckBox, def, created, TEditRule::Text, f, nullptr, nullptr};
}
constexpr TSettingRow List(const char* name, std::vector<std::string> S::*f) {
  return {name, "TKwListBox", TSettingKind::ListBox, "", "", TEditRule::Text, nullptr, nullptr, f};
}
constexpr TSettingRow Edit(const char* name, std::string S::*f, const char* def, const char* created, TEditRule rule) {
  return {name, "TKwEdit", TSettingKind::Edit, def, created, rule, nullptr, f, nullptr};
}
constexpr TSettingRow Combo(const char* name, std::string S::*f, const char* def, const char* created) {
  return {name, "TKwComboBox", TSettingKind::ComboBox, def, created, TEditRule::Text, nullptr, f, nullptr};
}

// One token gives both the row's name and the member, so the two cannot drift apart; renaming a
// member renames its row as well.
#define BOX(n, def, created) Box(#n, &S::n, def, created)
#define EDIT(n, def, created, rule) Edit(#n, &S::n, def, created, TEditRule::rule)
#define COMBO(n, def, created) Combo(#n, &S::n, def, created)

constexpr const char* T = "TRUE";
constexpr const char* F = "";

// The window's components in their order; the party-leader box, made at run
// time, comes last of the check boxes.
constexpr TSettingRow kRows[] = {
    BOX(KwCheckBox3, F, F),
    BOX(KwCheckBoxlist1, F, F),
    BOX(KwCheckBoxlist2, F, F),
    BOX(KwCheckBoxlist3, F, F),
    BOX(KwCheckBoxlist4, F, F),
    BOX(KwCheckBox12, F, F),
    BOX(KwCheckBox_MoveOpenMagic, F, F),
    BOX(KwCheckBox11, F, F),
    BOX(KwCheckBox1, F, F),
    BOX(KwCheckBox2, T, F),
    BOX(KwCheckBoxreturn, F, F),
    BOX(KwCheckBox_ShowAllName, F, F),
    BOX(KwCheckBox_ShowMonster, F, F),
    BOX(KwCheckBox_ShowNpc, F, F),
    BOX(KwCheckBox_ShowPlayer, F, F),
    BOX(KwCheckBox_ShowItem, F, F),
    BOX(Checkskin, F, F),
    BOX(checkwfsdie, F, F),
    BOX(Checkallskin, F, F),
    BOX(KwCheckBox_Hit_not_Shift, T, F),
    BOX(KwCheckBox_Hit_not_Ctrl, F, F),
    BOX(KwCheckBox_race3, F, F),
    BOX(KwCheckBox_autoHIt, F, F),
    BOX(KwCheckBox_target1, T, T),
    BOX(KwCheckBox_target2, F, F),
    BOX(KwCheckBox_target3, F, F),
    BOX(KwCheckBox_target4, F, F),
    BOX(KwCheckBox_allowmoveatt, F, F),
    BOX(KwCheckBox_usetapkey, F, F),
    BOX(KwCheckBox_usewheelkey, F, F),
    BOX(KwCheckBox_Pick, T, F),
    BOX(KwCheckBox_Opposite, T, F),
    BOX(KwCheckBox_inPower, T, F),
    BOX(KwCheckBox_outPower, T, F),
    BOX(KwCheckBox_Magic, T, F),
    BOX(KwCheckBox_Life, T, F),
    BOX(KwCheckBox_Energy, T, F),
    BOX(KwCheckBox_complete, F, F),
    BOX(KwCheckBox_Perdio, F, F),
    BOX(KwCheckBox_PartyLeaderAttack, F, F),
    List("KwListBox_ShoutList", &S::KwListBox_ShoutList),
    List("KwListBox_Itemlist", &S::KwListBox_Itemlist),
    EDIT(KwEdit11, "10", "10", Count),
    EDIT(KwEdit_AddShout, "", "", Text),
    EDIT(KwEdit7, "260", "", Point),
    EDIT(KwEdit8, "369", "", Point),
    EDIT(KwEdit9, "260", "", Point),
    EDIT(KwEdit10, "369", "", Point),
    EDIT(KwEditreturnX, "260", "", Digits),
    EDIT(KwEditreturnY, "369", "", Digits),
    EDIT(KwEditrange, "10", "", Digits),
    EDIT(KwEdit_targetname, "없음", "없음", Text),
    EDIT(KwEdit6, "", "", Text),
    EDIT(KwEdit_inPower, "10", "10", Percent),
    EDIT(KwEdit_outPower, "10", "10", Percent),
    EDIT(KwEdit_Magic, "10", "10", Percent),
    EDIT(KwEdit_Life, "50", "50", Percent),
    EDIT(KwEdit_delayTimeEat, "1000", "1000", Count),
    // The energy row starts lower in a fresh window than a new character's
    // file has it.
    EDIT(KwEdit_Energy, "45", "10", Percent),
    EDIT(KwEdit_Perdio, "1800", "1800", Count),
    COMBO(KwComboBox_ChangeMoveMagic, "", ""),
    COMBO(KwComboBox_MoveOpenMagicStep, "1", ""),
    COMBO(KwComboBox3, "", ""),
    COMBO(KwComboBox4, "Tavrune", ""),
    COMBO(KwComboBox2, "생명수", "생명수"),
    COMBO(KwComboBox1, "포승줄", "포승줄"),
    COMBO(KwComboBox_inPower, "무명심법", ""),
    COMBO(KwComboBox_outPower, "무명심법", ""),
    COMBO(KwComboBox_Magic, "청명심법", ""),
    COMBO(KwComboBox_Life, "생약[귀속]", ""),
    COMBO(KwComboBox_Energy, "승기탕[귀속]", ""),
    COMBO(KwComboBox_Perdio, "", ""),
};

#undef BOX
#undef EDIT
#undef COMBO

// The number a change handler sees: an optional '-' and digits, saturated;
// anything else counts as 0.
int64_t EditNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  // Reached by an empty text and by a lone '-'.
  if (i == text.size()) return 0;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    // Growth stops once the value reaches 10^12, so it stays below 10^13: far above the limits
    // used here and far from overflow. The remaining characters are still checked, so a long
    // number ending in a letter counts as 0.
    if (v < 1000000000000ll) v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

// Holds a number between 1 and `high`. With high = 100, an empty text, "abc" and "-5" all give
// "1", and "250" gives "100".
std::string Clamped(std::string_view text, int64_t high) {
  if (text.empty()) return "1";
  const int64_t v = EditNumber(text);
  if (v <= 0) return "1";
  if (v > high) return std::to_string(high);
  // The text itself comes back, not the parsed number, so "007" stays "007".
  return std::string(text);
}

// Fills every member from one of the two value columns; KwEdit_Energy, for example, gets "10" at
// creation and "45" as a default. Lists have no starting lines and are emptied either way.
void Apply(TAutomationSettings& s, bool creation) {
  for (const TSettingRow& r : TAutomationSettings::Rows()) {
    const char* v = creation ? r.creationValue : r.defaultValue;
    switch (r.kind) {
      // Only the exact text "TRUE" ticks a box.
      case TSettingKind::CheckBox: s.*r.flag = std::string_view(v) == "TRUE"; break;
      case TSettingKind::ListBox: (s.*r.lines).clear(); break;
      case TSettingKind::Edit:
      // The table's texts go through CpText, because the members hold code-page bytes.
      case TSettingKind::ComboBox: s.*r.text = platform::CpText(v); break;
    }
  }
}

}  // namespace

// The table is a constant with static lifetime, so spans and row pointers handed out stay valid.
std::span<const TSettingRow> TAutomationSettings::Rows() { return kRows; }

const TSettingRow* TAutomationSettings::Find(std::string_view name) {
  // The match is exact, including upper and lower case; an unknown name gives null.
  for (const TSettingRow& r : kRows)
    if (name == r.name) return &r;
  return nullptr;
}

std::string ClampEditText(TEditRule rule, std::string_view text) {
  // Percent is held to 1..100 and Count to 1..100000000. Point only replaces an empty text, so
  // "-5" or "abc" passes unchanged, as do all texts under the last two rules.
  switch (rule) {
    case TEditRule::Percent: return Clamped(text, 100);
    case TEditRule::Count: return Clamped(text, 100000000);
    case TEditRule::Point: return text.empty() ? std::string("1") : std::string(text);
    case TEditRule::Text:
    case TEditRule::Digits: break;
  }
  return std::string(text);
}

void TAutomationSettings::ApplyCreationValues() { Apply(*this, true); }

void TAutomationSettings::ResetToDefaults() { Apply(*this, false); }

// Each current value is the fallback for its missing key, so an incomplete file changes only the
// settings it names. Callers who want defaults underneath must reset first.
void TAutomationSettings::ReadFrom(const TiniFileclass& ini) {
  for (const TSettingRow& r : kRows) {
    switch (r.kind) {
      case TSettingKind::CheckBox: this->*r.flag = ini.ReadBool(r.section, r.key(), this->*r.flag); break;
      case TSettingKind::Edit:
        // The fallback is clamped too. A percent field stored as "500" arrives as "100".
        this->*r.text = ClampEditText(r.rule, ini.ReadString(r.section, r.key(), this->*r.text));
        break;
      case TSettingKind::ComboBox: this->*r.text = ini.ReadString(r.section, r.key(), this->*r.text); break;
      case TSettingKind::ListBox: {
        std::vector<std::string>& lines = this->*r.lines;
        const std::string name(r.name);
        // Without a Count key the present number of lines is used.
        const int32_t n = ini.ReadInteger(r.section, name + ".Count", static_cast<int32_t>(lines.size()));
        // A count of zero or less leaves the present lines in place.
        if (n <= 0) break;
        // Limited before the reserve, so a huge count in the file costs neither memory nor a long
        // loop.
        const size_t count = std::min<size_t>(static_cast<size_t>(n), kMaxSettingsListLines);
        std::vector<std::string> read;
        read.reserve(count);
        std::string last;
        for (size_t i = 0; i < count; ++i) {
          last = ini.ReadString(r.section, name + std::to_string(i), last);
          read.push_back(last);
        }
        // Replaced only after all lines are read, so an exception on the way leaves the old list
        // whole.
        lines = std::move(read);
        break;
      }
    }
  }
}

void TAutomationSettings::WriteTo(TiniFileclass& ini) const {
  for (const TSettingRow& r : kRows) {
    switch (r.kind) {
      case TSettingKind::CheckBox: ini.WriteBool(r.section, r.key(), this->*r.flag); break;
      case TSettingKind::Edit:
      case TSettingKind::ComboBox: ini.WriteString(r.section, r.key(), this->*r.text); break;
      case TSettingKind::ListBox: {
        const std::vector<std::string>& lines = this->*r.lines;
        const std::string name(r.name);
        // The count goes under the name plus ".Count", the lines under the name plus 0, 1 and so
        // on. Reading stops at the count, so higher-numbered keys left from a longer list are
        // ignored.
        ini.WriteInteger(r.section, name + ".Count", static_cast<int32_t>(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) ini.WriteString(r.section, name + std::to_string(i), lines[i]);
        break;
      }
    }
  }
}

std::string TAutomationSettings::FilePath(std::string_view fileName) {
  return CharacterSettingsFile(kUserDataFolder, fileName, "");
}

bool MakeUserDataFolder() { return platform::MakeFolders(platform::ResolvePath(".\\userdata")); }

// The result tells whether the file existed, not whether it could be read.
bool TAutomationSettings::LoadFile(std::string_view fileName) {
  const std::string path = FilePath(fileName);
  if (platform::PathExists(path)) {
    try {
      const TiniFileclass ini(path);
      ReadFrom(ini);
    } catch (const std::exception& e) {
      // Rows read before the exception keep their new values and the others their old ones. The
      // file is not replaced by defaults.
      platform::LogToStderr(std::string("automation settings: ") + e.what());
    }
    return true;
  }
  // The reset must come before the save, since the save writes whatever the members hold.
  ResetToDefaults();
  SaveFile(fileName);
  return false;
}

bool TAutomationSettings::SaveFile(std::string_view fileName) const {
  // Comes first, so that a first run has a folder to put the file in.
  MakeUserDataFolder();
  try {
    TiniFileclass ini(FilePath(fileName));
    WriteTo(ini);
    // WriteTo only passes the values to the ini object; the caller gets UpdateFile's own result.
    // An exception is logged and becomes false, so a failed save does not stop the caller.
    return ini.UpdateFile();
  } catch (const std::exception& e) {
    platform::LogToStderr(std::string("automation settings: ") + e.what());
    return false;
  }
}
