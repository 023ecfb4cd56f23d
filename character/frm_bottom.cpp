/*
 * Builds the bottom bar and the chat history window and carries printed text through both. AddChat
 * cuts the text into lines, filters them by the ChatShow options, keeps the last four in LbChat
 * and hands each passing line to the history. RefreshChatView then repaints the four row labels
 * through PaintChatRow, giving the first row to the pinned quiz text when there is one. The two
 * windows know each other only through the globals FrmBottom and frmHistory, which may be null, so
 * each side checks before use. In the other direction, a double click in the history writes a
 * whisper into the bar's chat line.
 */
#include "character/frm_bottom.h"

#include <algorithm>

#include "character/character_entries.h"
#include "character/energy_graphics.h"
#include "character/frm_attrib.h"
#include "engine/kw_button.h"
#include "engine/kw_font.h"
#include "platform/clipboard.h"
#include "shell/game_hint.h"
#include "engine/file_pgk.h"
#include "engine/kw_edit.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/text_functions.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "engine/client_state.h"
#include "engine/kw_form_host.h"
#include "shell/window_registry.h"

// AddChat reads these when a line arrives, so switching one off hides later lines only; what
// LbChat and the history already hold stays.
uint8_t ChatShowTeam = 1, ChatShowOutcry = 1, ChatShowGuild = 1, ChatShowNotice = 1,
        ChatShowNormal = 1;
TfrmHistory* frmHistory = nullptr;
TFrmBottom* FrmBottom = nullptr;

namespace {

// Converted on the first call and kept, because AddChat compares it with the raw code-page bytes
// of each line.
const std::string& TeamPrefix() {
  static const std::string s = platform::CpText("[소대]");
  return s;
}

// It begins with the closing bracket, so PaintChatRow can look for it behind a leading "[":
// "[East]의 문이 열렸습니다." turns bold, while the same words without brackets do not.
const std::string& GateOpenedText() {
  static const std::string s = platform::CpText("]의 문이 열렸습니다.");
  return s;
}

// The bar's own background picture: a dark panel with a lighter rim, a
// sunken band behind the chat rows and one behind the chat line.
void BuildBarBackground(TKwImage& img) {
  img.Setsize(800, 117);
  img.Clear(KwRGB(3, 3, 4));
  // The right and bottom bounds are exclusive: a panel with r = 637 has its last column at 636.
  // Dark edges at the top and left with light ones at the bottom and right make it look sunken.
  // The light edges are drawn last and so own the corners they share.
  auto frame = [&](int l, int t, int r, int b, uint16_t fill, uint16_t light, uint16_t dark) {
    img.FillRect({l, t, r, b}, fill);
    img.FillRect({l, t, r, t + 1}, dark);
    img.FillRect({l, t, l + 1, b}, dark);
    img.FillRect({l, b - 1, r, b}, light);
    img.FillRect({r - 1, t, r, b}, light);
  };
  img.FillRect({0, 0, 800, 1}, KwRGB(14, 12, 8));
  frame(142, 24, 637, 88, KwRGB(2, 2, 2), KwRGB(10, 9, 6), KwRGB(1, 1, 1));
  frame(148, 89, 590, 112, KwRGB(0, 0, 0), KwRGB(10, 9, 6), KwRGB(1, 1, 1));
  // This panel lies behind the four UseMagic labels, which FormCreate places between (15, 31) and
  // (89, 81). Move the two together.
  frame(10, 27, 93, 85, KwRGB(2, 2, 2), KwRGB(10, 9, 6), KwRGB(1, 1, 1));
}

}  // namespace

TfrmHistory::TfrmHistory() = default;

TfrmHistory::~TfrmHistory() {
  FormDestroy();
  DestroyComponents();
}

void TfrmHistory::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "frmHistory", 0, 0, 618, 480);
  KwForm = lay.Add<TKwForm>("KwForm");
  listHistory = lay.Add<TKwListBox>("listHistory", 16, 20, 595, 445);
  lay.Done();
  listHistory->SetKDXForm(KwForm);
  listHistory->ItemHeight = 16;
  listHistory->ScrollBarView = true;
  listHistory->SelectionHighlight = false;
  // The text the list passes is ignored; DrawItem looks it up again by index, together with the
  // item's colour.
  listHistory->OnKdxDrawItem = [this](TKwImage* surface, int index, const std::string&, const TKwRect& r,
                                      TDrawItemState state, int, int) { DrawItem(surface, index, r, state); };
  listHistory->OnDblClick = [this](platform::Control*) { listHistoryClick(); };
  SetViewScrollImages(listHistory);
  if (BmpPgk) {
    // Without its picture the window keeps its layout size.
    KwForm->HasBackImage = BmpPgk->LoadImage("History.bmp", *KwForm->BackImage);
  }
  Register();
}

