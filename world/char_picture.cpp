/*
 * Builds the picture of one character and paints it on the back buffer. Paint first calls
 * ComposeFrame, which rebuilds the picture when the appearance or the frame key has changed:
 * layered characters are stacked from up to ten sprite layers onto canvases and cut to size, while
 * monsters are taken straight from one or two libraries. It then draws outline, body, glows,
 * overlay, bars and icons from back to front, according to race and display mode. Libraries,
 * outlines and glow rings are kept between frames and dropped when the appearance changes, so the
 * image pointers the object holds must not outlive its libraries. The free functions supply the
 * library names, glow colours, tints, outline pictures and status icons.
 */
#include "world/char_picture.h"

#include <algorithm>
#include <cstring>

#include "engine/kw_color.h"
#include "platform/paths.h"
#include "shell/person_bat.h"
#include "shell/area_effects.h"
#include "world/back_screen.h"
#include "world/image_lib_file_list.h"
#include "world/item_dye.h"
#include "world/skin_tone.h"
#include "world/zim_class.h"

// The own character's wear marker and the drawing of booth signs are both reached through these
// entries.
TCharPictureEntries CharPictureEntries;

namespace {

// When off, DrawOutlined leaves the outline out, except for calls with forced set, as Paint makes
// for layered characters with status bit 0.
bool characterOutline = true;

// a mod b in 0 .. b - 1 for any a (negative image numbers included).
int32_t PositiveMod(int64_t a, int32_t b) {
  // The remainder takes the sign of a, so -1 with b = 24 gives -1 here and 23 after the
  // correction. Used as a slot index, the raw value would reach before the array.
  const int64_t m = a % b;
  return int32_t(m < 0 ? m + b : m);
}

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r << 10) | (g << 5) | b); }

// Indexed by the low three bits of a packed glow value; entry 7 is 0, which means no glow.
constexpr uint16_t kWeaponGlowTable[8] = {Rgb(0, 0, 16),  Rgb(0, 31, 0),  Rgb(31, 16, 0), Rgb(31, 0, 0),
                                          Rgb(0, 10, 31), Rgb(20, 0, 20), Rgb(31, 31, 0), 0};
constexpr uint16_t kBodyOutlineTable[8] = {Rgb(0, 10, 31), Rgb(31, 31, 0), Rgb(31, 16, 0), Rgb(31, 0, 0),
                                           Rgb(0, 0, 16),  Rgb(0, 31, 0),  Rgb(20, 0, 20), 0};
constexpr uint16_t kStatusOutline = Rgb(6, 31, 31);
// The wear marker that takes the own character's glows away.
constexpr uint8_t kNoGlowWearMarker = 7;
// Pixels stand for "the shape" while a glow ring is built: bit 15, which no
// 15-bit colour uses, so no ring colour can be taken for it.
constexpr uint16_t kGlowShapeMarker = 0x8000;
// Rises and falls without repeating either end, so the six steps run round smoothly through the
// four ring images of a glow entry.
constexpr int32_t kGlowStrengthOrder[6] = {0, 1, 2, 3, 2, 1};

// The division drops fractions, so a dim channel can end at 0: 4 at 25 percent gives 1, but 3
// gives 0. Callers must expect a result of 0, which is the transparent value.
uint16_t ScaleChannels(uint16_t c, int32_t num, int32_t den) {
  const int r = ((c >> 10) & 31) * num / den, g = ((c >> 5) & 31) * num / den, b = (c & 31) * num / den;
  return Rgb(r, g, b);
}

bool PictureIn(const TKwImageLib* lib, int32_t picture) { return lib && picture >= 0 && picture < lib->Count(); }

}  // namespace

void SetCharacterOutline(bool on) { characterOutline = on; }
bool GetCharacterOutline() { return characterOutline; }

// A value comes in three forms. With both top bits set and bits 6 to 13 clear it holds two table
// indices: 0xC00A gives weapon entry 2 and body entry 1. Otherwise bit 15 chooses whether the low
// 15 bits are the weapon glow or the body outline. The packed form must be tested first, as it
// also has bit 15 set. A value of 0 leaves both colours 0.
TGlowColors DecodeGlowColors(uint16_t v) {
  TGlowColors out;
  if (v >= 49152 && (v & 16320) == 0) {
    out.WeaponGlow = kWeaponGlowTable[v & 7];
    out.BodyOutline = kBodyOutlineTable[(v >> 3) & 7];
  } else if ((v & 0x8000) == 0) {
    out.WeaponGlow = v & 0x7FFF;
  } else {
    out.BodyOutline = v & 0x7FFF;
  }
  return out;
}

// The shape and the animation follow the letter without a separator: layer 2 with shape 5,
// animation 3 and SexFlag 0 gives "c53.zim", and "p53.zim" with SexFlag set. The base library
// opens with a digit instead and uses the shape of layer 0. Layers outside 0 to 9 give an empty
// name.
std::string CharLayerLibName(const TCharFeature& f, int32_t layer, int32_t animation) {
  const bool second = f.SexFlag != 0;
  if (layer == TCharPicture::kBaseLibrary)
    return std::string(second ? "1" : "0") + std::to_string(f.Layers[0].Shape) + std::to_string(animation) + ".zim";
  if (layer < 0 || layer > 9) return {};
  // Body 'a'..'f', outer 'g'..'i', weapon 'j'; the other sex 13 letters on.
  const char letter = char((second ? 'n' : 'a') + layer);
  return std::string(1, letter) + std::to_string(f.Layers[layer].Shape) + std::to_string(animation) + ".zim";
}

std::string MonsterLibName(uint16_t sprite, bool overlay) {
  return "z" + std::to_string(sprite) + (overlay ? "m.zim" : ".zim");
}

// Two code ranges lead to the same kind 2 pictures: 105 and 305 both give kind 2, value 5. Codes
// below 100, 0 included, are kind 1 and keep their value.
TWeaponOverlay WeaponOverlayOf(uint16_t code) {
  if (code < 100) return {1, code};
  if (code < 200) return {2, code - 100};
  if (code >= 300 && code < 400) return {2, code - 300};
  return {};
}

// Kind 2, value 5, variant 1 gives "_251.zim"; kind 0 has no library and gives an empty name.
std::string WeaponOverlayLibName(int32_t kind, int32_t value, int32_t variant) {
  if (kind == 0) return {};
  return "_" + std::to_string(kind) + std::to_string(value) + std::to_string(variant) + ".zim";
}

