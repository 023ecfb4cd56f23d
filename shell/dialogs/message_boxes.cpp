/*
 * Builds and runs four single-instance windows: a server text box, an OK/Cancel question, a
 * password prompt and an input box. Their FormCreate methods lay the components out, keep the
 * window hidden, register it and hook up its buttons. Server messages open the first three, while
 * the input box fills itself from its public fields when it becomes visible. The last three answer
 * through a DialogMessage and then hide; the question box can also run modally, returning the
 * answer to its caller and sending nothing.
 */
#include "shell/dialogs/message_boxes.h"

#include "engine/kw_button.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/text_functions.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/form_layout.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/dialogs/dialog_messages.h"

TfrmMsgBoxTemp* frmMsgBoxTemp = nullptr;
TFrmcMessageBox* FrmcMessageBox = nullptr;
TFrmPassEtc* FrmPassEtc = nullptr;
TFrmSearch* FrmSearch = nullptr;

namespace {

// SM_SHOWSPECIALWINDOW: the window kind at +1, a string[20] title at +14,
// a word-string text at +35.
constexpr int32_t kSpecialKindAt = 1;
constexpr int32_t kSpecialTitleAt = 14;
// The title takes byte 14 for its length and 15 to 34 for its characters, which puts the text at
// 35.
constexpr int32_t kSpecialTextAt = 35;

// Any other message id, or a message too short to hold the kind, gives -1, which matches none of
// the kinds the windows test for.
int SpecialWindowKind(const TNetMessage& msg) {
  if (msg.Data[0] != 50 || msg.Size <= kSpecialKindAt) return -1;
  return msg.Data[kSpecialKindAt];
}

// The length byte is not taken at its word: it is capped at 20 and then at the bytes that arrived.
// In a message of 20 bytes with a length of 12, room is 20 - 14 - 1 = 5, so five characters are
// read.
std::string SpecialWindowTitle(const TNetMessage& msg) {
  if (msg.Size <= kSpecialTitleAt) return {};
  const int32_t room = msg.Size - kSpecialTitleAt - 1;
  int32_t n = std::min<int32_t>(msg.Data[kSpecialTitleAt], 20);
  n = std::max(0, std::min(n, room));
  return std::string(reinterpret_cast<const char*>(msg.Data + kSpecialTitleAt + 1), size_t(n));
}

std::string SpecialWindowText(const TNetMessage& msg) {
  if (msg.Size <= kSpecialTextAt) return {};
  return GetWordString(msg.Data + kSpecialTextAt, size_t(msg.Size - kSpecialTextAt));
}

// Either name may be null. The archive picture is loaded first and the file second, into the same
// image. HasBackImage is set even when the image stays empty, so code that needs the picture's
// size has to test IsEmpty, as LoadSkin does.
void LoadBack(TKwForm* form, const char* archiveName, const char* fileName) {
  form->BackImage = std::make_unique<TKwImage>();
  if (archiveName) LoadUiPicture(archiveName, *form->BackImage);
  if (fileName) form->BackImage->LoadFromFile(fileName);
  form->HasBackImage = true;
}

}  // namespace

// ================================================================ text box

TfrmMsgBoxTemp::TfrmMsgBoxTemp() {}
TfrmMsgBoxTemp::~TfrmMsgBoxTemp() {
  // Unregister undoes the Register call of FormCreate, so a window that was never built skips it.
  // The other windows here follow the same rule.
  if (Created()) Unregister();
  DestroyComponents();
}

