/*
 * Paints pictures in memory pixel by pixel, working in float colours and storing 15-bit ones.
 * Smooth areas go through an ordered dither, while lines and text use plain rounding. Text is
 * first drawn by the font class into a mask, and the mask is then stamped onto the picture in the
 * wanted colour, so one cached font serves every colour. Painters build on what is already there:
 * backgrounds come first, panels and fields over them, text last. Fonts are the only state kept
 * between calls.
 */
#include "tests/support/demo_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/kw_font.h"
#include "platform/codepage.h"

namespace demo_art {

namespace {

// 4x4 ordered-dither thresholds, in 1/16 of one 15-bit step.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The threshold is added before the fraction is cut off, so it decides how often a value rounds
// up. 100 is 12.16 steps: with 0.5 it gives 12, and over a 4x4 dither cell 3 of 16 pixels give 13.
int Channel5(float v, float threshold) {
  const float steps = std::clamp(v, 0.0f, 255.0f) * 31.0f / 255.0f;
  return std::clamp(static_cast<int>(steps + threshold), 0, 31);
}

uint16_t PackDithered(Rgb c, int x, int y) {
  // The half keeps thresholds between 1/32 and 31/32, so a channel that sits exactly on a step is
  // left unchanged. Masking with 3 also works for negative coordinates.
  const float t = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
  return KwRGB(Channel5(c.r, t), Channel5(c.g, t), Channel5(c.b, t));
}

bool Inside(const TKwImage& img, int x, int y) {
  return x >= 0 && y >= 0 && x < img.Width && y < img.Height;
}

// Drops pixels outside the picture, which lets lines, stars and text run over the edge.
void Put(TKwImage& img, int x, int y, uint16_t c) {
  if (Inside(img, x, y)) img.Row(y)[x] = c;
}

Rgb At(const TKwImage& img, int x, int y) { return Unpack(img.Row(y)[x]); }

Rgb Scale(Rgb c, float f) { return {c.r * f, c.g * f, c.b * f}; }

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A small deterministic generator: the art is the same on every machine.
struct Lcg {
  uint32_t s;
  // Relies on unsigned wrap-around at 32 bits. Changing the constants or the order of draws
  // changes every picture made from a given seed.
  uint32_t Next() { return s = s * 1664525u + 1013904223u; }
  // The upper 24 bits fit a float exactly, so the result lies in 0 to 1 with 1 itself left out.
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};

// One glyph cache per face, size and style, kept for the program's life.
TKwFontClass& FontFor(const TextStyle& style) {
  static std::map<std::tuple<std::string, int, bool>, std::unique_ptr<TKwFontClass>> fonts;
  // Colour, shadow and outline are not part of the key, because the font only ever draws masks.
  // The pointer keeps each font at a fixed address while the map grows, so returned references
  // stay valid.
  auto& slot = fonts[{style.face, style.size, style.bold}];
  if (!slot) {
    slot = std::make_unique<TKwFontClass>();
    slot->GetFont().Name = platform::CpText(style.face);
    slot->GetFont().Size = style.size;
    slot->GetFont().Bold = style.bold;
  }
  return *slot;
}

// The text's pixels: a mask picture as wide and high as the text.
TKwImage TextMask(std::string_view utf8, const TextStyle& style) {
  TKwFontClass& font = FontFor(style);
  const std::string& text = platform::CpText(utf8);
  // At least one pixel each way, so an empty text still gives a usable mask.
  const int w = std::max(1, static_cast<int>(font.TextWidth(text)));
  const int h = std::max(1, static_cast<int>(font.TextHeight(text)));
  TKwImage mask(w, h, 0, 0);
  mask.Clear(0);
  // The ink only has to differ from the cleared 0; DrawMask tests for non-zero and puts in the
  // real colour.
  font.TextOut(&mask, 0, 0, 0x7FFF, text);
  return mask;
}

// Draws a mask at (x, y): its ring or shadow in `dark`, then each pixel in
// the colour `ink(row)` gives.
template <class Ink>
void DrawMask(TKwImage& img, const TKwImage& mask, int x, int y, bool shadow, bool outline,
              Rgb dark, Ink ink) {
  const uint16_t d = Pack(dark);
  // The dark pass runs over the whole mask before any ink is drawn. In a single pass the ring of
  // one pixel would overwrite the ink of its neighbours.
  for (int my = 0; my < mask.Height; ++my)
    for (int mx = 0; mx < mask.Width; ++mx) {
      if (!mask.Row(my)[mx]) continue;
      if (outline) {
        // Each text pixel darkens a 4x4 block, one pixel up and left and two down and right, so
        // the ring is heavier on the lower right. With an outline the shadow flag has no effect.
        for (int oy = -1; oy <= 2; ++oy)
          for (int ox = -1; ox <= 2; ++ox) Put(img, x + mx + ox, y + my + oy, d);
      } else if (shadow) {
        Put(img, x + mx + 1, y + my + 1, d);
      }
    }
  for (int my = 0; my < mask.Height; ++my)
    for (int mx = 0; mx < mask.Width; ++mx)
      if (mask.Row(my)[mx]) Put(img, x + mx, y + my, ink(my, mask.Height));
}

}  // namespace

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint16_t Pack(Rgb c) { return KwRGB(Channel5(c.r, 0.5f), Channel5(c.g, 0.5f), Channel5(c.b, 0.5f)); }

// Cuts fractions off, yet Pack gets the same colour back: 12 becomes 98, which is 11.91 steps and
// rounds to 12 again.
Rgb Unpack(uint16_t c) {
  auto ch = [](int v) { return static_cast<float>(v * 255 / 31); };
  return {ch((c >> 10) & 31), ch((c >> 5) & 31), ch(c & 31)};
}

void Gradient(TKwImage& img, const TKwRect& r, Rgb top, Rgb bottom) {
  // One less than the row count, so that the last row gets exactly `bottom`: for 100 rows, row 99
  // has t = 1. The minimum of 1 avoids a division by zero for a single row.
  const int h = std::max(1, r.Bottom - r.Top - 1);
  for (int y = r.Top; y < r.Bottom; ++y) {
    const Rgb c = Mix(top, bottom, static_cast<float>(y - r.Top) / h);
    for (int x = r.Left; x < r.Right; ++x)
      if (Inside(img, x, y)) img.Row(y)[x] = PackDithered(c, x, y);
  }
}

void Bevel(TKwImage& img, const TKwRect& r, Rgb light, Rgb dark) {
  const uint16_t l = Pack(light), d = Pack(dark);
  for (int x = r.Left; x < r.Right; ++x) {
    Put(img, x, r.Top, l);
    Put(img, x, r.Bottom - 1, d);
  }
  // The columns come after the rows and so own the corners: top right ends up dark, bottom left
  // light.
  for (int y = r.Top; y < r.Bottom; ++y) {
    Put(img, r.Left, y, l);
    Put(img, r.Right - 1, y, d);
  }
}

// Paints back to front, each layer covering the one before: sky, stars, far range, near range,
// lake, banks and then the vignette over all of it.
void Landscape(TKwImage& img, uint32_t seed) {
  const int w = img.Width, h = img.Height;
  // The horizon lies at 62 percent of the height: row 372 of 600.
  const int horizon = h * 62 / 100;
  // The ridge phase repeats every 97 seeds while the star sequence does not: seeds 5 and 102 share
  // their mountains but not their stars.
  const float s = static_cast<float>(seed % 97) * 0.37f;
  // The sky colour as a function of the row alone, shared by the sky, the stars blended into it
  // and the lake's reflection, so that all three match. Two blends meet at 55 percent of the way
  // down to the horizon.
  auto sky = [&](float y) {
    const Rgb top{12, 14, 42}, mid{56, 44, 102}, low{214, 128, 90};
    const float t = std::clamp(y / horizon, 0.0f, 1.0f);
    return t < 0.55f ? Mix(top, mid, Smooth(t / 0.55f)) : Mix(mid, low, Smooth((t - 0.55f) / 0.45f));
  };
  const float moonX = w * 0.8f, moonY = h * 0.16f, moonR = 24;
  // Sky with the moon's glow.
  for (int y = 0; y < horizon; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = sky(static_cast<float>(y));
      const float d = std::hypot(x - moonX, y - moonY);
      if (d < moonR) {
        // Smooth clamps, so the disc is plain up to 6 pixels from its rim and shades only from
        // there.
        c = Mix(Rgb{252, 244, 214}, Rgb{226, 214, 190}, Smooth((d - moonR + 6) / 6));
      } else {
        // The glow is strongest at the rim, 0.45, and falls to about 0.17 at 38 pixels beyond it.
        c = Mix(c, Rgb{200, 178, 200}, 0.45f * std::exp(-(d - moonR) / 38.0f));
      }
      img.Row(y)[x] = PackDithered(c, x, y);
    }
  // Stars in the upper sky.
  Lcg rnd{seed * 2654435761u + 1};
  for (int i = 0; i < 220; ++i) {
    // The product of two draws favours small values, which crowds the stars towards the top.
    const int x = static_cast<int>(rnd.Unit() * w), y = static_cast<int>(rnd.Unit() * rnd.Unit() * horizon * 0.7f);
    // Keeps the disc and its near glow free of stars. A skipped star uses no brightness draw, so
    // moving the moon also shifts the stars that follow.
    if (std::hypot(x - moonX, y - moonY) < moonR * 3) continue;
    const float b = 120 + 135 * rnd.Unit();
    Put(img, x, y, Pack(Mix(sky(static_cast<float>(y)), Rgb{b, b, b * 0.95f + 12}, 0.85f)));
    if (b > 245) {  // the brightest ones twinkle into a small cross
      const uint16_t dim = Pack(Mix(sky(static_cast<float>(y)), Rgb{b, b, b}, 0.4f));
      Put(img, x - 1, y, dim);
      Put(img, x + 1, y, dim);
      Put(img, x, y - 1, dim);
      Put(img, x, y + 1, dim);
    }
  }
  // Two ranges: the far one hazy and light, the near one dark.
  auto ridge = [&](int x, float base, float a1, float a2, float a3, float phase) {
    const float fx = static_cast<float>(x);
    // Three sine waves of rising frequency and falling height, subtracted because rows count
    // downwards. The far range stays 25 to 115 rows above the horizon.
    return base - (a1 * std::sin(fx * 0.0105f + phase) + a2 * std::sin(fx * 0.029f + phase * 2.1f) +
                   a3 * std::sin(fx * 0.083f + phase * 3.3f));
  };
  for (int x = 0; x < w; ++x) {
    const int far = static_cast<int>(ridge(x, horizon - 70.0f, 26, 14, 5, s));
    const int near = static_cast<int>(ridge(x, horizon - 22.0f, 16, 9, 3, s + 1.7f));
    for (int y = std::max(0, far); y < horizon; ++y) {
      const float t = static_cast<float>(y - far) / std::max(1, horizon - far);
      img.Row(y)[x] = PackDithered(Mix(Rgb{96, 74, 124}, Rgb{150, 98, 118}, t * t), x, y);
    }
    // The near crest can dip up to 6 rows below the horizon; the loop then draws nothing in that
    // column.
    for (int y = std::max(0, near); y < horizon; ++y) {
      const float t = static_cast<float>(y - near) / std::max(1, horizon - near);
      img.Row(y)[x] = PackDithered(Mix(Rgb{46, 36, 74}, Rgb{34, 28, 56}, t), x, y);
    }
  }
  // The lake mirrors the sky, darker and with ripples; the moon's path
  // shimmers on it.
  for (int y = horizon; y < h; ++y) {
    const float depth = static_cast<float>(y - horizon) / (h - horizon);
    // Each lake row steps 1.6 sky rows up, which squeezes the reflection: with the horizon at 372,
    // row 472 shows sky row 212.
    const float mirrored = horizon - (y - horizon) * 1.6f;
    for (int x = 0; x < w; ++x) {
      const float ripple = std::sin(x * 0.05f + y * 0.9f) * 3 * (0.3f + depth);
      Rgb c = Scale(sky(std::max(0.0f, mirrored + ripple)), 0.55f - 0.3f * depth);
      // Below 1 means on the moon's path, which widens from 10 pixels to either side at the
      // horizon to nearly 60 at the bottom. The sine test beside it breaks the path into glints.
      const float fromPath = std::fabs(x - moonX) / (10 + 50 * depth);
      if (fromPath < 1 && std::sin(y * 1.7f + x * 0.3f) > 0.2f)
        c = Mix(c, Rgb{236, 220, 190}, 0.6f * (1 - fromPath) * (1 - depth * 0.7f));
      img.Row(y)[x] = PackDithered(c, x, y);
    }
  }
  // Dark banks in the foreground at both sides.
  for (int x = 0; x < w; ++x) {
    const float fx = static_cast<float>(x) / w;
    // Steep powers keep the banks at the sides: for a height of 600 about 205 rows at the left
    // edge but only some 26 in the middle, before the small wave is added.
    const float bank = std::max(std::pow(1 - fx, 3.0f), std::pow(fx, 4.0f)) * (h - horizon) * 0.9f;
    const int top = h - static_cast<int>(bank + 6 * std::sin(x * 0.07f + s));
    for (int y = std::max(horizon, top); y < h; ++y)
      img.Row(y)[x] = PackDithered(Mix(Rgb{22, 18, 36}, Rgb{8, 6, 14}, static_cast<float>(y - top) / 80), x, y);
  }
  // A soft vignette.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
      const float v = std::clamp(1.0f - 0.35f * (dx * dx + dy * dy) * 0.5f, 0.0f, 1.0f);
      // Reads back the finished pixels, so it has to run last. Brightness falls to 0.65 in the
      // corners, and the centre is left as it was painted.
      if (v < 0.97f) img.Row(y)[x] = PackDithered(Scale(At(img, x, y), v), x, y);
    }
}