// These weapons are drawn over the body in every direction by ComposeLayers, and they are the ones
// that can get the dotted outline in Paint when there is no glow picture.
bool IsFrontWeaponShape(int32_t shape) { return (shape >= 31 && shape <= 35) || shape == 51 || shape == 52 || shape == 54; }

// Blends the inner pixels towards a fixed colour, in place. Pixels on the picture's border or
// beside a transparent one keep their colour. With Red at strength 28, a channel pair r = 10, g =
// 10 becomes (720 + 868) / 100 = 15 and 720 / 100 = 7.
void ApplyEdgeTint(TKwImage& image, TEdgeTint tint, int32_t strength, const TKwImage& base) {
  if (image.IsEmpty()) return;
  const int32_t s = std::clamp(strength, 0, 100), keep = 100 - s;
  // Only with equal size and offsets do both pictures share pixel coordinates. Otherwise x +
  // image.Px is the place on the common canvas, and taking base.Px off gives the column in the
  // base.
  const bool sameSize = base.Width == image.Width && base.Height == image.Height && !base.IsEmpty() &&
                        base.Px == image.Px && base.Py == image.Py;
  for (int32_t y = 1; y + 1 < image.Height; ++y) {
    uint16_t* row = image.Row(y);
    const uint16_t* up = image.Row(y - 1);
    const uint16_t* down = image.Row(y + 1);
    for (int32_t x = 1; x + 1 < image.Width; ++x) {
      const uint16_t v = row[x];
      // The neighbours above and to the left may already be tinted. The test still holds at the
      // strengths used here: 28 leaves red at 8 or more and 48 leaves blue at 14 or more, so a
      // tinted pixel never turns into the transparent 0.
      if (v == 0 || row[x - 1] == 0 || row[x + 1] == 0 || up[x] == 0 || down[x] == 0) continue;
      const uint16_t under =
          sameSize ? base.Row(y)[x] : base.GetPixel(x + image.Px - base.Px, y + image.Py - base.Py);
      // A pixel equal to the base sprite's at the same place is left as it is.
      if (under == v) continue;
      int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      if (tint == TEdgeTint::Red) {
        r = (r * keep + s * 31) / 100;
        g = g * keep / 100;
        b = b * keep / 100;
      } else {
        r = r * keep / 100;
        g = (g * keep + s * 18) / 100;
        b = (b * keep + s * 31) / 100;
      }
      row[x] = Rgb(std::clamp(r, 0, 31), std::clamp(g, 0, 31), std::clamp(b, 0, 31));
    }
  }
}

// Gives only the ring around p, not p itself. The result is one pixel larger on each side with its
// offset moved by -1, so drawing both at the same position puts the ring exactly around the shape.
TKwImage MakeOutlineImage(const TKwImage& p, const TKwImage* mask, uint16_t colour, bool strong) {
  TKwImage out;
  if (p.IsEmpty()) return out;
  out.SetExactSize(p.Width + 2, p.Height + 2);
  out.Px = p.Px - 1;
  out.Py = p.Py - 1;
  // Colour 0 does not mean no outline: it stands for a dark grey, which comes out as (1, 1, 1)
  // weak or (2, 2, 2) strong. Another colour may scale down to 0, and then the ring stays empty.
  const uint16_t c = ScaleChannels(colour == 0 ? Rgb(4, 4, 4) : colour, strong ? 70 : 25, 100);
  if (c == 0) return out;
  // The four straight neighbours must come first: the weak outline looks at entries 0 to 3 only,
  // the strong one also at the diagonals.
  static constexpr int32_t kDx[8] = {0, -1, 1, 0, -1, 1, -1, 1};
  static constexpr int32_t kDy[8] = {-1, 0, 0, 1, -1, -1, 1, 1};
  const int32_t neighbours = strong ? 8 : 4;
  for (int32_t oy = 0; oy < out.Height; ++oy) {
    for (int32_t ox = 0; ox < out.Width; ++ox) {
      // Output pixel (0, 0) lies at (-1, -1) of p, and its neighbours reach to -2, so this counts
      // on GetPixel giving 0 outside the picture.
      const int32_t sx = ox - 1, sy = oy - 1;
      if (p.GetPixel(sx, sy) != 0) continue;
      for (int32_t k = 0; k < neighbours; ++k) {
        const int32_t nx = sx + kDx[k], ny = sy + kDy[k];
        if (p.GetPixel(nx, ny) == 0) continue;
        // A shape pixel with mask content at the same canvas place raises no outline, so the body
        // gets no ring where it stands over the base sprite.
        if (mask && mask->GetPixel(nx + p.Px - mask->Px, ny + p.Py - mask->Py) != 0) continue;
        out.Row(oy)[ox] = c;
        break;
      }
    }
  }
  return out;
}

// ------------------------------------------------------------ status icons

