/*
 * Follows a log line from ConsoleLog to the screen. A line whose category is switched on gets a
 * date, a time and a prefix and is stored in Memo1; Memo1View shows that store only once the
 * window is open, and both are held to kConsoleMaxLines. The check boxes are the switches, set
 * directly or by a mouse press. The constructor reads CLIENT_CONSOLE_STDERR, so each test settles
 * that variable before it makes a console. Tests that replace the global font class or start-up
 * console put the old one back at the end.
 */
#include "engine/console.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>

#include "engine/kw_check_box.h"
#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "platform/codepage.h"
#include "tests/support/fake_form_host.h"
#include "platform/log.h"

TEST(ConsoleTest, StartsHiddenWithOneLineAndEverythingOff) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  EXPECT_FALSE(c.Visible());
  ASSERT_EQ(c.Memo1.size(), 1u);
  EXPECT_EQ(c.Memo1[0], "Memo1");
  // Category 2 is left out because it is recorded without any box being ticked.
  for (int cat : {0, 1, 3, 4, 5, 6}) ConsoleLog(&c, cat, "x");
  EXPECT_EQ(c.Memo1.size(), 1u);
}

TEST(ConsoleTest, TickedCategoriesGetTheirPrefix) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  for (TKwCheckBox* b : {c.CheckBoxdraw, c.CheckBoxNet, c.CheckBoxhave, c.CheckBoxlittlemap,
                         c.CheckBox_WG, c.CheckBox_RPacket})
    b->SetChecked(true);
  // Categories 2 and 7 have no box and no prefix, yet their lines are still recorded with the
  // time.
  const std::pair<int, const char*> cases[] = {
      {0, "[绘制]"}, {1, "[网络]"}, {3, "[背包]"}, {4, "[小地图]"}, {5, "[WG]"}, {6, "[重发包类]"},
      {2, ""},       {7, ""},
  };
  for (auto [cat, prefix] : cases) {
    ConsoleLog(&c, cat, platform::CpText("한글 text"));
    const std::string& line = c.Memo1.back();
    // The stamp takes 19 characters, ten for the date, a space and eight for the time. A shorter
    // line must stop the test here, because substr(19) would throw on it.
    ASSERT_GE(line.size(), 19u);
    EXPECT_TRUE(std::regex_match(line.substr(0, 19),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ(line.substr(19), std::string(prefix) + "한글 text") << cat;
  }
}

TEST(ConsoleTest, UntickedCategoryIsSkippedAndOthersStillWrite) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  c.CheckBoxNet->SetChecked(true);
  ConsoleLog(&c, 0, "draw");
  ConsoleLog(&c, 1, "net");
  ConsoleLog(&c, 2, "always");
  // The line the console starts with, then the net line and the one of category 2; the draw line
  // is missing because its box is unticked.
  ASSERT_EQ(c.Memo1.size(), 3u);
  EXPECT_NE(c.Memo1[1].find("[网络]net"), std::string::npos);
  EXPECT_NE(c.Memo1[2].find("always"), std::string::npos);
  ConsoleLog(nullptr, 2, "no console");  // no window yet: nothing happens
}

TEST(ConsoleTest, HistoryKeepsTheNewestLines) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  // With the starting line, kConsoleMaxLines + 11 lines go in, so the oldest 11 fall out: the
  // starting line and 0 to 9. That leaves 10 at the front.
  for (size_t i = 0; i < kConsoleMaxLines + 10; ++i) c.AddLine(std::to_string(i));
  ASSERT_EQ(c.Memo1.size(), kConsoleMaxLines);
  EXPECT_EQ(c.Memo1.front(), std::to_string(10));
  EXPECT_EQ(c.Memo1.back(), std::to_string(kConsoleMaxLines + 9));
  c.Close();
  c.Show();
  EXPECT_EQ(c.Memo1.size(), kConsoleMaxLines) << "closing only hides";
}

TEST(ConsoleTest, EnvironmentSwitchTicksAllAndMirrorsToStderr) {
  setenv("CLIENT_CONSOLE_STDERR", "1", 1);
  TFrmConsole c;
  // Unset as soon as the console is built, which shows that the switch is read during construction
  // and keeps it away from later tests.
  unsetenv("CLIENT_CONSOLE_STDERR");
  EXPECT_TRUE(c.MirrorToStderr);
  testing::internal::CaptureStderr();
  // No box is ticked by hand here, so the line can come through only if the switch ticked them.
  ConsoleLog(&c, 4, "radar");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[小地图]radar\n"), std::string::npos);
}

