// Any bytes as the whole-map window's server messages (SM_MapObject and
// SM_NEWMAP, the id byte taken as sent and also forced to each) and as names
// through its own name fold: markers stay inside their cap and name keys
// hold no space.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/event_loop.h"
#include "tests/fuzz/fuzz_check.h"
#include "world/frm_mini_map.h"
#include "world/guide_names.h"
#include "world/map.h"
#include "world/world_caps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::EventLoop loop;
  static TMap map;
  static TFrmMiniMap* window = [] {
    Map = &map;
    auto* w = new TFrmMiniMap(loop);
    w->FormCreate();
    return w;
  }();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Check(NameKey(input).find(' ') == std::string::npos);
  DisplayName(input);
  SameMapName(input.substr(0, size / 2), input.substr(size / 2));
  QuestArrowName1 = std::string(input.substr(0, size / 3));
  MarkerNameMatches(QuestArrowName1, input);

  static TNetMessage msg;
  const int32_t n = int32_t(size > 65534 ? 65534 : size);
  for (int pass = 0; pass < 3; ++pass) {
    MsgAssign(msg, data, n);
    if (pass == 1 && n > 0) msg.Data[0] = SM_MapObject;
    if (pass == 2 && n > 0) msg.Data[0] = SM_NEWMAP;
    map.Width = size > 0 ? data[0] % 3 * 100 : 0;  // 0 too: no markers then
    map.Height = 120;
    window->MessageProcess(msg);
  }
  for (TTKwILabelList* list : {window->NpcMarkers.get(), window->HighlightMarkers.get(), window->GateMarkers.get(),
                               window->UserMarkers.get()}) {
    Check(list->Count() <= world_caps::kMaxMapMarkers);
    Check(list->HintLines.size() == list->Labels.size() && list->CoordLines.size() == list->Labels.size());
    // Kept small, so that every run is quick.
    if (list->Count() > 64) list->Clear();
  }
  Check(QuestGateList.Items().size() <= size_t(world_caps::kMaxQuestGates));
  return 0;
}
