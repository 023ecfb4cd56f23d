/*
 * Shows one yes-or-no or input window in many kinds, each a table row that says which lines are
 * visible, what is copied on opening and what OK and Cancel do. A question starts in ShowDialog,
 * called directly or by HandleRequest from a received message; the buttons later find the same row
 * through DialogKind and run its handler. The handlers take their data from StoredText, Value1,
 * Value2, the title label or the edit, so these must hold until the handler has run. A closed
 * dialog leaves the window list at once but is deleted later by a function posted to the event
 * loop. The list behind Dialogs() owns the dialogs made by NewConfirmDialog.
 */
#include "shell/dialogs/confirm_dialog.h"

#include <algorithm>
#include <memory>

#include "engine/kw_button.h"
#include "engine/kw_edit.h"
#include "engine/kw_form.h"
#include "engine/kw_label.h"
#include "engine/text_functions.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/form_layout.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/dialogs/dialog_messages.h"

namespace {

using platform::CpText;

// Which lines a kind shows: M the message only, T+E title and edit, T+M
// title and message, T+M+E all three.
enum class Lines : uint8_t { M, TE, TM, TME };
// What a kind copies when it opens.
enum class Keep : uint8_t { None, TitleToStored, TitleToEdit, TextToStored };

using Dialog = TfrmConfirmDialog;
// OK: true closes the dialog, false leaves it open.
using OkFn = bool (*)(Dialog&);
using CancelFn = void (*)(Dialog&);

// A row is found by its `kind` and not by its position, since the numbers have a gap at 38. The
// handlers are plain function pointers, so the lambdas in the table cannot capture anything and
// get all their data from the dialog passed in.
struct KindRow {
  uint8_t kind;
  Lines lines;
  Keep keep;
  OkFn ok;
  CancelFn cancel;  // null: Cancel only closes
};

std::string Edit(const Dialog& d);

// The guild's expedition line: a name and three counts, cut at blanks and
// commas.
bool SendExpedition(Dialog& d);

// A number the player typed, or -1 when it is not one.
int32_t TypedNumber(std::string_view s) {
  // A result of 0 may mean a typed zero or unreadable text, so just the exact texts "0" and "-0"
  // count as zero. "-5" comes back as -5, so a caller that tests for < 0 refuses both negative
  // numbers and bad text.
  const int32_t n = SafeStrToInt(s);
  if (n != 0) return n;
  return (s == "0" || s == "-0") ? 0 : -1;
}

// Kinds 26 and 27 share this and differ in `sub`. StoredText holds the title, copied there when
// the dialog opened. With an empty text or a negative Value2 nothing is sent, but true is still
// returned, so the dialog closes.
bool SendTitled(Dialog& d, uint8_t sub) {
  // Item book: a stage and an item key.
  if (d.Value2 < 0 || d.StoredText.empty()) return true;
  DialogMessage m(72);
  m.Byte(sub).String(d.StoredText).Byte(static_cast<uint8_t>(d.Value2)).Send();
  return true;
}

// Title "name:count" or "slot:count" of the shop confirmations.
void SplitNameCount(const Dialog& d, std::string& head, int32_t& count) {
  std::string rest;
  // Kinds 20 to 22 hide the title label and use its caption as storage, so the caption must stay
  // untouched until OK has read it.
  SplitAtChar(d.KwLabel1 ? d.KwLabel1->GetCaption() : std::string(), head, ':', rest);
  count = SafeStrToInt(rest);
}

// OK and Cancel of a request usually share the message id and differ in a byte, as 4 and 5 in
// message 11. Kinds with a null cancel tell the other side nothing when they are dismissed.
const KindRow kKinds[] = {
    {1, Lines::M, Keep::None,
     [](Dialog& d) { DialogMessage(11).Byte(4).Short20(d.StoredText).Send(); return true; },
     [](Dialog& d) { DialogMessage(11).Byte(5).Short20(d.StoredText).Send(); }},
    {2, Lines::M, Keep::TitleToStored,
     [](Dialog& d) { DialogMessage(11).Byte(7).Short20(d.StoredText).Send(); return true; }, nullptr},
    {3, Lines::TE, Keep::None, [](Dialog& d) { DialogEntries.GuildSendAddMember(Edit(d)); return true; },
     nullptr},
    {4, Lines::M, Keep::None, [](Dialog&) { DialogEntries.GuildSendLeaveGuild(); return true; }, nullptr},
    {5, Lines::TE, Keep::None,
     [](Dialog& d) {
       // A blank notice closes the dialog without sending. The trimmed text serves the test alone;
       // the notice goes out as typed.
       const std::string notice = Edit(d);
       if (!TrimBlanks(notice).empty()) DialogMessage(27).Byte(7).WordString(notice).Send();
       return true;
     },
     nullptr},
    {6, Lines::M, Keep::TitleToEdit,
     [](Dialog& d) { DialogEntries.GuildSendKickMember(Edit(d)); return true; }, nullptr},
    {7, Lines::TE, Keep::TextToStored,
     [](Dialog& d) { DialogEntries.GuildSendSetTitle(d.StoredText, Edit(d)); return true; }, nullptr},
    {8, Lines::M, Keep::TitleToEdit,
     [](Dialog& d) { DialogEntries.GuildSendAppointSubMaster(Edit(d)); return true; }, nullptr},
    {9, Lines::M, Keep::TitleToEdit,
     [](Dialog& d) { DialogEntries.GuildSendTransferMaster(Edit(d)); return true; }, nullptr},
    {10, Lines::M, Keep::None, [](Dialog&) { DialogEntries.GuildSendResignSubMaster(); return true; },
     nullptr},
    {11, Lines::M, Keep::TitleToEdit,
     [](Dialog& d) { DialogEntries.GuildSendDismissSubMaster(Edit(d)); return true; }, nullptr},
    {12, Lines::TE, Keep::None,
     [](Dialog& d) {
       DialogMessage(27).Byte(11).Byte(static_cast<uint8_t>(d.Value2)).String(Edit(d)).Send();
       return true;
     },
     nullptr},
    {13, Lines::M, Keep::None,
     [](Dialog& d) { DialogMessage(27).Byte(13).String(d.StoredText).Send(); return true; },
     [](Dialog& d) { DialogMessage(27).Byte(14).String(d.StoredText).Send(); }},
    {14, Lines::TE, Keep::None,
     [](Dialog& d) {
       const std::string text = Edit(d);
       // An empty answer keeps the dialog open, so the player can type one or press Cancel, which
       // sends the refusal.
       if (text.empty()) return false;
       // Value1 and Value2 go back just as HandleRequest read them from message 73, followed by 1
       // and the text. Cancel sends the same pair with 0 and no text.
       DialogMessage(29).Byte(static_cast<uint8_t>(d.Value1)).Int(d.Value2).Byte(1).String(text).Send();
       return true;
     },
     [](Dialog& d) { DialogMessage(29).Byte(static_cast<uint8_t>(d.Value1)).Int(d.Value2).Byte(0).Send(); }},
    {15, Lines::M, Keep::None,
     [](Dialog& d) {
       // The same exchange as kind 14, but for message 74 and without a typed text.
       DialogMessage(30).Byte(static_cast<uint8_t>(d.Value1)).Int(d.Value2).Byte(1).Send();
       return true;
     },
     [](Dialog& d) { DialogMessage(30).Byte(static_cast<uint8_t>(d.Value1)).Int(d.Value2).Byte(0).Send(); }},
    {16, Lines::M, Keep::None,
     [](Dialog& d) { DialogMessage(57).Byte(8).String(d.StoredText).Send(); return true; },
     [](Dialog& d) { DialogMessage(57).Byte(9).String(d.StoredText).Send(); }},
    {17, Lines::TE, Keep::None,
     [](Dialog& d) { DialogMessage(57).Byte(7).String(Edit(d)).Send(); return true; }, nullptr},
    // The text as typed, untrimmed.
    {18, Lines::TE, Keep::None,
     [](Dialog& d) { DialogEntries.SendItemInputText(d.Value1, Edit(d)); return true; }, nullptr},
    {19, Lines::M, Keep::TitleToEdit,
     [](Dialog& d) { DialogEntries.SendDeleteDesignation(Edit(d)); return true; }, nullptr},
    {20, Lines::M, Keep::None,
     [](Dialog& d) {
       std::string name;
       int32_t count = 0;
       SplitNameCount(d, name, count);
       DialogEntries.NpcSendBuyItem(name, count);
       return true;
     },
     nullptr},
    {21, Lines::M, Keep::None,
     [](Dialog& d) {
       std::string name;
       int32_t count = 0;
       SplitNameCount(d, name, count);
       DialogEntries.NpcSendCurrencyBuyItem(name, count);
       return true;
     },
     nullptr},
    {22, Lines::M, Keep::None,
     [](Dialog& d) {
       std::string slot;
       int32_t count = 0;
       SplitNameCount(d, slot, count);
       // The head of the title is a slot number here, not a name, so it is converted before the
       // call.
       DialogEntries.NpcSendSellItem(SafeStrToInt(slot), count);
       return true;
     },
     nullptr},
    {23, Lines::M, Keep::None, [](Dialog& d) { DialogMessage(22).Byte(9).Int(d.Value2).Send(); return true; },
     nullptr},
    {24, Lines::M, Keep::None, [](Dialog& d) { DialogMessage(22).Byte(8).Int(d.Value2).Send(); return true; },
     nullptr},
    {25, Lines::M, Keep::None,
     [](Dialog& d) { DialogMessage(22).Byte(33).Int(d.Value2).Send(); return true; }, nullptr},
    {26, Lines::M, Keep::TitleToStored, [](Dialog& d) { return SendTitled(d, 2); }, nullptr},
    {27, Lines::M, Keep::TitleToStored, [](Dialog& d) { return SendTitled(d, 3); }, nullptr},
    {28, Lines::M, Keep::TitleToStored,
     [](Dialog& d) {
       // A negative Value2 sends nothing, and the dialog closes all the same.
       if (d.Value2 >= 0) DialogMessage(72).Byte(4).Byte(static_cast<uint8_t>(d.Value2)).Send();
       return true;
     },
     nullptr},
    {29, Lines::M, Keep::None, [](Dialog&) { DialogEntries.GuildSendDonation(0); return true; }, nullptr},
    {30, Lines::M, Keep::None, [](Dialog&) { DialogEntries.GuildSendDonation(1); return true; }, nullptr},
    {31, Lines::M, Keep::None, [](Dialog&) { DialogEntries.GuildSendCommand(42); return true; }, nullptr},
    {32, Lines::M, Keep::None,
     [](Dialog& d) { DialogEntries.GuildSendCommandByte(46, d.Value1); return true; }, nullptr},
    {33, Lines::M, Keep::None, [](Dialog&) { DialogEntries.GuildSendCommandByte(47, 1); return true; },
     nullptr},
    {34, Lines::TME, Keep::None,
     [](Dialog& d) {
       const int32_t n = SafeStrToInt(TrimBlanks(Edit(d)));
       // Zero and negative amounts are refused with a chat line; returning false leaves the dialog
       // open with the typed text still in the edit.
       if (n <= 0) {
         DialogChat(CpText("수량을 확인하세요。"));
         return false;
       }
       DialogEntries.GuildSendCommandByteInt(d.Value1, d.Value2, n);
       return true;
     },
     nullptr},
    {35, Lines::TME, Keep::None, &SendExpedition, nullptr},
    {36, Lines::TM, Keep::None, [](Dialog&) { DialogEntries.SendHaveItemExtendRequest(); return true; },
     nullptr},
    {37, Lines::TM, Keep::None,
     [](Dialog& d) {
       // While sending message 7 is refused, the dialog stays open with its values, so a later
       // press of OK can still send the request.
       if (!DialogEntries.CanSend(7)) return false;
       DialogMessage(7)
           .Byte(1)
           .Byte(DialogEntries.KeyShiftState())
           .Int(0)
           .Word(static_cast<uint16_t>(d.Value1))
           .Send();
       return true;
     },
     nullptr},
    {39, Lines::TM, Keep::None, [](Dialog&) { DialogEntries.SkillConfirmCreate(); return true; }, nullptr},
    {40, Lines::TM, Keep::None, [](Dialog&) { DialogEntries.SkillConfirmUpgrade(); return true; }, nullptr},
    {41, Lines::TM, Keep::None, [](Dialog&) { DialogEntries.QuestSendDailyQuestCommand(2); return true; },
     nullptr},
};

// Null for a kind without a row. That includes 0, the kind of a closed dialog, which is how the
// buttons of a closed dialog come to send nothing.
const KindRow* RowOf(uint8_t kind) {
  for (const KindRow& r : kKinds)
    if (r.kind == kind) return &r;
  return nullptr;
}

std::string Edit(const Dialog& d) { return d.kwedit ? d.kwedit->Text() : std::string(); }

bool SendExpedition(Dialog& d) {
  std::vector<std::string> parts;
  std::string piece;
  // The blank added at the end flushes the last piece. "Kim 10, 20 30" gives "Kim", "10", "20" and
  // "30"; repeated separators make no empty parts, and parts after the fourth are ignored.
  for (char c : Edit(d) + " ") {
    if (c == ' ' || c == ',') {
      if (!piece.empty()) parts.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (parts.size() < 4) {
    DialogChat(CpText("출정 입력 형식이 잘못되었습니다。"));
    return false;
  }
  const std::string name(TrimBlanks(parts[0]));
  const int32_t a = TypedNumber(parts[1]), b = TypedNumber(parts[2]), c = TypedNumber(parts[3]);
  // Single counts may be 0, but not all three: "Kim 0 0 5" passes and "Kim 0 0 0" is refused. The
  // sum is taken in 64 bits because three large 32-bit counts could overflow.
  if (a < 0 || b < 0 || c < 0 || int64_t(a) + b + c <= 0) {
    DialogChat(CpText("출정 병력 수량을 확인하세요。"));
    return false;
  }
  DialogEntries.GuildSendExpedition(name, a, b, c);
  return true;
}

// A function-local static is built at its first use, so the list does not depend on the start-up
// order of other globals.
std::vector<TfrmConfirmDialog*>& Dialogs() {
  static std::vector<TfrmConfirmDialog*> list;
  return list;
}
// True from the posting of the sweep until it runs, so several dialogs closed in one loop turn
// share a single sweep.
bool sweepPosted = false;

}  // namespace

TfrmConfirmDialog::TfrmConfirmDialog() { FormCreate(); }

TfrmConfirmDialog::~TfrmConfirmDialog() {
  if (Created()) Unregister();
  DestroyComponents();
}

void TfrmConfirmDialog::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "frmConfirmDialog", 0, 0, 250, 105);
  Image1 = lay.Add<platform::Control>("Image1", 0, 0, 250, 105);
  BtnOk = lay.Add<TKwButton>("BtnOk", 118, 68, 52, 22);
  BtnCancel = lay.Add<TKwButton>("BtnCancel", 174, 68, 52, 22);
  lblText = lay.Add<TKwLabel>("lblText", 22, 45, 206, 25);
  KwLabel1 = lay.Add<TKwLabel>("KwLabel1", 22, 20, 206, 15);
  kwedit = lay.Add<TKwEdit>("kwedit", 22, 45, 206, 25);
  KwForm = lay.Add<TKwForm>("KwForm");
  lay.Done();
  KwForm->ShowMethod = FSM_NONE;
  for (TKwButton* b : {BtnOk, BtnCancel}) b->SetKDXForm(KwForm);
  for (TKwLabel* l : {lblText, KwLabel1}) {
    l->SetKDXForm(KwForm);
    l->SetFontColor(32767);
  }
  KwLabel1->alignment = platform::Alignment::Center;
  kwedit->SetKDXForm(KwForm);
  // The edit has the same place and size as lblText, and kinds with Lines::TME show both at once.
  kwedit->TransParent = true;
  SetVisible(false);
  Register();
  LoadSkin();
  BtnOk->OnClick = [this](platform::Control*) { BtnOkClick(); };
  BtnCancel->OnClick = [this](platform::Control*) { BtnCancelClick(); };
  // The form previews the edit's keys.
  kwedit->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState s) {
    FormKeyDown(key, s);
  };
}

