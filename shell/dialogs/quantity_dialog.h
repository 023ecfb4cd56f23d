// The shared count dialog: how many of a stacked item to trade, store, take
// out, buy, sell, attach or offer, and the counts the server asks for
// (SM_SHOWCOUNT). A kind decides where OK sends the count:
//   0 the server's request, 1 and 2 the pouch (its own instance), 3 the
//   exchange, 5 the NPC shop, 6 a mail attachment, 7 the auction buy-request
//   window, 8 selling into an auction buy request.
//
// It is drawn on the game surface like every window but is not on the
// window list: the frame paints it after every listed window, and the mouse
// routing offers it the mouse first (KwFormNeighbours.FrmQuantity). It opens
// at the mouse (+2, +20), on the other side when it would pass the 800x600
// surface, never at a negative place.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kw_game_window.h"
#include "platform/forms.h"

struct TNetMessage;
class TKwButton;
class TKwEdit;
class TKwForm;
class TKwLabel;

// Kind 8 sends its count as a u16: its maximum never passes this.
inline constexpr int32_t kAuctionSellCountMax = 65535;

class TFrmQuantity : public TKwGameWindow {
 public:
  TFrmQuantity();
  ~TFrmQuantity() override;

  void FormCreate();
  void LoadSkin();
  // Every time the dialog becomes visible.
  void FormShow();

  // SM_SHOWCOUNT (id 45 only): fills the fields and opens kind 0. A body too
  // short for its fixed fields is dropped with a trace line.
  void HandleShowCount(const TNetMessage& msg);
  void ShowQuantity(uint8_t kind, int32_t argA, const std::string& caption, int32_t maxCount,
                    int32_t defaultCount, int32_t argB);
  void SetVisibleCount(bool visible, uint8_t kind, const std::string& text, const std::string& caption);
  void Clear();
  void BtnOKClick();
  void BtnCancelClick();
  void EdCountKeyDown(uint16_t& key, platform::ShiftState shift);
  void KwButton1Click();

  // Components, in creation order (the picture is the surface's back image).
  TKwButton* BtnOK = nullptr;
  TKwButton* BtnCancel = nullptr;
  TKwLabel* LbCountName = nullptr;
  TKwButton* KwButton1 = nullptr;
  TKwEdit* EdCount = nullptr;

  uint8_t CountRecordId = 0;
  int32_t CountKey = 0;
  uint16_t CountArgA = 0;
  uint16_t CountArgB = 0;
  int32_t DefaultCount = 0;
  int32_t MaxCount = 0;
  std::string CountCaption;
  uint8_t QuantityKind = 0;

 protected:
  void VisibleChanged() override;

 private:
  // The default raised to 1 and lowered to the maximum when there is one.
  void StoreCounts(int32_t defaultCount, int32_t maxCount);
  void Place();
  void SendSelectCount(bool ok, int32_t n);
};

extern TFrmQuantity* FrmQuantity;
void CreateFrmQuantity();
