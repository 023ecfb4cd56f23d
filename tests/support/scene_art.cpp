/*
 * Draws weather, icon, marker and battle-display pictures with a few shape helpers and writes them
 * as libraries or BMP files under a program folder. Small drawing functions compose one icon each;
 * the list builders collect them, and the position in a list is the picture's number, so
 * reordering a list changes what a number shows. The Write functions encode the lists and return
 * false as soon as one file cannot be written.
 */
#include "tests/support/scene_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace scene_art {
namespace {

// Clamping lets callers compute channels freely: a value above 31 would otherwise spill into the
// neighbouring channel's bits.
uint16_t Rgb(int r, int g, int b) { return KwRGB(std::clamp(r, 0, 31), std::clamp(g, 0, 31), std::clamp(b, 0, 31)); }

// Channel-wise scale of a colour, for shading.
uint16_t Shade(uint16_t c, int percent) {
  // Percentages above 100 brighten: at 140 a channel of 20 becomes 28, while 28 would be 39 and is
  // held at 31. Colour 0 stays 0 at any percentage.
  return Rgb(((c >> 10) & 31) * percent / 100, ((c >> 5) & 31) * percent / 100, (c & 31) * percent / 100);
}

TKwImage Blank(int w, int h, int px = 0, int py = 0) { return fixtures::BlankPicture(w, h, px, py); }
void Put(TKwImage& im, int x, int y, uint16_t c) { fixtures::PutPixel(im, x, y, c); }

// A filled disc lit from the top left.
void Disc(TKwImage& im, double cx, double cy, double r, uint16_t c) {
  for (int y = 0; y < im.Height; ++y)
    for (int x = 0; x < im.Width; ++x) {
      // Distances are taken from pixel centres, hence the added half.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy > r * r) continue;
      // The centre gets 80 percent of the colour. Towards the top left the factor is capped at
      // 1.25, giving 100 percent; at the bottom right edge it falls to about 0.495, giving 39.
      const double light = 1.0 - ((dx + dy) / (2.8 * r));
      Put(im, x, y, Shade(c, int(std::clamp(light, 0.45, 1.25) * 80)));
    }
}

void Box(TKwImage& im, int l, int t, int w, int h, uint16_t c) {
  // Full colour in the left column, falling towards 70 percent at the right; a box 22 wide ends at
  // 71.
  for (int y = t; y < t + h; ++y)
    for (int x = l; x < l + w; ++x) Put(im, x, y, Shade(c, 70 + 30 * (l + w - x) / std::max(1, w)));
}

void Line(TKwImage& im, int x0, int y0, int x1, int y1, uint16_t c, int thick = 1) {
  // One step per pixel of the longer axis leaves no gaps, and both end points are drawn. When they
  // coincide, steps is 0 and the checks below avoid dividing by it.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (steps ? (x1 - x0) * i / steps : 0), y = y0 + (steps ? (y1 - y0) * i / steps : 0);
    // Thickness grows to the right only, so it widens upright and slanted lines but merely
    // lengthens a level one.
    for (int t = 0; t < thick; ++t) Put(im, x + t, y, c);
  }
}

// A one-pixel frame of the icon cell, so every icon reads as a slot.
void Rim(TKwImage& im, uint16_t c) {
  // Top and left take the full colour, bottom and right half of it, which gives the cell a raised
  // look.
  for (int i = 0; i < im.Width; ++i) {
    Put(im, i, 0, c);
    Put(im, i, im.Height - 1, Shade(c, 50));
  }
  for (int i = 0; i < im.Height; ++i) {
    Put(im, 0, i, c);
    Put(im, im.Width - 1, i, Shade(c, 50));
  }
}

TKwImage Potion(uint16_t liquid) {
  TKwImage im = Blank(32, 32);
  Disc(im, 16, 20, 8, liquid);
  // The neck ends on row 12, where the disc of the body begins, so the two join.
  Box(im, 13, 7, 6, 6, Rgb(24, 24, 26));
  Box(im, 12, 5, 8, 2, Rgb(18, 12, 6));
  Put(im, 13, 17, Rgb(31, 31, 31));
  return im;
}