void TfrmConfirmDialog::LoadSkin() {
  KwForm->BackImage = std::make_unique<TKwImage>();
  LoadUiPicture("添加队友好友窗口.bmp", *KwForm->BackImage);
  KwForm->HasBackImage = true;
  LoadOkCancelPictures(BtnOk, BtnCancel);
  // The pictures gave the buttons their size; their places stand.
  BtnOk->SetBounds(118, 68, BtnOk->Width(), BtnOk->Height());
  BtnCancel->SetBounds(174, 68, BtnCancel->Width(), BtnCancel->Height());
  kwedit->SetBounds(22, 45, 206, 25);
  lblText->SetBounds(22, 45, 206, 25);
  Image1->SetVisible(false);
  KwForm->Changed();
}

// StoredText, Value1 and Value2 are not reset here. A caller whose kind uses them must set them,
// as HandleRequest does before its calls.
void TfrmConfirmDialog::ShowDialog(uint8_t kind, const std::string& title, const std::string& text) {
  // Drops the top bit, so 129 opens kind 1.
  const uint8_t k = kind & 127;
  KwLabel1->SetCaption(title);
  kwedit->SetText("");
  lblText->SetCaption(text);
  SetCaption(text);
  DialogKind = k;
  const KindRow* row = RowOf(k);
  // A kind without a row also retires the dialog, so the caller must not go on using it after this
  // loop turn.
  if (!row) {
    CloseDialog();
    return;
  }
  lblText->SetVisible(row->lines != Lines::TE);
  KwLabel1->SetVisible(row->lines != Lines::M);
  kwedit->SetVisible(row->lines == Lines::TE || row->lines == Lines::TME);
  switch (row->keep) {
    case Keep::TitleToStored: StoredText = title; break;
    // These kinds hide the edit; it just carries the title to the OK handler, which reads it
    // through Edit().
    case Keep::TitleToEdit: kwedit->SetText(title); break;
    // Kind 7 hides the message line but needs its text as the first argument of GuildSendSetTitle,
    // next to what the player types.
    case Keep::TextToStored: StoredText = text; break;
    case Keep::None: break;
  }
  // Both kinds show fixed warnings in place of the caller's title and text. This must come after
  // the captions were set above.
  if (k == 39 || k == 40) {
    KwLabel1->SetCaption(CpText("장비가 파괴될 수 있습니다."));
    lblText->SetCaption(CpText("장인의기운이 없습니다."));
  }
  KwForm->Changed();
  if (k == 15) {
    // The request queue shows it.
    DialogPlaceForm(this, 5);
    return;
  }
  SetVisible(true);
  // The same range is tested in FormKeyDown and ConfirmDialogKeyHook; a kind that should answer
  // Enter and Escape has to be added in all three places.
  if (k >= 20 && k <= 22) {
    DialogBringToFront(this, KwForm);
    SetBounds(250, 270, Width(), Height());
    // The keys Enter and Escape come to the form itself.
    platform::ActivateForm(this);
    return;
  }
  DialogPlaceForm(this, (k >= 26 && k <= 28) ? 5 : 1);
  DialogBringToFront(this, KwForm);
  if (kwedit->Visible()) {
    platform::ActivateForm(this);
    kwedit->SetFocus();
  }
}