namespace {

// Symbols of the built-in icons, '#' lit, on a round dark badge.
constexpr int32_t kIconSide = 19, kGlyphSide = 11;
struct TIconArt {
  uint16_t Colour;
  const char* Rows[kGlyphSide];
};
// The order is that of BuiltInStatusIcon, whose icon 1 is the first entry here and matches status
// bit 1.
constexpr TIconArt kIconArt[7] = {
    {Rgb(8, 28, 8),  // a drop
     {".....#.....", "....###....", "...#####...", "...#####...", "..#######..", "..#######..", ".#########.",
      ".#########.", ".#########.", "..#######..", "...#####..."}},
    {Rgb(31, 29, 6),  // a star
     {".....#.....", ".....#.....", "....###....", "###########", ".#########.", "..#######..", "...#####...",
      "..###.###..", "..##...##..", ".##.....##.", ".#.......#."}},
    {Rgb(14, 20, 31),  // an hourglass
     {"###########", ".#########.", "..#######..", "...#####...", "....###....", ".....#.....", "....###....",
      "...#####...", "..#######..", ".#########.", "###########"}},
    {Rgb(24, 24, 26),  // a shield
     {"###########", "###########", "###########", "###########", "###########", ".#########.", ".#########.",
      "..#######..", "...#####...", "....###....", ".....#....."}},
    {Rgb(31, 14, 2),  // a flame
     {".....#.....", "....##.....", "....###....", "...####....", "...#####...", "..######.#.", "..########.",
      ".#########.", ".#########.", "..#######..", "...#####..."}},
    {Rgb(10, 30, 31),  // a snow crystal
     {".....#.....", "..#..#..#..", "...#.#.#...", "....###....", ".#..###..#.", "###########", ".#..###..#.",
      "....###....", "...#.#.#...", "..#..#..#..", ".....#....."}},
    {Rgb(31, 12, 18),  // a heart
     {"...........", "..##...##..", ".####.####.", "###########", "###########", "###########", ".#########.",
      "..#######..", "...#####...", "....###....", ".....#....."}},
};

TKwImage MakeBuiltInIcon(const TIconArt& art) {
  TKwImage icon;
  icon.SetExactSize(kIconSide, kIconSide);
  const int32_t c = kIconSide / 2;
  for (int32_t y = 0; y < kIconSide; ++y)
    for (int32_t x = 0; x < kIconSide; ++x) {
      // Measured from the centre pixel (9, 9): up to 64 is the dark disc of radius 8, up to 90 the
      // lighter rim. The corners, at 162, are left unset.
      const int32_t d2 = (x - c) * (x - c) + (y - c) * (y - c);
      if (d2 <= 64) icon.Row(y)[x] = Rgb(3, 3, 5);
      else if (d2 <= 90) icon.Row(y)[x] = Rgb(13, 13, 15);
    }
  // Centres the 11-pixel symbol in the 19-pixel badge, 4 pixels in from each side.
  const int32_t o = (kIconSide - kGlyphSide) / 2;
  for (int32_t y = 0; y < kGlyphSide; ++y)
    for (int32_t x = 0; x < kGlyphSide; ++x)
      if (art.Rows[y][x] == '#') icon.Row(o + y)[o + x] = art.Colour;
  return icon;
}

// Loaded means that the files have been looked for, not that they were found; an image that was
// not found stays null.
struct TTimedIcons {
  bool Loaded = false;
  std::array<std::unique_ptr<TKwImage>, 5> Images;
};
TTimedIcons& TimedIcons() {
  static TTimedIcons icons;
  return icons;
}

}  // namespace

// The seven icons are built together on the first call and live until the program ends, so the
// pointers may be kept. Numbers outside 1 to 7 give null.
const TKwImage* BuiltInStatusIcon(int32_t icon) {
  static const std::array<TKwImage, 7> icons = [] {
    std::array<TKwImage, 7> out;
    for (int32_t i = 0; i < 7; ++i) out[size_t(i)] = MakeBuiltInIcon(kIconArt[i]);
    return out;
  }();
  if (icon < 1 || icon > 7) return nullptr;
  return &icons[size_t(icon - 1)];
}

const TKwImage* TimedStatusIcon(int32_t icon) {
  TTimedIcons& t = TimedIcons();
  if (!t.Loaded) {
    // Set before the search, so missing files are looked for once and not at every frame.
    // ResetTimedStatusIcons allows another search.
    t.Loaded = true;
    static const char* const kNames[5] = {"critical", "burn", "crush", "combo", "rupture"};
    static const char* const kExtensions[4] = {".bmp", ".png", ".jpg", ".jpeg"};
    for (int32_t i = 0; i < 5; ++i) {
      for (const char* ext : kExtensions) {
        const std::string path = std::string(".\\UI\\char_status_icons\\") + kNames[i] + ext;
        if (!platform::PathExists(path)) continue;
        auto image = std::make_unique<TKwImage>();
        if (image->LoadFromFile(path) && !image->IsEmpty()) {
          image->TransparentColor = 0;
          t.Images[size_t(i)] = std::move(image);
        }
        // The first extension that exists decides. If that file does not load, the later
        // extensions are not tried and the icon stays null.
        break;
      }
    }
  }
  if (icon < 0 || icon > 4) return nullptr;
  return t.Images[size_t(icon)].get();
}

// Deletes the images, so pointers handed out by TimedStatusIcon end here. The next request
// searches the files again.
void ResetTimedStatusIcons() {
  TTimedIcons& t = TimedIcons();
  t.Loaded = false;
  for (auto& image : t.Images) image.reset();
}

// ------------------------------------------------------------ TCharPicture

void TCharPicture::TBox::Add(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The box is inclusive at both ends and cut to the canvas, since ClearBox and CropInto index
  // rows with it unchecked. x = -5 with w = 20 gives columns 0 to 14; a rectangle wholly outside
  // adds nothing.
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int32_t x1 = std::min(x + w - 1, kCanvas - 1), y1 = std::min(y + h - 1, kCanvas - 1);
  if (x1 < x0 || y1 < y0) return;
  if (Empty()) {
    X0 = x0, Y0 = y0, X1 = x1, Y1 = y1;
    return;
  }
  X0 = std::min(X0, x0), Y0 = std::min(Y0, y0), X1 = std::max(X1, x1), Y1 = std::max(Y1, y1);
}

TCharPicture::TCharPicture(TImageLibFileList* sprites) : FSprites(sprites) {
  EnsureSkinColorTable(sprites);
  Reset();
}

// Looked up at every use, so without a list of its own the object follows ZimClass when that
// appears later. The result can be null, and callers have to test it.
TImageLibFileList* TCharPicture::Sprites() const {
  if (FSprites) return FSprites;
  return ZimClass ? &ZimClass->SpriteCache : nullptr;
}

void TCharPicture::Reset() {
  // The 160 x 160 canvases are made by the first layered composition: a
  // monster drawn from one sprite never needs them.
  for (TKwImage* canvas : {&Layer6, &Layer8, &Base, &Spare}) {
    if (!canvas->IsEmpty()) canvas->Clear(0);
    canvas->Px = canvas->Py = 0;
  }
  Composed = TKwImage();
  FSpareBox = FBaseBox = FLayer6Box = FLayer8Box = TBox{};
  FBaseCrop = TKwImage();
  DropLibraries();
  MonsterImage = MonsterOverlayImage = nullptr;
  OverlayImage = nullptr;
  WeaponGlowImage = nullptr;
  // The counter moves between 3 and 6; UpdateWeaponGlow takes 3 off to get the glow variant.
  GlowCounter = 3, GlowStep = 1, GlowStepTick = 0;
}

void TCharPicture::ClearCaches() {
  for (TOutlineEntry& e : Outlines) e = TOutlineEntry{};
  for (TGlowEntry& e : Glows) e = TGlowEntry{};
  // No real identity is negative, because BodyGlowImage widens it from 32 unsigned bits. So -1
  // makes the next glow start afresh.
  GlowIdentity = -1;
  GlowColour = 0;
}