TKwImage Blade(uint16_t steel, uint16_t hilt, bool axe) {
  TKwImage im = Blank(32, 32);
  Line(im, 8, 25, 24, 6, steel, 3);
  Line(im, 6, 21, 13, 28, hilt, 2);
  Line(im, 4, 28, 8, 25, Rgb(16, 10, 4), 2);
  if (axe) {
    // Seven lines from shifting starts converge on the column x = 27 and together fill the axe
    // head.
    for (int r = 0; r < 7; ++r) Line(im, 18 + r, 6 + r / 2, 27, 14 - r, steel);
  }
  return im;
}

TKwImage Shield(uint16_t c) {
  TKwImage im = Blank(32, 32);
  for (int y = 5; y < 28; ++y) {
    // The half-width is 10 down to row 18, then loses one per row until it is 1 at row 27, forming
    // the point.
    const int half = y < 18 ? 10 : 10 - (y - 18);
    for (int x = 16 - half; x < 16 + half; ++x) Put(im, x, y, Shade(c, 60 + 40 * (32 - x) / 32));
  }
  Line(im, 16, 7, 16, 25, Rgb(28, 24, 8));
  Line(im, 8, 14, 24, 14, Rgb(28, 24, 8));
  return im;
}

TKwImage Ring(uint16_t band, uint16_t gem) {
  TKwImage im = Blank(32, 32);
  Disc(im, 16, 18, 9, band);
  // Colour 0 is the see-through value, so this disc cuts the band open instead of painting it.
  Disc(im, 16, 18, 6, 0);
  // This test measures from whole coordinates, not pixel centres, and so clears pixels the disc
  // above misses: (21, 21) gives 34 here, under 36, but 42.5 there.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (((x - 16) * (x - 16) + (y - 18) * (y - 18)) < 36) Put(im, x, y, 0);
  // The gem comes last because its lowest row, 12, is also the first row of the hole.
  Disc(im, 16, 9, 4, gem);
  return im;
}

TKwImage Scroll(uint16_t paper, uint16_t ink) {
  TKwImage im = Blank(32, 32);
  Box(im, 8, 8, 16, 17, paper);
  Box(im, 6, 6, 20, 3, Shade(paper, 70));
  Box(im, 6, 24, 20, 3, Shade(paper, 70));
  // Odd lines stop three pixels short, so the writing has a ragged right edge.
  for (int l = 0; l < 4; ++l) Line(im, 11, 12 + 3 * l, 21 - (l % 2) * 3, 12 + 3 * l, ink);
  return im;
}

TKwImage Gem(uint16_t c) {
  TKwImage im = Blank(32, 32);
  for (int y = 6; y < 27; ++y) {
    // The half-width grows from 4 at row 6 to 10 at row 12, then shrinks by two thirds of a pixel
    // per row to 1 at row 26.
    const int half = y < 12 ? (y - 6) + 4 : std::max(0, 10 - (y - 12) * 2 / 3);
    // The two brightness levels split the stone into a lit and a dark facet at x = 16.
    for (int x = 16 - half; x < 16 + half; ++x) Put(im, x, y, Shade(c, x < 16 ? 110 : 75));
  }
  Line(im, 12, 9, 14, 9, Rgb(31, 31, 31));
  return im;
}

TKwImage Armour(uint16_t c) {
  TKwImage im = Blank(32, 32);
  Box(im, 9, 8, 14, 18, c);
  Box(im, 4, 8, 5, 9, Shade(c, 85));
  Box(im, 23, 8, 5, 9, Shade(c, 85));
  // The neck opening is cut with the see-through colour, so it has to follow the body box it bites
  // into.
  Box(im, 13, 6, 6, 3, 0);
  Line(im, 16, 10, 16, 24, Shade(c, 55));
  return im;
}

