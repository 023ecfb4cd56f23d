// Any bytes as names from the server and the windows (any CP949 or GBK
// sequence, valid or not) through the guide-name fold, the match, the label
// display name and the gate markers; the same bytes as an item's rename
// message and as hover areas placed and hit. Keys hold no space, a name
// matches itself exactly when its key is not empty, and the lists keep to
// their caps.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/net_message.h"
#include "platform/codepage.h"
#include "tests/fuzz/fuzz_check.h"
#include "world/guide_names.h"
#include "world/item_class.h"
#include "world/virtual_objects.h"
#include "world/world_caps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string& statue = platform::CpText("거북이석상");

  // The first half as a guide name, the second as a candidate.
  const std::string_view guide = input.substr(0, size / 2), candidate = input.substr(size / 2);
  for (std::string_view text : {guide, candidate, input}) {
    const std::string key = GuideMatchKey(text);
    Check(key.find(' ') == std::string::npos);
    Check(key.size() <= text.size() || key == statue);
    Check(GuideNameMatches(text, text) == !key.empty());
    const std::string shown = GuideDisplayName(text);
    Check(shown.size() <= text.size() || shown == statue);
    const std::string normal = NormalizeGuideName(text);
    Check(normal.size() <= text.size() || normal == statue);
  }
  GuideNameMatches(guide, candidate);
  SetBookGuideNames(guide, candidate, candidate, guide);
  Check(GuideNamesActive == (!BookGuideName1.empty() || !BookGuideName2.empty() || !QuestArrowName1.empty() ||
                             !QuestArrowName2.empty()));
  const std::string label = GuideLabel(candidate);
  Check(label.empty() || label == BookGuideText1 || label == BookGuideText2);
  ClearBookGuideNames();

  for (size_t i = 0; i + 4 <= size; i += 4) QuestGateList.Add(input.substr(i, 8), data[i] % 7, data[i + 1] % 7);
  Check(QuestGateList.Items().size() <= size_t(world_caps::kMaxQuestGates));
  ClearQuestGateList();

  // The bytes as an SM_CHANGEPROPERTY message for a ground item.
  static TNetMessage msg;
  MsgAssign(msg, data, int32_t(size > 65534 ? 65534 : size));
  TItemClass item(nullptr);
  item.ChangeProperty(msg);
  Check(item.Name.size() <= 65535);

  // Hover areas of 16-bit fields, hit at each one's corners.
  TVirtualObjectListClass areas;
  for (size_t i = 0; i + 9 <= size; i += 9) {
    auto word = [&](size_t at) { return int32_t(data[at] | (data[at + 1] << 8)); };
    areas.Add("", data[i + 8], int32_t(data[i]), word(i), word(i + 2), word(i + 4), word(i + 6));
    const TVirtualObjectClass* a = areas.FindObject(int32_t(data[i]));
    Check(a != nullptr);
    Check(a->Width >= 0 && a->Height >= 0);
    const int32_t left = a->CenterX - a->Width / 2, top = a->CenterY - a->Height / 2;
    Check(!a->Contains(left, top));
    if (a->Width > 2 && a->Height > 2) Check(a->Contains(left + 1, top + 1));
    areas.HitTest(left + 1, top + 1);
  }
  Check(areas.Count() <= 256);
  return 0;
}
