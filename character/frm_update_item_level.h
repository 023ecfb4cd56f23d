// The NPC workshop: refining an item, setting an appraisal gem into an
// item's socket, and removing a gem from a socket. The server opens it on
// one of three panels; the player drops inventory items onto its slots, the
// window asks the server for the price and conditions, shows the answer and
// on the execute button sends the request. Every outcome comes back as a
// result code turned into a fixed text. The window never changes items.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_game_window.h"
#include "net/net_message.h"
#include "net/wire_records.h"

class TKwButton;
class TKwILabel;
class TKwImage;
class TKwLabel;
class TKwListBox;
class TKwPanel;
class TKwProgressBar;

// CM_UPDATEITEMLEVEL operations; SM_UPDATAITEM answers with the same op.
enum TUpdateItemOp : uint8_t {
  kOpRefineQuery = 1,
  kOpRefine = 2,
  kOpSocketQuery = 3,
  kOpSetGem = 4,
  kOpRemoveGemQuery = 5,
  kOpRemoveGem = 6,
  kOpClosed = 100,
};

// Where an answer's text goes.
enum class TAnswerPlace { TextLabel, ResultList };

struct TUpdateItemAnswer {
  uint8_t Op;
  uint8_t Result;
  const char* Text;  // UTF-8 source literal of the game text
  TAnswerPlace Place;
};

// The fixed texts of every (op, result) pair the server answers; null for a
// pair without one.
const TUpdateItemAnswer* FindUpdateItemAnswer(uint8_t op, uint8_t result);
const std::vector<TUpdateItemAnswer>& UpdateItemAnswers();

// A workshop literal as game text: code-page bytes, the GBK bytes for the
// few Chinese texts the Korean code page cannot hold.
const std::string& WorkshopText(const char* utf8);

// An item as it was when put in: what must still match on execute.
struct TRememberedItem {
  std::string Name;
  std::string ViewName;
  int16_t Shape = 0;
  uint8_t Dye = 0;
  void Clear() { *this = TRememberedItem(); }
  bool Matches(const TItemRecord& r) const;
  static TRememberedItem Of(const TItemRecord& r);
};

class TFrmUPdateItemLevel : public TKwGameWindow {
 public:
  static constexpr int kWidth = 248;
  static constexpr int kHeight = 298;
  // SM_SHOWSPECIALWINDOW kinds.
  static constexpr int kRefineMode = 40;
  static constexpr int kSocketMode = 41;
  static constexpr int kRemoveGemMode = 42;
  static constexpr int kHideKind = 44;
  // The gem slot sent when no gem is in.
  static constexpr uint8_t kNoGemSlot = 255;
  // The progress bar's value while idle.
  static constexpr int32_t kIdleProgress = 30;

  TFrmUPdateItemLevel();
  ~TFrmUPdateItemLevel() override;

  void FormCreate();
  void FormDestroy();

  // SM_SHOWSPECIALWINDOW (kinds 40..42 and 44) and SM_UPDATAITEM; anything
  // else is ignored.
  void MessageProcess(const TNetMessage& msg);

  void OpenPanel(int32_t kind, const std::string& title, const std::string& npcText);
  void ResetPanels();
  static bool IsAppraisalGem(const TItemRecord& item);
  // Takes the inventory slot as the gem when the window can use one;
  // true when it did.
  bool UseAsGem(int32_t slot);
  // Visible with something put in.
  bool IsBusy() const;
  // Does what was put in still lie where it was? A difference cancels.
  bool VerifyItems();
  // The work is given up because an item moved: everything put in is
  // forgotten and the chat says why.
  void CancelProcess();
  void KwButton1Click();
  void KwButton6Click();
  // The numbered answer line: the current line count, then the text.
  void AddResultLine(const std::string& text);

  void LabelDragDrop(platform::Control* target, platform::DragObject* source);
  bool LabelDragOver(platform::DragObject* source) const;
  void LabelDblClick(platform::Control* target);

  bool SendUpgradeQuery();
  bool SendUpgrade();
  bool SendSettingQuery();
  bool SendSetting();
  bool SendRemoveGemQuery();
  bool SendRemoveGem();
  bool SendClose();

  int32_t Mode = 0;
  int32_t ItemSlot = -1;
  int32_t GemSlot = -1;
  TRememberedItem RememberedItem;
  TRememberedItem RememberedGem;

  TKwILabel* KwILabel4 = nullptr;
  TKwLabel* KwLabel_caption = nullptr;
  TKwListBox* KwListBox_NPCtext = nullptr;
  TKwPanel* Panel_UPDATEITEM = nullptr;
  TKwILabel* KwILabel_UPDATE = nullptr;
  TKwLabel* KwLabel1 = nullptr;
  TKwPanel* Panel_Setting = nullptr;
  TKwILabel* KwILabel_setting = nullptr;
  TKwILabel* KwILabel_setting_additem = nullptr;
  TKwLabel* KwLabel2 = nullptr;
  TKwLabel* KwLabel4 = nullptr;
  TKwILabel* KwILabel3 = nullptr;
  TKwPanel* Panel_Setting_del = nullptr;
  TKwILabel* KwILabel_setting_del = nullptr;
  TKwLabel* KwLabel3 = nullptr;
  TKwILabel* KwILabel2 = nullptr;
  TKwProgressBar* KwProgressBar1 = nullptr;
  TKwLabel* KwLabel_text = nullptr;
  TKwListBox* KwListBox_result = nullptr;
  TKwButton* KwButton1 = nullptr;
  TKwButton* KwButton6 = nullptr;

 private:
  void ShowSpecialWindow(const TNetMessage& msg);
  void UpdateItemAnswer(const TNetMessage& msg);
  void SetExecutePictures(bool refine);
  void ShowSlotItem(TKwILabel* label, int32_t slot);
  void ShowGem(int32_t slot);
  static void EmptyLabel(TKwILabel* label);
  bool SendOp(uint8_t op, int32_t slot, bool withGem = false, int32_t gem = 0);
  void BindDrops(platform::Control* c);
};

extern TFrmUPdateItemLevel* FrmUPdateItemLevel;

void CreateFrmUPdateItemLevel();
void DestroyFrmUPdateItemLevel();