TKwImage Boots(uint16_t c) {
  TKwImage im = Blank(32, 32);
  Box(im, 7, 6, 6, 16, c);
  Box(im, 7, 21, 11, 5, c);
  Box(im, 18, 8, 6, 14, Shade(c, 80));
  Box(im, 18, 21, 10, 5, Shade(c, 80));
  return im;
}

TKwImage Coin(uint16_t c) {
  TKwImage im = Blank(32, 32);
  Disc(im, 13, 19, 7, c);
  Disc(im, 19, 14, 7, Shade(c, 110));
  Line(im, 17, 11, 21, 11, Rgb(31, 31, 20));
  return im;
}

// A wooden crate: planks, a darker frame and a cross brace.
TKwImage Crate(uint16_t c) {
  TKwImage im = Blank(32, 32);
  Box(im, 5, 7, 22, 20, c);
  for (int y = 7; y < 27; y += 5) Line(im, 5, y, 26, y, Shade(c, 60));
  Line(im, 5, 7, 5, 26, Shade(c, 50), 2);
  Line(im, 25, 7, 25, 26, Shade(c, 50), 2);
  Line(im, 7, 8, 24, 25, Shade(c, 75), 2);
  return im;
}

TKwImage Key(uint16_t c) {
  TKwImage im = Blank(32, 32);
  Disc(im, 10, 12, 5, c);
  // The hole is cleared before the shaft is drawn, so the clearing cannot damage the shaft.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x - 10) * (x - 10) + (y - 12) * (y - 12) < 5) Put(im, x, y, 0);
  Line(im, 14, 15, 26, 26, c, 2);
  Line(im, 22, 22, 25, 19, c, 2);
  return im;
}

TKwImage Bag(uint16_t c) {
  TKwImage im = Blank(32, 32);
  Disc(im, 16, 20, 9, c);
  Box(im, 12, 7, 8, 5, Shade(c, 85));
  Line(im, 11, 12, 21, 12, Rgb(28, 24, 8));
  return im;
}

TKwImage Bow(uint16_t c) {
  TKwImage im = Blank(32, 32);
  for (int i = 0; i < 22; ++i) {
    // The angle runs from -1.2 to 1.2 radians, so the limb bulges to the right: x is 18 near the
    // middle and 12 at the tips.
    const double a = -1.2 + 2.4 * i / 21.0;
    Put(im, int(10 + 8 * std::cos(a)), int(16 + 12 * std::sin(a)), c);
    // A second pixel beside the first thickens the limb.
    Put(im, int(11 + 8 * std::cos(a)), int(16 + 12 * std::sin(a)), c);
  }
  Line(im, 14, 5, 14, 27, Rgb(28, 28, 28));
  Line(im, 8, 16, 28, 16, Rgb(20, 14, 6));
  Line(im, 26, 14, 28, 16, Rgb(24, 24, 26));
  return im;
}

TKwImage Helmet(uint16_t c) {
  TKwImage im = Blank(32, 32);
  Disc(im, 16, 17, 10, c);
  // Clears the lower half of the disc, rows 17 to 26, leaving a dome; the brim and nose guard are
  // then drawn into the cleared area.
  Box(im, 6, 17, 21, 10, 0);
  Box(im, 6, 17, 21, 3, Shade(c, 80));
  Box(im, 15, 17, 3, 8, Shade(c, 70));
  return im;
}

TKwImage Book(uint16_t cover) {
  TKwImage im = Blank(32, 32);
  Box(im, 8, 6, 17, 21, cover);
  Box(im, 10, 25, 15, 2, Rgb(28, 28, 24));
  Line(im, 13, 11, 21, 11, Rgb(28, 24, 8));
  Line(im, 13, 14, 19, 14, Rgb(28, 24, 8));
  return im;
}