void TfrmMsgBoxTemp::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "frmMsgBoxTemp", 0, 0, 248, 298);
  KwLabel1 = lay.Add<TKwLabel>("KwLabel1", 24, 48, 201, 15);
  KwButton1 = lay.Add<TKwButton>("KwButton1", 155, 264, 65, 17);
  KwListBox1 = lay.Add<TKwListBox>("KwListBox1", 24, 72, 201, 183);
  KwForm = lay.Add<TKwForm>("KwForm");
  lay.Done();
  KwForm->TransParent = false;
  KwLabel1->SetKDXForm(KwForm);
  KwLabel1->alignment = platform::Alignment::Center;
  KwLabel1->SetFontColor(32767);
  KwButton1->SetKDXForm(KwForm);
  KwListBox1->SetKDXForm(KwForm);
  KwListBox1->FontColor = 32767;
  KwListBox1->FontSelColor = 32767;
  KwListBox1->ItemHeight = 12;
  KwListBox1->ItemMerginX = 3;
  KwListBox1->ItemMerginY = 3;
  KwListBox1->FontEmphasis = false;
  KwListBox1->ScrollBarView = true;
  SetVisible(false);
  Register();
  SetBounds(0, 0, Width(), Height());
  LoadBack(KwForm, "温馨提示窗口.bmp", ".\\UI\\NEWUI\\popup.bmp");
  LoadListScrollPictures(KwListBox1, "温馨提示_下拉条底框.bmp");
  LoadButtonPictures(KwButton1, "温馨提示_确认_弹起.bmp", "温馨提示_确认_按下.bmp", "温馨提示_确认_鼠标.bmp",
                     "温馨提示_确认_禁止.bmp");
  // The place and size are set again after the pictures, so the button ends at 65 by 17 whatever
  // assigning them did to its bounds.
  KwButton1->SetBounds(155, 264, 65, 17);
  KwButton1->OnClick = [this](platform::Control*) { KwButton1Click(); };
}

// Reads two word strings in a row, caption then text; pos carries the offset from one to the next,
// so the order of the reads matters. The old list is cleared first, so a new message replaces the
// one on show.
void TfrmMsgBoxTemp::ShowServerBox(const TNetMessage& msg) {
  if (msg.Data[0] != 99) return;
  int32_t pos = 1;
  const std::string caption = MsgGetWordString(msg, pos);
  const std::string text = MsgGetWordString(msg, pos);
  KwLabel1->SetCaption(caption);
  KwListBox1->Clear();
  size_t start = 0;
  // The loop runs one step past the end so that a last line without a break is added too. CR, LF
  // and CR LF each end one line: "a\r\nb" gives "a" and "b". A blank line in the middle is kept as
  // an empty item, while a break at the very end adds none, and empty text gives no items.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i < text.size() || start < text.size()) KwListBox1->AddItem(text.substr(start, i - start));
    // Skips the LF of a CR LF pair, which would otherwise add an empty line.
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  KwListBox1->DrawItems();
  SetVisible(true);
  KwForm->Changed();
}

void TfrmMsgBoxTemp::KwButton1Click() { SetVisible(false); }

// ================================================================ one-line box

TFrmcMessageBox::TFrmcMessageBox() {}
TFrmcMessageBox::~TFrmcMessageBox() {
  if (Created()) Unregister();
  DestroyComponents();
}

void TFrmcMessageBox::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmcMessageBox", 0, 0, 400, 195);
  KwLabelCaption = lay.Add<TKwLabel>("KwLabelCaption", 168, 46, 3, 15);
  KwButtonOK = lay.Add<TKwButton>("KwButtonOK", 33, 109, 52, 22);
  KwButtonCanCel = lay.Add<TKwButton>("KwButtonCanCel", 147, 109, 52, 22);
  KwLabelText0 = lay.Add<TKwLabel>("KwLabelText0", 31, 74, 336, 15);
  KwLabelText1 = lay.Add<TKwLabel>("KwLabelText1", 31, 91, 336, 15);
  KwLabelText2 = lay.Add<TKwLabel>("KwLabelText2", 31, 108, 336, 15);
  KwForm = lay.Add<TKwForm>("KwForm");
  lay.Done();
  KwForm->TransParent = false;
  for (TKwLabel* l : {KwLabelCaption, KwLabelText0, KwLabelText1, KwLabelText2}) l->SetKDXForm(KwForm);
  for (TKwButton* b : {KwButtonOK, KwButtonCanCel}) b->SetKDXForm(KwForm);
  SetVisible(false);
  Register();
  LoadSkin();
  SetBounds(10, 10, Width(), Height());
  KwButtonOK->OnClick = [this](platform::Control*) { KwButtonOKClick(); };
  KwButtonCanCel->OnClick = [this](platform::Control*) { KwButtonCanCelClick(); };
}

