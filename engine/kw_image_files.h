// Picture files beside TKwImage's own loaders and writers: the 8-bit BMP
// reader with its palette, painting an image onto a 32-bit canvas, and PNG or
// JPEG decoding into a bitmap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/kw_image.h"

namespace platform {
class Bitmap;
}

// What the own 8-bit BMP reader gives: the information header fields, the
// 256-entry palette (zeroed beyond the stored entries, bytes blue, green,
// red, reserved) and the pixel indexes, rows top-down, each Stride bytes.
struct TBmp8Info {
  int32_t BiSize = 0;
  int32_t BiWidth = 0;
  int32_t BiHeight = 0;  // negative after the read: rows are top-down
  uint16_t BiPlanes = 0;
  uint16_t BiBitCount = 0;
  uint32_t BiCompression = 0;
  uint32_t BiClrUsed = 0;
  uint8_t Palette[256][4] = {};
};
struct TBmp8Data {
  TBmp8Info Info;
  std::vector<uint8_t> Bits;  // Stride * abs(height) bytes
  size_t BitsSize = 0;
  size_t HeaderSize = 0;  // information header plus palette, in bytes
  int32_t Stride = 0;
};

// Reads an uncompressed 8-bit BMP. Raises std::runtime_error with
// "Not a valid bitmap file" (wrong signature, or a file shorter than its
// headers, palette or pixel data), "The image must be an 8bpp (256 color)
// image", "The image must be uncompressed (RGB encoded)" or "Could not
// allocate memory for bitmap bits" (a negative width, or a size beyond
// kMaxPictureSide / kMaxPicturePixels). A colour count above 256 is read as
// 256.
TBmp8Data LoadBmp8(const std::string& path);
TBmp8Data LoadBmp8(std::span<const uint8_t> bytes);

// Paints image onto a 32-bit canvas bitmap at (x, y), clipped; nothing for
// an absent image.
void PaintKwImage(platform::Bitmap& canvas, int32_t x, int32_t y, const TKwImage* image);
// Makes the bitmap 24 bits per pixel and paints every pixel color (system
// colour value, red in the low byte).
void FillBitmap(platform::Bitmap& bitmap, uint32_t color);
// Decodes a PNG or JPEG file (or bytes) into target as 32 bits per pixel,
// with opaque pure black lifted to (1, 1, 1); false on any failure.
bool LoadBitmapWithGdiPlus(const std::string& path, platform::Bitmap* target);
bool LoadBitmapWithGdiPlus(std::span<const uint8_t> bytes, platform::Bitmap* target);
