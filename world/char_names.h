// What is written over the characters after the scene and the roofs: name
// labels, title plates, counts, booth titles, the guide arrow, the outline
// markers of the automation tools, speech bubbles and floating numbers
// (TCharDataListclass::PaintNames), and the animated title colours.
//
// The pass draws through TNamePainter so that a test can record what it
// drew; the program's painter forwards to the back buffer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/kw_image.h"
#include "world/back_screen.h"

class TCharClass;

// The titles a character can carry (1..10); empty for any other value.
const std::string& TitleText(int32_t title);

// The title colours run on the millisecond clock in steps of 35 ms. The
// step counter is kept in 64 bits, so the colours run on smoothly when the
// 32-bit clock wraps.
class TTitleClock {
 public:
  // The step for this reading of the clock.
  uint64_t Step(uint32_t nowMs);

 private:
  bool FStarted = false;
  uint32_t FLastMs = 0;
  uint64_t FTotalMs = 0;
};
// The program's title clock on platform::NowMs.
uint64_t TitleClockStep();

// 0..31..0 over 64 steps (2240 ms).
int32_t TitleTriangle(uint64_t step);
// The title's colour `offset` steps on: blends through its three palette
// colours over 96 steps. Titles without a name are white.
uint16_t AnimatedTitleColor(int32_t title, uint64_t step, int32_t offset);
// Title 10's pulsing outline colour.
uint16_t TitlePulseColor(uint64_t step);

// The plate under titles 1..9: style 1..8 (the hue), width 1..6 (the
// ribbon's length), phase 0..9 (its brightness). Drawn in code the first
// time it is asked for, black transparent, offset to its centre.
const TKwImage* TitlePlate(int32_t style, int32_t width, int32_t phase);
// The plate's name, for traces.
std::string TitlePlateName(int32_t style, int32_t width, int32_t phase);
// Half-width units of code-page text: a byte of 128 or more opens a
// two-byte character worth 2, any other byte is worth 1.
int32_t TextHalfWidthUnits(std::string_view text);

// The drawing calls of the label pass. World calls take world pixels; Text
// takes screen pixels.
class TNamePainter {
 public:
  explicit TNamePainter(TBackScreen* screen) : FScreen(screen) {}
  virtual ~TNamePainter() = default;

  virtual int32_t ScreenX(int32_t worldX) const;
  virtual int32_t ScreenY(int32_t worldY) const;
  virtual void Caption(int32_t x, int32_t y, std::string_view text, uint16_t colour);
  virtual void Image(const TKwImage* image, int32_t x, int32_t y);
  virtual void ImageAdd(const TKwImage* image, int32_t x, int32_t y);
  virtual void Text(int32_t sx, int32_t sy, std::string_view text, uint16_t colour);
  virtual int32_t TextWidth(std::string_view text) const;
  virtual void LiveMarker(int32_t x, int32_t y, uint16_t colour);
  virtual void DeadMarker(int32_t x, int32_t y, uint16_t colour);
  virtual void TextBox(int32_t x, const TSpeechLines& lines, int32_t y);
  virtual void FloatingTexts(int32_t x, const TFloatingTextList& lines, int32_t style, int32_t y);
  // The character's third and fourth effect slots once more, over its title.
  virtual void TopEffects(const TCharClass& c);
  // Picture n of the back buffer's name-icon library; none when absent.
  virtual const TKwImage* NameIcon(int32_t n) const;

 protected:
  TBackScreen* FScreen;
};

// What the pass reads besides the characters.
struct TNamePassView {
  int32_t CenterX = 0, CenterY = 0;   // the map window's centre cell
  const TKwImage* SaleSign = nullptr;  // the booth sign; none or empty: no sign
  int32_t ChallengeTargetId = 0;
  int32_t CertificationPoints = 0;
  uint64_t TitleStep = 0;              // TitleClockStep of this frame
};