void TFrmcMessageBox::LoadSkin() {
  LoadBack(KwForm, nullptr, ".\\UI\\NEWUI\\message.bmp");
  // The window takes the size of its background; without the picture it keeps the 400 by 195 of
  // the layout.
  if (!KwForm->BackImage->IsEmpty())
    SetBounds(Left(), Top(), KwForm->BackImage->Width, KwForm->BackImage->Height);
  LoadOkCancelPictures(KwButtonOK, KwButtonCanCel);
  KwButtonOK->SetBounds(33, 109, 52, 22);
  KwButtonCanCel->SetBounds(147, 109, 52, 22);
  const uint16_t cyan = ColorToKwColor(0xFFFF00);
  // This move and the one of KwLabelText0 are relative to the layout (168, 46 becomes 78, 26, and
  // 31, 74 becomes 56, 54). Running LoadSkin a second time would shift both labels again.
  KwLabelCaption->SetBounds(KwLabelCaption->Left() - 90, KwLabelCaption->Top() - 20,
                            KwLabelCaption->Width(), KwLabelCaption->Height());
  KwLabelCaption->SetFontColor(cyan);
  KwLabelCaption->SetVisible(false);
  KwLabelText0->SetBounds(KwLabelText0->Left() + 25, KwLabelText0->Top() - 20, KwLabelText0->Width(),
                          KwLabelText0->Height());
  KwLabelText0->SetFontColor(cyan);
  for (TKwLabel* l : {KwLabelText1, KwLabelText2}) {
    l->SetFontColor(cyan);
    l->SetVisible(false);
  }
  KwForm->Changed();
}

// Kind 9 fills the labels before the window shows, then raises and places it. Kind 44 hides it
// without an answer; the password prompt obeys the same kind. Other kinds are ignored.
void TFrmcMessageBox::HandleWindowMessage(const TNetMessage& msg) {
  const int kind = SpecialWindowKind(msg);
  if (kind == 9) {
    KwLabelCaption->SetCaption(SpecialWindowTitle(msg));
    SetText(SpecialWindowText(msg));
    SetVisible(true);
    DialogBringToFront(this, KwForm);
    DialogPlaceForm(this, 5);
  } else if (kind == 44) {
    SetVisible(false);
  }
}

// Each label takes its line from what the one before left in rest, cut to that label's own width.
// Whatever remains after the third label is dropped.
void TFrmcMessageBox::SetText(const std::string& text) {
  std::string rest = text;
  for (TKwLabel* l : {KwLabelText0, KwLabelText1, KwLabelText2}) {
    std::string head;
    CutTextByWidth(rest, l->Width(), head);
    l->SetCaption(head);
  }
  KwForm->Changed();
}

void TFrmcMessageBox::Answer(bool ok) {
  // For a modal question, clearing modal_ is what ends the wait in RunModal, so the answer is
  // stored before it. Nothing is sent, and the focus stays with the caller's concern.
  if (modal_) {
    modalAnswer_ = ok;
    modal_ = false;
    SetVisible(false);
    return;
  }
  DialogMessage m(38);
  // The 9 is the same number as the kind that opens the question. The body is always 36 bytes: id
  // 1, word 2, answer 1, zero 1, empty string 21 and 10 zeros.
  m.Word(9).Byte(ok ? 1 : 0).Byte(0).Short20("").Zeros(10);
  m.Send();
  SetVisible(false);
  DialogEntries.FocusBottomChat();
}

void TFrmcMessageBox::KwButtonOKClick() { Answer(true); }
void TFrmcMessageBox::KwButtonCanCelClick() { Answer(false); }

void TFrmcMessageBox::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Form::MouseDown(b, s, x, y);
  DialogBackgroundPress(this, KwForm, b, x, y);
}

// False means Cancel, but also that the loop was asked to quit or that another modal question was
// already open.
bool TFrmcMessageBox::AskModal(const std::string& caption, const std::string& text) {
  return RunModal(caption, text, false);
}

void TFrmcMessageBox::TellModal(const std::string& caption, const std::string& text) {
  RunModal(caption, text, true);
}