// Lets go of everything that depends on the appearance. OverlayLib stays, because it is keyed by
// the overlay code in BuildOverlay.
void TCharPicture::DropLibraries() {
  FStamped = false;  // the next libraries are stamped at the next update
  for (TLibRef& ref : Libs) ref = TLibRef{};
  MonsterLib = MonsterOverlayLib = TLibRef{};
  MonsterImage = MonsterOverlayImage = nullptr;
  WeaponGlowLib.reset();
  WeaponGlowBase.clear();
  WeaponGlowColour = 0;
  WeaponGlowImage = nullptr;
  // No image number divided by 500 gives this value, so the next layered composition must resolve
  // its libraries.
  FLibAnimation = INT32_MIN;
  FHaveAppearance = false;
  // Outline entries carry the generation they were made in. A new picture that lands at the
  // address of an old one therefore cannot match an old entry.
  ++FGeneration;
  ClearCaches();
  Invalidate();
}

void TCharPicture::Invalidate() { FComposed = false; }

// Marks the libraries held here as used in the sprite list, at most once per kStampInterval. A
// tick that has gone backwards stamps at once, as otherwise the marks would wait until the clock
// caught up.
void TCharPicture::StampLibraries(int32_t tick) {
  TImageLibFileList* sprites = Sprites();
  if (!sprites) return;
  if (FStamped && tick >= FStampTick && tick - FStampTick < kStampInterval) return;
  FStamped = true;
  FStampTick = tick;
  auto stamp = [&](const std::string& name) {
    if (name.empty()) return;
    if (TImageFiledata* e = sprites->Find(name)) e->LastUse = tick;
  };
  for (const TLibRef& ref : Libs)
    if (ref.Lib) stamp(ref.Name);
  if (MonsterLib.Lib) stamp(MonsterLib.Name);
  if (MonsterOverlayLib.Lib) stamp(MonsterOverlayLib.Name);
  if (OverlayLib.Lib) stamp(OverlayLib.Name);
  if (WeaponGlowLib) stamp(TImageLibFileList::GlowKey(WeaponGlowBase, WeaponGlowColour));
}

// Covers what the compose key does not hold, such as shapes and dyes. Title is here because title
// 9 tints the composed picture. Lift is left to the key, and glow and status values are read
// afresh at each Paint.
bool TCharPicture::AppearanceChanged(const TCharFeature& f) const {
  if (!FHaveAppearance) return true;
  const TCharFeature& a = FAppearance;
  return a.Race != f.Race || a.Posture != f.Posture || a.SexFlag != f.SexFlag || a.OutfitType != f.OutfitType ||
         a.Humanoid != f.Humanoid || std::memcmp(a.Layers, f.Layers, sizeof a.Layers) != 0 ||
         a.MonsterSprite != f.MonsterSprite || a.Title != f.Title;
}

void TCharPicture::ResolveLibraries(const TCharFeature& f, int32_t animation, int32_t tick) {
  TImageLibFileList* sprites = Sprites();
  for (int32_t i = 0; i < kLibraries; ++i) {
    TLibRef& ref = Libs[size_t(i)];
    ref = TLibRef{};
    // An empty slot keeps an empty name, by which UpdateWeaponGlow knows that there is no weapon.
    // Layer 0 and the base library are requested even for shape 0. Layer 3 gives way to shape 250
    // in layer 6, and DrawLayer repeats both tests.
    if (i >= 1 && i <= 9 && f.Layers[i].Shape == 0) continue;
    if (i == 3 && f.Layers[6].Shape == 250) continue;
    ref.Name = CharLayerLibName(f, i, animation);
    if (sprites) ref.Lib = sprites->GetLib(ref.Name, tick);
  }
  FLibAnimation = animation;
}

// Shows an overlay only in state 22. The library is requested again only when kind, value or
// variant changes, so one that was not found is not asked for at every frame.
void TCharPicture::BuildOverlay(const TCharPaintValues& c, int32_t n, int32_t tick) {
  OverlayImage = nullptr;
  if (!c.OverlayValid || c.State != 22) return;
  const TWeaponOverlay ov = WeaponOverlayOf(c.OverlayCode);
  if (ov.Kind == 0) return;
  if (ov.Kind != OverlayKind || ov.Value != OverlayValue || c.OverlayVariant != OverlayVariant) {
    OverlayKind = ov.Kind, OverlayValue = ov.Value, OverlayVariant = c.OverlayVariant;
    OverlayLib.Name = WeaponOverlayLibName(ov.Kind, ov.Value, c.OverlayVariant);
    TImageLibFileList* sprites = Sprites();
    OverlayLib.Lib = sprites ? sprites->GetLib(OverlayLib.Name, tick) : nullptr;
  }
  const int32_t picture = n % 500;
  if (PictureIn(OverlayLib.Lib.get(), picture)) OverlayImage = OverlayLib.Lib->Images(picture);
}

// Wipes only the rectangle drawn last time, which is much cheaper than the whole canvas. For this
// to hold, every draw into a canvas must be added to its box; pixels outside it would stay into
// the next frame.
void TCharPicture::ClearBox(TKwImage& canvas, TBox& box) {
  if (canvas.Width != kCanvas || canvas.Height != kCanvas) {
    canvas.Setsize(kCanvas, kCanvas);
    canvas.Clear(0);
  } else if (!box.Empty()) {
    for (int32_t y = box.Y0; y <= box.Y1; ++y)
      std::fill(canvas.Row(y) + box.X0, canvas.Row(y) + box.X1 + 1, uint16_t(0));
  }
  canvas.Px = canvas.Py = 0;
  box = TBox{};
}

