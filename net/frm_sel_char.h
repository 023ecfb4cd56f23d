// The character selection window: after the gate login the server shows it
// with the account's characters (five slots, each a name and a portrait).
// The player selects one (which starts the game), deletes one, creates one
// in one of the two villages (each village is one faction's), or renames
// one the server marks for renaming. It shows both factions' strengths,
// recommends the weaker faction's village to a new account, honours a
// faction lock the server sends, and, while it waits for the player,
// preloads the libraries of the last map.
//
// The first dispatcher (net/frm_log_on_dispatch.cpp) hands it SM_CHARINFO,
// SM_Village, SM_CharLook and SM_FACTIONINFO, shows and hides it on
// SM_WINDOW 3 and sets its info line. Every request goes out through
// TFrmLogOn::SendData.
//
// What it needs of higher libraries (the click sound, the delete question,
// the layer libraries, dyes and skin tone of the portraits, the map
// libraries it preloads) it reaches through its Entries, which the main
// form fills at start-up; an entry nobody filled is passed over.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_game_window.h"
#include "net/net_message.h"
#include "platform/entry.h"
#include "platform/event_loop.h"

class TFrmLogOn;
class TKwButton;
class TKwComboBox;
class TKwEdit;
class TKwILabel;
class TKwImage;
class TKwImageLib;
class TKwLabel;
class TKwListBox;
class TKwPanel;

// The records the window sends (every byte no field fills is zero; texts
// are cut to 20 bytes).
#pragma pack(push, 1)
struct TCSelectChar {  // CM_SELECTCHAR and CM_DELETECHAR
  uint8_t Msg;
  TShortString<20> Name;
  TShortString<20> Server;
  uint8_t Zero;
};
struct TCCreateChar {
  uint8_t Msg;
  TShortString<20> Name;
  uint8_t Sex;  // 0 male, 1 female
  TShortString<20> Village;
  TShortString<20> Empty;
  uint8_t Faction;
};
struct TCRenameChar {
  uint8_t Msg;
  TShortString<20> OldName;
  TShortString<20> Server;
  TShortString<20> NewName;
};
struct TCCharPassword {
  uint8_t Msg;
  TShortString<20> Password;
};
#pragma pack(pop)
static_assert(sizeof(TCSelectChar) == 44);
static_assert(sizeof(TCCreateChar) == 66);
static_assert(sizeof(TCRenameChar) == 64);
static_assert(sizeof(TCCharPassword) == 22);

// One character entry of SM_CHARINFO: "name:server:flags".
struct TSelCharEntry {
  std::string Name, Server, Flags;
  // The server requires a new name before the character is used.
  bool NeedsRename() const;
};
TSelCharEntry SplitCharEntry(const std::string& entry);

class TFrmSelChar : public TKwGameWindow {
 public:
  static constexpr int kSlots = 5;
  static constexpr int kMaxListItems = 6;
  static constexpr int kFeatureSize = 61;  // the appearance record
  static constexpr int kLookBytes = 20;    // feature bytes 7 .. 26
  static constexpr int kLookBlock = 1 + kLookBytes;
  static constexpr int kPortraitW = 60, kPortraitH = 80;
  static constexpr int kPortraitImage = 57;
  static constexpr uint32_t kWarmIntervalMs = 1500;
  static constexpr int kNameMaxLength = 12;
  static constexpr int kPasswordMaxLength = 12;

  using Feature = std::array<uint8_t, kFeatureSize>;

  // What the window asks of higher libraries (platform/entry.h).
  struct Entries {
    // "click.wav" and the like (name, pan).
    platform::Entry<void(const std::string&, int)> playEffect;
    // The in-game modal question with OK and Cancel (caption, text); true
    // for OK.
    platform::Entry<bool(const std::string&, const std::string&)> askModal;
    // The portraits: the image library of a body layer (0 .. 9) for an
    // appearance record, or none; the dye colour pair of a colour byte
    // (tint, strength); the skin tone applied to a whole picture (by the
    // sex flag).
    platform::Entry<TKwImageLib*(int layer, int32_t tick, const Feature& feature)> layerLibrary;
    platform::Entry<void(int32_t dye, int32_t& tint, int32_t& strength)> dyeColor;
    platform::Entry<void(TKwImage& image, bool sexFlag)> applySkinTone;
    // The preloading: the last map's three library names (false when the
    // record is missing, short or has a blank line among its first three),
    // the name check every name passes first, the three loads and the
    // record of what was loaded.
    platform::Entry<bool(std::string& object, std::string& tile, std::string& roof)> lastMapRecord;
    platform::Entry<bool(const std::string& name)> acceptLibraryName;
    platform::Entry<void(const std::string&)> loadObjectLibrary;
    platform::Entry<void(const std::string&)> loadTileLibrary;
    platform::Entry<void(const std::string&)> loadRoofLibrary;
    platform::Entry<void(const std::string&, const std::string&, const std::string&)> setLastMapResources;
    // Ends the program (the main form closes).
    platform::Entry<void()> closeMainForm;
  };
  Entries entries;

  explicit TFrmSelChar(platform::EventLoop& loop = platform::EventLoop::Main());
  ~TFrmSelChar() override;

  // Joins the login window: fills its selection entries and its faction-lock
  // entry, and sends through its connection from then on.
  void AttachLogOn(TFrmLogOn* logOn);