// A sprig of herb: a bent stem and leaves along it.
TKwImage Herb(uint16_t c, int leaves) {
  TKwImage im = Blank(32, 32);
  Line(im, 16, 28, 15, 6, Shade(c, 55), 2);
  for (int k = 0; k < leaves; ++k) {
    // The leaves share 16 rows evenly: three of them sit at rows 9, 14 and 19, alternating left
    // and right from the left.
    const int y = 9 + k * 16 / std::max(1, leaves);
    const int side = k % 2 ? 1 : -1;
    Disc(im, 16 + side * 5, y, 3.5, c);
  }
  return im;
}

// Robes: the armour's cut with a long hem and a sash.
TKwImage Robe(uint16_t c, int variant) {
  TKwImage im = Armour(c);
  // The variant gives a hem of 4 to 6 rows and, below, a sash whose right end drops by 0 to 3
  // pixels, so robes differ in shape as well as shade.
  Box(im, 10, 24, 12, 4 + variant % 3, Shade(c, 80));
  Line(im, 9, 16, 22, 16 + variant % 4, Rgb(28, 24, 8));
  return im;
}

TKwImage KindIcon(ItemIconKind kind, int variant) {
  // One hue per icon kind, indexed by the enum's value: a new kind needs an entry here, a case
  // below and a change to the factor 9 in ItemIconShape and ItemIcons.
  static const uint16_t kHue[] = {Rgb(22, 24, 28), Rgb(24, 8, 10), Rgb(10, 18, 26), Rgb(20, 13, 6), Rgb(28, 23, 6),
                                  Rgb(6, 10, 28),  Rgb(8, 24, 8),  Rgb(24, 6, 26),  Rgb(6, 20, 20)};
  // Variants step through seven brightness levels from 60 to 120 percent, then repeat.
  const uint16_t c = Shade(kHue[int(kind)], 60 + (variant % 7) * 10);
  switch (kind) {
    case ItemIconKind::Weapon:
      // Variants cycle through sword, axe and bow.
      return variant % 3 == 2 ? Bow(c) : Blade(c, Rgb(20, 16, 4), variant % 3 == 1);
    case ItemIconKind::Robe: return Robe(c, variant);
    case ItemIconKind::Hat: return Helmet(c);
    case ItemIconKind::Shoes: return Boots(c);
    case ItemIconKind::Ring: return Ring(c, Shade(Rgb(6, 26, 10), 60 + (variant * 13) % 60));
    case ItemIconKind::Potion: return Potion(c);
    case ItemIconKind::Herb: return Herb(c, 3 + variant % 3);
    case ItemIconKind::Gem: return Gem(c);
    case ItemIconKind::Book: return Book(c);
  }
  return Blank(32, 32);
}

// A badge: a dark disc, a ring in the group's hue and the emblem's sign.
TKwImage Emblem(uint16_t c, int sign) {
  TKwImage im = Blank(32, 32);
  // Three nested discs, dark, bright, dark, leave the bright one visible as a ring.
  Disc(im, 16, 16, 13, Shade(c, 35));
  Disc(im, 16, 16, 10, c);
  Disc(im, 16, 16, 7, Shade(c, 45));
  const uint16_t light = Shade(c, 140);
  // Three to seven rays. Signs five apart have the same number, but the turn of 0.4 radians per
  // sign keeps them different, as with 0 and 5.
  const int points = 3 + sign % 5;
  for (int k = 0; k < points; ++k) {
    const double a = k * 6.28318 / points + sign * 0.4;
    Line(im, 16, 16, int(16 + 9 * std::cos(a)), int(16 + 9 * std::sin(a)), light);
  }
  return im;
}

}  // namespace

// Must stay the inverse of the split in ItemIcons: variant 2 of kind 3 lies 21 past the first kind
// icon, and there 21 % 9 is 3 and 21 / 9 is 2.
int ItemIconShape(ItemIconKind kind, int variant) { return kFirstKindIcon + variant * 9 + int(kind); }