void TfrmConfirmDialog::HandleRequest(const TNetMessage& msg) {
  // Byte 0 is the message id. Each MsgGet call moves `pos` past what it read, so the order of the
  // calls is the layout of the message and must not change.
  int32_t pos = 1;
  switch (msg.Data[0]) {
    case 68: {
      // The size test stands first so that the second byte is read only when it exists. Reading it
      // in the condition also leaves `pos` at the string behind it.
      if (msg.Size < 2 || MsgGetByte(msg, pos) != 3) return;
      StoredText = MsgGetString(msg, pos);
      ShowDialog(1, "", CpFormat("【%s】친구로 추가합니다。", {StoredText}));
      return;
    }
    case 69: {
      if (msg.Size < 2 || MsgGetByte(msg, pos) != 12) return;
      const std::string a = MsgGetString(msg, pos);
      const std::string b = MsgGetString(msg, pos);
      // Kind 13 answers with the first string alone; the second is just shown, and the text puts
      // it in front.
      StoredText = a;
      ShowDialog(13, "", CpFormat("%s님의[%s]문파 가입요청.", {b, a}));
      return;
    }
    case 73:
    case 74: {
      // Six bytes are the id, one byte for Value1 and four for Value2. The text behind them is not
      // covered by this test.
      if (msg.Size < 6) return;  // the kind and the key must be there
      Value1 = MsgGetByte(msg, pos);
      Value2 = MsgGetInteger(msg, pos);
      const std::string text = MsgGetString(msg, pos);
      if (msg.Data[0] == 73)
        ShowDialog(14, text, "");
      else
        ShowDialog(15, "", text);
      return;
    }
    case 82: {
      if (msg.Size < 2 || MsgGetByte(msg, pos) != 7) return;
      StoredText = MsgGetString(msg, pos);
      ShowDialog(16, "", CpFormat("【%s】님의  파티  초대。", {StoredText}));
      return;
    }
    case 115: {
      const int32_t count = MsgGetInteger(msg, pos);
      const int32_t slot = MsgGetByte(msg, pos);
      if (count <= 0) return;
      const std::string n = std::to_string(count);
      const std::string name = DialogEntries.InventoryViewName(slot);
      // The hidden title carries the data for OK: slot 3 and count 10 give "3:10", which
      // SplitNameCount takes apart again.
      ShowDialog(22, std::to_string(slot) + ":" + n,
                 name + " " + n + CpText("개를 판매 하시겠습니까?"));
      return;
    }
    case 116:
    case 122: {
      const int32_t count = MsgGetInteger(msg, pos);
      const std::string name = MsgGetString(msg, pos);
      if (count <= 0) return;
      const std::string n = std::to_string(count);
      StoredText = name;
      ShowDialog(msg.Data[0] == 116 ? 20 : 21, name + ":" + n,
                 name + " " + n + CpText("개를 구매 하시겠습니까?"));
      return;
    }
    default:
      return;
  }
}

