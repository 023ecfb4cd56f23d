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
#include <functional>
#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_game_window.h"
#include "platform/entry.h"
#include "platform/event_loop.h"
#include "shell/automation_lists.h"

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
  // The crafting window's job: (kind, level); unset means no job.
  platform::Entry<std::optional<std::pair<int32_t, int32_t>>()> CraftJob;
};

// The automation engine's timing state: nine stamps (kNeverStamp until
// first set), five refill flags and the shout index.
struct TToolsEngineState {
  enum Gauge { Energy, InPower, OutPower, Magic, Life, kGauges };
  std::array<int64_t, kGauges> UseStamp{kNeverStamp, kNeverStamp, kNeverStamp, kNeverStamp, kNeverStamp};
  int64_t PickStamp = kNeverStamp, ShoutStamp = kNeverStamp, PatrolStamp = kNeverStamp,
          PeriodicStamp = kNeverStamp;
  std::array<int32_t, kGauges> RefillFlag{};
  int32_t ShoutIndex = 0;
  // Every stamp := now (the close button).
  void StampAll(int64_t now);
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

  // ---- The automation engine (frm_game_tools_engine.cpp)
  static constexpr uint32_t kTimer1Interval = 100;
  // One tick of the 100 ms timer: labels, killer rule, log expiry, then,
  // while play runs, patrol, shout, periodic use, refills and pick-up.
  void Timer1Timer();
  // Uses an inventory item or an art of that name; true when sent.
  bool UseItemByName(const std::string& name);
  // At most one pick-up request per run.
  void AutoPickUp();
  void PatrolStep();
  void ShoutLine(const std::string& text);
  bool IsPickListed(std::string_view itemName) const;
  // The pick-up interval for the support points.
  static int64_t PickUpInterval(int32_t supportPoints);
  TToolsEngineState Engine;
  TListConsole ToolLog;
  // The patrol's draw 0..7 (a seeded source by default; tests set it).
  std::function<int32_t()> PatrolRandom;
  platform::TimerId Timer1 = 0;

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
  // The lists the window's life holds (wg_ItemList, wg_objList).
  std::unique_ptr<Twg_ItemList> itemList_;
  std::unique_ptr<Twg_objList> objList_;
  platform::EventLoop* timerLoop_ = nullptr;
};

// The tile distance of the tools and the hunt: 1000 when an axis differs by
// more than 255, else the straight-line distance rounded half to even.
int32_t ToolTileDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

extern TFrmGameToolsNew* FrmGameToolsNew;

void CreateFrmGameToolsNew();

// The chat texts of the tools (code-page bytes).
std::string ToolsGateMessage(int32_t points, int32_t gate);