void DarkFramedBackground(TKwImage& img, Rgb frame) {
  const int w = img.Width, h = img.Height;
  Gradient(img, {0, 0, w, h}, Rgb{26, 30, 48}, Rgb{6, 6, 12});
  Bevel(img, {0, 0, w, h}, Scale(frame, 0.5f), Scale(frame, 0.3f));
  Bevel(img, {4, 4, w - 4, h - 4}, frame, Scale(frame, 0.6f));
  // Light and dark change places against the line two pixels outside it, so the two together read
  // as a raised rim.
  Bevel(img, {6, 6, w - 6, h - 6}, Scale(frame, 0.4f), Scale(frame, 0.8f));
}

void Panel(TKwImage& img, const TKwRect& r, Rgb frame) {
  const Rgb tint{12, 16, 34};
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
    for (int x = r.Left + 1; x < r.Right - 1; ++x) {
      if (!Inside(img, x, y)) continue;
      // Lighter at the top, as if lit from above.
      const float t = static_cast<float>(y - r.Top) / std::max(1, r.Bottom - r.Top);
      // A fifth of the old picture shows through, so the background must be drawn before the
      // panel, and a second call on the same spot darkens it further.
      img.Row(y)[x] = PackDithered(Mix(At(img, x, y), Mix(Rgb{24, 30, 58}, tint, t), 0.8f), x, y);
    }
  Bevel(img, r, frame, Scale(frame, 0.55f));
  Bevel(img, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, Rgb{6, 6, 12}, Rgb{6, 6, 12});
  Bevel(img, {r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3}, Scale(frame, 0.45f),
        Scale(frame, 0.3f));
  // Brighter corner pieces.
  const uint16_t bright = Pack(Mix(frame, Rgb{255, 240, 200}, 0.5f));
  // Each corner is given with the directions that lead inwards; two lines along each side make a
  // bracket 9 pixels long and 2 thick.
  for (int i = 0; i < 9; ++i)
    for (const auto& [cx, cy, dx, dy] : {std::tuple{r.Left, r.Top, 1, 1}, std::tuple{r.Right - 1, r.Top, -1, 1},
                                         std::tuple{r.Left, r.Bottom - 1, 1, -1},
                                         std::tuple{r.Right - 1, r.Bottom - 1, -1, -1}}) {
      Put(img, cx + dx * i, cy, bright);
      Put(img, cx, cy + dy * i, bright);
      Put(img, cx + dx * i, cy + dy, bright);
      Put(img, cx + dx, cy + dy * i, bright);
    }
}

