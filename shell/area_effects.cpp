/*
 * Holds the table of area effects, fills it from server messages and answers questions about the
 * per-character timers in it. ApplyAreaEffectMessage stamps an entry with the current GameTick;
 * the time-up and blink queries find a live entry through CharTimer and measure from that stamp.
 */
#include "shell/area_effects.h"

#include "engine/game_tick.h"

std::array<AreaEffectEntry, kAreaEffectCount> AreaEffects{};

void ClearAreaEffects() { AreaEffects = {}; }

namespace {

// Low byte first. Each byte past the end reads as 0 on its own, so a body cut after a low byte
// 0x34 gives 0x0034.
uint16_t Word(const uint8_t* body, size_t size, size_t at) {
  const uint8_t lo = at < size ? body[at] : 0, hi = at + 1 < size ? body[at + 1] : 0;
  return uint16_t(lo | hi << 8);
}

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
  // The subtraction runs in 64 bits, so it cannot overflow.
  return e && int64_t(GameTick) - e->StartTick >= e->SecondY;
}

bool AreaEffectBlinkOn(int32_t elapsed, int32_t delay) {
  if (elapsed >= delay) return true;
  // Even spans are on: 40 / 30 = 1 is off, 210 / 7 = 30 is on.
  const int32_t period = elapsed <= 99 ? 30 : elapsed <= 199 ? 15 : 7;
  return (elapsed / period) % 2 == 0;
}

bool AreaEffectCharBlink(int32_t id) {
  const AreaEffectEntry* e = CharTimer(id);
  if (!e) return false;
  const int64_t elapsed = int64_t(GameTick) - e->StartTick;
  if (elapsed >= e->SecondY) return true;
  return AreaEffectBlinkOn(int32_t(elapsed), int32_t(e->SecondY));
}

void ApplyAreaEffectMessage(const uint8_t* body, size_t size) {
  auto byte = [&](size_t at) { return at < size ? body[at] : uint8_t(0); };
  const uint16_t key = Word(body, size, 3);
  AreaEffectEntry* slot = nullptr;
  AreaEffectEntry* firstFree = nullptr;
  for (AreaEffectEntry& e : AreaEffects) {
    if (e.Used && e.Key == key) {
      slot = &e;
      break;
    }
    // The search goes on past a free entry, because the key may still be listed further along;
    // stopping here could store one key twice.
    if (!e.Used && !firstFree) firstFree = &e;
  }
  if (!slot) slot = firstFree;
  if (!slot) return;
  const uint8_t style = byte(1);
  // For an unknown key this lands on a free entry, whose flag is already 0.
  if (style == 0) {
    slot->Used = 0;
    return;
  }
  slot->Used = 1;
  slot->Style = style;
  slot->Shape = byte(2);
  slot->Key = key;
  slot->CenterX = Word(body, size, 5);
  slot->CenterY = Word(body, size, 7);
  slot->SecondX = Word(body, size, 9);
  slot->SecondY = Word(body, size, 11);
  slot->Radius = Word(body, size, 13);
  slot->StartTick = GameTick;
  slot->EndTick = uint32_t(GameTick) + Word(body, size, 15);
}
