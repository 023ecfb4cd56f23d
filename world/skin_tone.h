// Skin colours of the layered character pictures and the warm tone laid over
// them. The table holds one flag per 15-bit colour, set for every colour that
// appears in the bare body libraries of both sexes ("a00.zim", "n00.zim"); a
// colour also counts as skin when it passes the warm test (not black, not a
// near-black grey, red >= green >= blue and a little light), which is all
// that applies before the table is built.
#pragma once
#include <cstdint>

class TKwImage;
class TKwImageLib;
class TImageLibFileList;

// Builds the table once from the sprite cache's "a00.zim" and "n00.zim"; later
// calls do nothing. Nothing is built while there is no cache (the global
// ZimClass when `sprites` is null), so a later caller builds it. Every
// character, item, object, magic and effect constructor calls it.
void EnsureSkinColorTable(TImageLibFileList* sprites = nullptr);
// The table from these two libraries (either may be absent), replacing any
// table built before.
void BuildSkinColorTable(const TKwImageLib* male, const TKwImageLib* female);
bool SkinColorTableBuilt();
// Forgets the table: only the warm test applies until it is built again.
void ResetSkinColorTable();

bool IsWarmColor(uint16_t colour);
bool IsSkinColor(uint16_t colour);

// 78 for a set sex flag, 80 for a clear one.
int32_t SkinTonePercent(uint8_t sexFlag);
// Warms every skin pixel; percents outside 1..99 change nothing. The masked
// form leaves a pixel alone where the base picture (same size and place)
// holds a non-zero pixel equal to it: the bare body under the clothes.
void ApplySkinTone(TKwImage& image, int32_t percent);
void ApplySkinTone(TKwImage& image, int32_t percent, const TKwImage& base);
// The masked form over columns x0..x1 and rows y0..y1 only (the part of a
// canvas that was drawn into).
void ApplySkinToneIn(TKwImage& image, int32_t percent, const TKwImage& base, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1);
// One pixel through the tone (each channel scaled by the percent, then
// warmed); a result of 0 keeps the pixel.
uint16_t SkinTonePixel(uint16_t colour, int32_t percent);