// The window: caption, client area, and the six boxes with their captions
// in the panel below the memo, all unticked.
TEST(ConsoleWindowTest, LayoutOfTheWindow) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  EXPECT_EQ(c.Caption(), "控制台");
  EXPECT_EQ(c.Width(), 789);
  // The window's height includes its caption bar, so that is taken off to get the client area.
  EXPECT_EQ(c.Height() - TFrmConsole::kCaptionH, 436);
  EXPECT_EQ(c.Panel1->Height(), 101);
  EXPECT_EQ(c.Panel1->Top() + c.Panel1->Height(), c.Height()) << "panel at the bottom";
  EXPECT_EQ(c.Memo1View->Top() + c.Memo1View->Height(), c.Panel1->Top()) << "memo fills above";
  EXPECT_EQ(c.Memo1View->Width(), 789);
  const std::pair<TKwCheckBox*, const char*> boxes[] = {
      {c.CheckBoxdraw, "纪录绘制"}, {c.CheckBoxNet, "网络"},  {c.CheckBoxhave, "纪录背包"},
      {c.CheckBoxlittlemap, "小地图"}, {c.CheckBox_WG, "WG"}, {c.CheckBox_RPacket, "RPacket"}};
  for (int i = 0; i < 6; ++i) {
    // The cast gives both sides the same pointer type for the comparison.
    EXPECT_EQ(boxes[i].first->Parent(), static_cast<platform::WinControl*>(c.Panel1));
    EXPECT_FALSE(boxes[i].first->Checked);
    // The captions are controls of their own, kept in the same order as the boxes; changing one
    // order without the other breaks the pairing.
    EXPECT_EQ(c.CheckCaptions[i]->Caption(), platform::FromUtf8(boxes[i].second));
  }
}

// A press on a box ticks it, and from then on its category is recorded.
TEST(ConsoleWindowTest, PressingABoxSwitchesItsCategory) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  ConsoleLog(&c, 5, "before");
  c.CheckBox_WG->MouseDown(platform::MouseButton::Left, platform::kLeftButton, 2, 2);
  ConsoleLog(&c, 5, "after");
  // The starting line and "after"; "before" was logged while the box was unticked and is not made
  // up for later.
  ASSERT_EQ(c.Memo1.size(), 2u);
  EXPECT_NE(c.Memo1.back().find("[WG]after"), std::string::npos);
  // A second press unticks the box, so the count must stay at 2.
  c.CheckBox_WG->MouseDown(platform::MouseButton::Left, platform::kLeftButton, 2, 2);
  ConsoleLog(&c, 5, "off again");
  EXPECT_EQ(c.Memo1.size(), 2u);
}

// Lines recorded while hidden show when the window opens, the view on the
// newest; while shown it follows new lines; closing hides and keeps them.
TEST(ConsoleWindowTest, ShowingFillsTheMemoAndFollowsNewLines) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  ScopedFakeFormHost host;
  TFrmConsole c;
  for (int i = 0; i < 40; ++i) c.AddLine("line " + std::to_string(i));
  EXPECT_EQ(c.Memo1View->Count(), 0) << "a hidden window draws nothing";
  c.ShowConsole();
  EXPECT_TRUE(c.Visible());
  EXPECT_EQ(host.raised, std::vector<platform::Form*>{&c}) << "raised above the other windows";
  // The 40 added lines and the starting line.
  ASSERT_EQ(c.Memo1View->Count(), 41);
  EXPECT_EQ(c.Memo1View->Items.front(), "Memo1");
  const int shown = c.Memo1View->VisibleLines;
  ASSERT_GT(shown, 0);
  // The top index that puts the last line at the bottom is the count less the visible lines; one
  // more line moves it from 41 - shown to 42 - shown.
  EXPECT_EQ(c.Memo1View->TopIndex, 41 - shown) << "newest line in view";
  c.AddLine("line 40");
  EXPECT_EQ(c.Memo1View->Items.back(), "line 40");
  EXPECT_EQ(c.Memo1View->TopIndex, 42 - shown);
  // A reader scrolled up stays where he is.
  c.Memo1View->SetScrollTop(3);
  c.AddLine("line 41");
  EXPECT_EQ(c.Memo1View->TopIndex, 3);
  c.LbClose->Click();
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(c.Memo1.size(), 43u);
}