void TfrmConfirmDialog::BtnOkClick() {
  const KindRow* row = RowOf(DialogKind);
  if (!row) return;
  // The handler runs first because CloseDialog clears the title and the edit it reads. When it
  // returns false, the dialog stays as it is.
  if (row->ok(*this)) CloseDialog();
}

void TfrmConfirmDialog::BtnCancelClick() {
  // Unlike OK, Cancel closes in every case, also when the kind has no row or no cancel handler.
  if (const KindRow* row = RowOf(DialogKind); row && row->cancel) row->cancel(*this);
  CloseDialog();
}

void TfrmConfirmDialog::CloseDialog() {
  SetVisible(false);
  DialogKind = 0;
  KwLabel1->SetCaption("");
  lblText->SetCaption("");
  kwedit->SetText("");
  SetCaption("");
  // Off the window list now; freed at the top of the next loop turn.
  if (!retired_) {
    // This can run inside the click handler of a button the dialog owns, so deleting the dialog
    // here would destroy that button while its handler still runs. The flag also keeps a second
    // close from unregistering again.
    retired_ = true;
    Unregister();
    if (!sweepPosted) {
      sweepPosted = true;
      platform::EventLoop::Main().Post(&FreeClosedConfirmDialogs);
    }
  }
  DialogEntries.FocusChatLine();
}