  // ---- Published handlers ----
  void FormCreate();
  void FormHide();
  void FormMouseDown(int x, int y);
  void FormDblClick();
  void BtnSelectClick();
  void BtnDeleteClick();
  void BtnCreateCharClick();
  void BtnManClick();
  void BtnWaManClick();
  void BtnSunbiClick();
  void BtnHyupClick();
  void BtnChangePassClick();
  void CBVillageChange();
  void ListBox1Click();
  void ListBox1DblClick();
  void ListBox1KeyDown(uint16_t& key);
  void ListBox1KeyPress(char& key);
  // The name and password edits swallow Enter and Escape.
  void EditKeyPress(char& key);
  void EditPassWordKeyPress(char& key);
  void KwButtonCHANGECharNameClick();
  void KwButtonCHANGECharNameONClick();
  void KwButtonCHANGECharNameOffClick();
  void WarmTimerTimer();

  // ---- From the first dispatcher ----
  void ShowSelect();
  void MyHide();
  // SM_CHARINFO, SM_Village, SM_CharLook and SM_FACTIONINFO; other ids are
  // ignored.
  void MessageProcess(const TNetMessage& msg);
  void SetCharacters(const std::string& text);
  void SetVillages(const std::string& text);
  void SetLooks(const TNetMessage& msg);
  void SetFactionInfo(int32_t seonbi, int32_t hyeop, uint8_t bonusFaction, int32_t bonus, uint8_t lock);
  void SetInfo(const std::string& text);

  // ---- Slots ----
  void SelectSlot(int n);
  int CurrentSlot() const;
  bool SlotHoldsCharacter(int n) const;
  bool AnySlotHoldsCharacter() const;
  void MoveSelection(int step);
  // The slot a press at window x falls in, 0 for none.
  static int SlotAtX(int x);

  // ---- Faction ----
  void RecommendVillage();
  void ApplyLock(uint8_t value);
  void UpdateFactionButtons();
  std::string FactionLineText() const { return factionLine_; }

  // The code-page texts the window compares with.
  static const std::string& SeonbiVillage();
  static const std::string& HyeopVillage();

  // ---- Controls (form resource names) ----
  TKwILabel* KwILImg = nullptr;  // the background
  TKwPanel* Pninfo = nullptr;
  std::array<TKwLabel*, kSlots> charname{};
  std::array<TKwILabel*, kSlots> portraits{};  // LbChar, KwILabel2 .. KwILabel5
  TKwILabel* KwILabel6 = nullptr;              // the selection frame
  TKwListBox* ListBox1 = nullptr;
  TKwButton* BtnSelect = nullptr;
  TKwButton* BtnDelete = nullptr;
  TKwButton* BtnCreateChar = nullptr;
  TKwButton* BtnMan = nullptr;
  TKwButton* BtnWaMan = nullptr;
  TKwLabel* LbSex = nullptr;
  TKwEdit* EditChar = nullptr;
  TKwComboBox* CBVillage = nullptr;
  TKwILabel* KwILabel1 = nullptr;  // the rename panel
  TKwEdit* KwEdit_OldName = nullptr;
  TKwEdit* KwEdit_NewName = nullptr;
  TKwButton* KwButtonCHANGECharName = nullptr;
  TKwButton* KwButtonCHANGECharNameOff = nullptr;
  TKwButton* KwButtonCHANGECharNameON = nullptr;
  TKwButton* BtnChangePass = nullptr;
  TKwEdit* EditPassWord = nullptr;
  TKwEdit* EditConfirm = nullptr;
  // Made at run time.
  TKwButton* BtnSunbi = nullptr;
  TKwButton* BtnHyup = nullptr;
  TKwLabel* FactionLine = nullptr;

  // ---- Window state ----
  std::string SelectedCharEntry;
  uint8_t Faction = 1;
  bool FactionLocked = false;
  bool AutoRecommend = true;
  bool ChangingVillage = false;
  int32_t StrengthSeonbi = 0, StrengthHyeop = 0;
  uint8_t FactionLock = 0;
  bool Leaving = true;
  bool Hiding = false;
  platform::TimerId WarmTimer = 0;
  bool WarmTimerEnabled() const { return warmOn_; }
  // The portrait work image (60x80), reused for each portrait.
  std::unique_ptr<TKwImage> PortraitImage;
  // The appearance record the portraits are drawn from (the window's own).
  Feature PortraitFeature{};

  // One portrait: the feature bytes from a look block, then
  // the layers into PortraitImage.
  void PaintPortrait(const uint8_t* block);

 protected:
  void VisibleChanged() override;

 private:
  void Click();
  bool Send(const void* record, int32_t size);
  void SetWarmTimer(bool on);
  void Layout();
  void SetVillageBox(const std::string& text);
  void SetVillageBoxItem(int index);
  void CloseRenamePanel();
  void OpenRenamePanel();
  bool Idle() const;
  std::string RenameEntry() const;
  void WireEvents();

  platform::EventLoop& loop_;
  TFrmLogOn* logOn_ = nullptr;
  bool warmOn_ = false;
  bool destroying_ = false;
  std::string factionLine_;
};

// The start-up selection window (null before CreateFrmSelChar).
extern TFrmSelChar* FrmSelChar;
// Start-up: makes the window (registered with the main form when there is
// one) and runs its FormCreate; it lives until the program ends.
void CreateFrmSelChar();
void DestroyFrmSelChar();
