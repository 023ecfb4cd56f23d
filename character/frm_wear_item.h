// The inventory and equipment window, docked at the right edge of the play
// area: age and virtue, a preview of the own character in its equipment
// with the equipment slots around it on two pages, the name of the thing
// under the mouse, 30 of the 60 inventory slots, the premium balance, three
// status lines and the buttons for the pouch, the options, the F5-F12 lock
// and the display mode.
//
// It keeps no item data: it draws the character-state stores (HaveItemClass,
// WearItemClass) and every action on an item is a client message; the
// server's answer changes a store, whose change redraws the label concerned.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "character/wear_preview.h"
#include "engine/kw_game_window.h"
#include "engine/kw_image.h"
#include "net/wire_records.h"
#include "world/char_feature.h"

class TKwButton;
class TKwILabel;
class TKwLabel;
class TKwPanel;
class TfrmConfirmDialog;

class TFrmWearItem : public TKwGameWindow {
 public:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 483;
  static constexpr int32_t kBagLabels = 30;
  static constexpr int32_t kOpenBagSlots = 30;
  static constexpr int32_t kMaxExtension = 30;
  static constexpr int32_t kRowSlots = 5;
  static constexpr int32_t kWearSlots = 15;
  static constexpr int32_t kLookSlots = 14;
  static constexpr int32_t kExtendConfirmTicks = 10;

  TFrmWearItem();
  ~TFrmWearItem() override;

  void FormCreate();
  void FormDestroy();
  void FormShow();
  void FormHide();

  // ---- Inventory
  void SetHaveItemPage(int32_t first);
  void RefreshHaveItemPage();
  void DrawHaveItemSlot(int32_t i);
  bool HaveItemSlotLocked(int32_t slot) const;
  void SetHaveItemExtendOpen(int32_t n);
  // The extension question beside the label; once per gesture (a click and
  // its double click give one dialog).
  void ShowHaveItemExtendConfirm(platform::Control* label);
  void SendHaveItemExtendRequest();
  // Asks the server to use the item of an inventory slot.
  void UseHaveItem(int32_t slot);
  void WMMouseWheel(int32_t delta);

  // ---- Equipment
  void SetWearItemPage(int32_t page);
  void UpdateCharFeature();
  void DrawCharPreview();

  // ---- Store changes
  void OnHaveItemChanged(int32_t index, const TItemRecord& record);
  void OnWearItemChanged(int32_t index, const TItemRecord& record);
  void OnFashionItemChanged(int32_t index, const TItemRecord& record);
  void OnQuestItemChanged(int32_t index, const TItemRecord& record);
  void SetKeyMark(int32_t slot, const TKwImage* image);

  // ---- Texts
  void ShowCashBalance(int32_t n);
  void UpdateGuildExpBonus(int32_t oldPercent, int32_t newPercent);
  void UpdateDrugCancelButton();
  void OnHonourGained(int32_t points);
  void SetAgeCaption(const std::string& text);
  void SetVirtueCaption(const std::string& text);

  // ---- Handlers
  void KwILabel0MouseMove(TKwILabel* label, int x, int y);
  void KwILabel0MouseDown(TKwILabel* label, platform::MouseButton button);
  void KwILabel0MouseUp();
  void KwILabel0Click(TKwILabel* label);
  void KwILabel0DblClick(TKwILabel* label);
  bool KwILabel0DragOver(platform::DragObject* source) const;
  void KwILabel0DragDrop(TKwILabel* label);
  void KwILabel0StartDrag(TKwILabel* label, platform::DragObject*& dragObject);
  void KwILabelFD0MouseMove(TKwILabel* label, int x, int y);
  void KwILabelFD0DblClick(TKwILabel* label);
  void KwILabel8MouseLeave();
  void KwILabelItem1DblClick(TKwILabel* label);
  void KwILabelItem1Click(TKwILabel* label);
  void KwILabelItem1MouseDown(TKwILabel* label, platform::MouseButton button, int x, int y);
  void KwILabelItem1MouseUp();
  void KwILabelItem1MouseEnter(TKwILabel* label);
  void KwILabelItem1MouseLeave(TKwILabel* label);
  void KwILabelItem1MouseMove(TKwILabel* label, int x, int y);
  void KwILImgMouseDown(platform::MouseButton button, int x, int y);
  void KwILImgMouseMove();
  void KwILabeltime1Click();
  void KwILabeltime2Click();
  void KwButtonDrugCancelClick();
  void KwButtonssamziClick();
  void KwButtonsettingClick();
  void KwButton1Click();
  void LbCharMouseDown(platform::MouseButton button);
  // Both parts of the ignore rule of the wear labels: the martial-arts
  // window's title strip lies over them.
  bool IsOverMagicWindowTop(const platform::Control* label, int x, int y) const;
  void ClearHover();

