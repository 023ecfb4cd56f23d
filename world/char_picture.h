// The picture of one character on the back buffer. Players and humanoid
// characters are composed from up to eleven sprite layers (a base sprite,
// six body layers, three outer layers and the weapon) into one 160 x 160
// picture with its origin at (80, 80), dyed, lifted and skin-toned; monsters
// and NPCs are drawn from one sprite with its overlay. Around the picture go
// the outline, the pulsing body glow, the weapon glow, the weapon overlay of
// a special motion, the bars and the status icons.
//
// A TCharPicture belongs to one character and owns every drawing cache of
// it: the five work images, the library references, the monster sprite,
// the glow and overlay libraries, and the outline and glow caches. The
// character hands it the values it reads (TCharPaintValues) on each call.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "platform/entry.h"
#include "world/char_feature.h"

class TImageLibFileList;

// What a character's picture is made from, copied from the character.
struct TCharPaintValues {
  int32_t Id = 0;
  bool IsOwn = false;  // the player's own character
  TCharFeature Feature{};
  int32_t ImageNumber = 0;         // animation number x 500 + picture
  int32_t PixelX = 0, PixelY = 0;  // world pixels of the reference point
  int32_t Direction = 0;           // 0..7 from north clockwise
  int32_t State = -1;              // 22 while a motion runs
  // The weapon overlay of a special motion.
  uint16_t OverlayCode = 0;
  uint8_t OverlayVariant = 0;
  bool OverlayValid = false;
  // Bars: shown while on, at their percent.
  uint8_t HealthBarOn = 0;
  int32_t HealthBarPercent = 0;
  uint8_t SecondBarOn = 0;
  int32_t SecondBarPercent = 0;
  // Timed status icons 0..4: shown while their tick is above the current one.
  std::array<int32_t, 5> StatusIconUntil{};
  uint8_t BoothOpen = 0;
};

// Calls the picture makes into code built above the world; unset entries
// read as nothing.
struct TCharPictureEntries {
  // The marker byte of the item in wear slot 9 of the own wear page; 0 while
  // unset or empty.
  platform::Entry<uint8_t()> OwnWearSlot9Marker;
  // The booth sign of an open booth at world pixel (x, y) (the world
  // container owns the sign pictures).
  platform::Entry<void(int32_t id, int32_t x, int32_t y)> DrawBoothSign;
};
extern TCharPictureEntries CharPictureEntries;

// The display option "CharacterOutline" (default on).
void SetCharacterOutline(bool on);
bool GetCharacterOutline();

// Weapon glow and body outline colours packed in GlowColors: the palette
// form (49152 and up, bits 6..13 clear) picks from two tables of seven; any
// other value is one raw 15-bit colour, the weapon's with bit 15 clear, the
// body's with it set.
struct TGlowColors {
  uint16_t WeaponGlow = 0;
  uint16_t BodyOutline = 0;
};
TGlowColors DecodeGlowColors(uint16_t value);

// Sprite library names. `animation` is the image number div 500.
//   layers 0..5: 'a'..'f' (or 'n'..'s' for a set sex flag) + shape + animation
//   layers 6..8: 'g'..'i' (or 't'..'v'); layer 9: 'j' (or 'w')
//   layer 10, the base sprite: '0' (or '1') + layer 0's shape + animation
std::string CharLayerLibName(const TCharFeature& feature, int32_t layer, int32_t animation);
// "z" + sprite + ".zim", its overlay "z" + sprite + "m.zim".
std::string MonsterLibName(uint16_t sprite, bool overlay);
// "_" + kind + value + variant + ".zim"; kind 0 when the code names no
// overlay (the name is then empty).
struct TWeaponOverlay {
  int32_t Kind = 0, Value = 0;
};
TWeaponOverlay WeaponOverlayOf(uint16_t code);
std::string WeaponOverlayLibName(int32_t kind, int32_t value, int32_t variant);
// Weapon shapes drawn in front of the body (spears and the like), which also
// get the dotted outline when their glow picture is missing.
bool IsFrontWeaponShape(int32_t shape);