// Draws one layer into Spare with the character's anchor at kOrigin, raised by lift. Layers 6 and
// 8 also go onto canvases of their own, from which BodyGlowImage makes its ring.
void TCharPicture::DrawLayer(int32_t i, const TCharFeature& f, int32_t picture, int32_t lift) {
  if (i >= 1 && f.Layers[i].Shape == 0) return;
  if (i == 3 && f.Layers[6].Shape == 250) return;
  const TKwImageLib* lib = Libs[size_t(i)].Lib.get();
  if (!PictureIn(lib, picture)) return;
  const TKwImage* im = lib->Images(picture);
  if (im->IsEmpty()) return;
  const int32_t x = kOrigin + im->Px, y = kOrigin - lift + im->Py;
  const uint8_t dye = f.Layers[i].Dye;
  // Dyes 9 and 133 on layer 0 are not item colours: the layer is drawn plain and ComposeLayers
  // applies the skin tone afterwards.
  const bool plain = dye == 0 || (i == 0 && (dye == 9 || dye == 133));
  const TItemDyeColor tint = GetItemDyeColor(dye);
  auto draw = [&](TKwImage& canvas, TBox& box) {
    if (plain) canvas.DrawImage(im, x, y, true);
    else canvas.DrawImageTinted(im, x, y, uint16_t(tint.Color), tint.Brightness);
    box.Add(x, y, im->Width, im->Height);
  };
  draw(Spare, FSpareBox);
  if (i == 6) draw(Layer6, FLayer6Box);
  if (i == 8) draw(Layer8, FLayer8Box);
}

namespace {

// The content of `src` inside `box` into `dst`, cut to its non-zero pixels
// (width rounded up to 4 as made pictures are), offsets the place of the
// cut in src; empty when nothing is there.
template <class Box>
void CropInto(const TKwImage& src, const Box& box, TKwImage& dst) {
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
  if (!box.Empty()) {
    // Each row from both ends to its first and last pixel.
    for (int32_t y = box.Y0; y <= box.Y1; ++y) {
      const uint16_t* row = src.Row(y);
      int32_t first = box.X0;
      while (first <= box.X1 && row[first] == 0) ++first;
      if (first > box.X1) continue;
      // Needs no lower bound, because the scan from the left has already found a non-zero pixel in
      // this row.
      int32_t last = box.X1;
      while (row[last] == 0) --last;
      minX = std::min(minX, first), maxX = std::max(maxX, last);
      minY = std::min(minY, y), maxY = y;
    }
  }
  dst.TransparentColor = 0;
  if (maxX < 0) {
    dst.SetExactSize(0, 0);
    dst.Bits.clear();
    dst.Px = dst.Py = 0;
    dst.ResetClip();
    return;
  }
  // A content width of 13 becomes 16. Only the used columns are copied below, so the added ones
  // stay transparent and no source row is read past its content.
  const int32_t used = maxX - minX + 1, w = AlignWidth4(used), h = maxY - minY + 1;
  dst.Bits.assign(size_t(w) * size_t(h), 0);
  dst.Width = w;
  dst.Height = h;
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(dst.Bits.data() + size_t(y) * size_t(w), src.Row(minY + y) + minX, size_t(used) * sizeof(uint16_t));
  // The cut's place is added to the offset, so the smaller picture is drawn at the same position
  // as the full canvas.
  dst.Px = src.Px + minX;
  dst.Py = src.Py + minY;
  dst.ResetClip();
}

}  // namespace

void TCharPicture::ComposeLayers(const TCharPaintValues& c, int32_t n, int32_t lift, bool blink) {
  const TCharFeature& f = c.Feature;
  const int32_t picture = n % 500;
  MonsterImage = MonsterOverlayImage = nullptr;
  ClearBox(Spare, FSpareBox);
  ClearBox(Base, FBaseBox);
  ClearBox(Layer6, FLayer6Box);
  ClearBox(Layer8, FLayer8Box);
  // The base sprite is not lifted: it stays on the ground.
  if (const TKwImageLib* lib = Libs[kBaseLibrary].Lib.get(); PictureIn(lib, picture)) {
    const TKwImage* im = lib->Images(picture);
    Base.DrawImage(im, kOrigin + im->Px, im->Py + kOrigin, true);
    FBaseBox.Add(kOrigin + im->Px, im->Py + kOrigin, im->Width, im->Height);
  }
  const int32_t dir = c.Direction;
  if (dir >= 0 && dir <= 7) {
    // The weapon goes under the body in directions 5 to 7, or 1 to 3 for outfit types 34 and 39.
    // Front weapon shapes and posture 2 override this. Direction 6 with shape 10 and posture 0
    // draws the weapon first, while shape 51 draws it last. Directions outside 0 to 7 draw no
    // layers at all.
    const bool front = IsFrontWeaponShape(f.Layers[9].Shape) || f.Posture == 2;
    const bool other = f.OutfitType == 34 || f.OutfitType == 39;
    const bool behindDirs = other ? (dir >= 1 && dir <= 3) : (dir >= 5 && dir <= 7);
    const bool weaponFirst = behindDirs && !front;
    if (weaponFirst) DrawLayer(9, f, picture, lift);
    for (int32_t i = 0; i <= 8; ++i) DrawLayer(i, f, picture, lift);
    if (!weaponFirst) DrawLayer(9, f, picture, lift);
  }
  if ((f.Layers[0].Dye == 9 || f.Layers[0].Dye == 133) && !FSpareBox.Empty())
    ApplySkinToneIn(Spare, SkinTonePercent(f.SexFlag), Base, FSpareBox.X0, FSpareBox.Y0, FSpareBox.X1, FSpareBox.Y1);
  // The tints go over the cut picture: the cut only drops transparent
  // pixels, which neither tint touches nor counts as a neighbour.
  CropInto(Spare, FSpareBox, Composed);
  if (f.Title == 9) ApplyEdgeTint(Composed, TEdgeTint::Red, 28, Base);
  if (blink) ApplyEdgeTint(Composed, TEdgeTint::Blue, 48, Base);
  // Base itself stays uncut, since the outline mask and the dotted outline look up canvas places
  // in it; Paint draws the cut copy.
  CropInto(Base, FBaseBox, FBaseCrop);
}

// Sprite 12 uses "z12.zim" and "z12m.zim". A library that was not found is requested again at each
// new composition. The images belong to the libraries, so they are valid only while MonsterLib and
// MonsterOverlayLib hold them.
void TCharPicture::ComposeMonster(const TCharPaintValues& c, int32_t n, int32_t tick) {
  TImageLibFileList* sprites = Sprites();
  for (auto [ref, overlay] : {std::pair{&MonsterLib, false}, std::pair{&MonsterOverlayLib, true}}) {
    const std::string name = MonsterLibName(c.Feature.MonsterSprite, overlay);
    if (ref->Name != name || !ref->Lib) {
      ref->Name = name;
      ref->Lib = sprites ? sprites->GetLib(name, tick) : nullptr;
    }
  }
  const int32_t picture = n % 500;
  MonsterImage = PictureIn(MonsterLib.Lib.get(), picture) ? MonsterLib.Lib->Images(picture) : nullptr;
  MonsterOverlayImage =
      PictureIn(MonsterOverlayLib.Lib.get(), picture) ? MonsterOverlayLib.Lib->Images(picture) : nullptr;
}

