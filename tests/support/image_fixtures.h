// Writers of picture and image-library files for tests, fuzz seeds, the
// benchmarks and the demo-folder builder. Plain library code: no test
// framework in here.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/kw_image.h"

namespace fixtures {

// A BMP file in any of the forms the decoder reads.
struct BmpPicture {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;         // 1, 4, 8, 16, 24 or 32
  bool topDown = false;          // negative height, rows stored top first
  std::vector<uint32_t> palette; // 0x00RRGGBB, for 1, 4 and 8 bits
  // width * height values, top row first: a palette index (1, 4, 8 bits),
  // the stored 16-bit word (16 bits), or 0xAARRGGBB (24, 32 bits).
  std::vector<uint32_t> pixels;
  uint32_t colorsUsed = 0;       // header field; 0 = the depth's full count
  bool rle = false;              // RLE8 for 8 bits, RLE4 for 4 bits
  bool bitFields565 = false;     // 16 bits with 5-6-5 masks
  bool coreHeader = false;       // the 12-byte header with 3-byte palette
};
std::vector<uint8_t> WriteBmp(const BmpPicture& picture);

// A 24-bit BMP (or 32-bit) of a TKwImage's pixels, each channel * 8.
std::vector<uint8_t> WriteBmpOf(const TKwImage& image, int bitsPerPixel = 24);

// An 8-bit BMP: palette of 0x00RRGGBB, indexes top row first.
std::vector<uint8_t> WriteBmp8(int width, int height, const std::vector<uint32_t>& palette,
                               const std::vector<uint8_t>& indexes, bool topDown = false);

// A ZIM0 picture: indexes hold AlignWidth4(width) * height bytes, top row
// first (the padding columns included).
struct Zim0Picture {
  int32_t width = 0, height = 0, px = 0, py = 0;
  std::vector<uint8_t> indexes;
};
// palette: 256 (or fewer) 0x00RRGGBB entries; count overrides the stored
// picture count when given.
std::vector<uint8_t> WriteZim0(const std::vector<uint32_t>& palette, const std::vector<Zim0Picture>& pictures,
                               std::optional<int32_t> count = std::nullopt);
// A ZIM1 library of the images exactly as stored (Width x Height pixels).
std::vector<uint8_t> WriteZim1(const std::vector<TKwImage>& images, uint32_t transparentColor = 0,
                               std::optional<int32_t> count = std::nullopt);

// An effect library of kind '0', '1' or '2': one table entry per offset
// (Px, Py), then the BMP files one after another. count overrides the
// stored count; magic overrides the first four bytes.
struct EffectOffset {
  int16_t px = 0, py = 0;
};
std::vector<uint8_t> WriteEffectLib(char kind, const std::vector<EffectOffset>& entries,
                                    const std::vector<std::vector<uint8_t>>& bmps,
                                    std::optional<uint16_t> count = std::nullopt);

// PNG (8-bit RGBA) and JPEG (quality 95) files of 0xAARRGGBB pixels, top
// row first.
std::vector<uint8_t> WritePng(int width, int height, const std::vector<uint32_t>& argb);
std::vector<uint8_t> WriteJpeg(int width, int height, const std::vector<uint32_t>& argb);

// A picture of w x h whose pixel (x, y) is a colour made from x and y and
// never 0, handy to see where each pixel went.
TKwImage PatternImage(int32_t w, int32_t h, uint16_t seed = 0);
// A w x h picture (width rounded up to 4, as made) of one colour.
std::unique_ptr<TKwImage> SolidImage(int w, int h, uint16_t c);

// Generated art: an exact w x h picture of colour 0 with its offsets, and
// one pixel set where it lies inside.
TKwImage BlankPicture(int w, int h, int px = 0, int py = 0);
void PutPixel(TKwImage& im, int x, int y, uint16_t c);
// A w x h picture (width rounded up to 4, as made) of one colour with its
// offsets.
TKwImage SolidPicture(int32_t w, int32_t h, int32_t px, int32_t py, uint16_t c);
// A one-pixel frame along the inside of the rectangle.
void DrawFrame(TKwImage& img, int x, int y, int w, int h, uint16_t c);

// Writes bytes to a disk path, creating folders; false on failure.
bool WriteBytes(const std::string& diskPath, const std::vector<uint8_t>& bytes);

}  // namespace fixtures