// Shows the box and runs the main event loop from inside this call until a button is pressed.
// Other events are handled meanwhile, so state the caller relies on may have changed by the time
// this returns. The answer starts as false, which makes an unanswered question count as a refusal.
bool TFrmcMessageBox::RunModal(const std::string& caption, const std::string& text, bool okOnly) {
  if (modal_) return false;  // one question at a time
  modal_ = true;
  modalAnswer_ = false;
  KwLabelCaption->SetCaption(caption);
  SetText(text);
  const int okLeft = KwButtonOK->Left();
  if (okOnly) {
    KwButtonCanCel->SetVisible(false);
    // The single button is centred: with a width of 400 and a button of 52 its left edge is at
    // 174.
    KwButtonOK->SetLeft((Width() - KwButtonOK->Width()) / 2);
    KwForm->Changed();
  }
  SetVisible(true);
  DialogBringToFront(this, KwForm);
  DialogPlaceForm(this, 5);
  platform::ActivateForm(this);
  platform::EventLoop& loop = platform::EventLoop::Main();
  loop.RunUntil([this] { return !modal_; });
  if (modal_) {
    // The loop was asked to quit: the question ends unanswered.
    modal_ = false;
    SetVisible(false);
  }
  // The same window also serves the server's questions, so the OK button's old place and the
  // Cancel button have to come back before returning.
  if (okOnly) {
    KwButtonOK->SetLeft(okLeft);
    KwButtonCanCel->SetVisible(true);
    KwForm->Changed();
  }
  return modalAnswer_;
}

// ================================================================ password

TFrmPassEtc::TFrmPassEtc() {}
TFrmPassEtc::~TFrmPassEtc() {
  if (Created()) Unregister();
  DestroyComponents();
}

void TFrmPassEtc::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmPassEtc", 0, 0, 400, 195);
  KwILabel1 = lay.Add<TKwILabel>("KwILabel1", 147, 44, 107, 16);
  LbPass = lay.Add<TKwILabel>("LbPass", 42, 80, 93, 20);
  LbConfirm = lay.Add<TKwILabel>("LbConfirm", 42, 109, 93, 20);
  EdPass = lay.Add<TKwEdit>("EdPass", 161, 83, 121, 13);
  EdConfirm = lay.Add<TKwEdit>("EdConfirm", 161, 111, 121, 13);
  KwButtonOK = lay.Add<TKwButton>("KwButtonOK", 276, 130, 48, 25);
  KwButtonCancel = lay.Add<TKwButton>("KwButtonCancel", 325, 130, 48, 25);
  KwLabel1 = lay.Add<TKwLabel>("KwLabel1", 32, 136, 241, 15);
  KwForm = lay.Add<TKwForm>("KwForm");
  lay.Done();
  KwForm->TransParent = true;
  for (TKwILabel* l : {KwILabel1, LbPass, LbConfirm}) l->SetKDXForm(KwForm);
  for (TKwEdit* e : {EdPass, EdConfirm}) {
    e->SetKDXForm(KwForm);
    e->SetPasswordChar('*');
    e->SetFontColor(1057);
    e->TransParent = true;
  }
  for (TKwButton* b : {KwButtonOK, KwButtonCancel}) {
    b->SetKDXForm(KwForm);
    b->FontColor = 32767;
    b->FontSelColor = 31;
  }
  KwLabel1->SetKDXForm(KwForm);
  KwLabel1->SetFontColor(1057);
  SetVisible(false);
  Register();
  LoadBack(KwForm, "mess.bmp", nullptr);
  SetBounds(0, 0, Width(), Height());
  DialogBringToFront(this, KwForm);
  auto give = [](TKwButton* b, int up, int down) {
    // A null picture leaves the button as it is. FormCreate does its work only once, so the
    // EtcZimImage entry has to be filled before then for these pictures to appear.
    if (const TKwImage* img = DialogEntries.EtcZimImage(up)) b->AssignUpImage(img);
    if (const TKwImage* img = DialogEntries.EtcZimImage(down)) b->AssignDownImage(img);
  };
  give(KwButtonOK, 39, 40);
  give(KwButtonCancel, 41, 42);
  KwButtonOK->SetBounds(276, 130, 48, 25);
  KwButtonCancel->SetBounds(325, 130, 48, 25);
  KwButtonOK->OnClick = [this](platform::Control*) { KwButtonOKClick(); };
  KwButtonCancel->OnClick = [this](platform::Control*) { KwButtonCancelClick(); };
  EdPass->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState s) {
    EdPassKeyDown(key, s);
  };
  EdConfirm->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState s) {
    EdConfirmKeyDown(key, s);
  };
}

