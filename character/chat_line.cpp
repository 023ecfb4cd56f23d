// The bottom bar's chat line: the channel label and chooser, sending, the
// recall of sent lines and whisper partners, and the 100 ms timer that keeps
// the label in step and the keys in the line.
#include <algorithm>

#include "character/character_entries.h"
#include "character/frm_bottom.h"
#include "character/frm_chat.h"
#include "engine/console.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_edit.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "platform/text_input.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/quantity_dialog.h"
#include "shell/window_registry.h"

namespace {

// The conversion runs once per text: an empty slot means it has not been done yet. The slot must
// outlive the caller's use, because the result is a reference into it.
const std::string& Cp(const char* utf8, std::string& slot) {
  if (slot.empty()) slot = platform::CpText(utf8);
  return slot;
}

// Each use makes a function with its own static string, so the conversion waits for the first call
// instead of running during static initialisation.
#define CP_TEXT(name, utf8)            \
  const std::string& name() {          \
    static std::string s;              \
    return Cp(utf8, s);                \
  }
CP_TEXT(LabelNormal, "일반")
CP_TEXT(LabelShout, "외침")
CP_TEXT(LabelGuild, "문파")
CP_TEXT(LabelMap, "지도")
CP_TEXT(LabelParty, "단체")
CP_TEXT(LabelWhisper, "쪽지")
CP_TEXT(WhisperWord, "@쪽지")
CP_TEXT(MapPrefix, "@지도 ")
CP_TEXT(NoParty, "당신은 단체가 없습니다")
CP_TEXT(NoGuild, "문파가 없습니다")
#undef CP_TEXT

std::string WhisperPrefix() { return WhisperWord() + " "; }

// With the three header bytes SendSay puts in front, the longest message is 4096 bytes.
constexpr size_t kMaxSayBytes = 4093;
constexpr uint16_t kVkA = 65, kVkC = 67;

void CaretToEnd(TKwEdit* edit) { edit->SetSelStart(static_cast<int32_t>(edit->Text().size())); }

// The text up to the next blank, and the position after that blank (npos
// when there is none: the word is the rest).
std::string CutWord(const std::string& text, size_t& pos) {
  // pos is both input and output. From "ab cd ef" at 0 the first call returns "ab" and leaves 3,
  // the next returns "cd" and leaves 6, and "ef" remains as the rest. Once pos is npos, further
  // calls return empty words. Two blanks in a row give an empty word between them.
  if (pos == std::string::npos || pos > text.size()) {
    pos = std::string::npos;
    return {};
  }
  const size_t blank = text.find(' ', pos);
  std::string word = text.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
  pos = blank == std::string::npos ? std::string::npos : blank + 1;
  return word;
}

}  // namespace

void TFrmBottom::SetChannelLabel(const std::string& label) {
  // The timer comes through here on each tick, so an unchanged label is not set again.
  if (Editchannel && Editchannel->GetCaption() != label) Editchannel->SetCaption(label);
}

std::string TFrmBottom::ChannelLabel() const { return Editchannel ? Editchannel->GetCaption() : std::string(); }

void TFrmBottom::FocusChatLine() {
  if (CallEntry(CharacterEntries.ChatLineHeldAway)) return;
  // An open quantity dialog takes the keys before the chat line does, with its count selected so
  // that typing replaces it.
  if (FrmQuantity && FrmQuantity->Visible() && FrmQuantity->EdCount) {
    platform::ActivateForm(FrmQuantity);
    FrmQuantity->EdCount->SetFocus();
    FrmQuantity->EdCount->SelectAll();
    return;
  }
  if (!Visible() || !EdChat) return;
  platform::ActivateForm(this);
  EdChat->SetFocus();
  // Has to follow SetFocus, since it does nothing while the line lacks the focus.
  SwitchToKoreanInput();
  CaretToEnd(EdChat);
}

// The player's own input method composes Korean once the client's text
// input is on for the line; the desktop's keyboard layouts stay as they are.
void TFrmBottom::SwitchToKoreanInput() {
  if (KoreanInputOn || !EdChat || !EdChat->Focused()) return;
  platform::SetTextInputActive(true, Left() + EdChat->Left(), Top() + EdChat->Top(), EdChat->Width(),
                               EdChat->Height());
  KoreanInputOn = true;
}

