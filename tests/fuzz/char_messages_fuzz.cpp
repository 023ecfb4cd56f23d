// A character driven by whatever the server sends: each input is a run of
// 12-byte steps, each a selector (which message or call), a u16 direction,
// x and y, a u16 parameter, a feature byte's offset and new value, and a
// tick step; after each the character takes its update. The first byte
// makes the character the own one (camera, map centre) when odd. Checked:
// the frame index stays inside its row, the state is one of the four, and
// the texts and the effect list stay within their caps.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "net/message_catalogue.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/animation_tables.h"
#include "shell/area_effects.h"
#include "world/back_screen.h"
#include "world/char_class.h"
#include "world/map.h"
#include "world/world_caps.h"

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The demo players' table with a HIT10 row and a row of no frames added.
const TActionTable& Table() {
  static TActionTable table = [] {
    TActionTable t;
    ReadActionTable(animation_tables::WriteActionTable(animation_tables::DemoPlayerRows()), t);
    for (int32_t d = 0; d < 8; ++d) {
      auto hit10 = std::make_unique<TActionRow>();
      hit10->Action = action_code::kHit10;
      hit10->Direction = d;
      hit10->FrameCount = 5;
      hit10->FrameTime = 6;
      t.push_back(std::move(hit10));
      auto none = std::make_unique<TActionRow>();
      none->Action = action_code::kHello;
      none->Direction = d;
      t.insert(t.begin(), std::move(none));
    }
    return t;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TBackScreen* screen = (BackScreen = new TBackScreen());
  static TMap* map = (Map = new TMap());
  (void)screen;
  (void)map;
  if (size < 1) return 0;
  GameTick = 1000;
  CommandLockUntil = 0;
  CameraSnapPending = 1;
  AreaEffects = {};
  OwnCharId = (data[0] & 1) ? 5 : 0;
  TCharClass c;
  TCharFeature f{};
  f.Race = 1;
  c.Initialize("Alias|Name,Guild,", 5, 2, 40, 40, f);
  c.ActionTable = &Table();
  static constexpr int32_t kMessages[] = {SM_MOVE, SM_TURN, SM_SETPOSITION, SM_CHANGEFEATURE,
                                          SM_MOTION, SM_STRUCTED, SM_STRUCTED2, 200};
  size_t i = 1;
  for (int count = 0; count < 64 && i + 12 <= size; ++count, i += 12) {
    const uint8_t* s = data + i;
    const int32_t dir = U16(s + 1), x = U16(s + 3), y = U16(s + 5), param = U16(s + 7);
    TCharFeature nf = c.Feature;
    reinterpret_cast<uint8_t*>(&nf)[s[9] % sizeof(TCharFeature)] = s[10];
    const uint8_t sel = s[0] % 16;
    if (sel < 8) {
      // SM_MOTION2's holds and releases before a motion.
      if (sel == 4 && param % 3 == 0) c.ForcedFrameTime = 10000;
      if (sel == 4 && param % 3 == 1) c.ReleaseFlag = 1;
      c.MessageProcess(kMessages[sel], dir, x, y, sel == 3 ? nf : c.Feature, param % 64);
    } else if (sel == 8) {
      c.AddEffect(x % 200, y % 200, int16_t(param), dir % 8, s[10] & 1);
    } else if (sel == 9) {
      c.SetMagicEffect(x % 200, y % 200, int16_t(param), dir % 8, 0, int16_t(dir), int16_t(y));
    } else if (sel == 10) {
      c.SetStatusIconTime(dir % 8 - 1, int16_t(param) * 100);
    } else if (sel == 11) {
      c.SayDamage(std::string(reinterpret_cast<const char*>(s + 1), 8));
    } else if (sel == 12) {
      c.Say(std::string(reinterpret_cast<const char*>(s + 1), 10));
    } else if (sel == 13) {
      // An area timer on the character (freeze) or off it.
      AreaEffectEntry& e = AreaEffects[dir % kAreaEffectCount];
      std::memset(&e, 0, sizeof e);
      e.Used = s[10] & 1;
      e.Shape = kAreaEffectCharTimer;
      e.SecondX = 5;
      e.SecondY = uint16_t(param % 50);
      e.StartTick = GameTick;
      e.EndTick = uint32_t(GameTick) + x % 500;
    } else if (sel == 14) {
      CommandLockUntil = GameTick + param % 100;
      c.MayAct = s[10] & 1;
    } else {
      c.SetProperty(std::string(reinterpret_cast<const char*>(s + 1), 10));
    }
    GameTick += s[11];
    c.Update(GameTick);
    (void)c.IsReadyForCommand();
    Check(c.State == char_state::kNone || c.State == char_state::kWalking || c.State == char_state::kStanding ||
          c.State == char_state::kMotion);
    if (c.Row) {
      Check(c.FrameIndex >= 0 && c.FrameIndex < world_caps::kMaxActionFrames);
      Check(c.FrameIndex < c.Row->FrameCount || c.FrameIndex == 0);
    }
    Check(c.FloatLines1.size() <= 4 && c.FloatLines2.size() <= 1);
    Check(c.SayLines.size() <= 5);
    Check(c.EffectList.Count() <= world_caps::kMaxCharEffectList);
    Check(c.Queued.Pending == 0 || c.Queued.Pending == 1);
  }
  return 0;
}