// Clearing on hide covers every way the prompt closes, so typed passwords do not stay in the
// edits. The EdPass test covers a visibility change that comes before FormCreate has made the
// edits.
void TFrmPassEtc::VisibleChanged() {
  platform::Form::VisibleChanged();
  if (!Visible() && EdPass) {
    EdPass->SetText("");
    EdConfirm->SetText("");
  }
}

void TFrmPassEtc::HandleWindowMessage(const TNetMessage& msg) {
  const int kind = SpecialWindowKind(msg);
  // Kinds 29 to 34 share this one prompt; the kind is kept in PromptKind so that the OK answer can
  // name the request it belongs to.
  if (kind >= 29 && kind <= 34) {
    PromptKind = static_cast<uint8_t>(kind);
    KwLabel1->SetCaption("");
    SetVisible(true);
    // Hiding already clears the edits, but a new request can arrive while the prompt is still
    // open, and it must not start with the earlier input.
    EdPass->SetText("");
    EdConfirm->SetText("");
    platform::ActivateForm(this);
    EdPass->SetFocus();
    DialogPlaceForm(this, 5);
    KwForm->Changed();
  } else if (kind == 44) {
    PromptKind = 0;
    SetVisible(false);
  }
}

void TFrmPassEtc::KwButtonOKClick() {
  if (!Prompting()) return;
  // On a mismatch the prompt stays open with its message and nothing is sent. Two empty edits
  // count as equal.
  if (EdPass->Text() != EdConfirm->Text()) {
    KwLabel1->SetCaption(platform::CpText("비밀번호가 일치하지 않습니다"));
    KwForm->Changed();
    return;
  }
  // The text has to be read before the window hides, because VisibleChanged empties the edits.
  // Passwords over 20 bytes are cut by Short20, which keeps the message at 23 bytes.
  DialogMessage(10).Byte(PromptKind).Short20(EdPass->Text()).Send();
  SetVisible(false);
  DialogEntries.FocusBottomChat();
}

// Uses the same message and length as the OK answer, with 36 where the kind would stand.
void TFrmPassEtc::KwButtonCancelClick() {
  if (!Prompting()) return;
  // A refusal never carries what was typed.
  DialogMessage(10).Byte(36).Short20("").Send();
  SetVisible(false);
}

void TFrmPassEtc::EdPassKeyDown(uint16_t& key, platform::ShiftState) {
  if (key != VK_RETURN) return;
  // Zeroing the key marks Enter as used, so it is not handled again after the focus has moved.
  key = 0;
  EdConfirm->SetFocus();
}

void TFrmPassEtc::EdConfirmKeyDown(uint16_t& key, platform::ShiftState) {
  if (key != VK_RETURN) return;
  key = 0;
  KwButtonOKClick();
}

// ================================================================ input box

TFrmSearch::TFrmSearch() {}
TFrmSearch::~TFrmSearch() {
  if (Created()) Unregister();
  DestroyComponents();
}

