/*
 * Splits code-page text into characters, renders each once, and draws or measures text from the
 * cached glyphs. NextTextChar turns the bytes into codes, GetGlyph looks a code up and calls
 * Render the first time, and the loops advance by glyph width. Measuring fills the same cache as
 * drawing, so the font must be set before either.
 */
#include "engine/kw_font.h"

#include <algorithm>

#include "engine/kw_image.h"
#include "platform/codepage.h"

namespace {

// First code point of a UTF-8 text, U+FFFD when there is none.
char32_t FirstCodePoint(std::string_view u) {
  if (u.empty()) return 0xFFFD;
  auto b = static_cast<unsigned char>(u[0]);
  int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || u.size() < size_t(n)) return 0xFFFD;
  if (n == 1) return b;
  // The lead byte keeps 7 - n payload bits: for E4 BD A0, n is 3 and cp goes 4, 0x13D, 0x4F60.
  char32_t cp = b & (0x3F >> (n - 1));
  for (int i = 1; i < n; ++i) cp = cp << 6 | (static_cast<unsigned char>(u[size_t(i)]) & 0x3F);
  return cp;
}

}  // namespace

TKwFontClass* KwFontClass = nullptr;

TKwFontClass::TKwFontClass()
    : FGlyphs(new std::unique_ptr<TKwImage>[65536]), FTried(65536, false), FRaster(platform::MakeTextRaster()) {}

TKwFontClass::~TKwFontClass() = default;

const TKwImage* TKwFontClass::GetGlyph(uint16_t code) {
  if (code == 0) return nullptr;
  if (FTried[code]) return FGlyphs[code].get();
  // Marked before rendering, so a code that yields no glyph is not rendered again; its slot stays
  // null.
  FTried[code] = true;
  return Render(code);
}

const TKwImage* TKwFontClass::Render(uint16_t code) {
  // Low byte first, the order in which NextTextChar packs them; a zero high byte means a one-byte
  // character.
  char bytes[2] = {char(code & 0xFF), char(code >> 8)};
  if (bytes[0] == 0) return nullptr;
  std::string_view text(bytes, bytes[1] ? 2 : 1);
  platform::FontSpec want{platform::ToUtf8(FFont.Name), FFont.Size, FFont.Bold, FFont.Italic};
  // The raster is given the font again only when face, size or style changed; colour is read per
  // glyph below.
  if (!FAppliedOnce || want.face != FApplied.face || want.size != FApplied.size || want.bold != FApplied.bold ||
      want.italic != FApplied.italic) {
    FRaster->SetFont(want);
    FApplied = want;
    FAppliedOnce = true;
  }
  platform::GlyphCell cell;
  // A byte the code page does not define still draws as one character: the
  // replacement mark, or a question mark when the font lacks that.
  char32_t cp = FirstCodePoint(platform::ToUtf8(text));
  if (!FRaster->Render(cp, cell) && !(cp == 0xFFFD && FRaster->Render(U'?', cell))) return nullptr;
  auto glyph = std::make_unique<TKwImage>();
  glyph->SetExactSize(cell.width, cell.height);
  uint16_t ink = ColorToKwColor(FFont.Color);
  for (size_t i = 0; i < glyph->Bits.size(); ++i) glyph->Bits[i] = cell.mask[i] ? ink : 0;
  glyph->TransparentColor = 0;
  FGlyphs[code] = std::move(glyph);
  return FGlyphs[code].get();
}

void TKwFontClass::TextOut(TKwImage* target, int32_t x, int32_t y, uint16_t color, std::string_view text) {
  if (!target || text.empty()) return;
  int32_t pos = 1;
  uint16_t code = 0;
  while (NextTextChar(text, pos, code)) {
    const TKwImage* g = GetGlyph(code);
    // A character without a glyph takes no room, as in TextWidth, so drawn and measured widths
    // agree.
    if (!g) continue;
    target->DrawImageMask(g, x, y, color);
    x += g->Width;
  }
}

int32_t TKwFontClass::TextWidth(std::string_view text) {
  int32_t w = 0, pos = 1;
  uint16_t code = 0;
  while (NextTextChar(text, pos, code))
    if (const TKwImage* g = GetGlyph(code)) w += g->Width;
  return w;
}

int32_t TKwFontClass::TextHeight(std::string_view text) {
  int32_t h = 0, pos = 1;
  uint16_t code = 0;
  while (NextTextChar(text, pos, code))
    if (const TKwImage* g = GetGlyph(code)) h = std::max(h, g->Height);
  return h;
}

void KwTextOut(TKwImage* target, int32_t x, int32_t y, uint16_t color, std::string_view text) {
  if (KwFontClass) KwFontClass->TextOut(target, x, y, color, text);
}

int32_t KwTextWidth(std::string_view text) { return KwFontClass ? KwFontClass->TextWidth(text) : 0; }

int32_t KwTextHeight(std::string_view text) { return KwFontClass ? KwFontClass->TextHeight(text) : 0; }

void KwTextBlockSize(const std::vector<std::string>& lines, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  for (const std::string& l : lines) {
    width = std::max(width, KwTextWidth(l));
    height = std::max(height, KwTextHeight(l));
  }
}

void CutTextByWidth(std::string& text, int32_t width, std::string& head) {
  head.clear();
  if (text.empty() || width <= 0) return;
  int32_t sum = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = platform::CharLenAt(text, i);
    sum += KwTextWidth(std::string_view(text).substr(i, n)) + 1;
    // With 6-pixel glyphs and width 20 the sums run 7, 14, 21: head gets two characters, text
    // keeps the rest. If even the first is too wide, head is empty and text unchanged.
    if (sum > width) {
      head = text.substr(0, i);
      text.erase(0, i);
      return;
    }
    i += n;
  }
  head = std::move(text);
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  text.clear();
}

bool NextTextChar(std::string_view text, int32_t& pos, uint16_t& code) {
  if (pos < 1 || size_t(pos) > text.size()) return false;
  auto b = static_cast<unsigned char>(text[size_t(pos - 1)]);
  ++pos;
  // B0 A1 gives 0xA1B0; a lead byte at the very end becomes a code of its own.
  if (b >= 0x80 && size_t(pos) <= text.size()) {
    auto t = static_cast<unsigned char>(text[size_t(pos - 1)]);
    ++pos;
    code = uint16_t(b + 256 * t);
  } else {
    code = b;
  }
  return true;
}
