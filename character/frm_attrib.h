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
class TKwILabel;
class TKwLabel;
struct TKeySlot;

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

  // An item icon on a picture label: the dye, then (for a shape other
  // than 0) the icon with its grade glow (grey for a negative class, both
  // only when the icon exists), the bottom-right overlay and the top-left
  // corner mark from the function images (0: none). Shape 0 empties the
  // label whatever the other numbers say.
  static void SetItemLabel(TKwILabel* label, int32_t gradeClass, int32_t corner, int32_t overlay, int32_t shape,
                           int32_t dye);
  // A martial-art icon, with the hint text the game hint shows over it.
  static void SetMagicLabel(TKwILabel* label, const std::string& hint, int32_t shape, int32_t dye);
  // The hint box with the item's (art's) text at 12, 12 from the mouse;
  // hidden for an item without a shown name (an art without a name).
  void ShowItemHint(const TItemRecord& item);
  void ShowMagicHint(const TMagicRecord& record);

  // F5 .. F12 (k = 0 .. 7), pressed on the bar: binds the slot under the
  // mouse, or uses what the key is bound to.
  void HotKeyPress(int32_t k);
  // The key tables' hooks: the F-key mark on the bound slot, the icon on
  // the bar's shortcut label.
  void OnFKeyChanged(int32_t k, TKeySlot* slot);
  void OnShortcutKeyChanged(int32_t k, TKeySlot* slot);

  // The store hooks that are this window's own.
  void OnMagicListChanged(int32_t slot, const TMagicRecord& record);
  void OnBasicListChanged(int32_t slot, const TMagicRecord& record);
  void OnHaveItemChanged(int32_t slot, const TItemRecord& record);


  // ---- The inventory-label operations: every label whose Tag is a bag
  // slot (the equipment window's 30 labels) hands its gestures here.
  // A double click: the sell shop, nothing for an empty slot, the refine
  // window's gem, the job window, wear slot 12 for kinds 7 and 8, the text
  // dialog for kind 61, the question for the timed boosters, else a use.
  void ItemLabelDblClick(platform::Control* label);
  // A drop on the slot: moves from the bag, wear slots and play area, the
  // pouch's take-out count; anything else is passed over.
  void ItemLabelDragDrop(platform::Control* label, platform::DragObject* source);
  // Drags from the bag, the wear slots, the play area and the pouch only.
  static bool KwILabel0DragOver(platform::DragObject* source);
  void ItemLabelStartDrag(platform::Control* label, platform::DragObject*& dragObject);
  void ItemLabelMouseMove(TKwILabel* label, int x, int y);
  void KwILabel0MouseDown(platform::Control* label, platform::MouseButton button);
  void KwILabel0MouseEnter(platform::Control* label);
  void KwILabel0MouseLeave();
  void KwILabel0MouseUp() {}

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

// The attribute window's hint box; nullptr while there is none.
TKwHint* AttribHintBox();

// Start-up factory; the window ends with the program.
void CreateFrmAttrib();
void DestroyFrmAttrib();
