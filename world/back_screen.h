// The back buffer of the play view: the one TBackScreen (global BackScreen)
// owns the 800 x 600 picture the scene is painted into and the camera that
// maps world pixels onto it:
//   screen x = world x + ViewWidth div 2 - CameraX
//   screen y = world y + ViewHeight div 2 - CameraY
// World draws take world pixels and add the image's own offset (Px, Py).
// Besides the scene draws it keeps the texts over characters, the rain and
// snow, the grey view of a dead own character and the final copy of the
// picture into the locked presentation surface.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "platform/entry.h"

namespace platform {
class Bitmap;
class LockableSurface;
}  // namespace platform

// One rain drop or snow flake. Positions are screen pixels.
struct TWeatherParticle {
  int32_t SpawnX = 0, SpawnY = 0;  // where it appeared
  int32_t X = 0, Y = 0;            // where it is now
  int32_t Frame = 0;               // picture of the library: 0 falling, higher landing
  int32_t Level = 0;               // snow: its own blend percent
  int32_t FallSpeed = 0;           // snow: pixels a frame
  int32_t SwayIndex = 0;           // snow: place in SnowSwayTable
};

// A floating number or word over a character; Kind 0 plain, 1 from a
// "@C:" text, 2 from an "@A:" text.
struct TFloatingText {
  std::string Text;
  int32_t Kind = 0;
};
using TFloatingTextList = std::vector<TFloatingText>;
// Speech lines over a character, already wrapped.
using TSpeechLines = std::vector<std::string>;

// Horizontal offsets a falling flake sways through, in pixels.
inline constexpr int32_t SnowSwayTable[40] = {0, 0, 0, 0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  4,  4,  4,  4,  4,  4,  4,
                                              0, 0, 0, 0, -1, -1, -1, -1, -2, -2, -3, -3, -3, -4, -4, -4, -4, -4, -4, -4};

// How far the camera closes on its target each step, in percent of the
// distance; eased one point a call toward the own character's posture's
// value and kept for the whole run.
extern int32_t CameraFollowPercent;

// Calls the back buffer makes into code built above it or after it; each
// entry left unset is passed over.
struct TBackScreenEntries {
  // The own character's posture byte (feature byte 2); none while there is
  // no own character. Filled by the world container.
  platform::Entry<std::optional<uint8_t>()> OwnCharPosture;
};
extern TBackScreenEntries BackScreenEntries;

class TBackScreen {
 public:
  static constexpr int32_t kWidth = 800, kHeight = 600;
  // Pure blue in sprite and map-object art darkens what lies beneath.
  static constexpr uint16_t kShadowKey = 31;
  // The character painter's picks from the marker libraries: the state
  // marker is this picture of EffectMarkLib; name icons come from SetsLib.
  static constexpr int32_t kStateMarkerImage = 4;

  TBackScreen();
  virtual ~TBackScreen() = default;
  TBackScreen(const TBackScreen&) = delete;
  TBackScreen& operator=(const TBackScreen&) = delete;

  // ---- Weather ---------------------------------------------------------
  bool WeatherActive = false;
  // "rain.zim" and "snow.zim" of the miscellaneous archive: picture i is
  // particle frame i (0 falling, higher the landing).
  TKwImageLib RainLib, SnowLib;
  std::vector<TWeatherParticle> Particles;
  int32_t WeatherSpeed = 15;
  int32_t WeatherMaxCount = 200;
  int32_t WeatherLevel = 50;
  int32_t WeatherEndTick = 0;  // GameTick
  uint8_t WeatherKind = 0;     // 0 rain, 1 snow

  // ---- Camera and view -------------------------------------------------
  // The world pixel shown at the centre of the view.
  int32_t CameraX = 400, CameraY = 241;
  // The play view: 800 wide, or less while the equipment window stands at
  // the right edge; 483 high, above the bottom bar.
  int32_t ViewWidth = kWidth;
  int32_t ViewHeight = 483;
  // 800 x 600, 0 = black.
  TKwImage BackBuffer;

  // Marker pictures for the character painter, from loose files
  // (".\ect\sets.zim", ".\ect\setc.zim", ".\effect\_1105.eft").
  TKwImageLib SetsLib, SetcLib, EffectMarkLib;

  void Clear() { BackBuffer.Clear(0); }
  void SetCamera(int32_t x, int32_t y) {
    CameraX = x;
    CameraY = y;
  }
  int32_t ScreenX(int32_t worldX) const { return worldX + ViewWidth / 2 - CameraX; }
  int32_t ScreenY(int32_t worldY) const { return worldY + ViewHeight / 2 - CameraY; }
  // Eases the camera toward (x, y) while the own character moves; jumps
  // there when it is far or when there is no own character.
  void FollowCamera(int32_t x, int32_t y);

