#include "shell/area_effects.h"

#include "engine/game_tick.h"

std::array<AreaEffectEntry, kAreaEffectCount> AreaEffects{};

void ClearAreaEffects() { AreaEffects = {}; }

namespace {

// The first live timer naming the character. The id travels in 16 bits,
// so an id above 65535 never matches.
const AreaEffectEntry* CharTimer(int32_t id) {
  if (id <= 0) return nullptr;
  for (const AreaEffectEntry& e : AreaEffects)
    if (e.Used && e.Shape == kAreaEffectCharTimer && uint32_t(e.SecondX) == uint32_t(id) &&
        int64_t(e.EndTick) > int64_t(GameTick))
      return &e;
  return nullptr;
}

}  // namespace

bool AreaEffectCharTimeUp(int32_t id) {
  const AreaEffectEntry* e = CharTimer(id);
  return e && int64_t(GameTick) - e->StartTick >= e->SecondY;
}

bool AreaEffectCharBlink(int32_t id) {
  const AreaEffectEntry* e = CharTimer(id);
  if (!e) return false;
  const int64_t elapsed = int64_t(GameTick) - e->StartTick;
  if (elapsed >= e->SecondY) return true;
  const int64_t period = elapsed <= 99 ? 30 : elapsed <= 199 ? 15 : 7;
  return (elapsed / period) % 2 == 0;
}
