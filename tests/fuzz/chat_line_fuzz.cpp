// Any bytes typed into the chat line and sent, then recalled with any keys:
// the memories keep their caps, a whisper's target never holds a blank, the
// history's name finder gives a part of the line or nothing, and the
// channel label is always one of the six.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "character/frm_bottom.h"
#include "engine/kw_edit.h"
#include "platform/codepage.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFrmBottom* bar = [] {
    auto* b = new TFrmBottom;
    b->FormCreate();
    return b;
  }();
  static const std::string labels[] = {platform::CpText("일반"), platform::CpText("외침"),
                                       platform::CpText("문파"), platform::CpText("지도"),
                                       platform::CpText("단체"), platform::CpText("쪽지")};
  if (size < 2) return 0;
  // Byte 0: the key the line is sent with (13 sends); byte 1: the key let
  // go afterwards with its Ctrl bit (bit 7); the rest is the line.
  const uint16_t key = data[0];
  const uint16_t up = data[1] & 0x7F;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  bar->SendChatLine(text, key);
  Check(bar->SentLines.size() <= TFrmBottom::kMaxSentLines);
  Check(bar->WhisperPartners.size() <= TFrmBottom::kMaxWhisperPartners);
  for (const std::string& p : bar->WhisperPartners) Check(p.find(' ') == std::string::npos);
  const std::string name = TfrmHistory::SpeakerName(text);
  Check(name.empty() || text.find(name) != std::string::npos);
  bar->EdChat->SetText(text);
  uint16_t k = up;
  bar->EdChatKeyUp(k, (data[1] & 0x80) ? platform::kCtrl : 0);
  bar->UpdateChannelLabel();
  bool known = false;
  for (const std::string& l : labels) known = known || bar->ChannelLabel() == l;
  Check(known);
  return 0;
}