  // ---- Display-mode menu
  void SetDisplayModeMenuVisible(bool v);
  void RefreshDisplayModeMenu();
  void KwButtonDisplayModeClick() { SetDisplayModeMenuVisible(!MenuOpen); }
  void DisplayModeClick(int32_t mode);
  void KwButtonDisplayMinimizeClick();

  // The caption of an inventory or wear record under the mouse, and its
  // colour (yellow for the bound herb or an appraised item).
  static std::string WearCaption(const TItemRecord& r);
  static std::string BagCaption(const TItemRecord& r);
  static uint16_t ItemNameColor(const TItemRecord& r);

  // State.
  int32_t FirstSlot = 0;
  int32_t ExtendOpen = 0;
  int32_t LastExtendConfirmTick = -kExtendConfirmTicks;
  int32_t WearPage = 1;
  uint8_t FKeyLock = 0;
  TKwILabel* PressedLabel = nullptr;
  std::string ExpBonusText;
  bool MenuOpen = false;
  TCharFeature WearFeature{};
  TKwImage Preview;
  // The preview's bob; the world's random source unless a test gives one.
  TPreviewRandom PreviewRandom;
  // Counts RefreshHaveItemPage runs (a page change that changes nothing
  // redraws nothing).
  int32_t PageRedraws = 0;

  // Controls.
  TKwILabel* KwILImg = nullptr;
  TKwLabel *LbAge = nullptr, *LbVirtue = nullptr;
  TKwPanel* KwPanel2 = nullptr;
  TKwILabel* LbChar = nullptr;
  std::array<TKwILabel*, kWearSlots> WearLabels{};
  std::array<TKwILabel*, kLookSlots> LookLabels{};
  TKwButton *KwButton_MODE = nullptr, *KwButton_FDwin = nullptr;
  TKwLabel *LbWindowName = nullptr, *LbEvent = nullptr;
  TKwPanel* Panel_item = nullptr;
  std::array<TKwILabel*, kBagLabels> ItemLabels{};
  TKwButton *BtnPageUp = nullptr, *BtnPageDown = nullptr;
  TKwButton* KwButtonDisplayMode = nullptr;
  TKwILabel* KwILabel_money = nullptr;
  TKwLabel* KwILabel_money2 = nullptr;
  TKwButton *KwButton1 = nullptr, *KwButton2 = nullptr;
  TKwLabel *KwILabeltime1 = nullptr, *KwILabeltime2 = nullptr, *KwILabeltime3 = nullptr;
  TKwButton* KwButtonDrugCancel = nullptr;
  TKwButton *KwButtonssamzi = nullptr, *KwButtonsetting = nullptr;
  TKwLabel* MenuTitle = nullptr;
  TKwButton *KwButtonDisplayWindow = nullptr, *KwButtonDisplayScale = nullptr, *KwButtonDisplayFull = nullptr,
            *KwButtonDisplayMinimize = nullptr;

  // Pictures: 0 .. 14 the empty wear slots, 15 .. 29 the framed copies.
  std::vector<TKwImage> WearPictures;
  std::vector<TKwImage> LookPictures;
  TKwImage Background, EquipFrame, LookBase, LockedSlot, MoneyFrame;
  TKwImage PageTabs[4];  // page 1 on, page 1 off, page 2 on, page 2 off
  TKwImage RingFile, TitleFile;

  void BuildSkin();

 private:
  void CreateControls();
  void WireHandlers();
  void CreateDisplayModeMenu();
  void ShowWearItem(TKwILabel* label, const TItemRecord& r, const TKwImage& back);
  void ShowEmptySlot(TKwILabel* label, const TKwImage& pic);
  void SetHoverCaption(const std::string& text, uint16_t colour);
  void ClearHoverCaption();
  const TKwImage& LookPicture(int32_t slot) const;
};

extern TFrmWearItem* FrmWearItem;

// The wear slot shown at a place of the equipment panel on a page, and the
// look slot (or -1) shown there on page 2.
struct TWearPlace {
  int X, Y;
  int32_t Page1Wear;
  int32_t Page2Wear;  // -1 where page 2 shows a look slot
  int32_t Page2Look;  // -1 where page 2 shows a wear slot
};
extern const std::array<TWearPlace, 8> kWearPlaces;

// A dialog of size w x h placed for a label whose right edge and bottom lie
// at (right, bottom) on a client area of clientW x clientH: right edges
// aligned, 4 pixels below; flipped above when it would pass the bottom.
void PlaceBelowLabel(int& left, int& top, int w, int h, int right, int bottom, int clientW, int clientH);
// A dialog of size w x h beside the mouse point (px, py): 8 pixels right of
// and below it, kept inside the client area, above the pointer when it
// would pass the bottom.
void PlaceNearPoint(int& left, int& top, int w, int h, int px, int py, int clientW, int clientH);

// Start-up row and end.
void CreateFrmWearItem();
void DestroyFrmWearItem();
