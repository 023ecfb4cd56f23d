#include "engine/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/codepage.h"

TFrmConsole* FrmConsole = nullptr;

TFrmConsole::TFrmConsole() : Caption("控制台") {
  Memo1.push_back("Memo1");
  const char* env = std::getenv("CLIENT_CONSOLE_STDERR");
  if (env && std::strcmp(env, "1") == 0) {
    MirrorToStderr = true;
    CheckBoxdraw = CheckBoxNet = CheckBoxhave = CheckBoxlittlemap = CheckBox_WG =
        CheckBox_RPacket = true;
  }
}

void TFrmConsole::AddLine(const std::string& utf8) {
  Memo1.push_back(utf8);
  while (Memo1.size() > kConsoleMaxLines) Memo1.pop_front();
  if (MirrorToStderr) {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fputc('\n', stderr);
  }
}

std::string ConsoleDateTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

void ConsoleLog(TFrmConsole* console, int category, const std::string& text) {
  if (!console) return;
  const char* prefix = nullptr;
  bool on = true;
  switch (category) {
    case 0: on = console->CheckBoxdraw; prefix = "[绘制]"; break;
    case 1: on = console->CheckBoxNet; prefix = "[网络]"; break;
    case 3: on = console->CheckBoxhave; prefix = "[背包]"; break;
    case 4: on = console->CheckBoxlittlemap; prefix = "[小地图]"; break;
    case 5: on = console->CheckBox_WG; prefix = "[WG]"; break;
    case 6: on = console->CheckBox_RPacket; prefix = "[重发包类]"; break;
    default: break;
  }
  if (!on) return;
  std::string line = ConsoleDateTimeText();
  if (prefix) line += prefix;
  line += platform::ToUtf8(text);
  console->AddLine(line);
}
