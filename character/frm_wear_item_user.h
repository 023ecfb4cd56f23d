// The other player's equipment window: the equipment and fashion items,
// name, guild and stat values of a player the server was asked about, with
// a preview of each page's look.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kw_game_window.h"
#include "engine/kw_image.h"
#include "net/wire_records.h"

class TKwButton;
class TKwILabel;
class TKwLabel;

class TfrmWearItemUser : public TKwGameWindow {
 public:
  using Appearance = std::array<uint8_t, 61>;
  static constexpr int kLabelledSlots = 14;  // slot 14 has no label
  static constexpr int kPreviewW = 60, kPreviewH = 80;

  TfrmWearItemUser();
  ~TfrmWearItemUser() override;

  void FormCreate();
  void FormDestroy();

  // Before the server's answer to a view request.
  void ResetUser(int32_t id);
  // SM_WearUserInfo: who is shown, as the server describes them.
  void SetUserInfo(int32_t id, const std::string& name, const Appearance& appearance, const std::string& guild);
  // Empties the labels, the viewed player's stats and both item pages.
  void Clear();
  // After a viewed-player stat message: redrawn while shown.
  void Refresh();
  // The hooks of the viewed player's two item lists.
  void OnWearItemChanged(int32_t slot, const TItemRecord& item);
  void OnFashionItemChanged(int32_t slot, const TItemRecord& item);
  void RebuildPreviewFeatures();
  void DrawViewed();

  int32_t ViewedCharId = 0;
  bool HasInfo = false;
  std::string UserName, GuildName;
  Appearance SavedAppearance{};
  Appearance WearPreview{}, FashionPreview{};
  std::unique_ptr<TKwImage> WearImage, FashionImage;

  TKwILabel* LbChar = nullptr;
  TKwILabel* LbCharFD = nullptr;
  TKwButton* KwButton6 = nullptr;
  TKwILabel* KwILabel14 = nullptr;  // holds the slot background
  std::array<TKwILabel*, kLabelledSlots> WearLabels{};     // KwILabel0 .. KwILabel13
  std::array<TKwILabel*, kLabelledSlots> FashionLabels{};  // KwILabelFD0 .. KwILabelFD13
  TKwLabel* KwLabeluserName = nullptr;
  TKwLabel* KwLabelGuildName = nullptr;
  std::array<TKwLabel*, 25> StatLabels{};  // KwLabel1 .. KwLabel24 (index 0 unused)
  TKwLabel* KwLabelEnergyatt = nullptr;
  TKwLabel* KwLabelEnergydef = nullptr;

 protected:
  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void MouseMove(platform::ShiftState s, int x, int y) override;

 private:
  void Layout();
  void SlotChanged(bool fashion, int32_t slot, const TItemRecord& item);
  void EmptyTexts();
  void DrawPreview(const Appearance& look, TKwImage& image) const;
  TKwImage slotBack_;
  bool clearing_ = false;
};

extern TfrmWearItemUser* frmWearItemUser;

void CreateFrmWearItemUser();
void DestroyFrmWearItemUser();
