// Any body as one of the selection window's four messages (the character
// list, the villages, the looks, the faction strengths), with layer
// libraries whose portrait picture sits at far hot spots. The promises:
// nothing reads or draws outside its buffers, the list holds at most six
// entries, the village box offers the two villages and shows the locked
// faction's while locked, the frame stands on one of the five slots and
// the portrait picture stays 60x80.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kw_combo_box.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "net/frm_sel_char.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/event_loop.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/support/selection_art.h"
#include "world/item_dye.h"

namespace {

struct Selection {
  Selection() {
    UseFuzzProgramFolder("sel_char_messages_fuzz");
    // A pose reaching outside the portrait on every side.
    lib = selection_art::PortraitLayerLibrary(KwRGB(0, 20, 0), 40, 90, -500, 70);
    window = std::make_unique<TFrmSelChar>(loop);
    window->FormCreate();
    window->entries.layerLibrary = [this](int layer, int32_t, const TFrmSelChar::Feature& f) -> TKwImageLib* {
      return (f[7 + 2 * layer] & 1) ? lib.get() : nullptr;
    };
    window->entries.dyeColor = [](int32_t dye, int32_t& tint, int32_t& strength) {
      const TItemDyeColor c = GetItemDyeColor(dye);
      tint = c.Color;
      strength = c.Brightness;
    };
    window->entries.applySkinTone = [](TKwImage& image, bool) { Check(image.Width == 60 && image.Height == 80); };
  }
  platform::EventLoop loop;
  std::unique_ptr<TKwImageLib> lib;
  std::unique_ptr<TFrmSelChar> window;
  TNetMessage msg;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Selection* s = new Selection();  // lives for the whole run
  if (size == 0) return 0;
  static constexpr uint8_t kIds[] = {SM_CHARINFO, SM_Village, SM_CharLook, SM_FACTIONINFO};
  std::string body(reinterpret_cast<const char*>(data), size);
  body[0] = static_cast<char>(kIds[data[0] % 4]);
  if (body.size() > static_cast<size_t>(kNetMessageCapacity)) body.resize(kNetMessageCapacity);
  MsgAssign(s->msg, body.data(), static_cast<int32_t>(body.size()));
  TFrmSelChar& w = *s->window;
  w.MessageProcess(s->msg);
  Check(w.ListBox1->Count() <= TFrmSelChar::kMaxListItems);
  Check(w.CBVillage->Items.size() == 2);
  if (w.FactionLocked)
    Check(w.CBVillage->Text() == (w.Faction == 2 ? TFrmSelChar::HyeopVillage() : TFrmSelChar::SeonbiVillage()));
  const int slot = w.CurrentSlot();
  Check(slot >= 1 && slot <= TFrmSelChar::kSlots);
  Check(w.SelectedCharEntry == w.charname[size_t(slot - 1)]->Caption() || w.ListBox1->Count() == 0);
  Check(w.PortraitImage->Width == 60 && w.PortraitImage->Height == 80);
  return 0;
}