// The order of the tests decides where a line goes: "~" to the party, the whisper word to one
// player, "!!" without a guild to a refusal, and everything else to SendSay. That last case
// includes shouts, map lines and guild lines of a guild member, whose prefix stays in the text. A
// refused guild line returns early and is not kept for recall.
void TFrmBottom::SendChatLine(const std::string& text, uint16_t key) {
  if (key != VK_RETURN || text.empty()) return;
  size_t pos = 0;
  // "@쪽지 Kim see you" splits into "@쪽지", "Kim" and "see you"; the rest keeps its own blanks.
  const std::string w1 = CutWord(text, pos);
  const std::string w2 = CutWord(text, pos);
  const std::string rest = pos == std::string::npos ? std::string() : text.substr(pos);
  const uint16_t yellow = KwRGB(31, 31, 0);
  if (text[0] == '~') {
    if (CallEntry(CharacterEntries.PartyMemberCount) > 0) {
      CallEntry(CharacterEntries.SendPartyChat, text);
    } else {
      SetChannelLabel(LabelNormal());
      AddChat(NoParty(), yellow, 0);
    }
  } else if (w1 == WhisperWord()) {
    SendWhisper(w2, rest);
  } else if (text.starts_with("!!") && CallEntry(CharacterEntries.GuildName).empty()) {
    SetChannelLabel(LabelNormal());
    AddChat(NoGuild(), yellow, 0);
    return;
  } else {
    SendSay(text);
  }
  // The oldest line makes room at the limit. The index is left on the newest line, so the first
  // Ctrl+Up recalls what was just sent.
  if (SentLines.size() >= kMaxSentLines) SentLines.erase(SentLines.begin());
  SentLines.push_back(text);
  SentIndex = static_cast<int32_t>(SentLines.size()) - 1;
}

