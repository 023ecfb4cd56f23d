// Character-state messages on arbitrary bytes into a created attribute
// window: the first byte picks one of the ids the window takes, the rest is
// the body. The lists keep their sizes, an empty slot stays all zero, a
// filled quest slot is a quest item, and the key tables bind only slots that
// exist.
#include <cstdint>
#include <cstring>
#include <string>

#include "character/character_caps.h"
#include "character/frm_attrib.h"
#include "character/frm_char_attrib.h"
#include "engine/kw_list_box.h"
#include "character/item_list.h"
#include "character/key_table.h"
#include "character/magic_list.h"
#include "net/message_catalogue.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

TFrmAttrib& Window() {
  static TFrmAttrib* window = [] {
    UseFuzzProgramFolder("attrib_fuzz");  // the level tables' cache file is written there
    auto* w = new TFrmAttrib();
    w->FormCreate();
    return w;
  }();
  return *window;
}

// The stats window takes the title messages the attribute window reads.
TfrmCharAttrib& Stats() {
  static TfrmCharAttrib* stats = [] {
    auto* s = new TfrmCharAttrib();
    s->FormCreate();
    return s;
  }();
  return *stats;
}

bool EmptyOrNamed(const TcItemListClass& list) {
  static const TItemRecord zero = ZeroFilled<TItemRecord>();
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TItemRecord* r = list.GetItemPointer(i);
    if (r->Name.Length == 0 && std::memcmp(r, &zero, sizeof zero) != 0) return false;
  }
  return true;
}

bool KeysInRange(TKeyClass& keys) {
  for (int32_t i = 0; i < TKeyClass::kSlots; ++i) {
    const TKeySlot* k = keys.GetKey(i);
    if (k->Bound && (k->PageType < 1 || k->PageType > 6 || k->Index < 0 || k->Index >= 60)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFrmAttrib& window = Window();
  TfrmCharAttrib& stats = Stats();
  if (size == 0) return 0;
  static TNetMessage msg;
  const uint8_t id = message_catalogue::kTakenByAttrib[data[0] % std::size(message_catalogue::kTakenByAttrib)];
  std::string body(1, char(id));
  body.append(reinterpret_cast<const char*>(data + 1), size - 1);
  MsgAssign(msg, body.data(), int32_t(body.size()));
  window.MessageProcess(msg);
  Check(stats.listDesignation->Count() <= kMaxDesignationTitles);

  Check(HaveItemClass->Count() == kHaveItemSlots && QuestItemClass->Count() == kQuestItemSlots);
  Check(WearItemClass->WearList.Count() == 15 && UserWearItemClass->FashionList.Count() == 15);
  Check(HaveMagicClass->MagicList.Count() == 30 && HaveMagicClass->BasicList.Count() == 20);
  Check(EmptyOrNamed(*HaveItemClass) && EmptyOrNamed(*QuestItemClass) && EmptyOrNamed(WearItemClass->WearList));
  for (int32_t i = 0; i < QuestItemClass->Count(); ++i) {
    const TItemRecord* q = QuestItemClass->GetItemPointer(i);
    Check(q->Name.Length == 0 || (q->Kind == 133 && q->Name.Length <= 20));
  }
  Check(KeysInRange(*FKeyClass) && KeysInRange(*ShortcutKeyClass));
  return 0;
}
