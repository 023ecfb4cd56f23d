#include "engine/console.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>

#include "platform/codepage.h"

TEST(ConsoleTest, StartsHiddenWithOneLineAndEverythingOff) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  EXPECT_FALSE(c.Visible);
  ASSERT_EQ(c.Memo1.size(), 1u);
  EXPECT_EQ(c.Memo1[0], "Memo1");
  for (int cat : {0, 1, 3, 4, 5, 6}) ConsoleLog(&c, cat, "x");
  EXPECT_EQ(c.Memo1.size(), 1u);
}

TEST(ConsoleTest, TickedCategoriesGetTheirPrefix) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  c.CheckBoxdraw = c.CheckBoxNet = c.CheckBoxhave = c.CheckBoxlittlemap = c.CheckBox_WG =
      c.CheckBox_RPacket = true;
  const std::pair<int, const char*> cases[] = {
      {0, "[绘制]"}, {1, "[网络]"}, {3, "[背包]"}, {4, "[小地图]"}, {5, "[WG]"}, {6, "[重发包类]"},
      {2, ""},       {7, ""},
  };
  for (auto [cat, prefix] : cases) {
    ConsoleLog(&c, cat, platform::CpText("한글 text"));
    const std::string& line = c.Memo1.back();
    ASSERT_GE(line.size(), 19u);
    EXPECT_TRUE(std::regex_match(line.substr(0, 19),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ(line.substr(19), std::string(prefix) + "한글 text") << cat;
  }
}

TEST(ConsoleTest, UntickedCategoryIsSkippedAndOthersStillWrite) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
  c.CheckBoxNet = true;
  ConsoleLog(&c, 0, "draw");
  ConsoleLog(&c, 1, "net");
  ConsoleLog(&c, 2, "always");
  ASSERT_EQ(c.Memo1.size(), 3u);
  EXPECT_NE(c.Memo1[1].find("[网络]net"), std::string::npos);
  EXPECT_NE(c.Memo1[2].find("always"), std::string::npos);
  ConsoleLog(nullptr, 2, "no console");  // no window yet: nothing happens
}

TEST(ConsoleTest, HistoryKeepsTheNewestLines) {
  unsetenv("CLIENT_CONSOLE_STDERR");
  TFrmConsole c;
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
  unsetenv("CLIENT_CONSOLE_STDERR");
  EXPECT_TRUE(c.MirrorToStderr);
  testing::internal::CaptureStderr();
  ConsoleLog(&c, 4, "radar");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[小地图]radar\n"), std::string::npos);
}