void TfrmHistory::FormDestroy() {
  if (!BeginDestroy()) return;
  Unregister();
}

// The list has cleared the item with its background and written it in its
// colour; the selected line (and the one under the mouse) stands out bold.
void TfrmHistory::DrawItem(TKwImage* surface, int index, const TKwRect&, int state) {
  if (!listHistory || index < 0 || index >= listHistory->Count()) return;
  if (state == TIS_None) return;
  // The low 16 bits hold the text colour. A word of 0 counts as no colour set and falls back to
  // the list's own font colour.
  const uint32_t word = listHistory->ItemColors[size_t(index)];
  const uint16_t fg = word ? uint16_t(word & 0xFFFF) : uint16_t(listHistory->FontColor & 0xFFFF);
  KwTextOut(surface, 1, 0, fg, listHistory->Items[size_t(index)]);
}

// The patterns are tried in order and the first that fits gives the name, so the narrow bracketed
// forms stand ahead of the general "%s :%s". An empty result makes listHistoryClick leave the chat
// line's text alone.
std::string TfrmHistory::SpeakerName(const std::string& line) {
  static const std::string patterns[] = {"[%s] :%s", "<%s> :%s", "%s :%s", "%s\" %s",
                                         platform::CpText("[단체]%s:%s")};
  std::string name, said, unused;
  for (const std::string& p : patterns)
    if (ScanFormatFields(line, p, name, said, unused, 2)) return name;
  return {};
}

void TfrmHistory::listHistoryClick() {
  if (!FrmBottom || !FrmBottom->EdChat) return;
  // The focus moves only while the bar shows, but the whisper text below is prepared either way.
  if (FrmBottom->Visible()) {
    platform::ActivateForm(FrmBottom);
    FrmBottom->EdChat->SetFocus();
  }
  TKwEdit* line = FrmBottom->EdChat;
  // Without a list or a selection the index is -1, which gives an empty name.
  const int i = listHistory ? listHistory->ItemIndex : -1;
  const std::string name = i >= 0 && i < listHistory->Count() ? SpeakerName(listHistory->GetItem(i)) : "";
  if (!name.empty()) {
    // The clipboard gets UTF-8, while the chat line below keeps the name in code-page bytes.
    platform::SetClipboardText(platform::ToUtf8(name));
    FrmBottom->SetChannelLabel(platform::CpText("쪽지"));
    line->SetText(platform::CpText("@쪽지 ") + name + " ");
  }
  // The caret goes behind the last byte, so typing continues after the name and its blank. This
  // also runs when no name was found.
  line->SetSelStart(static_cast<int32_t>(line->Text().size()));
}

void TfrmHistory::ToggleFromBar() {
  SetVisible(!Visible());
  // Visibility is read again after the switch, so a press that hid the window stops here.
  if (!Visible()) return;
  HostBringKwFormToFront(this, KwForm);
  if (listHistory && listHistory->Count() > 0) listHistory->SetItemIndex(listHistory->Count() - 1);
}

// The name is copied even without a bar. The note has background 0 and no leading bracket, so
// AddChat treats it as an ordinary line and drops it while ChatShowNormal is off.
void TfrmHistory::listHistorygogo(const std::string& name) {
  platform::SetClipboardText(platform::ToUtf8(name));
  if (FrmBottom) FrmBottom->AddChat(platform::CpText("유저의 이름이 복사됩니다"), KwRGB(31, 31, 0), 0);
}

void TfrmHistory::AddLine(const std::string& text, uint16_t fg, uint16_t bg) {
  if (!listHistory) return;
  if (listHistory->Count() >= kMaxLines) listHistory->DeleteItem(0);
  listHistory->AddItem(text);
  listHistory->SetItemColor(listHistory->Count() - 1, fg, bg);
}

TFrmBottom::TFrmBottom() = default;

TFrmBottom::~TFrmBottom() {
  FormDestroy();
  DestroyComponents();
}

// Rows run from top to bottom, an order RefreshChatView relies on. Any other index gives null,
// which PaintChatRow accepts.
TKwLabel* TFrmBottom::ChatRow(int i) const {
  switch (i) {
    case 0: return Lbchat1;
    case 1: return Lbchat2;
    case 2: return Lbchat3;
    case 3: return Lbchat4;
    default: return nullptr;
  }
}