// Returns true when the picture was rebuilt. An image number holds animation and picture together:
// 1234 is picture 234 of animation 2.
bool TCharPicture::ComposeFrame(const TCharPaintValues& c, int32_t n, int32_t tick) {
  const TCharFeature& f = c.Feature;
  // Lift 1 to 31 means 0 to 30 pixels up; other values mean none.
  const int32_t lift = (f.Lift >= 1 && f.Lift <= 31) ? f.Lift - 1 : 0;
  const bool layered = f.Humanoid != 0 || (f.Race != 3 && f.Race != 4);
  // Must come before the key test. Dropping the libraries also clears FComposed, so a new
  // appearance is composed even when the frame key is the same.
  if (AppearanceChanged(f)) {
    DropLibraries();
    FAppearance = f;
    FHaveAppearance = true;
  }
  // Asked only for layered characters, because the monster pictures take no tint and a blink would
  // only force needless rebuilds.
  const bool blink = layered && AreaEffectCharBlink(c.Id);
  const TComposeKey key{n, lift, c.Direction, c.State, blink, c.OverlayValid, c.OverlayCode, c.OverlayVariant};
  if (FComposed && key == FLastKey) return false;
  FComposed = true;
  FLastKey = key;
  FLastLift = lift;
  ++ComposeCount;
  if (layered) {
    const int32_t animation = n / 500;
    if (animation != FLibAnimation) ResolveLibraries(f, animation, tick);
    BuildOverlay(c, n, tick);
    ComposeLayers(c, n, lift, blink);
  } else {
    OverlayImage = nullptr;
    ComposeMonster(c, n, tick);
  }
  return true;
}

// The status colour wins over everything, even the own character's marker that turns glows off. A
// result of 0 stops the body glow, but the outline is still drawn, in the grey of
// MakeOutlineImage.
uint16_t TCharPicture::BodyOutlineColour(const TCharPaintValues& c) {
  if (c.Feature.StatusBits & 1) return kStatusOutline;
  if (c.IsOwn && CharPictureEntries.OwnWearSlot9Marker() == kNoGlowWearMarker) return 0;
  return DecodeGlowColors(c.Feature.GlowColors).BodyOutline;
}

void TCharPicture::DrawOutlined(const TKwImage* p, int32_t imageNumber, int32_t x, int32_t y, const TKwImage* mask,
                                uint16_t colour, bool strong, bool forced) {
  if (!BackScreen || !p || p->IsEmpty()) return;
  if (GetCharacterOutline() || forced) {
    // Each image number has one slot, and numbers that share a slot replace each other. For
    // layered characters Source is the address of Composed every time, so the other fields must
    // tell one frame from another.
    TOutlineEntry& e = Outlines[size_t(PositiveMod(imageNumber, kCacheSlots))];
    if (!e.Valid || e.Source != p || e.ImageNumber != imageNumber || e.Px != p->Px || e.Py != p->Py ||
        e.Width != p->Width || e.Height != p->Height || e.Colour != colour || e.Strong != strong ||
        e.Forced != forced || e.Mask != mask || e.Generation != FGeneration) {
      e.Outline = std::make_unique<TKwImage>(MakeOutlineImage(*p, mask, colour, strong));
      e.Points.clear();
      e.PointColour = 0;
      for (int32_t oy = 0; oy < e.Outline->Height; ++oy)
        for (int32_t ox = 0; ox < e.Outline->Width; ++ox)
          if (const uint16_t v = e.Outline->Row(oy)[ox]; v != 0) {
            // Row in the upper 16 bits, column in the lower; DrawPoints unpacks them. One colour
            // is enough for all points, because the outline picture has only one.
            e.Points.push_back((uint32_t(oy) << 16) | uint32_t(ox));
            e.PointColour = v;
          }
      e.Source = p, e.Mask = mask, e.ImageNumber = imageNumber;
      e.Px = p->Px, e.Py = p->Py, e.Width = p->Width, e.Height = p->Height;
      e.Colour = colour, e.Strong = strong, e.Forced = forced, e.Valid = true, e.Generation = FGeneration;
    }
    DrawPoints(*e.Outline, e.Points, e.PointColour, x, y);
  }
  // Drawn after the outline, so the body lies on top of it.
  BackScreen->DrawImage(p, x, y);
}

void TCharPicture::DrawPoints(const TKwImage& outline, const std::vector<uint32_t>& points, uint16_t colour,
                              int32_t x, int32_t y) {
  // The same pixels TBackScreen::DrawImage would put down for the outline
  // picture (its one colour is never the shadow key), without walking the
  // transparent inside of it.
  TBackScreen& screen = *BackScreen;
  const int32_t left = screen.ScreenX(x) + outline.Px, top = screen.ScreenY(y) + outline.Py;
  // Leaves early when the outline is wholly out of view. One that is partly visible is cut pixel
  // by pixel below, since the rows are written directly.
  if (left >= screen.ViewWidth || top >= screen.ViewHeight || left + outline.Width <= 0 ||
      top + outline.Height <= 0)
    return;
  TKwImage& bb = screen.BackBuffer;
  for (uint32_t pt : points) {
    const int32_t sx = left + int32_t(pt & 0xFFFF), sy = top + int32_t(pt >> 16);
    if (sx >= 0 && sy >= 0 && sx < bb.Width && sy < bb.Height) bb.Row(sy)[sx] = colour;
  }
}

