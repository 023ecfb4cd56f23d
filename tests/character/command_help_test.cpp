// The command help panel and its daily notice.
#include "character/command_help.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/kw_color.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "shell/dialogs/help_window.h"
#include "shell/window_registry.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::CpText;

// Gives the bar a settings file in a scratch folder and frees the panel after each test. The
// folder is declared first, so it exists before the file is opened in SetUp and is removed last.
class CommandHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini = std::make_unique<platform::IniFile>(".\\ClientIni.ini");
    ClientIni = ini.get();
    bar.FormCreate();
    FrmBottom = &bar;
  }
  // Deleting is fine for a test that made no panel, as the pointer is then null. ClientIni is
  // cleared here because ini, which owns the file object, is destroyed afterwards.
  void TearDown() override {
    delete FrmCommandHelp;
    FrmCommandHelp = nullptr;
    FrmBottom = nullptr;
    ClientIni = nullptr;
    KwFormNeighbours = TKwFormNeighbours{};
  }
  // Returns the one global panel, whether the bar has made it or it has to be made here. The date
  // is set again on each call, so tests do not depend on the real day; call it before the date
  // matters.
  TFrmCommandHelp& Panel() {
    if (!FrmCommandHelp) {
      FrmCommandHelp = new TFrmCommandHelp();
      FrmCommandHelp->FormCreate();
    }
    FrmCommandHelp->TodayText = [] { return std::string("20261227"); };
    return *FrmCommandHelp;
  }
  // Collects the indices of the shown lines in rising order, so a test can compare the whole
  // visible range at once.
  std::vector<int> VisibleLines() {
    std::vector<int> out;
    for (int i = 0; i < TFrmCommandHelp::kLines; ++i)
      if (Panel().Lines[size_t(i)]->Visible()) out.push_back(i);
    return out;
  }
  test_support::ScratchProgramFolder folder{"command_help"};
  std::unique_ptr<platform::IniFile> ini;
  TFrmBottom bar;
};

TEST_F(CommandHelpTest, DailyNoticeShowsUnlessHiddenForToday) {
  struct Case {
    const char* what;
    const char* hidden;  // null: no value
    bool shown;
  } cases[] = {{"hidden today", "20261227", false}, {"hidden another day", "20261226", true}, {"never hidden", nullptr, true}};
  for (const Case& c : cases) {
    // Makes sure the panel exists with its fixed date before the notice is tried, and starts the
    // round with it hidden.
    Panel().Hide();
    if (c.hidden) ini->WriteString("NOTICE", "CommandHelpHideDate", c.hidden);
    else ini->WriteString("NOTICE", "CommandHelpHideDate", "");
    // The notice runs once per program run; resetting the flag lets each round count as a new run.
    bar.CommandHelpNoticeDone = false;
    bar.TryShowCommandHelpNotice();
    EXPECT_EQ(Panel().Visible(), c.shown) << c.what;
    // Once per run.
    Panel().Hide();
    bar.TryShowCommandHelpNotice();
    EXPECT_FALSE(Panel().Visible()) << c.what;
  }
  // Without the settings file nothing runs.
  ClientIni = nullptr;
  bar.CommandHelpNoticeDone = false;
  bar.TryShowCommandHelpNotice();
  // The flag stays false when there is no settings file, so the one try of this run is not used
  // up.
  EXPECT_FALSE(bar.CommandHelpNoticeDone);
}

// Both click areas close the panel, and the test checks the written date after the one for today.
// That date is the fixed one from Panel(), in the form that the daily notice compares.
TEST_F(CommandHelpTest, CancelForTodayWritesTheDateAndHides) {
  bar.ShowCommandHelpWindow();
  ASSERT_TRUE(Panel().Visible());
  Panel().CancelTodayArea->OnClick(Panel().CancelTodayArea);
  EXPECT_FALSE(Panel().Visible());
  EXPECT_EQ(ini->ReadString("NOTICE", "CommandHelpHideDate", ""), "20261227");
  bar.ShowCommandHelpWindow();
  Panel().OkArea->OnClick(Panel().OkArea);
  EXPECT_FALSE(Panel().Visible());
}

// Opening the panel places it anew, even while it is already shown. With a hidden bar the top is
// (600 - 337) / 2 = 131; with the bar shown, the height above it is 483 and the top becomes 73.
TEST_F(CommandHelpTest, PanelIsCentredAboveTheBar) {
  bar.ShowCommandHelpWindow();
  EXPECT_EQ(Panel().Left(), (800 - 372) / 2);
  EXPECT_EQ(Panel().Top(), (600 - 337) / 2) << "hidden bar: the whole height";
  bar.Show();
  bar.ShowCommandHelpWindow();
  EXPECT_EQ(Panel().Top(), (483 - 337) / 2);
  EXPECT_EQ(Panel().Width(), 372);
  EXPECT_EQ(Panel().Height(), 337);
}