// Frame 0 is the falling drop, frames 1 to 3 the splash as it spreads.
std::vector<TKwImage> RainFrames() {
  std::vector<TKwImage> frames;
  TKwImage drop = Blank(6, 18);
  // The x position falls by one every three rows, so the streak slants down to the left and
  // brightens on the way.
  for (int i = 0; i < 16; ++i) Put(drop, 5 - i / 3, i, Rgb(18 + i / 2, 20 + i / 2, 26 + i / 4));
  frames.push_back(drop);
  for (int f = 1; f <= 3; ++f) {
    TKwImage splash = Blank(16, 8);
    const int spread = 2 + 2 * f;
    // The dots form an arch that widens with each frame: for f = 1 they lie on rows 6, 5, 4, 5 and
    // 6.
    for (int i = -spread; i <= spread; i += 2) Put(splash, 8 + i, 6 - (spread - std::abs(i)) / 2, Rgb(22, 24, 28 - f));
    Line(splash, 8 - f, 7, 8 + f, 7, Rgb(16, 18, 24 - 2 * f));
    frames.push_back(splash);
  }
  return frames;
}

// Frame 0 is the flake, frame 1 the flattened patch it leaves when it melts.
std::vector<TKwImage> SnowFrames() {
  std::vector<TKwImage> frames;
  TKwImage flake = Blank(7, 7);
  for (int i = 0; i < 7; ++i) {
    Put(flake, 3, i, Rgb(30, 30, 31));
    Put(flake, i, 3, Rgb(30, 30, 31));
    Put(flake, i, i, Rgb(26, 27, 31));
    Put(flake, 6 - i, i, Rgb(26, 27, 31));
  }
  frames.push_back(flake);
  TKwImage melt = Blank(8, 4);
  Line(melt, 1, 2, 6, 2, Rgb(24, 26, 30));
  Line(melt, 2, 3, 5, 3, Rgb(18, 20, 26));
  frames.push_back(melt);
  return frames;
}

std::vector<TKwImage> ItemIcons() {
  // These 22 pictures have to fill the numbers below kFirstKindIcon exactly; otherwise the numbers
  // ItemIconShape returns would point at the wrong pictures.
  std::vector<TKwImage> icons = {
      Potion(Rgb(28, 4, 4)),          Potion(Rgb(4, 8, 28)),           Blade(Rgb(26, 27, 29), Rgb(20, 16, 4), false),
      Blade(Rgb(22, 22, 24), Rgb(14, 8, 4), true), Shield(Rgb(8, 12, 24)),    Shield(Rgb(22, 6, 6)),
      Ring(Rgb(28, 24, 6), Rgb(6, 26, 10)), Ring(Rgb(24, 24, 26), Rgb(26, 4, 20)), Scroll(Rgb(28, 26, 20), Rgb(8, 6, 4)),
      Gem(Rgb(4, 26, 12)),            Gem(Rgb(24, 4, 28)),             Armour(Rgb(18, 18, 20)),
      Armour(Rgb(20, 12, 6)),         Boots(Rgb(16, 10, 4)),           Coin(Rgb(30, 26, 4)),
      Key(Rgb(28, 24, 8)),            Bag(Rgb(18, 12, 6)),             Bow(Rgb(20, 12, 4)),
      Helmet(Rgb(20, 20, 22)),        Book(Rgb(6, 14, 8)),
      // Armour in pure green levels, which the item dyes colour; a crate.
      Armour(Rgb(0, 31, 0)),          Crate(Rgb(22, 15, 7)),
  };
  for (int i = kFirstKindIcon; i < kItemIconCount; ++i)
    icons.push_back(KindIcon(ItemIconKind((i - kFirstKindIcon) % 9), (i - kFirstKindIcon) / 9));
  // The rim is drawn last so that no picture covers it.
  for (size_t i = 0; i < icons.size(); ++i) Rim(icons[i], Rgb(10, 9, 7));
  return icons;
}

