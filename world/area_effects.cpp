/*
 * Answers whether a character's timer has run its length and whether its blink is showing, both by
 * scanning the shared AreaEffects table for that character's running entry and measuring GameTick
 * against its StartTick.
 */
#include "world/area_effects.h"

#include <algorithm>
#include <climits>

#include "engine/game_tick.h"

std::array<AreaEffectEntry, kAreaEffectCount> AreaEffects{};

namespace {

// The first used, running shape-7 entry naming the id, or none.
const AreaEffectEntry* CharTimer(int32_t id, int64_t now) {
  if (id <= 0) return nullptr;
  for (const AreaEffectEntry& e : AreaEffects) {
    if (!e.Used || e.Shape != kAreaEffectCharTimer) continue;
    if (uint32_t(e.SecondX) != uint32_t(id) || int64_t(e.EndTick) <= now) continue;
    return &e;
  }
  return nullptr;
}

}  // namespace

bool AreaEffectCharTimeUp(int32_t id) {
  const int64_t now = GameTick;
  const AreaEffectEntry* e = CharTimer(id, now);
  return e && now - e->StartTick >= int64_t(e->SecondY);
}

bool AreaEffectBlinkOn(int32_t elapsed, int32_t delay) {
  if (elapsed >= delay) return true;
  // The spans shorten as time passes and the even ones are on: elapsed 99 gives 99 / 30 = 3, off;
  // elapsed 100 gives 100 / 15 = 6, on.
  const int32_t period = elapsed <= 99 ? 30 : elapsed <= 199 ? 15 : 7;
  const int32_t span = elapsed / period;
  return span % 2 == 0;
}

bool AreaEffectCharBlink(int32_t id) {
  const int64_t now = GameTick;
  const AreaEffectEntry* e = CharTimer(id, now);
  if (!e) return false;
  const int64_t elapsed = std::clamp<int64_t>(now - e->StartTick, INT32_MIN, INT32_MAX);
  return AreaEffectBlinkOn(int32_t(elapsed), int32_t(e->SecondY));
}