// Answers Enter and Escape for kinds 20 to 22 and leaves the keys of other kinds alone. A used key
// is set to 0, which tells KeyDown not to pass it on to the base form.
void TfrmConfirmDialog::FormKeyDown(uint16_t& key, platform::ShiftState) {
  if (DialogKind < 20 || DialogKind > 22) return;
  if (key == VK_RETURN) {
    key = 0;
    BtnOkClick();
  } else if (key == VK_ESCAPE) {
    key = 0;
    BtnCancelClick();
  }
}

void TfrmConfirmDialog::KeyDown(uint16_t& key, platform::ShiftState shift) {
  FormKeyDown(key, shift);
  if (key) platform::Form::KeyDown(key, shift);
}

void TfrmConfirmDialog::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Form::MouseDown(b, s, x, y);
  DialogBackgroundPress(this, KwForm, b, x, y);
}

// ---------------------------------------------------------------- the open list

TfrmConfirmDialog* NewConfirmDialog() {
  auto* d = new TfrmConfirmDialog();
  // Each question gets its own object, so several can be open at once. The list keeps the order in
  // which they were made.
  Dialogs().push_back(d);
  return d;
}

const std::vector<TfrmConfirmDialog*>& OpenConfirmDialogs() { return Dialogs(); }

void FreeClosedConfirmDialogs() {
  // Cleared before the deletions, so a dialog that closes from here on posts a new sweep.
  sweepPosted = false;
  auto& list = Dialogs();
  // std::remove_if leaves the tail of the list unspecified, so the pointers to delete are
  // collected beforehand. They are off the list before the first destructor runs, and nothing that
  // walks it meets a deleted dialog.
  std::vector<TfrmConfirmDialog*> closed;
  for (TfrmConfirmDialog* d : list)
    if (d->Retired()) closed.push_back(d);
  list.erase(std::remove_if(list.begin(), list.end(), [](TfrmConfirmDialog* d) { return d->Retired(); }),
             list.end());
  for (TfrmConfirmDialog* d : closed) delete d;
}

