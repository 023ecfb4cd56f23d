// The debug console: timestamped diagnostic lines by category.
//
// Each category is recorded only while its check box is ticked (all start
// unticked), so calls cost a comparison in normal play. The line store keeps
// the most recent kConsoleMaxLines lines; older ones are dropped so a long
// session with a chatty category cannot grow memory without end.
//
// Lines are kept as UTF-8 (the category prefixes are Chinese, which the
// game's code page does not hold); the text a caller passes is code-page
// bytes and is converted when the line is made.
//
// With CLIENT_CONSOLE_STDERR=1 in the environment every category is ticked
// at start and each recorded line is also written to stderr, standing in for
// the window until it can be drawn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

constexpr size_t kConsoleMaxLines = 5000;

class TFrmConsole {
 public:
  TFrmConsole();

  // The six category switches (check boxes of the window).
  bool CheckBoxdraw = false;       // 0 drawing
  bool CheckBoxNet = false;        // 1 network
  bool CheckBoxhave = false;       // 3 bag
  bool CheckBoxlittlemap = false;  // 4 radar
  bool CheckBox_WG = false;        // 5 automation tools
  bool CheckBox_RPacket = false;   // 6 resent packets

  // The window's lines, oldest first; starts with the single line "Memo1".
  std::deque<std::string> Memo1;
  bool Visible = false;
  bool MirrorToStderr = false;
  std::string Caption;  // "控制台"

  void Show() { Visible = true; }
  // Closing the window only hides it; the lines stay.
  void Close() { Visible = false; }

  // Appends one line, dropping the oldest beyond kConsoleMaxLines.
  void AddLine(const std::string& utf8);
};

extern TFrmConsole* FrmConsole;

// When the category's switch is on (or the category has none: 2 or above 6,
// always, without prefix): appends date-time + prefix + text.
void ConsoleLog(TFrmConsole* console, int category, const std::string& text);

// The local date and time as lines and captions show it: "2026-12-21 19:48:08".
std::string ConsoleDateTimeText();