// Edge tints over the composed picture: every non-zero pixel not equal to
// the base picture's pixel there and whose four neighbours are inside and
// non-zero is pulled toward red or blue by `strength` percent.
enum class TEdgeTint { Red, Blue };
void ApplyEdgeTint(TKwImage& image, TEdgeTint tint, int32_t strength, const TKwImage& base);

// The 19 x 19 built-in status icons 1..7 (none outside), made on first use;
// the timed icons 0..4 from "UI\char_status_icons\", loaded once.
const TKwImage* BuiltInStatusIcon(int32_t icon);
const TKwImage* TimedStatusIcon(int32_t icon);
// Loads the timed icons again on their next use (after the files changed).
void ResetTimedStatusIcons();

// Outline of `picture` in `colour` (0 = dark grey), scaled to 70 % when
// strong (eight neighbours) or 25 % (four): one pixel wider on each side,
// offsets one less, set on every transparent pixel next to a non-zero one
// that the mask (drawn at the same place; may be null) does not cover.
TKwImage MakeOutlineImage(const TKwImage& picture, const TKwImage* mask, uint16_t colour, bool strong);

class TCharPicture {
 public:
  static constexpr int32_t kCanvas = 160, kOrigin = 80;
  static constexpr int32_t kLibraries = 11;  // layers 0..9 and the base sprite
  static constexpr int32_t kBaseLibrary = 10;
  static constexpr int32_t kCacheSlots = 16;
  static constexpr int32_t kGlowImages = 4;

  struct TLibRef {
    std::string Name;
    std::shared_ptr<TKwImageLib> Lib;
  };
  struct TOutlineEntry {
    std::unique_ptr<TKwImage> Outline;
    // Its opaque pixels ((y shl 16) or x) and their one colour.
    std::vector<uint32_t> Points;
    uint16_t PointColour = 0;
    const TKwImage* Source = nullptr;
    const TKwImage* Mask = nullptr;
    int32_t ImageNumber = 0, Px = 0, Py = 0, Width = 0, Height = 0;
    uint16_t Colour = 0;
    bool Strong = false, Forced = false, Valid = false;
    uint32_t Generation = 0;
  };
  struct TGlowEntry {
    int64_t Key = -1;
    std::array<std::unique_ptr<TKwImage>, kGlowImages> Images;
    int32_t LastUse = 0;
  };

  // `sprites` is the sprite cache; null uses the global ZimClass's.
  explicit TCharPicture(TImageLibFileList* sprites = nullptr);
  TCharPicture(const TCharPicture&) = delete;
  TCharPicture& operator=(const TCharPicture&) = delete;

  // A new character: canvases cleared (made at the first layered
  // composition), every library reference and both caches emptied.
  void Reset();
  // The appearance changed: library references, the glow cache and the
  // outlines are dropped and the next paint recomposes.
  void DropLibraries();
  // The next paint recomposes even with the same image number.
  void Invalidate();
  // Keeps the sprite cache from dropping the libraries held here. The cache
  // forgets a library only after minutes unused, so a stamp a second does
  // as well as one a frame without a name lookup per layer per frame.
  void StampLibraries(int32_t tick);
  static constexpr int32_t kStampInterval = 100;

  // Builds the composed picture for image number n; nothing is done (false)
  // while n, the lift and what the picture is made of are unchanged.
  bool ComposeFrame(const TCharPaintValues& c, int32_t n, int32_t tick);
  // Draws the character on the back buffer (the global BackScreen).
  void Paint(const TCharPaintValues& c, int32_t tick);

