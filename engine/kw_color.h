// Colours of the client's 16-bit 5-5-5 pixels (red bits 10-14, green 5-9,
// blue 0-4, bit 15 unused): building and splitting them, converting to and
// from system colours, darkening and scaling, and the shading tables the
// blits look pixels up in.
#pragma once
#include <cstdint>

using KwColor = uint16_t;

// 65536-entry shading tables indexed by a pixel value, filled by
// InitKwColorTables before any window exists and only read afterwards.
extern uint16_t HalfBrightTable[65536];  // each channel * 50 / 100
extern uint16_t DarkerBy4Table[65536];   // each channel - 4, floored at 0
extern uint16_t DarkerBy5Table[65536];   // each channel - 5, floored at 0

// Fills the three tables. Module initialisation calls it; the tables are
// also filled during static initialisation, and calling it again is harmless.
void InitKwColorTables();

// (r shl 10) + (g shl 5) + b truncated to 16 bits; components are not masked.
uint16_t KwRGB(int r, int g, int b);
uint16_t MakeRGB555(int r, int g, int b);
// System colour (red in the low byte, then green, then blue) to 5-5-5 by
// dropping the low three bits of each byte.
uint16_t ColorToKwColor(uint32_t color);
uint16_t ColorToRGB555(uint32_t color);
// 5-5-5 to system colour, each channel * 8.
uint32_t KwColorToColor(uint16_t c);
void KwColorSplit(uint16_t c, uint16_t& r, uint16_t& g, uint16_t& b);
// Each channel minus n, floored at 0.
uint16_t KwColorDarken(uint16_t c, int n);
// Each channel * p div 100, unclamped (p above 100 can spill into the next
// channel, as callers have always seen).
uint16_t KwColorScale(uint16_t c, int p);

// An 8-bit palette channel as a 5-bit one. A dark channel never collapses to
// 0, which would read as transparent.
inline int KwLiftChannel(uint8_t v) { return v == 0 ? 0 : v <= 7 ? 1 : v >> 3; }
