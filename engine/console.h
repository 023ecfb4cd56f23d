// The debug console: timestamped diagnostic lines by category, and the game
// window that shows them.
//
// Each category is recorded only while its check box on the window is
// ticked (all start unticked), so calls cost a comparison in normal play.
// The line store keeps the most recent kConsoleMaxLines lines; older ones are
// dropped so a long session with a chatty category cannot grow memory
// without end.
//
// Lines are kept as UTF-8 (the category prefixes are Chinese, which the
// game's code page does not hold); the text a caller passes is code-page
// bytes and is converted when the line is made. The window draws with the
// game's glyphs, so characters the code page lacks do not show there.
//
// The window is created hidden and registered with the main form like every
// game window; the chat command shows it with ShowConsole. Its memo view is
// filled from the store only while it is shown, so lines recorded while it
// is hidden cost no drawing.
//
// With CLIENT_CONSOLE_STDERR=1 in the environment every category is ticked
// at start and each recorded line is also written to stderr.
//
// Making a console fills the platform log's console slot: a line logged for
// a category (platform::LogConsole) reaches the start-up console, FrmConsole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/kw_game_window.h"
#include "platform/forms.h"

class TKwForm;
class TKwListBox;
class TKwPanel;
class TKwCheckBox;
class TKwLabel;

constexpr size_t kConsoleMaxLines = 5000;

class TFrmConsole : public TKwGameWindow {
 public:
  // Client area of the window; a caption strip sits above it.
  static constexpr int kClientW = 789, kClientH = 436;
  static constexpr int kCaptionH = 20;
  static constexpr int kPanelH = 101;

  TFrmConsole();
  ~TFrmConsole() override;

  TKwLabel* LbCaption = nullptr;   // "控制台"
  TKwLabel* LbClose = nullptr;     // closes (hides) the window
  TKwListBox* Memo1View = nullptr; // the memo: the newest lines of Memo1
  TKwPanel* Panel1 = nullptr;
  // The six category switches, in the panel.
  TKwCheckBox* CheckBoxdraw = nullptr;       // 0 drawing
  TKwCheckBox* CheckBoxNet = nullptr;        // 1 network
  TKwCheckBox* CheckBoxhave = nullptr;       // 3 bag
  TKwCheckBox* CheckBoxlittlemap = nullptr;  // 4 radar
  TKwCheckBox* CheckBox_WG = nullptr;        // 5 automation tools
  TKwCheckBox* CheckBox_RPacket = nullptr;   // 6 resent packets
  TKwLabel* CheckCaptions[6] = {};

  // The window's lines, oldest first; starts with the single line "Memo1".
  std::deque<std::string> Memo1;
  bool MirrorToStderr = false;

  // The category's switch is ticked (categories without one: always).
  bool CategoryOn(int category) const;
  // Shows the window with its lines, scrolled to the newest, on top of the
  // other windows ("c log open").
  void ShowConsole();
  // Closing the window only hides it; the lines stay.
  void Close() { Hide(); }
  // Appends one line, dropping the oldest beyond kConsoleMaxLines.
  void AddLine(const std::string& utf8);

 private:
  void FillView();
};

extern TFrmConsole* FrmConsole;

// When the category's switch is on (or the category has none: 2 or above 6,
// always, without prefix): appends date-time + prefix + text.
void ConsoleLog(TFrmConsole* console, int category, const std::string& text);
// The same for text that is already UTF-8 (lines whose characters the code
// page cannot hold, such as the socket events' Chinese).
void ConsoleLogUtf8(TFrmConsole* console, int category, const std::string& utf8);