TKwLabel* TFrmBottom::UseMagicLabel(int i) const {
  switch (i) {
    case 0: return UseMagic1;
    case 1: return UseMagic2;
    case 2: return UseMagic3;
    case 3: return UseMagic4;
    default: return nullptr;
  }
}

void TFrmBottom::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmBottom", 0, 600 - 117, 800, 117);
  KwForm = lay.Add<TKwForm>("KwForm");
  UseMagic1 = lay.Add<TKwLabel>("UseMagic1", 15, 31, 74, 14);
  UseMagic2 = lay.Add<TKwLabel>("UseMagic2", 15, 43, 74, 14);
  UseMagic3 = lay.Add<TKwLabel>("UseMagic3", 15, 55, 74, 14);
  UseMagic4 = lay.Add<TKwLabel>("UseMagic4", 15, 67, 74, 14);
  LbEvent = lay.Add<TKwLabel>("LbEvent", 100, 5, 80, 15);
  LbPos = lay.Add<TKwLabel>("LbPos", 43, 97, 45, 15);
  Lbchat1 = lay.Add<TKwLabel>("Lbchat1", 146, 28, 487, 14);
  Lbchat2 = lay.Add<TKwLabel>("Lbchat2", 146, 42, 487, 14);
  Lbchat3 = lay.Add<TKwLabel>("Lbchat3", 146, 56, 487, 14);
  Lbchat4 = lay.Add<TKwLabel>("Lbchat4", 146, 70, 487, 14);
  EdChat = lay.Add<TKwEdit>("EdChat", 183, 92, 403, 18);
  Editchannel = lay.Add<TKwLabel>("Editchannel", 152, 91, 36, 21);
  Button_chooseChn = lay.Add<TKwButton>("Button_chooseChn", 103, 88, 52, 19);
  lay.Done();
  // This reaches only the labels laid out above; whatever CreateBarControls and
  // CreateShortcutLabels make comes later and is not covered.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* l = dynamic_cast<TKwLabel*>(Components(i))) l->SetKDXForm(KwForm);
  EdChat->SetKDXForm(KwForm);
  EdChat->SetMaxLength(100);
  EdChat->SetFontColor(16777215);
  EdChat->OnKeyDown = [this](platform::Control*, uint16_t& k, platform::ShiftState s) { EdChatKeyDown(k, s); };
  EdChat->OnKeyPress = [this](platform::Control*, char& k) { EdChatKeyPress(k); };
  EdChat->OnKeyUp = [this](platform::Control*, uint16_t& k, platform::ShiftState s) { EdChatKeyUp(k, s); };
  EdChat->OnEnter = [this](platform::Control*) { SwitchToKoreanInput(); };
  Button_chooseChn->SetKDXForm(KwForm);
  Button_chooseChn->Hide();
  Button_chooseChn->SetEnabled(false);
  Editchannel->SetFontColor(ColorToKwColor(16777215));
  Editchannel->SetCaption(platform::CpText("일반"));
  Editchannel->OnClick = [this](platform::Control*) { Button_chooseChnClick(); };
  // All four rows share the same two handlers, although these are named after single rows.
  for (int i = 0; i < 4; ++i) {
    UseMagicLabel(i)->SetCaption("???");
    TKwLabel* row = ChatRow(i);
    row->SetBackColor(ColorToKwColor(2695440));
    row->OnMouseDown = [this](platform::Control* s, platform::MouseButton b,
                              platform::ShiftState sh, int x, int y) {
      Lbchat1MouseDown(s, b, sh, x, y);
    };
    row->OnMouseMove = [this](platform::Control* s, platform::ShiftState sh, int x, int y) {
      Lbchat4MouseMove(s, sh, x, y);
    };
  }

  // The gauges, the buttons and the shortcut slots.
  CreateBarControls();
  CreateShortcutLabels();

  // Register; the point counters; the chat view's first line, which the
  // history never sees.
  Register();
  KwFormNeighbours.FrmBottom = this;
  SupportPoints = 0;
  TicketPoints = 0;
  LbChat.clear();
  LbChat.push_back({platform::CpText("===Orvane에 접속하신 여러분을 환영합니다==="),
                    KwRGB(28, 28, 28), 0});
  // Size, colour and the background picture; no list's leave hook and
  // no window being moved from an earlier bar; the main form's overlay lines.
  ListBoxLeaveHook = nullptr;
  if (TKwFormHost* host = KwFormHost()) host->EndFormDrag();
  ChatOverlayLines.clear();
  KwForm->Color = 0;
  BuildBarBackground(*KwForm->BackImage);
  KwForm->HasBackImage = true;
  // The energy indicator belongs to the bar.
  if (!energyGraphicsclass) energyGraphicsclass = new TenergyGraphicsclass(nullptr, this);
  // Along the bottom edge.
  SetBounds(0, 600 - Height(), Width(), Height());
  // The chat-display options start on in every run.
  ChatShowTeam = ChatShowOutcry = ChatShowGuild = ChatShowNotice = ChatShowNormal = 1;
  // The chat line's memories and its timer, which runs while the bar shows.
  SentLines.clear();
  WhisperPartners.clear();
  SentIndex = WhisperIndex = 0;
  ChatTimer = platform::EventLoop::Main().AddTimer(kChatTimerInterval, [this] { ChatTimerTick(); });
  // The timer follows the bar's visibility from the start; VisibleChanged keeps it in step
  // afterwards.
  platform::EventLoop::Main().SetTimerEnabled(ChatTimer, Visible());
  CharacterEntries.FocusChatLine = [this] { FocusChatLine(); };
  // The chat line's game keys.
  CharacterEntries.HandleGameKey = [this](uint16_t& key, uint32_t shift) { HandleGameKey(key, shift); };
  CharacterEntries.HandleGameKeyUp = [this](uint16_t& key, uint32_t shift) { HandleGameKeyUp(key, shift); };
  RefreshChatView();
  KwForm->Changed();
}

