// Arbitrary server messages through the main form's table over a populated
// world: each input is a run of messages, each [selector][u8 length][body];
// an even selector sends one of the world rows' ids (selector / 2 picks
// it), an odd one sends the body's own first byte as the id (an id of the
// map entry and window rows is passed over). Every run
// starts from the same world (own character, others, an item, a map object,
// a hover area, two area effects). Checked: the world's lists stay within
// what the run could add, used area effects never have style 0, and the
// move interval stays one of the state table's values.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/event_loop.h"
#include "shell/area_effects.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/main_dispatch.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/test_server.h"
#include "world/char_list.h"

namespace {

using test_server::Body;

constexpr uint8_t kWorldIds[] = {10, 11, 13, 15, 16, 18, 22, 27, 28, 30, 33, 37, 46, 47, 48, 49, 56, 65,
                                 77, 78, 79, 84, 90, 94, 104, 105, 107, 108, 109, 113, 114, 116, 117, 118, 133};

std::vector<std::string> Population() {
  std::vector<std::string> out;
  for (int32_t id = 1; id <= 8; ++id) {
    std::string feature(61, '\0');
    feature[0] = char(id % 2 ? 1 : 3);
    out.push_back(Body(SM_SHOW).Int(id).Word(uint16_t(id % 8)).Word(uint16_t(10 + id)).Word(20).Raw(feature)
                      .WordStr("c" + std::to_string(id)));
  }
  out.push_back(Body(SM_SHOWITEM).Int(40).ShortStr("Item", 20).Word(5).Word(6).Word(12).Byte(3).Byte(1));
  out.push_back(Body(SM_SHOWDYNAMICOBJECT).Int(60).ShortStr("Gate", 20).Word(4).Word(5).Word(2).Byte(1).Word(0)
                    .Word(3).Raw(std::string("\x01\x00", 2) + std::string(8, '\0') + std::string("\x01", 1) +
                                 std::string(9, '\0')));
  out.push_back(Body(SM_SHOWVIRTUALOBJECT).Int(70).ShortStr("Sign", 20).Word(3).Word(4).Word(2).Word(1).Byte(6));
  out.push_back(Body(SM_AreaEffect).Byte(1).Byte(7).Word(3).Word(1).Word(2).Word(3).Word(5).Word(4).Word(100));
  out.push_back(Body(SM_AreaEffect).Byte(2).Byte(1).Word(9).Word(1).Word(2).Word(3).Word(4).Word(5).Word(100));
  return out;
}

bool IsStateInterval(int32_t v) {
  for (int32_t known : {30, 120, 70, 24, 18, 21, 12, 60, 45})
    if (v == known) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::EventLoop loop;
  static TFrmM* form = [] {
    UseFuzzProgramFolder("main_dispatch_world");
    auto* f = new TFrmM(std::make_unique<platform::FakePresenter>());
    CharList = new TCharList(nullptr);
    FrmLogOn = new TFrmLogOn(loop);
    return f;
  }();
  static const std::vector<std::string> population = Population();
  static TNetMessage msg;
  // As MsgAssign leaves it (every byte past the body zero), zeroing only
  // what the last message wrote, so that a run stays quick.
  static int32_t dirty = 0;
  auto assign = [](const uint8_t* body, int32_t length) {
    if (dirty > length) std::memset(msg.Data + length, 0, size_t(dirty - length));
    if (length) std::memcpy(msg.Data, body, size_t(length));
    msg.Size = uint16_t(length);
    dirty = length;
  };

  GameTick = 1000;
  OwnCharId = 5;
  CommandLockUntil = 0;
  MinSendInterval[CM_MOVE] = 60;
  CharList->Clear();
  CharList->hoverAreas.Clear();
  ClearAreaEffects();
  for (const std::string& body : population) {
    assign(reinterpret_cast<const uint8_t*>(body.data()), int32_t(body.size()));
    form->MessageProcess(msg);
  }

  int32_t messages = 0;
  size_t i = 0;
  while (i + 2 <= size && messages < 256) {
    const uint8_t selector = data[i];
    const size_t length = std::min<size_t>(data[i + 1], size - i - 2);
    const uint8_t* body = data + i + 2;
    i += 2 + length;
    assign(body, int32_t(length));
    if (selector % 2 == 0) {
      // The id byte always there, as a received message always has one.
      msg.Data[0] = kWorldIds[(selector / 2) % std::size(kWorldIds)];
      if (msg.Size == 0) msg.Size = dirty = 1;
    } else if (main_dispatch::MainTable().Has(msg.Data[0]) &&
               std::find(std::begin(kWorldIds), std::end(kWorldIds), msg.Data[0]) == std::end(kWorldIds)) {
      continue;  // the map entry and window rows have targets of their own
    }
    form->MessageProcess(msg);
    ++messages;
    GameTick += selector % 7;
  }

  Check(CharList->chars.Count() <= 8 + messages);
  Check(int32_t(CharList->items.size()) <= 1 + messages);
  Check(int32_t(CharList->objects.size()) <= 1 + messages);
  Check(CharList->hoverAreas.Count() <= 1 + messages);
  for (const AreaEffectEntry& e : AreaEffects) Check(e.Used == 0 || e.Style != 0);
  Check(IsStateInterval(MinSendInterval[CM_MOVE]));
  return 0;
}
