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
#include "platform/forms.h"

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
