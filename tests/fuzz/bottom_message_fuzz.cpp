// Any message body handed to the bottom bar's handler: it never reads past
// the message, the point counters never go below 0, the view keeps at most
// its four lines, and the used-art labels hold single names.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "character/energy_graphics.h"
#include "character/frm_bottom.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "net/net_message.h"
#include "tests/fuzz/bottom_bar_fuzz_setup.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TfrmHistory* history = &FuzzHistory();
  static TFrmBottom* bar = &FuzzBottomBar();
  static TNetMessage msg;
  if (size == 0) return 0;
  history->listHistory->Clear();
  MsgAssign(msg, data, static_cast<int32_t>(size));
  bar->MessageProcess(msg);
  // The grade message goes to the orb the bar made, whatever its bytes.
  if (energyGraphicsclass) {
    energyGraphicsclass->MessageProcess(msg);
    const TEnergyFrameRange r = EnergyFrameRange(energyGraphicsclass->Grade);
    Check(energyGraphicsclass->Frame >= r.FirstFrame && energyGraphicsclass->Frame < r.FirstFrame + r.Frames);
  }
  Check(bar->SupportPoints >= 0);
  Check(bar->TicketPoints >= 0);
  Check(bar->LbChat.size() <= TFrmBottom::kViewLines);
  for (int i = 0; i < 4; ++i) Check(bar->UseMagicLabel(i)->GetCaption().find(',') == std::string::npos);
  Check(bar->WhisperPartners.size() <= TFrmBottom::kMaxWhisperPartners);
  return 0;
}