std::vector<TKwImage> MagicIcons() {
  std::vector<TKwImage> icons;
  const uint16_t colours[] = {Rgb(31, 12, 2), Rgb(4, 16, 31), Rgb(6, 28, 8), Rgb(28, 28, 6), Rgb(24, 6, 28), Rgb(28, 28, 28)};
  for (size_t i = 0; i < std::size(colours); ++i) {
    TKwImage im = Blank(32, 32);
    Disc(im, 16, 16, 11, Shade(colours[i], 40));
    Disc(im, 16, 16, 7, colours[i]);
    for (int k = 0; k < 8; ++k) {
      const double a = k * 3.14159 / 4 + i * 0.3;
      // The rays reach 13 pixels, past the dark disc's radius of 11, so their tips stand out as a
      // star.
      Line(im, 16, 16, int(16 + 13 * std::cos(a)), int(16 + 13 * std::sin(a)), Shade(colours[i], 120));
    }
    Rim(im, Rgb(12, 10, 6));
    icons.push_back(im);
  }
  // Continues after the six hand-coloured icons. The hue repeats every six and the brightness
  // rises by 12 percent per round: 82 for icon 6, 118 for icon 24, back to 70 at icon 30.
  for (int i = int(icons.size()); i < kMagicIconCount; ++i) {
    TKwImage im = Emblem(Shade(colours[i % 6], 70 + (i / 6) % 5 * 12), i);
    Rim(im, Rgb(12, 10, 6));
    icons.push_back(im);
  }
  return icons;
}

std::vector<TKwImage> NameIcons() {
  std::vector<TKwImage> icons;
  for (int i = 0; i < 8; ++i) {
    // The offset of half the size centres the picture on the point it is drawn at.
    TKwImage im = Blank(12, 12, -6, -6);
    Disc(im, 6, 6, 5.5, Rgb(8 + 3 * i, 31 - 3 * i, 10 + 2 * i));
    Put(im, 4, 4, Rgb(31, 31, 31));
    icons.push_back(im);
  }
  return icons;
}

std::vector<TKwImage> EffectMarkers() {
  std::vector<TKwImage> markers;
  for (int i = 0; i < 6; ++i) {
    TKwImage im = Blank(24, 12, -12, -6);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x) {
        // Scaled so that d is 1 on the ellipse's edge; keeping 0.55 to 1 paints a ring and leaves
        // the middle see-through. Marker 4 is gold instead of following the colour ramp.
        const double dx = (x - 11.5) / 11.5, dy = (y - 5.5) / 5.5, d = dx * dx + dy * dy;
        if (d <= 1.0 && d >= 0.55) Put(im, x, y, i == 4 ? Rgb(31, 26, 4) : Rgb(6 + 4 * i, 20, 31 - 4 * i));
      }
    markers.push_back(im);
  }
  return markers;
}

std::vector<TKwImage> MiscPictures() {
  std::vector<TKwImage> pics;
  for (int i = 0; i < 100; ++i) {
    // Pairs of button states: even raised, odd pressed.
    TKwImage im = Blank(40, 18);
    // The cycles of 7, 5 and 3 coincide again only after 105 steps, so the hundred faces all
    // differ.
    const uint16_t face = Rgb(10 + i % 7, 8 + i % 5, 5 + i % 3);
    Box(im, 0, 0, 40, 18, (i % 2) ? Shade(face, 75) : face);
    Rim(im, (i % 2) ? Rgb(6, 5, 3) : Rgb(22, 19, 12));
    pics.push_back(im);
  }
  return pics;
}

std::vector<fixtures::PgkEntry> EctArchiveEntries() {
  return {{"rain.zim", fixtures::WriteZim1(RainFrames())}, {"snow.zim", fixtures::WriteZim1(SnowFrames())}};
}

std::vector<uint8_t> ItemSheetBmp() {
  const std::vector<TKwImage> icons = ItemIcons();
  TKwImage sheet = Blank(32 * 10, 32 * 2);  // the first twenty
  // Ten icons per row: icon 13 lands at (96, 32). The sheet needs at least twenty icons in the
  // list.
  for (size_t i = 0; i < 20; ++i) sheet.DrawImage(&icons[i], int(i % 10) * 32, int(i / 10) * 32, false);
  return fixtures::WriteBmpOf(sheet);
}

