// The command help panel: the game's keys and chat commands on its first
// tab, three tabs that open the web site's boards in the system browser, and
// the daily notice that shows it once a day when play begins. A game window
// of its own on the surface, 372 x 337; the surface is scaled whole, so its
// sizes hold in every display mode.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/kw_game_window.h"

class TKwLabel;

class TFrmCommandHelp : public TKwGameWindow {
 public:
  static constexpr int kWidth = 372, kHeight = 337;
  static constexpr int kLines = 40, kTabs = 4;
  static constexpr int kWheelStep = 40;
  // The help text's whole height: the first line's top plus room below.
  static constexpr int kContentHeight = 879;

  TFrmCommandHelp();
  ~TFrmCommandHelp() override;
  void FormCreate();
  void FormDestroy();

  // Centred across the surface and in the room above the bottom bar.
  void PlaceAboveBar();
  void ShowCommandHelpPage(int page);
  void UpdateCommandHelpScroll();
  int ScrollMaximum() const;
  // Opens a board of the web site (1 notices, 2 free board, 3 promotion).
  void OpenCommandHelpUrl(int kind);
  static std::string BoardAddress(int kind);
  // The wheel scrolls the key list on page 0 only.
  bool HandleCommandHelpWheel(int16_t delta);
  // The registry routes the panel like every window, so nothing comes here.
  bool HandleCommandHelpMouse() const { return false; }

  void HelpTabClick(int tab);
  void HelpCancelTodayClick();
  void HelpOkClick() { Hide(); }
  void HelpCloseClick() { Hide(); }
  // The drag, in surface coordinates; the panel stays inside the surface.
  void HelpDragMouseDown(int x, int y);
  void HelpDragMouseMove(int x, int y);
  void HelpDragMouseUp() { Dragging = false; }

  // Today as "yyyymmdd" (local time); tests fix it.
  std::function<std::string()> TodayText;

  TKwLabel* TitleLabel = nullptr;
  std::array<TKwLabel*, kTabs> Tabs{};
  std::array<TKwLabel*, kLines> Lines{};
  TKwLabel* FooterLabel = nullptr;
  TKwLabel* CancelTodayArea = nullptr;
  TKwLabel* OkArea = nullptr;
  int Page = 0;
  int ScrollOffset = 0;
  bool Dragging = false;
  int GrabX = 0, GrabY = 0;
};
extern TFrmCommandHelp* FrmCommandHelp;

// Local date as "yyyymmdd".
std::string LocalDateText();
