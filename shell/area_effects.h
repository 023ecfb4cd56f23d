// The server's area effects: up to sixteen timed markers on the ground
// (discs, lines, crosses, chequers with flames) and per-character countdown
// timers (shape 7). The dispatcher fills the table, each new map empties
// it, the frame paints and expires the entries; the character update and
// picture ask the two timer tests.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct AreaEffectEntry {
  uint8_t Used;
  uint8_t Style;  // 2 strong tint, anything else normal
  uint8_t Shape;  // 0..8 drawn kinds, 7 a character timer
  uint16_t Key;   // the server's handle
  uint16_t CX, CY;
  uint16_t X2, Y2;  // far end or corner; for shape 7 the character id and the delay
  uint16_t Radius;
  int32_t StartTick;
  uint32_t EndTick;
};
#pragma pack(pop)

constexpr int kAreaEffectCount = 16;
extern AreaEffectEntry AreaEffects[kAreaEffectCount];

void ClearAreaEffects();
// The character's shape-7 timer has run out: it refuses to move and stands frozen.
bool AreaEffectCharTimeUp(int32_t id);
// The blink state of the character's shape-7 timer: every 30 ticks in its
// first second, 15 in the second, 7 after, then steadily on.
bool AreaEffectCharBlink(int32_t id);
