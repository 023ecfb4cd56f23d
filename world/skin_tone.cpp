/*
 * Darkens and warms the skin-coloured pixels of 15-bit images, leaving the other pixels alone. A
 * table with one bit per colour decides what counts as skin: it starts from a channel rule and
 * gains the colours used in two sprite libraries. The toning functions share one routine that
 * reads this table, so EnsureSkinColorTable has to run first if the library colours are to count;
 * before that only the channel rule applies.
 */
#include "world/skin_tone.h"

#include <algorithm>
#include <bitset>
#include <memory>

#include "engine/game_tick.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "world/image_lib_file_list.h"
#include "world/zim_class.h"

namespace {

bool skinTableBuilt = false;

bool WarmTest(uint16_t colour) {
  colour &= 0x7FFF;
  if (colour == 0) return false;
  const int r = (colour >> 10) & 31, g = (colour >> 5) & 31, b = colour & 31;
  // Matters for the grey (2, 2, 2), whose sum of 6 would pass the test below. Greys from (3, 3, 3)
  // up count as warm.
  if (r == g && g == b && r <= 2) return false;
  return r >= g && g >= b && r + g + b > 5;
}

std::bitset<32768> WarmOnly() {
  std::bitset<32768> flags;
  for (uint32_t c = 0; c < 32768; ++c)
    if (WarmTest(uint16_t(c))) flags.set(c);
  return flags;
}

// The answer of IsSkinColor for every colour: the library flags together
// with the warm test, so a pixel costs one lookup.
std::bitset<32768>& SkinFlags() {
  // Built on first use and handed out by reference, so a rebuild or reset changes the one table
  // that all lookups read.
  static std::bitset<32768> flags = WarmOnly();
  return flags;
}

void AddLibrary(std::bitset<32768>& flags, const TKwImageLib* lib) {
  if (!lib) return;
  for (int32_t i = 0; i < lib->Count(); ++i) {
    const TKwImage* im = lib->Images(i);
    for (uint16_t v : im->Bits)
      if (v != 0) flags.set(v & 0x7FFF);
  }
}

}  // namespace

bool IsWarmColor(uint16_t colour) { return WarmTest(colour); }

bool IsSkinColor(uint16_t colour) { return SkinFlags()[colour & 0x7FFF]; }

void BuildSkinColorTable(const TKwImageLib* male, const TKwImageLib* female) {
  std::bitset<32768>& flags = SkinFlags();
  // Starts over from the warm colours, so nothing from earlier libraries lingers.
  flags = WarmOnly();
  AddLibrary(flags, male);
  AddLibrary(flags, female);
  // A pixel of 0x8000 is not zero but masks to colour 0, so AddLibrary can set this bit.
  flags.reset(0);
  skinTableBuilt = true;
}

void EnsureSkinColorTable(TImageLibFileList* sprites) {
  if (skinTableBuilt) return;
  if (!sprites) sprites = ZimClass ? &ZimClass->SpriteCache : nullptr;
  // Returns without marking the table built, so a later call can try again.
  if (!sprites) return;
  const int32_t tick = GameTick;
  // The shared pointers hold both libraries until the build ends; the table keeps no reference to
  // them.
  std::shared_ptr<TKwImageLib> male = sprites->GetLib("a00.zim", tick);
  std::shared_ptr<TKwImageLib> female = sprites->GetLib("n00.zim", tick);
  BuildSkinColorTable(male.get(), female.get());
}

bool SkinColorTableBuilt() { return skinTableBuilt; }

void ResetSkinColorTable() {
  SkinFlags() = WarmOnly();
  skinTableBuilt = false;
}

int32_t SkinTonePercent(uint8_t sexFlag) { return sexFlag ? 78 : 80; }


namespace {

// The tone of each 5-bit channel value, per channel, for one percent.
struct TToneTables {
  uint16_t R[32], G[32], B[32];
  explicit TToneTables(int32_t percent) {
    for (int c = 0; c < 32; ++c) {
      // Both divisions round down. At 80 percent a channel of 31 becomes 24, then 27 in red, 23 in
      // green and 19 in blue. The clamp matters near 99 percent, where red would reach 34.
      const int v = c * percent / 100;
      R[c] = uint16_t(std::clamp(v * 116 / 100, 0, 31) << 10);
      G[c] = uint16_t(std::clamp(v * 96 / 100, 0, 31) << 5);
      B[c] = uint16_t(std::clamp(v * 80 / 100, 0, 31));
    }
  }
  uint16_t Apply(uint16_t colour) const {
    const uint16_t out = R[(colour >> 10) & 31] | G[(colour >> 5) & 31] | B[colour & 31];
    // A tone that rounds to 0 would turn the pixel into one that Tone skips as empty, so the
    // colour is kept: blue 1 at 80 percent stays 1.
    return out == 0 ? colour : out;
  }
};

void Tone(TKwImage& image, int32_t percent, const TKwImage* base, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (percent < 1 || percent > 99 || image.IsEmpty()) return;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  // Both corners are inclusive, hence the minus 1.
  x1 = std::min(x1, image.Width - 1), y1 = std::min(y1, image.Height - 1);
  if (x1 < x0 || y1 < y0) return;
  const TToneTables tone(percent);
  const std::bitset<32768>& skin = SkinFlags();
  // Same-size pictures (the composing canvases) are read row by row; any
  // other base is looked up pixel by pixel, 0 outside it.
  const bool sameSize = base && base->Width == image.Width && base->Height == image.Height && !base->IsEmpty();
  for (int32_t y = y0; y <= y1; ++y) {
    uint16_t* row = image.Row(y);
    const uint16_t* baseRow = sameSize ? base->Row(y) : nullptr;
    for (int32_t x = x0; x <= x1; ++x) {
      const uint16_t v = row[x];
      if (v == 0 || !skin[v & 0x7FFF]) continue;
      if (base) {
        const uint16_t under = baseRow ? baseRow[x] : base->GetPixel(x, y);
        // A pixel equal to the base is the base showing through and keeps its colour. Where the
        // base is 0, the pixel is toned.
        if (under != 0 && under == v) continue;
      }
      // The result can itself be a skin colour, so a second pass over the same pixels darkens them
      // again.
      row[x] = tone.Apply(v);
    }
  }
}

}  // namespace

void ApplySkinTone(TKwImage& image, int32_t percent) {
  Tone(image, percent, nullptr, 0, 0, image.Width - 1, image.Height - 1);
}

void ApplySkinTone(TKwImage& image, int32_t percent, const TKwImage& base) {
  Tone(image, percent, &base, 0, 0, image.Width - 1, image.Height - 1);
}

void ApplySkinToneIn(TKwImage& image, int32_t percent, const TKwImage& base, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1) {
  Tone(image, percent, &base, x0, y0, x1, y1);
}

// Applies neither the skin test nor the 1 to 99 limit of Tone; the caller decides both.
uint16_t SkinTonePixel(uint16_t colour, int32_t percent) { return TToneTables(percent).Apply(colour); }
