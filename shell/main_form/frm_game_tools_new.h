// The automation tools window: six pages of options the game then plays by
// itself (refills, pick-up, shouting, walking, hunting, names), the settings
// slots and the chat block list. Its controls show the settings model
// (shell/automation_settings.h) and write it on every change; a load sets
// them from the model without running their click handlers. Most pages and
// options open in stages with the certification points (support plus
// ticket points), the slots with the support points alone.
//
// 328 x 270, no caption bar, always at the top left of the play area.
#pragma once
#include <array>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_game_window.h"
#include "platform/entry.h"

class TKwButton;
class TKwCheckBox;
class TKwComboBox;
class TKwEdit;
class TKwILabel;
class TKwImage;
class TKwLabel;
class TKwListBox;
class TKwPanel;
struct TSettingRow;

// What the window needs of the own character in the world.
struct TToolsOwnChar {
  int32_t x = 0, y = 0;  // tile
  bool killer = false;   // the killer state forbids the return to a spot
};

// What the window asks of windows and state it does not own; unfilled
// entries answer "none".
struct TGameToolsEntries {
  // The own character while it is in the world.
  platform::Entry<std::optional<TToolsOwnChar>()> OwnChar;
  // The certification points in the party leader's member record, when the
  // party window has a leader with a record.
  platform::Entry<std::optional<int32_t>()> PartyLeaderPoints;
};
extern TGameToolsEntries GameToolsEntries;

class TFrmGameToolsNew : public TKwGameWindow {
 public:
  static constexpr int kWidth = 328, kHeight = 270;
  enum Page { PageEat, PagePick, PageShout, PageWalk, PageAttack, PageShow, kPages };

  TFrmGameToolsNew();
  ~TFrmGameToolsNew() override;
  void FormCreate();
  void FormDestroy();
  void FormShow();

  // ---- Settings (the model's file operations with the window's messages)
  void loadFromfile(const std::string& fileName);
  void SaveSettings(const std::string& fileName);
  void ResetToDefaults();
  bool SelectSettingsSlot(int slot, bool announce);
  void LoadSettingsSlot(int slot);
  void SaveNow() { KwButton_SaveClick(); }
  void KwButton_SaveClick();
  void KwButton_ReadClick();

  // ---- Chat block list
  void LoadBlockList();
  void SaveBlockList();
  void BuildBlockListControls();
  void KwButton_AddBlockClick();
  void KwButton_DelBlockClick();

  // ---- Handlers other windows run as if clicked
  void DisableKillerBlockedTools(bool announce);
  void KwCheckBox_target1Click() { SelectAttackMode(KwCheckBox_target1); }
  void KwCheckBox_target2Click() { SelectAttackMode(KwCheckBox_target2); }
  void KwCheckBox_target4Click() { SelectAttackMode(KwCheckBox_target4); }
  void KwCheckBox_autoHItClick() { SelectAttackMode(KwCheckBox_autoHIt); }
  void KwCheckBox_target3Click();
  void ApplyListBoxStyle();

  // ---- Pages
  void TabClick(int page);
  int SelectedPage() const { return page_; }
  // The certification and the support points.
  static int32_t CertificationPoints();
  static int32_t SupportPoints();
  // Sets the point labels' captions when their texts changed.
  void RefreshPointLabels();
  // Puts every control in the state of the model (no click handler runs).
  void ShowModel();
  // Refills the combo boxes' lists from the own items and arts.
  void FillComboLists();

  // ---- Controls
  TKwILabel *KwILabel_top = nullptr, *KwILabel_button = nullptr, *KwILabel1 = nullptr, *KwILabel_bottom = nullptr;
  TKwButton* KwButton_Close = nullptr;
  std::array<TKwButton*, kPages> Tabs{};
  std::array<TKwPanel*, kPages> Pages{};
  std::array<TKwILabel*, kPages> PageBacks{};
  TKwLabel *PointLabel = nullptr, *SupportLabel = nullptr;
  TKwButton *KwButton_Save = nullptr, *KwButton_Read = nullptr;
  TKwCheckBox *KwCheckBox_target1 = nullptr, *KwCheckBox_target2 = nullptr, *KwCheckBox_target3 = nullptr,
              *KwCheckBox_target4 = nullptr, *KwCheckBox_autoHIt = nullptr;
  TKwListBox *KwListBox_ShoutList = nullptr, *KwListBox_Itemlist = nullptr;
  TKwEdit *KwEdit_AddShout = nullptr, *KwEdit6 = nullptr;
  std::array<TKwButton*, 2> PositionButtons{};
  TKwLabel* PartyLeaderLabel = nullptr;
  // The chat block list's controls (never stored in the settings).
  TKwLabel *FBlockTitleLabel = nullptr, *FBlockBackLabel = nullptr;
  TKwListBox* FBlockList = nullptr;
  TKwEdit* FBlockEdit = nullptr;
  TKwButton *FBlockAddButton = nullptr, *FBlockDelButton = nullptr;

  // A control by component name, of that class (null otherwise).
  template <class T>
  T* FindComponentAs(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
  // The stored control of a settings row (by component name).
  platform::Control* StoredControl(std::string_view name) const;

 private:
  void BuildControls();
  void LoadSkins();
  void BindStoredControls();
  void StoredChanged(const TSettingRow& row);
  void CheckBoxClick(const TSettingRow& row);
  void SelectAttackMode(TKwCheckBox* box);
  void Spin(const char* button);
  void CopyOwnPosition(int which);
  void CloseClick();
  void AddListLine(std::vector<std::string>& lines, TKwEdit* edit, bool emptyAlways);
  void DeleteListLine(std::vector<std::string>& lines, TKwListBox* list);
  void FillGaugeLists();
  void FillWalkArts();
  void FillProtectArts();
  void FillSpecialArts();

  std::vector<platform::Control*> stored_;  // one per settings row
  int page_ = PageEat;
  bool showing_ = false;  // ShowModel runs: changes come from the model
  std::vector<std::unique_ptr<TKwImage>> images_;
};

extern TFrmGameToolsNew* FrmGameToolsNew;

void CreateFrmGameToolsNew();

// The chat texts of the tools (code-page bytes).
std::string ToolsGateMessage(int32_t points, int32_t gate);
