#include "world/area_effects.h"

#include "engine/game_tick.h"

std::array<AreaEffectEntry, kAreaEffectCount> AreaEffects{};

bool AreaEffectCharTimeUp(int32_t id) {
  if (id <= 0) return false;
  const int64_t now = GameTick;
  for (const AreaEffectEntry& e : AreaEffects) {
    if (!e.Used || e.Shape != kAreaEffectCharTimer) continue;
    if (uint32_t(e.SecondX) != uint32_t(id) || int64_t(e.EndTick) <= now) continue;
    return now - e.StartTick >= int64_t(e.SecondY);
  }
  return false;
}