// Gives the glow ring around layer 6, or null when there is nothing to show, which includes the
// second half of every 400 ticks. At tick 560 the remainder is 160, so it is shown, and 560 / 80 =
// 7 selects step 1, the second image. The image belongs to the cache entry.
const TKwImage* TCharPicture::BodyGlowImage(const TCharPaintValues& c, int32_t tick) {
  const TCharFeature& f = c.Feature;
  const uint16_t e = BodyOutlineColour(c);
  if (e == 0 || (f.StatusBits & 1) || PositiveMod(tick, 400) >= 200) return nullptr;
  // Without an outer layer there is no shape to glow around.
  if (FLayer6Box.Empty()) return nullptr;
  // Dye, shape and the sex flag in bit 31 make up the identity. When it or the colour changes, all
  // rings are thrown away, since the entry keys contain neither.
  const int64_t identity =
      int64_t(uint32_t((uint32_t(f.Layers[6].Dye) << 16) | f.Layers[6].Shape | (f.SexFlag ? 0x80000000u : 0u)));
  if (identity != GlowIdentity || e != GlowColour) {
    for (TGlowEntry& g : Glows) g = TGlowEntry{};
    GlowIdentity = identity;
    GlowColour = e;
  }
  const int32_t n = c.ImageNumber;
  const int64_t key = int64_t(n < 0 ? PositiveMod(n, 500) : n) + int64_t(Layer6.Px & 255) * 100000 +
                      int64_t(Layer6.Py & 255) * 1000 + (FLastLift & 15);
  TGlowEntry* entry = nullptr;
  for (TGlowEntry& g : Glows)
    if (g.Key == key) entry = &g;
  if (!entry) {
    for (TGlowEntry& g : Glows)
      if (g.Key == -1) {
        entry = &g;
        break;
      }
    if (!entry) {
      // With no free entry left, the one unused for longest is rebuilt.
      entry = &Glows[0];
      for (TGlowEntry& g : Glows)
        if (g.LastUse < entry->LastUse) entry = &g;
    }
    entry->Key = key;
    for (int32_t k = 0; k < kGlowImages; ++k) {
      const int32_t strength = k + 2;
      // The shape is filled with the marker, ringed, and then removed, which leaves the ring
      // alone. For a channel of 31 the four images have strengths from 31 * 2 / 6 * 5 / 6 = 8 up
      // to 20.
      auto work = std::make_unique<TKwImage>(Layer6);
      for (uint16_t& v : work->Bits)
        if (v != 0) v = kGlowShapeMarker;
      work->AddOutline(ScaleChannels(ScaleChannels(e, strength, 6), 5, 6));
      work->MakeColorTransparent(kGlowShapeMarker);
      // Takes the ring away where layer 8 covers it. This has to come before the crop, while both
      // pictures still share the canvas indices.
      if (Layer8.Width == work->Width && Layer8.Height == work->Height)
        for (size_t i = 0; i < work->Bits.size(); ++i)
          if (Layer8.Bits[i] != 0) work->Bits[i] = 0;
      work->CropToContent();
      entry->Images[size_t(k)] = std::move(work);
    }
  }
  entry->LastUse = tick;
  return entry->Images[size_t(kGlowStrengthOrder[PositiveMod(tick / 80, 6)])].get();
}

// Must run after ComposeFrame, because it reads the weapon library resolved there. The counter
// goes 3, 4, 5, 6, 5, 4, 3, one step per call at most and no sooner than 20 ticks apart; a long
// pause does not skip steps.
void TCharPicture::UpdateWeaponGlow(const TCharPaintValues& c, int32_t tick) {
  if (tick - GlowStepTick >= 20 || tick < GlowStepTick) {
    GlowStepTick = tick;
    GlowCounter += GlowStep;
    if (GlowCounter >= 6) GlowCounter = 6, GlowStep = -1;
    else if (GlowCounter <= 3) GlowCounter = 3, GlowStep = 1;
  }
  WeaponGlowImage = nullptr;
  const uint16_t colour = DecodeGlowColors(c.Feature.GlowColors).WeaponGlow;
  if (colour == 0) return;
  if (c.IsOwn && CharPictureEntries.OwnWearSlot9Marker() == kNoGlowWearMarker) return;
  const TLibRef& weapon = Libs[9];
  if (weapon.Name.empty() || !weapon.Lib) return;
  if (!WeaponGlowLib || WeaponGlowBase != weapon.Name || WeaponGlowColour != colour) {
    TImageLibFileList* sprites = Sprites();
    WeaponGlowLib = sprites ? sprites->GetGlowLib(weapon.Name, colour) : nullptr;
    WeaponGlowBase = weapon.Name;
    WeaponGlowColour = colour;
  }
  const int32_t picture = c.ImageNumber % 500;
  if (picture < 0) return;
  // Each picture has its variants side by side, so counter 5 takes the third variant of the
  // picture. The index is checked against the count because the glow library may hold fewer
  // images.
  const int64_t index = int64_t(picture) * TImageLibFileList::kGlowVariants + GlowCounter - 3;
  if (WeaponGlowLib && index < WeaponGlowLib->Count()) WeaponGlowImage = WeaponGlowLib->Images(int32_t(index));
}

void TCharPicture::DrawDottedOutline(const TCharPaintValues& c, uint16_t colour, int32_t tick) {
  const TKwImage& p = Composed;
  if (p.IsEmpty() || !BackScreen) return;
  const int32_t w = p.Width, h = p.Height;
  // Depth of each opaque pixel below the edge: 1 on the edge itself, 2 one
  // pixel inside, and so on up to 4 (three inside); 0 deeper or transparent.
  std::vector<uint8_t> depth(size_t(w) * size_t(h), 0);
  auto opaque = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < w && y < h && p.Row(y)[x] != 0; };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (opaque(x, y) && (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1)))
        depth[size_t(y) * w + x] = 1;
  // Each pass reaches one pixel further in and looks only for the depth before it. Values set
  // during the same pass therefore cannot spread along the row.
  for (uint8_t d = 2; d <= 4; ++d)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        if (!opaque(x, y) || depth[size_t(y) * w + x] != 0) continue;
        auto at = [&](int32_t nx, int32_t ny) {
          return nx >= 0 && ny >= 0 && nx < w && ny < h && depth[size_t(ny) * w + nx] == d - 1;
        };
        if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) depth[size_t(y) * w + x] = d;
      }
  // Shifts the dot pattern every 140 ticks, so the dots appear to move.
  const int32_t phase = PositiveMod(tick / 140, 4);
  const int32_t left = BackScreen->ScreenX(c.PixelX - kOrigin) + p.Px;
  const int32_t top = BackScreen->ScreenY(c.PixelY - kOrigin) + p.Py;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t d = depth[size_t(y) * w + x];
      // The edge is solid, the next pixel in is left free, depth 3 is a checkerboard and depth 4
      // has every fourth diagonal. With cx + cy = 10, phase 1 gives 11 and draws neither of the
      // two; phase 2 gives 12 and draws both.
      if (d == 0 || d == 2) continue;
      const int32_t cx = x + p.Px, cy = y + p.Py;  // place on the canvas
      if (Base.GetPixel(cx - Base.Px, cy - Base.Py) != 0) continue;
      const int32_t parity = cx + cy + phase;
      if (d == 3 && parity % 2 != 0) continue;
      if (d == 4 && parity % 4 != 0) continue;
      BackScreen->BackBuffer.SetPixel(left + x, top + y, colour);
    }
}

