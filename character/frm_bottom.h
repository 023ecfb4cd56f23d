// The bottom bar: the 800 x 117 window along the bottom edge of the screen
// with the four chat rows, the position, event and used-art labels, and the
// energy-grade indicator. Every window prints to the player through AddChat.
//
// The chat view keeps the last four passing lines; a quiz or notice line can
// be pinned in the first row. Every passing line is also copied into the
// chat history (frmHistory), which keeps the last 600.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/entry.h"
#include "engine/kw_game_window.h"
#include "engine/kw_image.h"
#include "platform/event_loop.h"
#include "platform/forms.h"

class TKwButton;
class TKwEdit;
class TKwForm;
class TKwLabel;
class TKwListBox;

// The five chat-display options: 1 when the bar is created, toggled by the
// options window, never saved.
extern uint8_t ChatShowTeam, ChatShowOutcry, ChatShowGuild, ChatShowNotice, ChatShowNormal;
// The bar's chat rows switch the main form's chat overlay (ChatOverlayOn,
// engine/client_state.h).
// The background colour that marks a notice line (grey 16,16,16).
constexpr uint16_t kChatNoticeBackColour = 16912;

struct TChatLine {
  std::string Text;  // code-page bytes
  uint16_t Fg = 0;
  uint16_t Bg = 0;
};

// The chat history window: the lines the chat view let through, oldest
// first, each with its colours. Placed at (0, 0); hidden until the bar's
// Alt+C shows it.
class TfrmHistory : public TKwGameWindow {
 public:
  static constexpr int kMaxLines = 600;
  TfrmHistory();
  ~TfrmHistory() override;
  void FormCreate();
  void FormDestroy();
  // Appends a line with its colours; beyond 600 the oldest goes.
  void AddLine(const std::string& text, uint16_t fg, uint16_t bg);
  // A double click on a line: the speaker's name found in it goes to the
  // clipboard and the chat line becomes a whisper to that name.
  void listHistoryClick();
  // The speaker's name in a chat line as the history shows it ("[name] :",
  // "<name> :", "name :", "name\" ...", "[단체]name:"); empty when none.
  static std::string SpeakerName(const std::string& line);
  // A name asked for by the equipment request: to the clipboard, with a
  // note in the chat view.
  void listHistorygogo(const std::string& name);
  void DrawItem(TKwImage* surface, int index, const TKwRect& rect, int state);
  // The bar's Alt+C: shows or hides the window; shown, it comes to the top
  // with its last line selected.
  void ToggleFromBar();

  TKwListBox* listHistory = nullptr;
};
extern TfrmHistory* frmHistory;

class TFrmBottom : public TKwGameWindow {
 public:
  static constexpr size_t kViewLines = 4;

  TFrmBottom();
  ~TFrmBottom() override;

  // Builds the bar: controls, fields, the chat view's welcome line, the
  // energy indicator, its place; registers with the main form when it
  // exists. The bar stays hidden until play starts.
  void FormCreate();
  void FormDestroy();

  // Prints text, cut at CR, in the given colours (see the .cpp for the
  // filter), then redraws the rows.
  void AddChat(const std::string& text, uint16_t fg, uint16_t bg);
  // Pins text (blanks trimmed) in the first row; empty removes it.
  void SetQuizChat(const std::string& text, uint16_t fg, uint16_t bg);
  void RefreshChatView();
  // A press on any chat row switches the chat overlay.
  void Lbchat1MouseDown(platform::Control* sender, platform::MouseButton button,
                        platform::ShiftState shift, int x, int y);
  // Over a row whose text is cut off, the whole text is the hover hint.
  void Lbchat4MouseMove(platform::Control* sender, platform::ShiftState shift, int x, int y);

  // ---- The chat line (chat_line.cpp) ---------------------------------
  static constexpr size_t kMaxSentLines = 101;
  // Incoming whispers add partners too: the oldest goes beyond this.
  static constexpr size_t kMaxWhisperPartners = 200;
  static constexpr uint32_t kChatTimerInterval = 100;