void FreeConfirmDialog(TfrmConfirmDialog* dialog) {
  auto& list = Dialogs();
  auto it = std::find(list.begin(), list.end(), dialog);
  // The pointer is compared and not followed until it is found, so one whose dialog the sweep has
  // already deleted does no harm here. The deletion is immediate, so this must not be called from
  // the dialog's own handlers.
  if (it == list.end()) return;
  list.erase(it);
  delete dialog;
}

void FreeAllConfirmDialogs() {
  // The list is emptied before the first deletion, so a sweep that is still posted finds nothing
  // left to delete.
  auto list = std::move(Dialogs());
  Dialogs().clear();
  for (TfrmConfirmDialog* d : list) delete d;
}

bool ConfirmDialogKeyHook(uint16_t key) {
  if (key != VK_RETURN && key != VK_ESCAPE) return false;
  for (TfrmConfirmDialog* d : Dialogs()) {
    // Closed dialogs that still wait for the sweep are hidden and have kind 0, so they are passed
    // over. Of several matching dialogs the one made first gets the key.
    if (!d->Visible() || d->DialogKind < 20 || d->DialogKind > 22) continue;
    // FormKeyDown zeroes the key it uses, so it gets a copy; the caller learns from the result
    // that the key was taken.
    uint16_t k = key;
    d->FormKeyDown(k, 0);
    return true;
  }
  return false;
}