// A boss health display takes the place of both bars. BackScreen is used without a test, so the
// caller must have checked it, as Paint does.
void TCharPicture::DrawBars(const TCharPaintValues& c, int32_t xOffset) {
  const int32_t px = c.PixelX, py = c.PixelY;
  if (PersonBat && PersonBat->HasBossHp(c.Id)) {
    PersonBat->DrawBossHp(c.Id, px, py);
    return;
  }
  if (c.HealthBarOn) BackScreen->DrawRedBar(px - xOffset, py, 36, c.HealthBarPercent);
  if (c.SecondBarOn) BackScreen->DrawYellowBar(px - xOffset, py - 3, 36, c.SecondBarPercent);
}

void TCharPicture::DrawStatusIcons(const TCharPaintValues& c, int32_t tick) {
  const TCharFeature& f = c.Feature;
  const int32_t px = c.PixelX, py = c.PixelY;
  // Status bits 1 to 7 are stacked upwards, 13 pixels apart, and k counts only the icons drawn, so
  // there are no gaps: bits 2 and 5 are centred at py + 42 and py + 29. Bit 0 is not an icon but
  // the outline colour.
  if (f.Race == 1 && f.Posture != 3 && f.DisplayMode != 1) {
    int32_t k = 0;
    for (int32_t bit = 1; bit <= 7; ++bit) {
      if (!(f.StatusBits & (1 << bit))) continue;
      const TKwImage* icon = BuiltInStatusIcon(bit);
      BackScreen->DrawImagePlain(icon, px + 12 - icon->Width / 2, py + 42 - 13 * k - icon->Height / 2, true);
      ++k;
    }
  }
  int32_t k = 0;
  for (int32_t i = 0; i < 5; ++i) {
    // An icon shows while its end time lies after tick. One that has run out or has no picture
    // takes no place, and the next moves up in the row.
    if (c.StatusIconUntil[size_t(i)] <= tick) continue;
    const TKwImage* icon = TimedStatusIcon(i);
    if (!icon) continue;
    BackScreen->DrawImagePlain(icon, px - 18 + 10 * k, py + 40, true);
    ++k;
  }
}

// The composition has to come before all drawing of the body, as the branches use its pictures and
// FLastLift. Display mode 1 draws no body outside the Humanoid == 1 branch, yet the bars still
// appear.
void TCharPicture::Paint(const TCharPaintValues& c, int32_t tick) {
  if (!BackScreen) return;
  const TCharFeature& f = c.Feature;
  const int32_t px = c.PixelX, py = c.PixelY;
  if (f.StateMarker != 0 && BackScreen->EffectMarkLib.Count() > TBackScreen::kStateMarkerImage)
    BackScreen->DrawImage(BackScreen->EffectMarkLib.Images(TBackScreen::kStateMarkerImage), px - 15, py - 35);
  ComposeFrame(c, c.ImageNumber, tick);
  const uint16_t outline = BodyOutlineColour(c);
  const bool status = (f.StatusBits & 1) != 0;
  const int32_t n = c.ImageNumber;
  const bool blinkOn = PositiveMod(tick, 400) < 200;
  if (f.Humanoid == 1) {
    BackScreen->DrawImage(&FBaseCrop, px - kOrigin, py - kOrigin);
    DrawOutlined(&Composed, n, px - kOrigin, py - kOrigin, &Base, outline, status, status);
    BackScreen->DrawImageAdd(BodyGlowImage(c, tick), px - kOrigin, py - kOrigin);
    BackScreen->DrawImage(OverlayImage, px, py);
    DrawBars(c, 1);
  } else if (f.Race == 3 || f.Race == 4) {
    if (f.DisplayMode == 0) {
      DrawOutlined(MonsterImage, n, px, py, nullptr, outline, false, false);
      BackScreen->DrawImage(MonsterOverlayImage, px, py);
    } else if (f.DisplayMode == 2) {
      BackScreen->DrawRefracted(MonsterImage, px, py, 3, 4);
    } else if (f.DisplayMode == 3) {
      BackScreen->DrawRefracted(MonsterImage, px, py, 0, 4);
    }
    DrawBars(c, 2);
  } else {
    if (f.DisplayMode == 0) {
      BackScreen->DrawImage(&FBaseCrop, px - kOrigin, py - kOrigin);
      DrawOutlined(&Composed, n, px - kOrigin, py - kOrigin, &Base, outline, status, status);
      BackScreen->DrawImageAdd(BodyGlowImage(c, tick), px - kOrigin, py - kOrigin);
      if (f.Humanoid == 0) {
        UpdateWeaponGlow(c, tick);
        const uint16_t weaponColour = DecodeGlowColors(f.GlowColors).WeaponGlow;
        // UpdateWeaponGlow also leaves the image null for the own character's marker. Without this
        // test, that case would fall through to the dotted outline.
        const bool ownBare = c.IsOwn && CharPictureEntries.OwnWearSlot9Marker() == kNoGlowWearMarker;
        if (blinkOn && WeaponGlowImage) {
          // The glow picture comes straight from a library, so the lift must be taken off here.
          // The body glow needs no such step, because its canvas was drawn already lifted.
          BackScreen->DrawImageAdd(WeaponGlowImage, px - kOrigin, py - kOrigin - FLastLift);
        } else if (blinkOn && weaponColour != 0 && !ownBare && IsFrontWeaponShape(f.Layers[9].Shape)) {
          DrawDottedOutline(c, weaponColour, tick);
        }
      }
      BackScreen->DrawImage(OverlayImage, px, py);
    } else if (f.DisplayMode == 2) {
      BackScreen->DrawRefracted(&Composed, px - kOrigin, py - kOrigin, 3, 4);
    } else if (f.DisplayMode == 3) {
      BackScreen->DrawRefracted(&Composed, px - kOrigin, py - kOrigin, 0, 4);
    }
    if (c.BoothOpen) CharPictureEntries.DrawBoothSign(c.Id, px, py);
    DrawBars(c, 2);
  }
  DrawStatusIcons(c, tick);
}