void Field(TKwImage& img, const TKwRect& r, uint16_t fill) {
  img.FillRect(r, fill);
  Bevel(img, r, Rgb{4, 4, 8}, Rgb{120, 118, 150});
  // Right and bottom take the fill's own colour, so inside the edge only the upper left shows a
  // shadow.
  Bevel(img, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, Rgb{14, 14, 22}, Unpack(fill));
}

int TextWidth(std::string_view utf8, const TextStyle& style) {
  return FontFor(style).TextWidth(platform::CpText(utf8));
}

// Measured on one fixed syllable, so captions of one style sit at the same height whatever their
// letters.
int TextHeight(const TextStyle& style) { return FontFor(style).TextHeight(platform::CpText("가")); }

void DrawText(TKwImage& img, int x, int y, std::string_view utf8, const TextStyle& style) {
  const TKwImage mask = TextMask(utf8, style);
  const uint16_t ink = Pack(style.color);
  DrawMask(img, mask, x, y, style.shadow, style.outline, Rgb{4, 4, 8}, [&](int, int) { return ink; });
}

void DrawTextCentred(TKwImage& img, const TKwRect& r, std::string_view utf8, const TextStyle& style) {
  const int w = TextWidth(utf8, style), h = TextHeight(style);
  // A text larger than `r` gives a negative offset and overhangs both sides about equally.
  DrawText(img, r.Left + (r.Right - r.Left - w) / 2, r.Top + (r.Bottom - r.Top - h) / 2, utf8, style);
}