  // The five work images: the composed picture (cropped to its content),
  // the layer-6 and layer-8 pictures, the base picture (160 x 160, origin at
  // (80, 80), once a layered character was composed) and the spare the
  // layers are composed in.
  TKwImage Composed, Layer6, Layer8, Base, Spare;
  std::array<TLibRef, kLibraries> Libs;
  TLibRef MonsterLib, MonsterOverlayLib;
  const TKwImage* MonsterImage = nullptr;
  const TKwImage* MonsterOverlayImage = nullptr;
  // Weapon glow: the variant library, its picture now shown and the
  // ping-pong counter 3..6.
  std::shared_ptr<TKwImageLib> WeaponGlowLib;
  std::string WeaponGlowBase;
  uint16_t WeaponGlowColour = 0;
  const TKwImage* WeaponGlowImage = nullptr;
  int32_t GlowCounter = 3, GlowStep = 1, GlowStepTick = 0;
  // Weapon overlay of a special motion and what its library was built for.
  TLibRef OverlayLib;
  const TKwImage* OverlayImage = nullptr;
  int32_t OverlayKind = 0, OverlayValue = -1, OverlayVariant = -1;
  std::array<TOutlineEntry, kCacheSlots> Outlines;
  std::array<TGlowEntry, kCacheSlots> Glows;
  int64_t GlowIdentity = -1;
  uint16_t GlowColour = 0;
  // How many times the picture was composed (benchmarks and tests).
  int32_t ComposeCount = 0;

  // The outline colour Paint uses for the body: cyan for status bit 0, none
  // for the own character under the wear-slot-9 marker, else GlowColors'.
  static uint16_t BodyOutlineColour(const TCharPaintValues& c);
  // The pulsing glow picture for this paint (none when it is off).
  const TKwImage* BodyGlowImage(const TCharPaintValues& c, int32_t tick);
  // Draws `picture` at (x, y) after its outline (taken from the cache).
  void DrawOutlined(const TKwImage* picture, int32_t imageNumber, int32_t x, int32_t y, const TKwImage* mask,
                    uint16_t colour, bool strong, bool forced);
  // The base picture cut to what was drawn into it (what Paint draws).
  const TKwImage& BaseDrawn() const { return FBaseCrop; }

 private:
  bool FStamped = false;
  int32_t FStampTick = 0;
  struct TBox {
    int32_t X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;  // inclusive; empty when X1 < X0
    bool Empty() const { return X1 < X0 || Y1 < Y0; }
    void Add(int32_t x, int32_t y, int32_t w, int32_t h);
  };
  struct TComposeKey {
    int32_t Image = 0, Lift = 0, Direction = 0, State = 0;
    bool Blink = false, OverlayValid = false;
    uint16_t OverlayCode = 0;
    uint8_t OverlayVariant = 0;
    bool operator==(const TComposeKey&) const = default;
  };

  TImageLibFileList* Sprites() const;
  void ResolveLibraries(const TCharFeature& f, int32_t animation, int32_t tick);
  void BuildOverlay(const TCharPaintValues& c, int32_t n, int32_t tick);
  void ComposeLayers(const TCharPaintValues& c, int32_t n, int32_t lift, bool blink);
  void ComposeMonster(const TCharPaintValues& c, int32_t n, int32_t tick);
  void DrawLayer(int32_t layer, const TCharFeature& f, int32_t picture, int32_t lift);
  void UpdateWeaponGlow(const TCharPaintValues& c, int32_t tick);
  void DrawDottedOutline(const TCharPaintValues& c, uint16_t colour, int32_t tick);
  void DrawBars(const TCharPaintValues& c, int32_t xOffset);
  static void DrawPoints(const TKwImage& outline, const std::vector<uint32_t>& points, uint16_t colour, int32_t x,
                         int32_t y);
  void DrawStatusIcons(const TCharPaintValues& c, int32_t tick);
  void ClearCaches();
  static void ClearBox(TKwImage& canvas, TBox& box);
  bool AppearanceChanged(const TCharFeature& f) const;

  TImageLibFileList* FSprites = nullptr;
  TKwImage FBaseCrop;
  TBox FSpareBox, FBaseBox, FLayer6Box, FLayer8Box;
  bool FComposed = false;
  TComposeKey FLastKey;
  // The appearance the libraries and caches belong to; a change bumps the
  // generation the outline entries carry.
  TCharFeature FAppearance{};
  bool FHaveAppearance = false;
  int32_t FLibAnimation = INT32_MIN;
  uint32_t FGeneration = 1;
  int32_t FLastLift = 0;
};