void TFrmBottom::SendSay(const std::string& text) {
  if (!FrmLogOn) return;
  // The message is the CM_SAY byte, the length with its low byte first, then the text. A text of
  // 300 bytes has the length bytes 44 and 1 (1 * 256 + 44) and makes a message of 303 bytes.
  // Anything beyond the limit is cut off.
  const size_t n = std::min(text.size(), kMaxSayBytes);
  std::vector<uint8_t> msg;
  msg.reserve(n + 3);
  msg.push_back(CM_SAY);
  msg.push_back(uint8_t(n & 0xFF));
  msg.push_back(uint8_t(n >> 8));
  msg.insert(msg.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  FrmLogOn->SendData(static_cast<int32_t>(msg.size()), msg.data());
}

void TFrmBottom::SendWhisper(const std::string& target, const std::string& text) {
  if (FrmLogOn) {
    TNetMessage msg;
    MsgAddByte(msg, CM_MSAY);
    MsgAddString(msg, target);
    MsgAddString(msg, text);
    FrmLogOn->SendData(msg);
  }
  RememberWhisperPartner(target);
}

void TFrmBottom::RememberWhisperPartner(const std::string& name) {
  // A known name moves to the end instead of being added twice: A, B, C becomes B, C, A after a
  // whisper to A. Removing it before the size check means that a repeated partner never pushes out
  // another one.
  auto it = std::find(WhisperPartners.begin(), WhisperPartners.end(), name);
  if (it != WhisperPartners.end()) WhisperPartners.erase(it);
  if (WhisperPartners.size() >= kMaxWhisperPartners) WhisperPartners.erase(WhisperPartners.begin());
  WhisperPartners.push_back(name);
  WhisperIndex = static_cast<int32_t>(WhisperPartners.size()) - 1;
}

// Derives the label from how the line begins, so typing a prefix switches the channel just as the
// chooser does. "!!" must be tested before "!", or guild lines would show as shouts. Text matching
// none of the prefixes keeps the present label; this is what preserves the map label, which
// ChooseChannel sets and no test here recognises.
void TFrmBottom::UpdateChannelLabel() {
  if (!EdChat) return;
  const std::string text = EdChat->Text();
  std::string wanted = ChannelLabel();
  if (text.empty())
    wanted = LabelNormal();
  else if (text.starts_with("!!"))
    wanted = LabelGuild();
  else if (text[0] == '!')
    wanted = LabelShout();
  else if (text[0] == '~')
    wanted = LabelParty();
  else if (text.starts_with(WhisperWord()))
    wanted = LabelWhisper();
  SetChannelLabel(wanted);
}

void TFrmBottom::EdChatKeyDown(uint16_t& key, platform::ShiftState shift) {
  if (!EdChat) return;
  // These editing combinations return before the game key handler sees them and before
  // KeyShiftState is updated.
  if ((shift & platform::kCtrl) &&
      (key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT || key == kVkA || key == kVkC ||
       key == 97 || key == 99))
    return;
  KeyShiftState = shift;
  // The key is passed by reference, so the handler can change it and the tests below see the
  // changed value.
  CallEntry(CharacterEntries.HandleGameKey, key, shift);
  // Compared on each key-down that gets this far, without waiting for Enter. The return comes
  // before SendChatLine, so the text is not sent as chat by this key.
  if (EdChat->Text() == "c log open") {
    if (FrmConsole) FrmConsole->ShowConsole();
    EdChat->SetText("");
    return;
  }
  if (key == VK_RETURN) SendChatLine(EdChat->Text(), key);
  if (key == VK_ESCAPE) {
    EdChat->SetText("");
    return;
  }
  if (key != VK_RETURN) return;
  // Read after sending, because a refused party or guild line has just set the label back to
  // normal and must not get its prefix again. Otherwise the label picks the prefix for the next
  // line, which keeps the player in the guild, map, party or whisper channel. A shout lasts for
  // one line only.
  const std::string label = ChannelLabel();
  if (label == LabelGuild())
    EdChat->SetText("!!");
  else if (label == LabelMap())
    EdChat->SetText(MapPrefix());
  else if (label == LabelParty())
    EdChat->SetText("~");
  else if (label == LabelWhisper())
    EdChat->SetText(WhisperPrefix());
  else {
    if (label == LabelShout()) SetChannelLabel(LabelNormal());
    EdChat->SetText("");
  }
  CaretToEnd(EdChat);
}

void TFrmBottom::EdChatKeyPress(char& key) {
  // Enter and Escape were already handled on key-down; clearing the character here stops the edit
  // from receiving it as well.
  if (key == 13 || key == 27) key = 0;
}

void TFrmBottom::EdChatKeyUp(uint16_t& key, platform::ShiftState shift) {
  if (!EdChat) return;
  CallEntry(CharacterEntries.HandleGameKeyUp, key, shift);
  if (shift & platform::kAlt) return;
  const bool ctrl = shift & platform::kCtrl;
  const int32_t sentCount = static_cast<int32_t>(SentLines.size());
  const int32_t partners = static_cast<int32_t>(WhisperPartners.size());
  auto whisperTo = [&](int32_t i) { EdChat->SetText(WhisperPrefix() + WhisperPartners[size_t(i)] + " "); };
  if (ctrl && (key == VK_UP || key == VK_DOWN)) {
    if (sentCount == 0) return;
    if (SentIndex >= 0 && SentIndex < sentCount) {
      EdChat->SetText(SentLines[size_t(SentIndex)]);
      CaretToEnd(EdChat);
    }
    if (key == VK_UP) {
      --SentIndex;
      if (SentIndex < 0 || SentIndex >= sentCount) SentIndex = 0;
    } else {
      ++SentIndex;
      if (SentIndex < 0 || SentIndex >= sentCount) SentIndex = sentCount - 1;
    }
  } else if (!ctrl && key == VK_UP) {
    if (partners == 0) {
      EdChat->SetText(WhisperPrefix());
    } else {
      // Up shows the partner at the index and then steps back, wrapping from the first to the
      // last. With A, B, C and the index at 2, it shows C, B, A and then C again.
      WhisperIndex = std::clamp(WhisperIndex, 0, partners - 1);
      whisperTo(WhisperIndex);
      if (--WhisperIndex < 0) WhisperIndex = partners - 1;
    }
    CaretToEnd(EdChat);
  } else if (!ctrl && key == VK_DOWN) {
    if (partners == 0) {
      EdChat->SetText(WhisperPrefix());
    } else {
      // Down steps first and shows afterwards, the reverse of Up. Right after a whisper the index
      // is on the newest name, so Down wraps to the oldest.
      if (++WhisperIndex > partners - 1 || WhisperIndex < 0) WhisperIndex = 0;
      whisperTo(WhisperIndex);
    }
    CaretToEnd(EdChat);
  } else if (key == VK_TAB && !(shift & (platform::kCtrl | platform::kShift)) &&
             !CallEntry(CharacterEntries.TabKeyUsesItem)) {
    FocusChatLine();
    EdChat->SelectAll();
  }
}

void TFrmBottom::Button_chooseChnClick() {
  if (!FrmChat) return;
  FrmChat->SetBounds(148, 453, TFrmChat::kWidth, TFrmChat::kHeight);
  FrmChat->SetVisible(!FrmChat->Visible());
  HostBringKwFormToFront(FrmChat, FrmChat->KwForm);
}

// Replaces whatever was typed with the prefix of the chosen channel. Label and prefix have to
// agree, since the next timer tick derives the label from the text again. An unknown button leaves
// both as they were.
void TFrmBottom::ChooseChannel(int button) {
  if (FrmChat) FrmChat->Hide();
  if (!EdChat) return;
  struct Choice {
    std::string label, line;
  };
  Choice c;
  switch (button) {
    case TFrmChat::Present: c = {LabelNormal(), ""}; break;
    case TFrmChat::Whisper: c = {LabelWhisper(), WhisperPrefix()}; break;
    case TFrmChat::Party: c = {LabelParty(), "~"}; break;
    case TFrmChat::Guild: c = {LabelGuild(), "!!"}; break;
    case TFrmChat::Map: c = {LabelMap(), MapPrefix()}; break;
    case TFrmChat::World: c = {LabelShout(), "!"}; break;
    default: return;
  }
  SetChannelLabel(c.label);
  EdChat->SetText(c.line);
  if (button != TFrmChat::Present) CaretToEnd(EdChat);
}

// Decides whether the timer may take the focus without disturbing other input. An unfilled
// MainWindowActive entry answers false, so nothing is taken until it is filled. The last test
// matters as well: without it each tick would throw the caret to the end while the player edits
// the middle of a line.
bool TFrmBottom::MayReturnChatFocus() const {
  if (!CallEntry(CharacterEntries.MainWindowActive)) return false;
  if (CallEntry(CharacterEntries.TypedInputWindowShown)) return false;
  for (platform::Form* f : {KwFormNeighbours.FrmQuantity, KwFormNeighbours.PouchQuantity})
    if (f && f->Visible()) return false;
  if (FrmQuantity && FrmQuantity->Visible()) return false;
  for (const TfrmConfirmDialog* d : OpenConfirmDialogs())
    if (d->Visible()) return false;
  return Visible() && EdChat && !EdChat->Focused();
}

void TFrmBottom::ChatTimerTick() {
  if (!Visible()) return;
  UpdateChannelLabel();
  if (FrmChat && FrmChat->Button_procession_choose) {
    // Both counts are 0 while their entries are unfilled, which leaves the two buttons disabled.
    FrmChat->Button_procession_choose->SetEnabled(CallEntry(CharacterEntries.PartyMemberCount) > 0);
    FrmChat->Button_guild_choose->SetEnabled(CallEntry(CharacterEntries.GuildMemberCount) > 0);
  }
  // Takes the focus directly instead of through FocusChatLine, so ChatLineHeldAway is not asked
  // here.
  if (MayReturnChatFocus()) {
    platform::ActivateForm(this);
    EdChat->SetFocus();
    SwitchToKoreanInput();
    CaretToEnd(EdChat);
  }
}
