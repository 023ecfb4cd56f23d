// The attribute window: never shown, it owns the character-state stores
// (items, wear and fashion, martial arts, attributes, key tables, item
// texts), the hint box item and art hints are drawn through, the function
// images and three small image libraries other windows use. It is the last
// handler of the message chain for the character-state messages and the
// first receiver of every store's change, which it forwards to the visible
// windows through CharacterEntries (each resolved when it fires).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kw_game_window.h"
#include "net/net_message.h"
#include "net/wire_records.h"

class TKwHint;
class TKwImage;
class TKwImageLib;
class TKwLabel;

// The function images: 10 .. 17 the F5 .. F12 key marks, 24 the lock mark,
// 25 the unlock-pending mark.
extern TKwImageLib* FuncImageLib;

class TFrmAttrib : public TKwGameWindow {
 public:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 483;

  TFrmAttrib();
  ~TFrmAttrib() override;

  // Creates every store and wires its change, loads the cached level
  // tables, then the window's own controls, hint box and libraries.
  void FormCreate();
  // Frees the stores, the hint box and the libraries.
  void FormDestroy();

  // The character-state messages; every other id is ignored.
  void MessageProcess(const TNetMessage& msg);

  // The premium-currency balance of the last SM_money; the inventory
  // window shows it.
  void SetCashBalance(int32_t n);
  int32_t CashBalance() const { return cashBalance_; }

  // Image i of the view, www or energy library; nullptr outside it.
  TKwImage* GetViewImage(int32_t i) const;
  TKwImage* GetWwwImage(int32_t i) const;
  TKwImage* GetEnergyImage(int32_t i) const;

  // Asks the server to befriend the name (CM_HAILFELLOW add), tells the
  // chat and gives the chat line the focus back; nothing for an empty name.
  void SendAddHailFellow(const std::string& name);
  // Uses a bag item of kind 61 with the text the player gave; nothing for
  // another kind or while the use is within its send interval.
  void SendItemInputText(int32_t slot, const std::string& text);
  // Nothing of this window reaches the screen.
  void DrawCharImage() {}

  // The store hooks that are this window's own.
  void OnMagicListChanged(int32_t slot, const TMagicRecord& record);
  void OnBasicListChanged(int32_t slot, const TMagicRecord& record);
  void OnHaveItemChanged(int32_t slot, const TItemRecord& record);

  TKwHint* HintBox = nullptr;
  TKwLabel* LbEvent = nullptr;       // the main form's event text
  TKwLabel* LbWindowName = nullptr;  // the frame copies the hover caption here

 private:
  void CreateStores();
  void FreeStores();
  void HaveMagic(const TNetMessage& msg);
  void WearItem(const TNetMessage& msg);
  void KeyCodes(const TNetMessage& msg);
  void ItemUpdate(const TNetMessage& msg);
  void Designation(const TNetMessage& msg);
  void QuestItem(const TNetMessage& msg);
  void WearUserInfo(const TNetMessage& msg);

  int32_t cashBalance_ = 0;
  std::unique_ptr<TKwImageLib> viewLib_, wwwLib_, energyLib_;
};

extern TFrmAttrib* FrmAttrib;

// Start-up factory; the window ends with the program.
void CreateFrmAttrib();
void DestroyFrmAttrib();
