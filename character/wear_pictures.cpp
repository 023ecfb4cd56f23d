/*
 * Loads loose picture files and composes slot pictures by working directly on rows of 5-5-5
 * pixels. A failed load leaves a blank picture, so later steps can run without testing the result.
 * Merging rebuilds its target from the template, while edge marking changes the picture in place,
 * so marking has to come after merging when one picture gets both.
 */
#include "character/wear_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace {

// Two empty pictures do not match, although their sizes agree.
bool SameSize(const TKwImage& a, const TKwImage& b) {
  return !a.IsEmpty() && a.Width == b.Width && a.Height == b.Height;
}

int Red(uint16_t c) { return (c >> 10) & 31; }
int Green(uint16_t c) { return (c >> 5) & 31; }
int Blue(uint16_t c) { return c & 31; }

// A copy of the icon with every pixel but its transparent one turned to
// the grey `shade` gives, drawn centred onto target.
template <class Shade>
void DrawGreyIcon(TKwImage& target, const TKwImage& icon, Shade shade) {
  if (icon.IsEmpty()) return;
  TKwImage copy;
  icon.CopyTo(copy);
  // Pixels of this colour must keep their value in the copy, because the final draw leaves them
  // out by it.
  const uint16_t key = uint16_t(icon.TransparentColor);
  for (int32_t y = 0; y < copy.Height; ++y) {
    uint16_t* row = copy.Row(y);
    for (int32_t x = 0; x < copy.Width; ++x)
      if (row[x] != key) row[x] = shade((Red(row[x]) + Green(row[x]) + Blue(row[x])) / 3);
  }
  target.DrawImage(&copy, (target.Width - copy.Width) / 2, (target.Height - copy.Height) / 2, true);
}

}  // namespace

bool LoadUiImage(TKwImage& image, const std::string& fileName) {
  // The size is noted before the load, since the reset further down loses it.
  const int32_t w = image.Width, h = image.Height;
  if (platform::PathExists(fileName) && image.LoadFromFile(fileName)) return true;
  // The loader's stand-in picture is not wanted here: the slot shows empty.
  image = TKwImage();
  if (w > 0 && h > 0) image.Setsize(w, h);
  image.Clear(0);
  return false;
}

TKwImage NewUiImage(const std::string& fileName) {
  TKwImage image(32, 32);
  LoadUiImage(image, fileName);
  return image;
}

// The result runs from 0 to 93, 31 for each channel; the limits 8 and 28 used below are on that
// scale.
int ColourDistance(uint16_t a, uint16_t b) {
  return std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b));
}

void MergeDifferingPixels(const TKwImage& templ, const TKwImage& source, TKwImage& target) {
  if (!SameSize(templ, source)) return;
  // The copy overwrites target before source is read, so source and target must be different
  // images.
  templ.CopyTo(target);
  for (int32_t y = 0; y < templ.Height; ++y) {
    const uint16_t* t = templ.Row(y);
    const uint16_t* s = source.Row(y);
    uint16_t* out = target.Row(y);
    for (int32_t x = 0; x < templ.Width; ++x)
      if (ColourDistance(s[x], t[x]) > 8) out[x] = s[x];
  }
}

void MarkStrongEdges(const TKwImage& templ, TKwImage& picture) {
  if (!SameSize(templ, picture)) return;
  // A side of 8 pixels or fewer leaves nothing between the two margins, and the picture stays
  // unmarked.
  for (int32_t y = 4; y < picture.Height - 4; ++y) {
    const uint16_t* t = templ.Row(y);
    uint16_t* p = picture.Row(y);
    for (int32_t x = 4; x < picture.Width - 4; ++x)
      if (ColourDistance(p[x], t[x]) > 28) p[x] = kStrongEdgeColour;
  }
}

void GreyIconDark(TKwImage& target, const TKwImage& icon) {
  DrawGreyIcon(target, icon, [](int mean) {
    // A mean of 0 gives grey 2, and the brightest mean, 31, gives 31 / 6 + 2 = 7.
    const int v = std::min(mean / 6 + 2, 12);
    return uint16_t((v << 10) | (v << 5) | v);
  });
}

void GreyIconLight(TKwImage& target, const TKwImage& icon) {
  // v * 1057 wraps into a warm light grey: (10 + a, 10 + a, 8 + a) for
  // a = mean div 5, never with the top bit set.
  DrawGreyIcon(target, icon, [](int mean) {
    // For mean 31, v is 78 and 78 * 1057 = 82446; the mask leaves 16910, which is red 16, green
    // 16, blue 14.
    const int v = std::min(mean / 5 + 72, 132);
    return uint16_t((v * 1024 + v * 32 + v) & 0x7FFF);
  });
}

void CopyWithLookCaption(const TKwImage& source, TKwImage& target) {
  source.CopyTo(target);
  if (target.IsEmpty()) return;
  static const std::string caption = platform::CpText("외형");
  const int32_t x = (target.Width - KwTextWidth(caption)) / 2;
  const int32_t y = (target.Height - KwTextHeight(caption)) / 2;
  KwTextOut(&target, x, y, ColorToKwColor(kLookCaptionColour), caption);
}