// With the window shown at the cap, the view drops its oldest line with the
// store, so the two never drift apart.
TEST(ConsoleWindowTest, ShownViewKeepsToTheCap) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  // Counting from 1 adds one line less than the cap, and the starting line fills the last place.
  // The next line must therefore push out exactly that starting line, leaving "1" at the front.
  for (size_t i = 1; i < kConsoleMaxLines; ++i) c.AddLine(std::to_string(i));
  c.ShowConsole();
  c.AddLine("new");
  ASSERT_EQ(c.Memo1.size(), kConsoleMaxLines);
  ASSERT_EQ(static_cast<size_t>(c.Memo1View->Count()), kConsoleMaxLines);
  EXPECT_EQ(c.Memo1View->Items.front(), "1");
  EXPECT_EQ(c.Memo1View->Items.back(), "new");
}

// Drawn through the kit: the panel's boxes show their state on the surface.
TEST(ConsoleWindowTest, BoxesAreDrawnWithTheirState) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  c.ShowConsole();
  // Painted once before the press, so the second picture also proves that a box already drawn is
  // drawn again with its new state.
  TKwImage first(800, 600, 0, 0);
  c.KwForm->PaintTo(&first);
  c.CheckBoxNet->MouseDown(platform::MouseButton::Left, platform::kLeftButton, 2, 2);
  TKwImage target(800, 600, 0, 0);
  c.KwForm->PaintTo(&target);
  // The box's origin is relative to the form, so the window's own position is added to reach the
  // surface; 6 pixels in from each edge is where the mark is looked for.
  auto centre = [&](TKwCheckBox* b) {
    int x = 0, y = 0;
    b->OriginInForm(x, y);
    return target.Row(c.Top() + y + 6)[c.Left() + x + 6];
  };
  EXPECT_EQ(centre(c.CheckBoxdraw), KwRGB(31, 31, 31)) << "unticked: an empty white box";
  EXPECT_EQ(centre(c.CheckBoxNet), KwRGB(2, 2, 2)) << "ticked: the mark";
  c.Close();
  // A fresh image, so no pixel of the open window can be left over from the earlier paint.
  TKwImage after(800, 600, 0, 0);
  c.KwForm->PaintTo(&after);
  EXPECT_EQ(after.Row(c.Top() + 10)[c.Left() + 10], 0) << "a closed window draws nothing";
}

// With the glyph cache the caption and the recorded lines are drawn in white.
TEST(ConsoleWindowTest, CaptionAndLinesAreDrawnAsText) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  // The glyph cache is a global; the old one is kept and put back so that other tests see no
  // change.
  TKwFontClass* const saved = KwFontClass;
  KwFontClass = new TKwFontClass;
  TFrmConsole c;
  c.AddLine("network line");
  c.ShowConsole();
  TKwImage target(800, 600, 0, 0);
  c.KwForm->PaintTo(&target);
  // Counts white pixels in a band 300 wide, with top and bottom measured from the window's upper
  // edge.
  auto whiteIn = [&](int top, int bottom) {
    int n = 0;
    for (int y = c.Top() + top; y < c.Top() + bottom; ++y)
      for (int x = c.Left(); x < c.Left() + 300; ++x) n += target.Row(y)[x] == KwRGB(31, 31, 31);
    return n;
  };
  const int memoTop = c.Memo1View->Top();
  EXPECT_GT(whiteIn(0, TFrmConsole::kCaptionH), 5) << "the caption";
  // The band is two rows high plus 6 pixels, enough for the starting line and "network line".
  EXPECT_GT(whiteIn(memoTop, memoTop + 2 * c.Memo1View->ItemHeight + 6), 10) << "the lines";
  delete KwFontClass;
  KwFontClass = saved;
}

namespace {

// Making a console fills the log's console slot: a category line logged
// anywhere reaches the start-up console while its switch is on.
TEST(ConsoleTest, LogConsoleLinesReachTheStartupConsole) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  TFrmConsole* const saved = FrmConsole;
  FrmConsole = &c;
  const size_t before = c.Memo1.size();
  // Of the three logged lines only the second may arrive: this one meets an unticked box, and the
  // last finds no console in FrmConsole.
  platform::LogConsole(1, "off");
  c.CheckBoxNet->SetChecked(true);
  platform::LogConsole(1, "网络 on");
  FrmConsole = nullptr;
  platform::LogConsole(1, "no start-up console");
  // The local console is about to be destroyed, so the global must not be left pointing at it.
  FrmConsole = saved;
  ASSERT_EQ(c.Memo1.size(), before + 1);
  const std::string& line = c.Memo1.back();
  const std::string tail = "[网络]网络 on";
  // The smaller of the two lengths is used so that a line that is too short fails the comparison
  // and does not make substr throw.
  EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail);
  EXPECT_EQ(line.size(), 19 + tail.size()) << "date and time first";
}

}  // namespace