bool WriteIconLibraries(const std::string& programDir) {
  // Made once: every test that creates the main form writes them.
  static const std::vector<uint8_t> items = fixtures::WriteZim1(ItemIcons());
  static const std::vector<uint8_t> arts = fixtures::WriteZim1(MagicIcons());
  return fixtures::WriteBytes(programDir + "/item.zim", items) &&
         fixtures::WriteBytes(programDir + "/newmagic.zim", arts);
}

bool WriteLooseSceneArt(const std::string& programDir) {
  std::vector<std::vector<uint8_t>> markerBmps;
  std::vector<fixtures::EffectOffset> offsets;
  for (const TKwImage& m : EffectMarkers()) {
    markerBmps.push_back(fixtures::WriteBmpOf(m));
    // The offsets are stored beside the BMPs, entry for entry, because the marker's Px and Py have
    // to reach the library separately from its pixels.
    offsets.push_back({int16_t(m.Px), int16_t(m.Py)});
  }
  return fixtures::WriteBytes(programDir + "/ect/sets.zim", fixtures::WriteZim1(NameIcons())) &&
         fixtures::WriteBytes(programDir + "/ect/setc.zim", fixtures::WriteZim1(NameIcons())) &&
         fixtures::WriteBytes(programDir + "/effect/_1105.eft", fixtures::WriteEffectLib('1', offsets, markerBmps)) &&
         fixtures::WriteBytes(programDir + "/ect/munetc.Zim", fixtures::WriteZim1(MiscPictures()));
}

// The numbers in the comments below are positions in the returned list, so pictures must be pushed
// in exactly this order.
std::vector<TKwImage> BattlePictures() {
  using demo_art::Rgb;
  const Rgb gold{214, 172, 74}, dark{40, 28, 18}, steel{92, 96, 112};
  std::vector<TKwImage> v;
  // Name plates: a long plate that holds the name and the gauge's frame.
  auto plate = [&](int w, int h, bool flip) {
    TKwImage img(w, h);
    demo_art::Gradient(img, TKwRect{0, 0, w, h}, Rgb{70, 52, 30}, dark);
    demo_art::Bevel(img, TKwRect{0, 0, w, h}, gold, Rgb{90, 64, 26});
    // The second bevel, one pixel further in, has its two colours swapped, which sets the right
    // plate apart from the left one.
    if (flip) demo_art::Bevel(img, TKwRect{1, 1, w - 1, h - 1}, Rgb{90, 64, 26}, gold);
    return img;
  };
  v.push_back(plate(60, 30, false));   // 0 left frame, outer part
  // The gauge rims are open inside: the gauge drawn before them shows.
  auto rim = [&](int w, int h) {
    TKwImage img(w, h);
    demo_art::Bevel(img, TKwRect{0, 0, w, h}, gold, Rgb{90, 64, 26});
    return img;
  };
  v.push_back(rim(146, 11));  // 1 left frame, gauge rim
  v.push_back(rim(146, 11));  // 2 right frame, gauge rim
  v.push_back(plate(60, 30, true));    // 3 right frame, outer part
  // 4: the emblem between the sides, a diamond.
  TKwImage emblem(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Counting steps along both axes gives a diamond: gold at the centre reddens outwards to 14,
      // and 15 is the dark outline.
      const int d = std::abs(x - 16) + std::abs(y - 16);
      if (d < 15) emblem.SetPixel(x, y, demo_art::Pack(demo_art::Mix(gold, Rgb{120, 20, 20}, d / 15.0f)));
      else if (d == 15) emblem.SetPixel(x, y, demo_art::Pack(dark));
    }
  v.push_back(std::move(emblem));
  // 5: the gauge colours, one per row: red at the top to yellow below.
  TKwImage column(4, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x)
      column.SetPixel(x, y, demo_art::Pack(demo_art::Mix(Rgb{230, 30, 20}, Rgb{250, 230, 40}, y / 7.0f)));
  v.push_back(std::move(column));
  // 6, 7: pips, dark and lit.
  auto pip = [&](Rgb c) {
    TKwImage img(12, 12);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        // Doubled coordinates put the centre between pixels 5 and 6 without fractions. In this
        // scale 100 is a radius of 5 pixels and 64 one of 4, so the band between them becomes the
        // steel rim.
        const int dx = 2 * x - 11, dy = 2 * y - 11;
        const int r = dx * dx + dy * dy;
        if (r <= 100) img.SetPixel(x, y, demo_art::Pack(r > 64 ? steel : c));
      }
    return img;
  };
  v.push_back(pip(Rgb{34, 30, 30}));
  v.push_back(pip(Rgb{250, 210, 60}));
  // 8, 9: the centre box, a frame round a key-coloured inside that the
  // HUD darkens the scene through.
  auto boxPart = [&](int w, int h) {
    TKwImage img(w, h);
    // The whole box is filled with the key colour first, and the two bevels then overwrite its
    // border.
    img.Clear(31);
    demo_art::Bevel(img, TKwRect{0, 0, w, h}, gold, Rgb{90, 64, 26});
    demo_art::Bevel(img, TKwRect{1, 1, w - 1, h - 1}, Rgb{90, 64, 26}, dark);
    return img;
  };
  v.push_back(boxPart(200, 80));
  v.push_back(boxPart(200, 76));
  return v;
}