TEST_F(CommandHelpTest, KeyListScrollsBetweenItsBounds) {
  bar.ShowCommandHelpWindow();
  TFrmCommandHelp& p = Panel();
  EXPECT_EQ(p.ScrollMaximum(), 542);
  EXPECT_EQ(p.Lines[0]->GetCaption(), CpText("[게임 조작]"));
  EXPECT_EQ(p.Lines[35]->GetCaption(), CpText("@계열공격해제 : 같은 계열 PK 해제"));
  EXPECT_EQ(p.Lines[36]->GetCaption(), "");
  // Tops 81 .. 241 lie between 75 and 259.
  std::vector<int> first;
  for (int i = 0; i <= 8; ++i) first.push_back(i);
  EXPECT_EQ(VisibleLines(), first);
  EXPECT_EQ(p.Lines[1]->Width(), 324);
  // One notch towards the player moves the text up by 40.
  EXPECT_TRUE(bar.HandleCommandHelpWheel(-120));
  EXPECT_EQ(p.ScrollOffset, 40);
  EXPECT_EQ(p.Lines[2]->Top(), 81);
  EXPECT_EQ(VisibleLines(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (int i = 0; i < 30; ++i) bar.HandleCommandHelpWheel(-120);
  EXPECT_EQ(p.ScrollOffset, 542);
  EXPECT_EQ(VisibleLines().back(), 35) << "the empty lines below never show";
  for (int i = 0; i < 30; ++i) bar.HandleCommandHelpWheel(120);
  EXPECT_EQ(p.ScrollOffset, 0);
  // Not on the boards' pages, and not while hidden.
  p.ShowCommandHelpPage(2);
  EXPECT_FALSE(bar.HandleCommandHelpWheel(-120));
  p.ShowCommandHelpPage(0);
  p.Hide();
  EXPECT_FALSE(bar.HandleCommandHelpWheel(-120));
}

TEST_F(CommandHelpTest, TabsOpenTheBoardsInTheBrowser) {
  TfrmHelp help;
  help.FormCreate();
  std::vector<std::string> opened;
  // Records the address in place of opening a browser; returning true reports success to the
  // caller.
  help.OpenPage = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  frmHelp = &help;
  bar.ShowCommandHelpWindow();
  TFrmCommandHelp& p = Panel();
  p.Tabs[2]->OnClick(p.Tabs[2]);
  EXPECT_EQ(p.Page, 2);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].ends_with("board.php?kind=freeboard")) << opened[0];
  EXPECT_EQ(p.Lines[0]->GetCaption(), CpText("[자유게시판]"));
  EXPECT_EQ(VisibleLines(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(p.Tabs[2]->BackColor, ColorToKwColor(4868682));
  EXPECT_EQ(p.Tabs[0]->BackColor, ColorToKwColor(2631720));
  EXPECT_EQ(p.Tabs[0]->FontColor, ColorToKwColor(13684944));
  p.Tabs[0]->OnClick(p.Tabs[0]);
  EXPECT_EQ(opened.size(), 1u) << "the key list opens nothing";
  // "board.php?kind=promotion" has 24 characters, so the last 24 of the address are compared.
  EXPECT_EQ(TFrmCommandHelp::BoardAddress(3).substr(TFrmCommandHelp::BoardAddress(3).size() - 24),
            "board.php?kind=promotion");
  EXPECT_TRUE(TFrmCommandHelp::BoardAddress(7).ends_with("board.php?kind=notice"));
  frmHelp = nullptr;
}

// The panel follows the mouse by the distance from the grab point: pressed at (5, 5) and moved to
// (15, 25), it shifts by 10 and 20. Far moves are held at the surface's edges, here at left 800 -
// 372 = 428 and top 0.
TEST_F(CommandHelpTest, DragKeepsThePanelOnTheSurface) {
  bar.ShowCommandHelpWindow();
  TFrmCommandHelp& p = Panel();
  const int x0 = p.Left(), y0 = p.Top();
  // A press on the title drags; the grab point stays under the mouse.
  p.TitleLabel->OnMouseDown(p.TitleLabel, platform::MouseButton::Left, 0, 5, 5);
  EXPECT_TRUE(p.Dragging);
  p.TitleLabel->OnMouseMove(p.TitleLabel, 0, 15, 25);
  EXPECT_EQ(p.Left(), x0 + 10);
  EXPECT_EQ(p.Top(), y0 + 20);
  p.HelpDragMouseMove(5000, -5000);
  EXPECT_EQ(p.Left(), 800 - 372);
  EXPECT_EQ(p.Top(), 0);
  p.TitleLabel->OnMouseUp(p.TitleLabel, platform::MouseButton::Left, 0, 0, 0);
  EXPECT_FALSE(p.Dragging);
  // The tabs and the click areas take their clicks instead.
  p.Tabs[1]->OnMouseDown(p.Tabs[1], platform::MouseButton::Left, 0, 5, 5);
  p.OkArea->OnMouseDown(p.OkArea, platform::MouseButton::Left, 0, 5, 5);
  EXPECT_FALSE(p.Dragging);
  // With no drag going on, the mouse handler reports that it did not use the event.
  EXPECT_FALSE(p.HandleCommandHelpMouse());
}

}  // namespace
