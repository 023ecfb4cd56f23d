// The glyph cache and text drawing. Every character is rendered once through
// the text raster into a small white-on-black TKwImage kept in a table indexed
// by its 16-bit code; text is then drawn by mask-blitting those glyphs side by
// side in one colour, with no spacing and no line breaking.
//
// Text is code-page bytes: a byte of 0x80 or more starts a two-byte character
// when another byte follows. The code of a character is its byte, or lead +
// 256 * trail for a two-byte one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_raster.h"

class TKwImage;

// The font of an instance; callers set face, size and style on it.
struct TKwFont {
  std::string Name = "Arial";  // code-page bytes, as the game gives it
  int Size = 9;
  uint32_t Color = 0xFFFFFF;   // system colour, red in the low byte
  bool Bold = false;
  bool Italic = false;
};

class TKwFontClass {
 public:
  TKwFontClass();
  virtual ~TKwFontClass();
  TKwFontClass(const TKwFontClass&) = delete;
  TKwFontClass& operator=(const TKwFontClass&) = delete;

  // The cached glyph, rendered on first use; nullptr for code 0, a zero low
  // byte, or a character the font cannot give.
  const TKwImage* GetGlyph(uint16_t code);
  void TextOut(TKwImage* target, int32_t x, int32_t y, uint16_t color, std::string_view text);
  int32_t TextWidth(std::string_view text);
  int32_t TextHeight(std::string_view text);
  // Changing the font does not re-render glyphs already cached.
  TKwFont& GetFont() { return FFont; }
  void SetFontName(std::string_view faceName) { FFont.Name = std::string(faceName); }

 private:
  const TKwImage* Render(uint16_t code);

  std::unique_ptr<std::unique_ptr<TKwImage>[]> FGlyphs;  // 65536 slots
  std::vector<bool> FTried;  // slots rendered once, glyph or not
  TKwFont FFont;
  std::unique_ptr<platform::TextRaster> FRaster;
  platform::FontSpec FApplied;
  bool FAppliedOnce = false;
};

// The shared instance; created and freed by module initialisation.
extern TKwFontClass* KwFontClass;

void KwTextOut(TKwImage* target, int32_t x, int32_t y, uint16_t color, std::string_view text);
int32_t KwTextWidth(std::string_view text);
int32_t KwTextHeight(std::string_view text);
void KwTextBlockSize(const std::vector<std::string>& lines, int32_t& width, int32_t& height);
// Splits off the longest head that fits width (each character counting its
// width + 1); text keeps the rest. Width <= 0 or empty text: head empty,
// text untouched.
void CutTextByWidth(std::string& text, int32_t width, std::string& head);
// pos is 1-based; false once pos passes the end.
bool NextTextChar(std::string_view text, int32_t& pos, uint16_t& code);