std::vector<TKwImage> EventCountdownPictures() {
  std::vector<TKwImage> v;
  // The order must match the file names in WriteBattleHudArt, which pairs them by position.
  for (const char* text : {"READY", "5", "4", "3", "2", "1", "START"}) {
    demo_art::TextStyle style;
    style.size = 40;
    style.bold = true;
    style.outline = true;
    style.shadow = false;
    style.face = "Arial";
    style.color = demo_art::Rgb{250, 200, 60};
    // The extra 8 pixels leave a margin of 4 on each side, matching the drawing position, so the
    // outline has room.
    const int w = demo_art::TextWidth(text, style) + 8, h = demo_art::TextHeight(style) + 8;
    TKwImage img(w, h);
    demo_art::DrawText(img, 4, 4, text, style);
    v.push_back(std::move(img));
  }
  return v;
}

TKwImage BossHpFramePicture() {
  TKwImage img(108, 11);
  demo_art::Bevel(img, TKwRect{0, 0, 108, 11}, demo_art::Rgb{214, 172, 74}, demo_art::Rgb{90, 64, 26});
  // Using one colour for both sides gives an even dark outline around the 84 x 5 opening for the
  // gauge.
  demo_art::Bevel(img, TKwRect{12, 4, 96, 9}, demo_art::Rgb{40, 28, 18}, demo_art::Rgb{40, 28, 18});
  return img;
}

bool WriteBattleHudArt(const std::string& programDir) {
  std::error_code ec;
  // The folders must exist before the writes below. An error here is not examined; it shows up as
  // a failed write.
  for (const char* d : {"/ect", "/UI/EventCountdown", "/UI/Boss"}) std::filesystem::create_directories(programDir + d, ec);
  if (!fixtures::WriteBytes(programDir + "/ect/persw.Zim", fixtures::WriteZim1(BattlePictures()))) return false;
  // One name for each countdown picture, in list order; the loop runs over the pictures, so adding
  // one requires a name here too.
  static const char* const kNames[] = {"Ready.bmp", "Count5.bmp", "Count4.bmp", "Count3.bmp",
                                       "Count2.bmp", "Count1.bmp", "Start.bmp"};
  const std::vector<TKwImage> pics = EventCountdownPictures();
  for (size_t i = 0; i < pics.size(); ++i)
    if (!fixtures::WriteBytes(programDir + "/UI/EventCountdown/" + kNames[i], fixtures::WriteBmpOf(pics[i]))) return false;
  return fixtures::WriteBytes(programDir + "/UI/Boss/BossHPFrame.bmp", fixtures::WriteBmpOf(BossHpFramePicture()));
}

}  // namespace scene_art