void TFrmSearch::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmSearch", 100, 200, 208, 92);
  Lbshow = lay.Add<TKwLabel>("Lbshow", 26, 18, 157, 15);
  BtnOk = lay.Add<TKwButton>("BtnOk", 145, 39, 36, 16);
  BtnCancel = lay.Add<TKwButton>("BtnCancel", 145, 63, 36, 16);
  KwComboBox1 = lay.Add<TKwComboBox>("KwComboBox1", 26, 42, 98, 23);
  KwEdit1 = lay.Add<TKwEdit>("KwEdit1", 27, 64, 96, 13);
  KwForm = lay.Add<TKwForm>("KwForm");
  lay.Done();
  Lbshow->SetKDXForm(KwForm);
  Lbshow->SetFontColor(32767);
  // The buttons' own pictures have no source here: the common OK and
  // Cancel pictures stand in, at the buttons' places.
  for (TKwButton* b : {BtnOk, BtnCancel}) b->SetKDXForm(KwForm);
  LoadOkCancelPictures(BtnOk, BtnCancel);
  BtnOk->SetBounds(145, 39, 36, 16);
  BtnCancel->SetBounds(145, 63, 36, 16);
  KwComboBox1->SetKDXForm(KwForm);
  KwEdit1->SetKDXForm(KwForm);
  KwEdit1->SetMaxLength(38);
  KwEdit1->SetFontColor(0xFFFFFF);
  KwEdit1->TransParent = true;
  SetVisible(false);
  Register();
  LoadBack(KwForm, "Search.bmp", nullptr);
  // Whoever opens the window sets InputKey and InputChoices before making it visible, since
  // showing it is what reads the choices.
  InputKey = 0;
  InputChoices.clear();
  BtnOk->OnClick = [this](platform::Control*) { BtnOkClick(); };
  BtnCancel->OnClick = [this](platform::Control*) { BtnCancelClick(); };
  KwEdit1->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState s) {
    KwEdit1KeyDown(key, s);
  };
}

void TFrmSearch::VisibleChanged() {
  platform::Form::VisibleChanged();
  if (Visible()) FormShow();
}

void TFrmSearch::FormShow() { SearchItem(); }

// Splits InputChoices at its commas: the first part is the prompt and the rest are the choices.
// "Pick,A,B" shows "Pick" over a list of A and B.
void TFrmSearch::SearchItem() {
  KwEdit1->SetText("");
  std::string head, rest;
  SplitAtChar(InputChoices, head, ',', rest);
  Lbshow->SetCaption(head);
  KwComboBox1->ClearItems();
  // The body runs before the test, so the list gets an item even when no choice follows the
  // prompt; Items.front() below depends on that.
  do {
    SplitAtChar(rest, head, ',', rest);
    KwComboBox1->AddItem(head);
  } while (!rest.empty());
  KwComboBox1->SetItemIndex(0);
  KwComboBox1->SetText(KwComboBox1->Items.front());
  KwForm->Changed();
}

void TFrmSearch::BtnOkClick() {
  // The reply carries InputKey back so that it can be matched to its request. The edit's text
  // follows as a word string at byte 26, after the id (1), the key (4) and 21 zero bytes.
  DialogMessage(34).Int(InputKey).Byte(0).Zeros(20).WordString(KwEdit1->Text()).Send();
  DialogEntries.FocusChatLine();
  SetVisible(false);
}

void TFrmSearch::BtnCancelClick() {
  SetVisible(false);
  DialogEntries.FocusChatLine();
}

void TFrmSearch::KwEdit1KeyDown(uint16_t& key, platform::ShiftState shift) {
  // With Ctrl held the key is left alone, so Ctrl+Enter does not send and Ctrl+Escape does not
  // cancel.
  if (shift & platform::kCtrl) return;
  if (key == VK_RETURN) {
    key = 0;
    BtnOkClick();
  } else if (key == VK_ESCAPE) {
    key = 0;
    BtnCancelClick();
  }
}

// ================================================================ start-up

void CreateFrmMsgBoxTemp() {
  // A repeated call keeps the existing window and its state; the three functions below do the
  // same.
  if (frmMsgBoxTemp) return;
  frmMsgBoxTemp = new TfrmMsgBoxTemp();
  frmMsgBoxTemp->FormCreate();
}

void CreateFrmcMessageBox() {
  if (FrmcMessageBox) return;
  FrmcMessageBox = new TFrmcMessageBox();
  FrmcMessageBox->FormCreate();
}

void CreateFrmPassEtc() {
  if (FrmPassEtc) return;
  FrmPassEtc = new TFrmPassEtc();
  FrmPassEtc->FormCreate();
}

void CreateFrmSearch() {
  if (FrmSearch) return;
  FrmSearch = new TFrmSearch();
  FrmSearch->FormCreate();
}