  // The chat line takes the keys (or the count dialog, when it shows).
  void FocusChatLine();
  // Turns the client's text input on for the chat line, once per run.
  void SwitchToKoreanInput();
  void SendChatLine(const std::string& text, uint16_t key);
  void SendWhisper(const std::string& target, const std::string& text);
  void RememberWhisperPartner(const std::string& name);
  void UpdateChannelLabel();
  void EdChatKeyDown(uint16_t& key, platform::ShiftState shift);
  void EdChatKeyPress(char& key);
  void EdChatKeyUp(uint16_t& key, platform::ShiftState shift);
  // The channel label's click: the chooser opens or closes.
  void Button_chooseChnClick();
  // A chooser button: its channel's label and prefix into the line.
  void ChooseChannel(int button);
  // Every 100 ms while the bar shows: the channel label, the chooser's
  // party and guild buttons, and the keys back to the chat line.
  void ChatTimerTick();
  // Does nothing stop the timer from giving the chat line its keys back?
  bool MayReturnChatFocus() const;
  void SetChannelLabel(const std::string& label);
  void VisibleChanged() override;
  std::string ChannelLabel() const;

  TKwLabel* Editchannel = nullptr;
  TKwButton* Button_chooseChn = nullptr;  // hidden: the label opens the chooser
  std::vector<std::string> SentLines;
  int32_t SentIndex = 0;
  std::vector<std::string> WhisperPartners;
  int32_t WhisperIndex = 0;
  bool KoreanInputOn = false;
  platform::ShiftState KeyShiftState = 0;
  platform::TimerId ChatTimer = 0;

  // ---- The command help panel (command_help.cpp) ---------------------
  void ShowCommandHelpWindow();
  void TryShowCommandHelpNotice();
  bool HandleCommandHelpWheel(int16_t delta);
  bool CommandHelpNoticeDone = false;

  TKwLabel* Lbchat1 = nullptr;
  TKwLabel* Lbchat2 = nullptr;
  TKwLabel* Lbchat3 = nullptr;
  TKwLabel* Lbchat4 = nullptr;
  TKwLabel* UseMagic1 = nullptr;
  TKwLabel* UseMagic2 = nullptr;
  TKwLabel* UseMagic3 = nullptr;
  TKwLabel* UseMagic4 = nullptr;
  TKwLabel* LbEvent = nullptr;  // the event text the main form writes
  TKwLabel* LbPos = nullptr;    // the own tile "%d:%d"
  TKwEdit* EdChat = nullptr;     // the chat line

  // The chat view: at most four lines, oldest first.
  std::vector<TChatLine> LbChat;
  // The rows' font weight: gate-opening notices are bold. The kit's labels
  // draw in the shared glyph font's one weight, so this is the rows' state.
  std::array<bool, 4> ChatRowBold{};
  std::string QuizText;
  uint16_t QuizColour = 0;
  uint16_t QuizBackColour = 0;

  int32_t SupportPoints = 0;
  int32_t TicketPoints = 0;

  // Every line that entered the chat overlay, at most 501.
  std::vector<std::string> ChatOverlayHistory;
  static constexpr size_t kChatOverlayHistoryLines = 501;

  // Does this chat line come from a blocked sender? Filled by the chat
  // block list when it exists; until then no line is blocked.
  platform::Entry<bool(const std::string& line)> IsChatFromBlockedUser;

  TKwLabel* ChatRow(int i) const;  // 0 .. 3
  TKwLabel* UseMagicLabel(int i) const;  // 0 .. 3

 private:
  void PaintChatRow(TKwLabel* row, const std::string& text, uint16_t fg, uint16_t bg);
};
extern TFrmBottom* FrmBottom;

// Start-up factories: the bar (with its energy indicator) and the history.
void CreateFrmBottom();
void CreateFrmHistory();

// The view pictures of a list's scroll bar: the archive writes each pair
// (normal, pressed), the kit takes (held, normal).
void SetViewScrollImages(TKwListBox* list);