void TFrmBottom::VisibleChanged() {
  TKwGameWindow::VisibleChanged();
  // The id is 0 before FormCreate adds the timer and after FormDestroy removes it, and visibility
  // changes at those times must not touch it.
  if (ChatTimer) platform::EventLoop::Main().SetTimerEnabled(ChatTimer, Visible());
}

void TFrmBottom::FormDestroy() {
  if (!BeginDestroy()) return;
  delete energyGraphicsclass;
  energyGraphicsclass = nullptr;
  if (ChatTimer) platform::EventLoop::Main().RemoveTimer(ChatTimer);
  // Zeroing the id keeps a later VisibleChanged from switching a removed timer.
  ChatTimer = 0;
  // These entries hold lambdas that captured this bar, so they must be emptied before the object
  // goes away.
  CharacterEntries.FocusChatLine = nullptr;
  CharacterEntries.HandleGameKey = nullptr;
  CharacterEntries.HandleGameKeyUp = nullptr;
  // Cleared only if it still points here, so that a bar registered since then keeps its place.
  if (KwFormNeighbours.FrmBottom == this) KwFormNeighbours.FrmBottom = nullptr;
  Unregister();
}

// The filter's pass flag is set once per call and never reset inside it:
// once one line of a call passes, every later line of the same call passes
// too. A "[소대]" line is only tested against the team option (it can still
// pass as a notice); any other line starting with "[" is never an ordinary
// line. An empty piece ends the call, so the pieces after it are dropped.
void TFrmBottom::AddChat(const std::string& text, uint16_t fg, uint16_t bg) {
  bool pass = false;
  size_t pos = 0;
  // The "<=" lets the last piece set pos to size + 1 and end the loop. For "ab\rcd" pos goes 0, 3,
  // 6 and stops past size 5. Empty text enters once and breaks at the empty piece.
  while (pos <= text.size()) {
    const size_t cr = text.find('\r', pos);
    const size_t end = cr == std::string::npos ? text.size() : cr;
    std::string line = text.substr(pos, end - pos);
    pos = cr == std::string::npos ? text.size() + 1 : cr + 1;
    if (line.empty()) break;
    // A blocked line is skipped before the filter, so it neither shows nor sets the pass flag for
    // the lines after it.
    if (IsChatFromBlockedUser(line)) continue;
    const char first = line[0];
    // Because of the else, a team line does not get in through the outcry option when the team
    // option is off.
    if (line.starts_with(TeamPrefix())) {
      pass = pass || ChatShowTeam;
    } else if (ChatShowOutcry && first == '[') {
      pass = true;
    }
    if (ChatShowGuild && first == '<') pass = true;
    if (ChatShowNotice && bg == kChatNoticeBackColour) pass = true;
    // With normal lines off and guild lines on, "bye" alone is dropped, but "<A>hi\rbye" prints
    // both, since the first piece has already set the flag.
    if (ChatShowNormal && bg != kChatNoticeBackColour && first != '<' && first != '[') pass = true;
    if (!pass) continue;
    if (LbChat.size() >= kViewLines) LbChat.erase(LbChat.begin());
    LbChat.push_back({line, fg, bg});
    if (frmHistory) frmHistory->AddLine(line, fg, bg);
  }
  RefreshChatView();
}

