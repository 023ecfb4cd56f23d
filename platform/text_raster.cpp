/*
 * Renders one character at a time into on/off pixel cells with FreeType, and picks the font file
 * behind a face name. SetFont resolves the name through FontFileForFace, opens or keeps the face
 * and stores its ascent and descent, which Render needs to place the bitmap in the cell. The
 * override map and the factory pointer are shared by the whole process without a lock, and a
 * changed override reaches an existing raster at its next SetFont.
 */
#include "platform/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/log.h"

namespace platform {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/nanum/";

struct FaceRow {
  const char* face;
  const char* file;
};
// Gothic faces to the gothic file, serif faces to the myeongjo file, the
// decorative title faces to the square display face.
constexpr FaceRow kFaces[] = {
    {"고딕", "NanumGothic.ttf"},       {"굴림", "NanumGothic.ttf"},       {"Gulim", "NanumGothic.ttf"},
    {"굴림체", "NanumGothicCoding.ttf"}, {"돋움", "NanumGothic.ttf"},       {"Arial", "NanumBarunGothic.ttf"},
    {"바탕", "NanumMyeongjo.ttf"},      {"바탕체", "NanumMyeongjo.ttf"},    {"궁서", "NanumMyeongjo.ttf"},
    {"궁서체", "NanumMyeongjo.ttf"},    {"흑사강체", "NanumSquareB.ttf"},   {"황토대력체", "NanumSquareB.ttf"},
    {"불멸체", "NanumSquareB.ttf"},     {"기갑체", "NanumSquareB.ttf"},     {"귀갑체", "NanumSquareB.ttf"},
};
constexpr const char* kDefaultFile = "NanumGothic.ttf";

// A function-local static exists from its first use, even during static initialisation;
// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& Overrides() {
  static std::map<std::string, std::string, std::less<>> m;
  return m;
}

TextRasterFactory g_factory = nullptr;

class FreeTypeRaster final : public TextRaster {
 public:
  FreeTypeRaster() {
    if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
  }
  ~FreeTypeRaster() override {
    // The face goes first: FT_Done_FreeType also frees faces still open, so the reverse order
    // would release this one twice.
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }

  void SetFont(const FontSpec& font) override {
    font_ = font;
    std::string file = FontFileForFace(font.face);
    // A new size or style alone keeps the open face; only a different file closes it.
    if (face_ && file != file_) {
      FT_Done_Face(face_);
      face_ = nullptr;
    }
    if (!face_ && lib_) {
      file_ = file;
      if (FT_New_Face(lib_, file.c_str(), 0, &face_) != 0) {
        LogToStderr("font file " + file + " cannot be loaded");
        face_ = nullptr;
        return;
      }
    }
    if (!face_) return;
    // Points become pixels, rounded to nearest: size 10 gives (960 + 36) / 72 = 13. Sizes below 1
    // count as 1.
    int px = (std::max(font.size, 1) * 96 + 36) / 72;
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(px));
    // FreeType's metrics are in 1/64 pixel, and the descender is negative below the baseline,
    // hence the sign change.
    ascent_ = int(face_->size->metrics.ascender >> 6);
    descent_ = int((-face_->size->metrics.descender) >> 6);
  }

  bool Render(char32_t cp, GlyphCell& cell) override {
    cell = GlyphCell();
    // Covers a Render before any SetFont, and tries again after a failed load.
    if (!face_) SetFont(font_);
    if (!face_) return false;
    FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(cp));
    if (index == 0 && cp != U' ') return false;
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (font_.bold) FT_Outline_Embolden(&slot->outline, 1 << 6);
    if (font_.italic) {
      // Slants by 0x366A / 0x10000, about 0.21: a point 10 pixels above the baseline moves some 2
      // pixels right. Outline changes must come before FT_Render_Glyph, which replaces the outline
      // with a bitmap.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
    // Rounds 1/64 pixels, so 800 (12.5) gives 13. Emboldening the outline leaves the slot's
    // advance alone, so bold adds its pixel here.
    int advance = int((slot->advance.x + 32) >> 6) + (font_.bold ? 1 : 0);
    cell.width = std::max(advance, 0);
    cell.height = ascent_ + descent_;
    cell.mask.assign(size_t(cell.width) * size_t(cell.height), 0);
    const FT_Bitmap& bm = slot->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      // bitmap_top counts up from the baseline: with ascent 12 and top 9, row 0 lands at y = 3.
      // Pixels outside the cell are cut off.
      int y = ascent_ - slot->bitmap_top + int(row);
      if (y < 0 || y >= cell.height) continue;
      const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
      for (unsigned col = 0; col < bm.width; ++col) {
        int x = slot->bitmap_left + int(col);
        if (x < 0 || x >= cell.width) continue;
        // Eight pixels share a byte, leftmost in the highest bit: column 10 tests 0x20 of byte 1.
        if (src[col >> 3] & (0x80 >> (col & 7))) cell.mask[size_t(y) * size_t(cell.width) + size_t(x)] = 1;
      }
    }
    return true;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  std::string file_;
  FontSpec font_;
  int ascent_ = 0, descent_ = 0;
};


std::unique_ptr<TextRaster> MakeFreeType() { return std::make_unique<FreeTypeRaster>(); }

}  // namespace

std::string FontFileForFace(std::string_view face) {
  // The environment wins even over SetFaceFile; an empty value counts as unset.
  if (const char* env = std::getenv("CLIENT_FONT_FILE"); env && *env) return env;
  auto it = Overrides().find(face);
  if (it != Overrides().end()) return it->second;
  for (const FaceRow& r : kFaces)
    if (face == r.face) return std::string(kFontDir) + r.file;
  return std::string(kFontDir) + kDefaultFile;
}

void SetFaceFile(std::string_view face, const std::string& path) {
  if (path.empty())
    Overrides().erase(std::string(face));
  else
    Overrides()[std::string(face)] = path;
}

std::unique_ptr<TextRaster> MakeFreeTypeRaster() { return MakeFreeType(); }

void SetTextRasterFactory(TextRasterFactory factory) { g_factory = factory; }
std::unique_ptr<TextRaster> MakeTextRaster() { return g_factory ? g_factory() : MakeFreeType(); }

TextRasterFactory CurrentTextRasterFactory() { return g_factory; }

}  // namespace platform