void Banner(TKwImage& img, const TKwRect& r, std::string_view name, Rgb gold) {
  const int h = r.Bottom - r.Top, tail = h / 3;
  // The ribbon's forked tails behind both ends.
  for (int y = r.Top + h / 5; y < r.Bottom - h / 5 + tail / 2; ++y)
    for (int i = 0; i < tail + 8; ++i) {
      const int fromMid = std::abs(y - (r.Top + h / 2 + tail / 4));
      // Each row loses a column for every two rows away from the middle, so the tail reaches
      // farthest there. For a height of 60 the offset runs to 26 in the middle and to 15 at the
      // outer rows.
      if (i > tail + 8 - fromMid / 2 - 2) continue;
      const Rgb c = Mix(Rgb{96, 24, 30}, Rgb{48, 10, 16}, static_cast<float>(y - r.Top) / h);
      Put(img, r.Left - i, y + tail / 3, PackDithered(c, r.Left - i, y));
      Put(img, r.Right - 1 + i, y + tail / 3, PackDithered(c, r.Right + i, y));
    }
  // Drawn after the tails, so it covers the ends that reach under it.
  Gradient(img, r, Rgb{132, 34, 40}, Rgb{62, 12, 20});
  Bevel(img, r, gold, Scale(gold, 0.5f));
  Bevel(img, {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, Scale(gold, 0.6f), Scale(gold, 0.35f));
  TextStyle style;
  style.face = "바탕";
  style.bold = true;
  style.size = std::max(9, h * 2 / 5);
  style.outline = true;
  const TKwImage mask = TextMask(name, style);
  const int x = r.Left + (r.Right - r.Left - mask.Width) / 2;
  const int y = r.Top + (h - mask.Height) / 2;
  const Rgb light = Mix(gold, Rgb{255, 250, 220}, 0.6f), deep = Scale(gold, 0.7f);
  DrawMask(img, mask, x, y, false, true, Rgb{30, 8, 6}, [&](int row, int rows) {
    // The ink runs from light at the mask's first row to deep at its last.
    return Pack(Mix(light, deep, static_cast<float>(row) / std::max(1, rows - 1)));
  });
}

std::array<TKwImage, 4> ButtonPictures(int w, int h, Rgb hue, std::string_view caption,
                                       const TKwImage& backdrop, int x, int y) {
  struct Look {
    Rgb top, bottom, light, dark, ink;
    int shift;
    bool shadow;
  };
  const Rgb white{255, 255, 255}, black{0, 0, 0}, grey{118, 118, 122};
  // In the order of ButtonState, which callers use as the index. The pressed look has its dark
  // edge on top and moves the caption one pixel down and right; the disabled one ignores `hue`.
  const Look looks[4] = {
      {Mix(hue, white, 0.3f), Mix(hue, black, 0.45f), Mix(hue, white, 0.6f), Mix(hue, black, 0.7f),
       Rgb{246, 242, 226}, 0, true},
      {Mix(hue, white, 0.5f), Mix(hue, black, 0.2f), Mix(hue, white, 0.8f), Mix(hue, black, 0.6f),
       Rgb{255, 240, 150}, 0, true},
      {Mix(hue, black, 0.6f), Mix(hue, black, 0.3f), Mix(hue, black, 0.8f), Mix(hue, white, 0.3f),
       Rgb{220, 214, 196}, 1, true},
      {Mix(grey, white, 0.1f), Mix(grey, black, 0.35f), Mix(grey, white, 0.3f), Mix(grey, black, 0.6f),
       Rgb{170, 170, 170}, 0, false},
  };
  std::array<TKwImage, 4> out;
  TextStyle style;
  for (int i = 0; i < 4; ++i) {
    const Look& l = looks[i];
    TKwImage pic(w, h, 0, 0);
    for (int py = 0; py < pic.Height; ++py)
      for (int px = w; px < pic.Width; ++px)
        pic.Row(py)[px] = Inside(backdrop, x + px, y + py) ? backdrop.Row(y + py)[x + px] : 0;
    Gradient(pic, {1, 1, w - 1, h - 1}, l.top, l.bottom);
    Bevel(pic, {0, 0, w, h}, Rgb{10, 10, 14}, Rgb{10, 10, 14});
    Bevel(pic, {1, 1, w - 1, h - 1}, l.light, l.dark);
    style.color = l.ink;
    style.shadow = l.shadow;
    DrawTextCentred(pic, {l.shift, l.shift, w + l.shift, h + l.shift}, caption, style);
    out[static_cast<size_t>(i)] = std::move(pic);
  }
  return out;
}

}  // namespace demo_art