void TFrmBottom::SetQuizChat(const std::string& text, uint16_t fg, uint16_t bg) {
  // Trimming means that text of blanks alone also removes the pinned line.
  QuizText = std::string(TrimBlanks(text));
  QuizColour = fg;
  QuizBackColour = bg;
  RefreshChatView();
}

void TFrmBottom::RefreshChatView() {
  // AddChat and SetQuizChat may run before FormCreate has made the rows; there is nothing to paint
  // then.
  if (!Lbchat1) return;
  const int n = static_cast<int>(LbChat.size());
  auto paintEntry = [&](TKwLabel* row, int index) {
    if (index >= 0 && index < n) {
      const TChatLine& l = LbChat[static_cast<size_t>(index)];
      PaintChatRow(row, l.Text, l.Fg, l.Bg);
    } else {
      // Rows without a line are painted with a blank, which wipes whatever they showed before.
      PaintChatRow(row, " ", ColorToKwColor(16777215), 0);
    }
  };
  if (!QuizText.empty()) {
    PaintChatRow(Lbchat1, QuizText, QuizColour, QuizBackColour);
    // The pinned row leaves space for the newest three: with n = 4 the entries 1, 2 and 3 show,
    // and with n = 2 the entries 0 and 1 and a blank row. The hidden oldest line stays in LbChat
    // and returns when the pin is removed.
    const int first = std::max(0, n - 3);
    for (int i = 0; i < 3; ++i) paintEntry(ChatRow(i + 1), first + i);
  } else {
    for (int i = 0; i < 4; ++i) paintEntry(ChatRow(i), i);
  }
}

void TFrmBottom::PaintChatRow(TKwLabel* row, const std::string& text, uint16_t fg,
                              uint16_t bg) {
  if (!row) return;
  // A background of 0 means "none given" and becomes the row's standard grey, so a caller cannot
  // ask for a black row.
  if (bg == 0) bg = ColorToKwColor(1842204);
  const std::string shown = text.empty() ? std::string(" ") : text;
  row->SetBackColor(bg);
  row->SetFontColor(fg);
  // Gate-opening notices ("[name]의 문이 열렸습니다.") stand out in bold.
  for (int i = 0; i < 4; ++i)
    if (ChatRow(i) == row)
      row->Bold = ChatRowBold[static_cast<size_t>(i)] =
          shown[0] == '[' && shown.find(GateOpenedText(), 1) != std::string::npos;
  row->SetCaption(shown);
}

void TFrmBottom::Lbchat1MouseDown(platform::Control*, platform::MouseButton, platform::ShiftState,
                                  int, int) {
  // Any nonzero value counts as on, so one press always switches it off.
  ChatOverlayOn = ChatOverlayOn ? 0 : 1;
}

void TFrmBottom::Lbchat4MouseMove(platform::Control* sender, platform::ShiftState, int, int) {
  auto* row = dynamic_cast<TKwLabel*>(sender);
  if (!row || !GameHint) return;
  const std::string& text = row->GetCaption();
  // The hint appears only when the text is wider than the row, 487 pixels as laid out. Blank rows
  // hold a single space and clear the hint instead.
  if (!TrimBlanks(text).empty() && KwTextWidth(text) > row->Width())
    GameHint->SetHint(row, text);
  else
    GameHint->Clear();
}

void SetViewScrollImages(TKwListBox* list) {
  // The pictures come from FrmAttrib, so it must exist before the list's window is created;
  // otherwise the list's scroll images are not set here.
  if (!list || !FrmAttrib) return;
  auto view = [](int i) -> const TKwImage* { return FrmAttrib->GetViewImage(i); };
  list->SetScrollUpImages(view(6), view(7));
  list->SetScrollDownImages(view(5), view(4));
  list->SetScrollTrackImages(view(8), view(9));
}

void CreateFrmBottom() {
  if (FrmBottom) return;
  // The global is set before FormCreate runs, so code called during the build can already reach
  // the bar. A second call keeps the existing one.
  FrmBottom = new TFrmBottom();
  FrmBottom->FormCreate();
}

void CreateFrmHistory() {
  // Lines printed before this window exists are not copied into it later, since AddChat hands each
  // one over only as it arrives.
  if (frmHistory) return;
  frmHistory = new TfrmHistory();
  frmHistory->FormCreate();
}
