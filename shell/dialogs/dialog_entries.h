// What the shared dialogs (confirmation, request queue, count, message,
// password, input and help boxes) reach of the code above them: the main
// form's window list and placement, the bottom bar's chat line, the
// character-state stores and the windows of the character, social, market
// and pastime subsystems. The dialogs sit below all of these, so each call
// is an entry of this table, filled by the main form when it starts and
// cleared when it goes. An unfilled entry is passed over: the dialog acts
// as if that window did not exist.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/entry.h"
#include "platform/forms.h"

class TKwForm;
class TKwImage;

struct TDialogEntries {
  using Form = platform::Form;
  template <class S>
  using Entry = platform::Entry<S>;

  // ---- Main form: the last mouse point on the 800x600 surface (the window
  // list, placement and title move go through the window host).
  Entry<void(int& x, int& y)> MouseSurfacePoint;

  // ---- Bottom bar.
  // FocusChatLine: the count dialog's edit when it is shown, else the chat line.
  Entry<void()> FocusChatLine;
  // The bar and then its chat edit EdChat take the keyboard.
  Entry<void()> FocusBottomChat;
  // TFrmBottom.AddChat (text, fore colour, back colour).
  Entry<void(const std::string&, uint16_t fg, uint16_t bg)> AddChat;
  // Is the bottom bar shown (play is under way)?
  Entry<bool()> BottomBarVisible;
  // KeyShiftState of the last key event.
  Entry<uint8_t()> KeyShiftState;

  // ---- Character state and its windows.
  // The view name of the inventory item in a slot (empty: none).
  Entry<std::string(int slot)> InventoryViewName;
  // GetWwwImage: picture of the web image library, null outside it.
  Entry<const TKwImage*(int index)> GetWwwImage;
  // The miscellaneous image library's picture (TEtcZimClass.GetImage).
  Entry<const TKwImage*(int index)> EtcZimImage;
  // TFrmAttrib.SendItemInputText (inventory slot, text).
  Entry<void(int slot, const std::string&)> SendItemInputText;
  // TfrmCharAttrib.SendDeleteDesignation (title).
  Entry<void(const std::string&)> SendDeleteDesignation;
  // TFrmWearItem.SendHaveItemExtendRequest.
  Entry<void()> SendHaveItemExtendRequest;

  // ---- Guild window (TfrmGuild).
  Entry<void(const std::string& name)> GuildSendAddMember;
  Entry<void()> GuildSendLeaveGuild;
  Entry<void(const std::string& name)> GuildSendKickMember;
  Entry<void(const std::string& name, const std::string& title)> GuildSendSetTitle;
  Entry<void(const std::string& name)> GuildSendAppointSubMaster;
  Entry<void(const std::string& name)> GuildSendTransferMaster;
  Entry<void()> GuildSendResignSubMaster;
  Entry<void(const std::string& name)> GuildSendDismissSubMaster;
  // SendDonation: 0 coins, 1 premium.
  Entry<void(int which)> GuildSendDonation;
  Entry<void(int command)> GuildSendCommand;
  Entry<void(int command, int value)> GuildSendCommandByte;
  Entry<void(int command, int value, int32_t n)> GuildSendCommandByteInt;
  Entry<void(const std::string& name, int32_t a, int32_t b, int32_t c)> GuildSendExpedition;

  // ---- NPC shop window (TfrmNPCTrade).
  Entry<void(const std::string& name, int32_t count)> NpcSendBuyItem;
  Entry<void(const std::string& name, int32_t count)> NpcSendCurrencyBuyItem;
  Entry<void(int slot, int32_t count)> NpcSendSellItem;
  // The shop's mode: 2 buying with coins, 3 selling, 4 buying with the
  // shop currency (0: no shop).
  Entry<int()> NpcTradeMode;
  // The inventory slot the shop has selected for selling.
  Entry<int()> NpcSelectedSlot;

  // ---- Crafting and quest windows.
  Entry<void()> SkillConfirmCreate;
  Entry<void()> SkillConfirmUpgrade;
  Entry<void(int command)> QuestSendDailyQuestCommand;

  // ---- Windows the count dialog hands its count to.
  // TFrmDepository.SendPutIn (A, B, n) and SendTakeOut (B, A, n).
  Entry<void(int, int, int32_t)> DepositorySendPutIn;
  Entry<void(int, int, int32_t)> DepositorySendTakeOut;
  // TFrmExchange.SendAddItem (slot, n) and its count-pending flag.
  Entry<void(int slot, int32_t n)> ExchangeSendAddItem;
  Entry<void(bool)> ExchangeSetCountPending;
  // The mail window's attachment count (then UpdateAttachment) and its
  // list's row count.
  Entry<void(int32_t n)> MailSetAttachmentCount;
  Entry<int()> MailListCount;
  // The auction buy-request window's count (then SetSellCount).
  Entry<void(int32_t n)> AuctionBuySetSellCount;

  // ---- Connection. Filled by default with the login window's SendData and
  // CanSend (the connection sits below the dialogs); tests put a recorder here.
  Entry<bool(int32_t length, const void* data)> SendData;
  Entry<bool(int id)> CanSend;
};

extern TDialogEntries DialogEntries;

// Fills SendData and CanSend with the connection's own (FrmLogOn); the rest
// is left as it is.
void BindDialogConnection();
// Clears every entry.
void ClearDialogEntries();

// ---- Helpers every dialog uses.
// Sends a client message built zero-filled (byte 0 is the id).
bool DialogSend(const void* data, int32_t length);
// A chat line in the shell's colour (22, 22, 0).
void DialogChat(const std::string& text);
// Joins and leaves the window list, raises and places a window.
void DialogAddForm(platform::Form* form, TKwForm* kwForm);
void DialogRemoveForm(platform::Form* form, TKwForm* kwForm);
void DialogBringToFront(platform::Form* form, TKwForm* kwForm);
void DialogPlaceForm(platform::Form* form, int kind);
// A picture of the user-interface archive by its UTF-8 name; a missing
// archive or entry leaves it empty.
void LoadUiPicture(const char* name, TKwImage& image);
// The four pictures of a kit button from the user-interface archive.
class TKwButton;
void LoadButtonPictures(TKwButton* button, const char* up, const char* down, const char* mouse,
                        const char* disabled);
// The scroll bar of a kit list from the user-interface archive: the common
// drop-down up, thumb and down pieces over the named background.
class TKwListBox;
void LoadListScrollPictures(TKwListBox* list, const char* backName);
// The common OK and Cancel pictures.
void LoadOkCancelPictures(TKwButton* ok, TKwButton* cancel);
// A press on a dialog's background: the left button starts moving it, any
// button brings it to the front.
void DialogBackgroundPress(platform::Form* form, TKwForm* kwForm, platform::MouseButton b, int x, int y);
// A game text made from a UTF-8 pattern: each "%s" or "%d" takes the next
// argument (code-page bytes, numbers already written out); the pattern's
// pieces go through the code-page literal conversion.
std::string CpFormat(const char* utf8Pattern, std::initializer_list<std::string> args);
