// The map entry, chat, speech, centre-line, sound, weather, window and exit
// rows of the main form's table.
#include <string>
#include <string_view>

#include "character/energy_graphics.h"
#include "character/frm_attrib.h"
#include "character/frm_depository.h"
#include "character/frm_update_item_level.h"
#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/text_functions.h"
#include "net/message_catalogue.h"
#include "net/packet_log.h"
#include "platform/clock.h"
#include "shell/chat_block_list.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/dialogs/pop_msg.h"
#include "shell/dialogs/quantity_dialog.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/map_entry_rows.h"
#include "shell/main_form/main_dispatch.h"
#include "shell/person_bat.h"
#include "shell/sound/sound_manager.h"
#include "world/back_screen.h"
#include "world/char_class.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"

namespace main_dispatch {

namespace {

// Turns server messages about chat, speech, weather, sound and windows into calls on the client's
// forms and managers. AddWindowRows, at the end, binds each message id to a least length and a
// handler, and the handlers run later when such a message is dispatched. A handler either reads
// fields at fixed offsets through the small readers or hands the whole message on. Targets are
// reached by two routes: global pointers, which are tested first so that a message for a window
// not yet made is dropped, and the entries of the form, fetched through Calls. Ordinary chat and
// speech pass the block list before they are drawn.
const Entries& Calls(TFrmM& form) { return form.DispatchEntries; }

std::string WordStringAt(const TNetMessage& msg, int32_t pos) { return MsgGetWordString(msg, pos); }
int32_t WordAt(const TNetMessage& msg, int32_t pos) { return MsgGetWord(msg, pos); }
int32_t IntegerAt(const TNetMessage& msg, int32_t pos) { return MsgGetInteger(msg, pos); }
int32_t ByteAt(const TNetMessage& msg, int32_t pos) { return MsgGetByte(msg, pos); }

// Looks up the character whose id is the integer at +1. The result is null when there is no list
// or no such character, so callers must test it.
TCharClass* CharOf(const TNetMessage& msg) { return CharList ? CharList->GetChar(IntegerAt(msg, 1)) : nullptr; }

// Before the first map is shown (the bar made but still hidden) the slow
// window messages that arrive are timed on the client trace.
template <class F>
void PreMainTraced(const char* name, F&& call) {
  // Only a bar that exists but is hidden is timed. With no bar at all the call runs untraced, just
  // as it does once the bar is visible.
  if (!FrmBottom || FrmBottom->Visible()) {
    call();
    return;
  }
  // Written before the call, so a handler that never returns still leaves its name on the trace.
  WriteLoginTrace(LogFormat("PRE_MAIN %s begin", name));
  const uint32_t start = platform::NowMs();
  call();
  WriteLoginTrace(LogFormat("PRE_MAIN %s done ms=%d", name, platform::WrappedDiff(platform::NowMs(), start)));
}

// Serves the battle bar, relive time and character selection rows, which differ only in the
// message passed on.
void PassToPersonBat(TFrmM&, const TNetMessage& msg) {
  if (PersonBat) PersonBat->MessageProcess(msg);
}

// ---- Text rows ----------------------------------------------------------

void ChatMessage(TFrmM& form, const TNetMessage& msg) {
  const uint16_t colour = uint16_t(WordAt(msg, 1)), background = uint16_t(WordAt(msg, 3));
  const std::string line = WordStringAt(msg, 5);
  // A refused line is dropped whole. The search reply test is passed in because ChatLineShown has
  // no access to the form.
  if (!ChatLineShown(line, Calls(form).IsSearchReplyText)) return;
  form.AddChatOverlayLine(line, colour, background);
}

// Splits the text at the first colon, then cuts the name at the first semicolon. "Ann;Oak: hi"
// gives the name "Ann;Oak", the text " hi" and the speaker "Ann". Without a colon the whole string
// is the name and the text is empty.
void Say(TFrmM& form, const TNetMessage& msg) {
  const std::string said = WordStringAt(msg, 6);
  const size_t colon = said.find(':');
  const std::string name = said.substr(0, colon);
  const std::string text = colon == std::string::npos ? std::string() : said.substr(colon + 1);
  const std::string speaker = name.substr(0, name.find(';'));
  // The block list is asked about the bare speaker, since the part after the semicolon would keep
  // the name from matching. A search reply is shown even from a blocked speaker.
  if (IsBlockedUser(speaker) && !Calls(form).IsSearchReplyText(text)) return;
  form.AddChatOverlayLine(name + " :" + text, kSpeechColour, 0);
  // The chat line above keeps the full name, while the character gets the short one, "Ann : hi". A
  // speaker who is not in the world still has the chat line.
  if (TCharClass* c = CharOf(msg)) c->Say(speaker + " :" + text);
}

void EventString(TFrmM& form, const TNetMessage& msg) { form.ShowEventString(WordStringAt(msg, 9), ByteAt(msg, 1)); }

// Blocks by the name of the character itself, not by a name in the text, and makes no exception
// for search replies. An unknown character shows nothing.
void SayUseMagic(TFrmM&, const TNetMessage& msg) {
  TCharClass* c = CharOf(msg);
  if (c && !IsBlockedUser(c->Name)) c->SayUseMagic(WordStringAt(msg, 6));
}

void CentreMessage(TFrmM& form, const TNetMessage& msg) {
  const uint16_t colour = uint16_t(WordAt(msg, 1));
  const int32_t kind = ByteAt(msg, 3);
  const std::string text = WordStringAt(msg, 4);
  const std::string_view t = text;
  // Tagged texts are meant for PersonBat alone and must stay out of the chat and quiz lines. For
  // the rest, kind 4 goes to the bar, kind 2 goes to neither, and other kinds become chat lines.
  if (!t.starts_with("[EVENTUI]") && !t.starts_with("[BOSSHP]")) {
    if (kind == 4) {
      if (FrmBottom) FrmBottom->SetQuizChat(text, colour, 0);
    } else if (kind != 2) {
      form.AddChatOverlayLine(text, colour, 0);
    }
  }
  // Reached for every kind, tagged or not, so an early return above would starve PersonBat.
  if (PersonBat) PersonBat->MessageProcess(msg);
}

// ---- Weather and sound ------------------------------------------------------

void Rain(TFrmM&, const TNetMessage& msg) {
  if (!BackScreen) return;
  BackScreen->SetWeather(true, IntegerAt(msg, 1), IntegerAt(msg, 5), IntegerAt(msg, 9), IntegerAt(msg, 13),
                         uint8_t(ByteAt(msg, 17)));
}

void Music(TFrmM& form, const TNetMessage& msg) {
  if (form.SoundManager) form.SoundManager->PlayMusic(WordStringAt(msg, 3), WordAt(msg, 1));
}

void SoundEffect(TFrmM& form, const TNetMessage& msg) {
  if (!form.SoundManager) return;
  // The number names the file, so 300 plays "300.wav". The pan comes from the own character's
  // column and the column at +3.
  form.SoundManager->PlayEffect(std::to_string(WordAt(msg, 1)) + ".wav",
                                TSoundManager::GetPan(OwnCharX, WordAt(msg, 3)));
}

// ---- Windows ------------------------------------------------------------------

void ShowInputString(TFrmM&, const TNetMessage& msg) {
  if (!FrmSearch) return;
  // Key and choices are replaced before the search runs and the window is shown, so it does not
  // open on the previous request.
  FrmSearch->InputKey = IntegerAt(msg, 1);
  FrmSearch->InputChoices = WordStringAt(msg, 5);
  FrmSearch->SearchItem();
  FrmSearch->Show();
}

void HideExchange(TFrmM& form, const TNetMessage&) {
  Calls(form).FrmExchangeHide();
  // An open quantity dialog closes together with the exchange.
  if (FrmQuantity && FrmQuantity->Visible()) FrmQuantity->Hide();
}

void ShowCount(TFrmM&, const TNetMessage& msg) {
  if (FrmQuantity) FrmQuantity->HandleShowCount(msg);
}

// The kind is not examined here. The same message is offered to eight receivers in turn, so a
// further special window has to be added to this list.
void ShowSpecialWindow(TFrmM& form, const TNetMessage& msg) {
  const Entries& e = Calls(form);
  if (FrmPassEtc) FrmPassEtc->HandleWindowMessage(msg);
  e.frmNPCTradeMessageProcess(msg);
  if (FrmDepository) FrmDepository->MessageProcess(msg);
  e.FrmbatListMessageProcess(msg);
  if (FrmcMessageBox) FrmcMessageBox->HandleWindowMessage(msg);
  e.FrmMuMagicOfferShowOffer(msg);
  if (FrmUPdateItemLevel) FrmUPdateItemLevel->MessageProcess(msg);
  e.frmEmporiaMessageProcess(msg);
}

// Maps the kind byte to the window to close: 7 and 8 share the depository, 20 to 22 share one
// list, and a kind not named here has no effect.
void HideSpecialWindow(TFrmM& form, const TNetMessage& msg) {
  const int32_t kind = ByteAt(msg, 1);
  if (kind == 7 || kind == 8) {
    if (FrmDepository) FrmDepository->Hide();
  } else if (kind == 9) {
    if (FrmcMessageBox) FrmcMessageBox->Hide();
  } else if (kind == 14) {
    Calls(form).FrmMuMagicOfferHide();
  } else if (kind >= 20 && kind <= 22) {
    Calls(form).FrmbatListHide();
  }
}

void MiniMapMessage(TFrmM&, const TNetMessage& msg) {
  if (FrmMiniMap) FrmMiniMap->MessageProcess(msg);
}

// Serves both SM_SHOWINPUTSTRING2 and SM_InputOk, so the box has to tell them apart from the
// message itself.
void PopMsgRequest(TFrmM&, const TNetMessage& msg) {
  if (frmPopMsg) frmPopMsg->HandleRequest(msg);
}

void MsgBoxTemp(TFrmM&, const TNetMessage& msg) {
  if (frmMsgBoxTemp) frmMsgBoxTemp->ShowServerBox(msg);
}

void Quest(TFrmM& form, const TNetMessage& msg) {
  PreMainTraced("SM_Quest", [&] { Calls(form).frmQuestMessageProcess(msg); });
}

void MonsterBook(TFrmM& form, const TNetMessage& msg) {
  PreMainTraced("SM_MonsterBook", [&] { Calls(form).FrmMonsterBookMessageProcess(msg); });
}

void ItemBook(TFrmM& form, const TNetMessage& msg) {
  PreMainTraced("SM_ItemBook", [&] { Calls(form).FrmItemBookMessageProcess(msg); });
}

// The premium shop takes the balance first; the attribute window gets it
// here and once more from the chain after this stage.
void Money(TFrmM& form, const TNetMessage& msg) {
  PreMainTraced("SM_money", [&] {
    Calls(form).frmEmporiaMessageProcess(msg);
    if (FrmAttrib) FrmAttrib->MessageProcess(msg);
  });
}

void DungeonChoice(TFrmM& form, const TNetMessage& msg) { form.BeginDungeonChoice(uint8_t(ByteAt(msg, 1))); }

// The close runs at the top of the event loop, never inside the pump that
// is handling this message; the frame that finds the request set before
// then closes the form itself, and a closed form does not close again.
void GameExit(TFrmM& form, const TNetMessage&) {
  CloseRequested = 1;
  form.PostFormMessage(kCloseFormMessage);
}

// A row passing the whole message to one entry.
template <Entries::E<Entries::Message> Entries::*Member>
void Forward(TFrmM& form, const TNetMessage& msg) {
  (Calls(form).*Member)(msg);
}

// The energy orb above the bar shows the grade the server answers.
void LogItem(TFrmM&, const TNetMessage& msg) {
  if (FrmDepository) FrmDepository->MessageProcess(msg);
}

void UpdateItem(TFrmM&, const TNetMessage& msg) {
  if (FrmUPdateItemLevel) FrmUPdateItemLevel->MessageProcess(msg);
}

void PowerLevel(TFrmM&, const TNetMessage& msg) {
  if (energyGraphicsclass) energyGraphicsclass->MessageProcess(msg);
}

}  // namespace

// Only lines that open with a bracket and contain a colon can be hidden. "[Ann] : hi" is trimmed
// to "[Ann]", stripped to "Ann" and hidden if Ann is blocked, unless " hi" counts as a search
// reply.
bool ChatLineShown(const std::string& text, const platform::Entry<bool(std::string_view)>& isSearchReply) {
  if (text.empty() || (text[0] != '[' && text[0] != '<')) return true;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return true;
  std::string name(TrimBlanks(std::string_view(text).substr(0, colon)));
  // Strips one bracket from each end, and the two need not match. A lone "[" is kept as the name,
  // while "[]" leaves an empty one.
  if (name.size() >= 2 && (name[0] == '[' || name[0] == '<')) name.erase(0, 1);
  if (!name.empty() && (name.back() == ']' || name.back() == '>')) name.pop_back();
  // The reply test runs only for blocked names and sees the text after the colon with any leading
  // blank.
  return !IsBlockedUser(name) || isSearchReply(std::string_view(text).substr(colon + 1));
}

// The number is the least length counted from the id byte, and must cover the last fixed field the
// handler reads. Rain reads a byte at 17 and so asks for 18; Say reads a string at 6 whose length
// word ends at 8. Raise it whenever a handler reads further.
void AddWindowRows(Table& table) {
  table.Set(SM_CHATMESSAGE, 7, ChatMessage);
  table.Set(SM_NEWMAP, kNewMapLeastLength, NewMapSequence);
  table.Set(SM_SAY, 8, Say);
  table.Set(SM_EVENTSTRING, 11, EventString);
  table.Set(SM_SAYUSEMAGIC, 8, SayUseMagic);
  table.Set(SM_RAINNING, 18, Rain);
  table.Set(SM_SOUNDBASESTRING, 5, Music);
  table.Set(SM_SOUNDEFFECT, 7, SoundEffect);
  table.Set(SM_SHOWINPUTSTRING, 7, ShowInputString);
  table.Set(SM_HIDEEXCHANGE, 1, HideExchange);
  // The entry is a template argument, so rows that merely pass the message on need no function of
  // their own. A least length of 1 leaves further length checks to the receiver.
  table.Set(SM_SHOWEXCHANGE, 1, Forward<&Entries::FrmExchangeMessageProcess>);
  table.Set(SM_SHOWCOUNT, 1, ShowCount);
  table.Set(SM_SHOWSPECIALWINDOW, 1, ShowSpecialWindow);
  table.Set(SM_SHOWBATTLEBAR, 1, PassToPersonBat);
  table.Set(SM_SHOWCENTERMSG, 6, CentreMessage);
  table.Set(SM_HIDESPECIALWINDOW, 2, HideSpecialWindow);
  table.Set(SM_NPCITEM, 1, Forward<&Entries::frmNPCTradeMessageProcess>);
  table.Set(SM_itempro, 1, Forward<&Entries::frmItemHelpShowServerItem>);
  table.Set(SM_MapObject, 1, MiniMapMessage);
  table.Set(SM_GameExit, 1, GameExit);
  table.Set(SM_ReliveTime, 1, PassToPersonBat);
  table.Set(SM_HailFellow, 1, Forward<&Entries::HailFellowclassMessageProcess>);
  table.Set(SM_GUILD, 1, Forward<&Entries::frmGuildMessageProcess>);
  table.Set(SM_SelChar, 1, PassToPersonBat);
  table.Set(SM_SHOWINPUTSTRING2, 1, PopMsgRequest);
  table.Set(SM_InputOk, 1, PopMsgRequest);
  table.Set(SM_EMAIL, 1, Forward<&Entries::FrmEmailMessageProcess>);
  table.Set(SM_Auction, 1, Forward<&Entries::frmAuctionMessageProcess>);
  table.Set(SM_Quest, 1, Quest);
  table.Set(SM_Procession, 1, Forward<&Entries::frmProcessionMessageProcess>);
  table.Set(SM_Billboardcharts, 1, Forward<&Entries::frmBillboardchartsMessageProcess>);
  table.Set(SM_Emporia, 1, Forward<&Entries::frmEmporiaMessageProcess>);
  table.Set(SM_money, 5, Money);
  table.Set(SM_PowerLevel, 4, PowerLevel);
  table.Set(SM_LOGITEM, 2, LogItem);
  table.Set(SM_UPDATAITEM, 2, UpdateItem);
  table.Set(SM_ItemInputWindows, 1, Forward<&Entries::frmNPCTradeMessageProcess>);
  table.Set(SM_MsgBoxTemp, 1, MsgBoxTemp);
  table.Set(SM_Booth, 1, Forward<&Entries::FrmBoothMessageProcess>);
  table.Set(SM_JobSkill, 1, Forward<&Entries::frmSkillMessageProcess>);
  table.Set(SM_MonsterBook, 1, MonsterBook);
  table.Set(SM_ItemBook, 1, ItemBook);
  table.Set(SM_MiniGame, 1, Forward<&Entries::FrmMiniGameMessageProcess>);
  table.Set(SM_DungeonChoice, 2, DungeonChoice);
}

}  // namespace main_dispatch
