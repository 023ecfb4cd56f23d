// The area effects the server lays over the map: up to 16 entries, set,
// replaced and removed by the server's area-effect message, zeroed at every
// new map and dropped by the main form's drawing once they end. An entry of
// shape 7 is a per-character timer instead of a drawn area: it names a
// character by its id and holds a delay; the character blinks faster and
// faster while it runs, then refuses movement and freezes at its cell.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct AreaEffectEntry {
  uint8_t Used;   // 0 or 1
  uint8_t Style;  // never 0 in a used entry; 2 strong tint, others normal
  uint8_t Shape;  // 0..8 drawn kinds; 7: a character's timer
  uint16_t Key;   // the server's handle of the effect
  uint16_t CenterX, CenterY;  // cells
  // The far end of a line or the corner of a cross; for shape 7 the
  // character id and the delay in ticks.
  uint16_t SecondX, SecondY;
  uint16_t Radius;    // cells
  int32_t StartTick;  // GameTick when the entry was set
  uint32_t EndTick;   // GameTick at which it ends
};
#pragma pack(pop)
static_assert(sizeof(AreaEffectEntry) == 23);

inline constexpr int32_t kAreaEffectCount = 16;
inline constexpr uint8_t kAreaEffectCharTimer = 7;

extern std::array<AreaEffectEntry, kAreaEffectCount> AreaEffects;

void ClearAreaEffects();
// The server's area-effect message (its id first): the entry with its key,
// else the first free one, is set (style 0 switches it off and leaves the
// rest as it was); with every entry in use and the key not among them the
// message is ignored. A cut message reads as zeros past its end.
void ApplyAreaEffectMessage(const uint8_t* body, size_t size);
// True when the character's timer has run out: the first used shape-7
// entry naming the id (as a 16-bit value) whose end lies after GameTick
// decides, by GameTick - start >= delay. Ended entries are passed over
// whether or not the drawing has dropped them yet. False for ids <= 0 and
// when no entry names the id.
bool AreaEffectCharTimeUp(int32_t id);
// The blink of the character's timer (the character picture tints its
// edges blue while it is on), found by the same search: with e ticks since
// the entry was set, on once e reaches the delay, before that on and off
// in spans of 30 ticks up to e = 99, of 15 up to 199 and of 7 from 200.
// False when no entry names the id.
bool AreaEffectCharBlink(int32_t id);
// The blink for e ticks since the timer was set with `delay`.
bool AreaEffectBlinkOn(int32_t elapsed, int32_t delay);