  // ---- World draws (world pixels; nothing for a null image) -------------
  // Skipped when the image lies wholly outside the view; otherwise colour 0
  // is skipped, the shadow key halves the back buffer beneath and every other
  // pixel is copied.
  void DrawImage(const TKwImage* image, int32_t x, int32_t y);
  // Copied as it is (colour 0 skipped only when transparent), clipped to the
  // back buffer; the map's ground is drawn opaque.
  void DrawImagePlain(const TKwImage* image, int32_t x, int32_t y, bool transparent);
  void DrawImageOverlay(const TKwImage* image, int32_t x, int32_t y, int32_t percent);
  void DrawImageAdd(const TKwImage* image, int32_t x, int32_t y);
  // See-through characters: the shape refracts what is already drawn.
  void DrawRefracted(const TKwImage* image, int32_t x, int32_t y, int32_t shift, uint16_t add);
  // A 24-pixel bar `heightAbove` pixels above (x - 10, y), its filled part
  // value div 4 pixels; values are percents (clamped to 0 .. 100).
  void DrawRedBar(int32_t x, int32_t y, int32_t heightAbove, int32_t value);
  void DrawYellowBar(int32_t x, int32_t y, int32_t heightAbove, int32_t value);
  // Outlines around a character: 40 x 80 from (x - 20, y - 40); 160 x 160
  // from (x - 80, y - 80) with a yellow 80 x 80 from (x - 40, y - 40).
  void DrawFrame40x80(int32_t x, int32_t y, uint16_t colour);
  void DrawFrame160(int32_t x, int32_t y, uint16_t colour);
  // "first,second": the first field centred 16 pixels above, the second
  // (when not empty) 32 pixels above in white; each over a dark shadow.
  void DrawCaption(int32_t x, int32_t y, std::string_view text, uint16_t colour);
  // Floating numbers over a character, each line `slant` * 3 pixels further
  // right than the one above (left for a negative slant).
  void DrawFloatingTexts(int32_t x, const TFloatingTextList& lines, int32_t slant, int32_t kind, int32_t y);
  // A speech bubble: the lines in white over a darkened box.
  void DrawTextBox(int32_t x, const TSpeechLines& lines, int32_t y);

  // ---- Screen draws ----------------------------------------------------
  // A strip from screen (x, y) across the view that darkens the scene, the
  // text in it at `indent` (a moving notice scrolls by its indent).
  void DrawNoticeLine(int32_t x, int32_t y, std::string_view text, uint16_t colour, int32_t indent);

  // ---- Character texts -------------------------------------------------
  // Appends text (trimmed, "@C:" or "@A:" taken off as its kind), dropping
  // the oldest entry when the list already holds four; false for an empty
  // text.
  static bool AddFloatingText(TFloatingTextList& list, std::string_view text);
  // Breaks text into at most 5 lines of words, each line ending once it is
  // wider than 80 pixels; a run wider than 288 pixels is cut after 36 bytes
  // (37 to keep a two-byte character whole).
  static void WrapSpeech(TSpeechLines& list, std::string_view text);

  // ---- Weather ---------------------------------------------------------
  // Starts (or stops) a shower; values outside the world caps are clamped.
  // Particles already falling go on.
  void SetWeather(bool active, int32_t speed, int32_t maxCount, int32_t percent, int32_t duration, uint8_t kind);
  // One frame of the weather over the scene, after everything else is drawn.
  void AnimateWeather();

  // ---- Whole picture ---------------------------------------------------
  // Rows 0 .. rows - 1 of the view (its width, not the docked window beside
  // it) in grey.
  void Greyscale(int32_t rows);
  // The picture onto a 32-bit canvas at (0, 0).
  void DrawToCanvas(platform::Bitmap& canvas) const;
  // Copies the picture into the surface in the surface's format: 16 bits
  // 5-5-5 (a row copy) or 5-6-5, or 32 bits. False, nothing copied, when
  // the lock fails or the depth is another.
  bool Draw_Surface(platform::LockableSurface& surface) const;

 private:
  // A work image of w x h (w not rounded), cleared to 0.
  static TKwImage WorkImage(int32_t w, int32_t h);
  void DrawWeatherParticle(const TKwImageLib& lib, TWeatherParticle& p, int32_t level);
  void LandParticle(TWeatherParticle& p) const;
};

extern TBackScreen* BackScreen;
