// The text raster that glyph caches render characters with: one face, size
// and style at a time, one character per call, GDI-like cell metrics (the
// cell is the character's advance wide and ascent + descent high) and
// monochrome pixels (FreeType's mono renderer, no smoothing), so a glyph is
// exactly on or off wherever it is drawn.
//
// Face names the game uses ("고딕", "굴림", "Arial", ...) map to font files of
// fonts-nanum; the setting CLIENT_FONT_FILE (environment) replaces every
// face's file, and SetFaceFile replaces one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct GlyphCell {
  int width = 0;   // the advance, in pixels
  int height = 0;  // ascent + descent, in pixels
  // width * height bytes, rows top first: 1 where the character is drawn.
  std::vector<uint8_t> mask;
};

struct FontSpec {
  std::string face = "Arial";  // UTF-8
  int size = 9;                // points at 96 dots per inch
  bool bold = false;
  bool italic = false;
};

class TextRaster {
 public:
  virtual ~TextRaster() = default;
  virtual void SetFont(const FontSpec& font) = 0;
  // False when the font has no such character (or no font could be loaded);
  // the cell is then left empty.
  virtual bool Render(char32_t codePoint, GlyphCell& cell) = 0;
};

// The font file for a face name (UTF-8), through the table; unknown faces
// give the default Korean face's file.
std::string FontFileForFace(std::string_view face);
// Replaces the file of one face (an empty path restores the table's).
void SetFaceFile(std::string_view face, const std::string& path);

// FreeType on the mapped font files.
std::unique_ptr<TextRaster> MakeFreeTypeRaster();

// What new glyph caches render with; the default makes FreeType rasters.
using TextRasterFactory = std::unique_ptr<TextRaster> (*)();
void SetTextRasterFactory(TextRasterFactory factory);  // nullptr: FreeType
TextRasterFactory CurrentTextRasterFactory();
std::unique_ptr<TextRaster> MakeTextRaster();

}  // namespace platform
