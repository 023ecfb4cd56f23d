// Any code-page bytes with carriage returns printed to the chat bar under any
// display options and colours: the view keeps at most its four lines, none
// empty or holding a CR, each with the colours it was printed in, and the
// rows and the history take every line without fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "character/frm_bottom.h"
#include "engine/kw_list_box.h"
#include "tests/fuzz/bottom_bar_fuzz_setup.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TfrmHistory* history = &FuzzHistory();
  static TFrmBottom* bar = &FuzzBottomBar();
  if (size < 5) return 0;
  // Byte 0: the five display options and whether the line is a notice;
  // bytes 1..4: fore and back colour; the rest is the text.
  const uint8_t opts = data[0];
  ChatShowTeam = opts & 1;
  ChatShowOutcry = (opts >> 1) & 1;
  ChatShowGuild = (opts >> 2) & 1;
  ChatShowNotice = (opts >> 3) & 1;
  ChatShowNormal = (opts >> 4) & 1;
  const uint16_t fg = uint16_t(data[1] | (data[2] << 8));
  const uint16_t bg = (opts & 0x20) ? kChatNoticeBackColour : uint16_t(data[3] | (data[4] << 8));
  const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
  // Every line that passes the filter also goes to the history: its count
  // says how many of the view's last lines this call printed.
  history->listHistory->Clear();
  bar->AddChat(text, fg, bg);
  Check(bar->LbChat.size() <= TFrmBottom::kViewLines);
  const size_t added = static_cast<size_t>(history->listHistory->Count());
  Check(added <= text.size());
  for (int i = 0; i < history->listHistory->Count(); ++i)
    Check(text.find(history->listHistory->GetItem(i)) != std::string::npos);
  for (size_t i = 0; i < bar->LbChat.size(); ++i) {
    const TChatLine& l = bar->LbChat[i];
    Check(l.Text.find('\r') == std::string::npos);
    Check(!l.Text.empty());
    if (i + added >= bar->LbChat.size()) {
      Check(l.Fg == fg && l.Bg == bg);
      Check(text.find(l.Text) != std::string::npos);
    }
  }
  bar->SetQuizChat(text.substr(0, 40), fg, bg);
  return 0;
}
