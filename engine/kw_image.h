// The client's one picture type: a software image of 16-bit 5-5-5 pixels
// (red bits 10-14, green 5-9, blue 0-4, bit 15 unused), rows top first, each
// row exactly Width pixels. Every window surface, glyph, sprite, tile and the
// back buffer is a TKwImage; the drawing operations below compose them.
//
// Colour 0 (black) is the usual transparent colour. In sprite and map-object
// art the value 31 (pure blue) is a key that darkens what lies beneath.
//
// Byte buffers stand in for streams: loaders take a std::span over the bytes
// (archive entries are read into memory first), writers append to a vector.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_color.h"
#include "engine/kw_pixels.h"

namespace platform {
class Bitmap;
}

// Widths of created images: (w * 8 + 31) div 32 * 4, i.e. rounded up to 4.
int32_t AlignWidth4(int32_t w);

// Largest picture any loader accepts, whatever the file claims: guards every
// allocation made from a size read from outside.
constexpr int32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(1) << 25;

// Rectangle with inclusive Left/Top and exclusive Right/Bottom (FillRect).
struct TKwRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TKwImage {
 public:
  // Clip rectangle, inclusive; kept equal to the whole image by Create,
  // Setsize and Resize, copied by CopyTo. Drawing clips to the image bounds.
  int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;
  // Offset of the top-left corner from where the scene draws the image;
  // callers add it, the drawing operations ignore it.
  int32_t Px = 0, Py = 0;
  int32_t Width = 0, Height = 0;
  // Width * Height pixels, row after row from the top. Every write through
  // it drops the opaque-run list the keyed drawing keeps (kw_pixels.h).
  TKwPixels Bits;
  // The value colour-keyed operations skip.
  uint32_t TransparentColor = 0;

  // An empty image (0 x 0), safe to draw and to draw into.
  TKwImage() = default;
  // Create: width rounded up to a multiple of 4, zero-filled. Raises
  // "TKwImage: GemMem Failed for Bits" when the buffer cannot be had.
  TKwImage(int32_t width, int32_t height, int32_t px = 0, int32_t py = 0);
  TKwImage(const TKwImage&) = default;
  TKwImage& operator=(const TKwImage&) = default;
  TKwImage(TKwImage&&) noexcept = default;
  TKwImage& operator=(TKwImage&&) noexcept = default;
  virtual ~TKwImage() = default;

  bool IsEmpty() const { return Width <= 0 || Height <= 0 || Bits.empty(); }
  uint16_t* Row(int32_t y) { return Bits.data() + size_t(y) * size_t(Width); }
  const uint16_t* Row(int32_t y) const { return Bits.data() + size_t(y) * size_t(Width); }
  // 0 outside the image.
  uint16_t GetPixel(int32_t x, int32_t y) const;

  // Nothing for w <= 0 or h <= 0. Same size: zero-fill only (allocating a
  // buffer if none). Otherwise Px = Py = 0, Width = AlignWidth4(w), new
  // zero-filled buffer. Raises "TKwImage.Setsize bits = nil" on failure.
  void Setsize(int32_t w, int32_t h);
  // Nearest-neighbour rescale to exactly newW x newH; Px, Py scaled too.
  void Resize(int32_t newW, int32_t newH);
  // Makes target an exact copy (size, offsets, key, clip, pixels).
  void CopyTo(TKwImage& target) const;
  // Makes the clip rectangle the whole image again (after a size change).
  void ResetClip();
  // Exactly w x h zero pixels (w, h >= 0), the width not rounded as Setsize
  // does; offsets and key are kept. For pictures that come from a bitmap.
  void SetExactSize(int32_t w, int32_t h);

  void Clear(uint16_t color);
  void FillRect(const TKwRect& rect, uint16_t color);
  void SetPixel(int32_t x, int32_t y, uint16_t color);
  // n pixels x .. x+n-1 of row y, only when x >= 0, x + n < Width and the row
  // exists: a line that would end on the last column is not drawn.
  void HLine(int32_t x, int32_t y, int32_t n, uint16_t color);
  // n + 1 pixels y .. y+n of column x, only when all of them are inside.
  void VLine(int32_t x, int32_t y, int32_t n, uint16_t color);
  // Pixels x .. x+n (n + 1) of row y, clipped to the row.
  void HLineClipped(int32_t x, int32_t y, int32_t n, uint16_t color);
  // Pixels y .. y+n (n + 1) of column x, clipped to the column.
  void VLineClipped(int32_t x, int32_t y, int32_t n, uint16_t color);
  // Copies the target-sized area at (x, y) of this image into target at
  // (0, 0), clipped to this image; target pixels outside keep their values.
  void GetImage(TKwImage* target, int32_t x, int32_t y) const;

  // Drawing src with its top-left at (x, y), clipped once to this image;
  // every operation does nothing for an absent or empty src.
  void DrawImage(const TKwImage* src, int32_t x, int32_t y, bool transparent);
  void DrawImageKeyed(const TKwImage* src, int32_t x, int32_t y, bool transparent);
  // Every non-zero source pixel paints color (glyphs).
  void DrawImageMask(const TKwImage* src, int32_t x, int32_t y, uint16_t color);
  // Level 0: DrawImage; 1, 2, 3: staggered sparse copy with step 2, 4, 8;
  // any other level draws nothing.
  void DrawImageDither(const TKwImage* src, int32_t x, int32_t y, int32_t level, bool transparent);
  // Pure-green pixels of src take the tint colour scaled by their green
  // level plus the brightness offset (dyed clothes); others are copied.
  void DrawImageTinted(const TKwImage* src, int32_t x, int32_t y, uint16_t tint, int32_t brightness);
  // Where src shows key, the destination pixel goes through table (or is
  // halved per channel when table is null); other non-transparent pixels
  // are copied.
  void DrawImageRemap(const TKwImage* src, int32_t x, int32_t y, uint16_t key, const uint16_t* table);
  // Raises only the channels where src is brighter; percent 0 lifts fully to
  // src, 100 leaves the destination as it is.
  void DrawImageOverlay(const TKwImage* src, int32_t x, int32_t y, int32_t percent);
  // Channel-wise add saturating at 31 (glows).
  void DrawImageAdd(const TKwImage* src, int32_t x, int32_t y);
  // The shape of src as a refraction of what this image already holds.
  void DrawRefracted(const TKwImage* src, int32_t x, int32_t y, int32_t shift, uint16_t add);

  void AddOutline(uint16_t color);
  void FillSolid(uint16_t color);
  void MakeColorTransparent(uint16_t color);
  void CropToContent();

  // ------------------------------------------------------------ files
  // By extension: ".png", ".jpg", ".jpeg" through the picture decoder,
  // anything else as BMP. Never raises; a missing or unreadable file loads
  // the fallback picture ".\UI\item\missing_image.bmp" and gives false.
  bool LoadFromFile(const std::string& path);
  // The same for a name written in UTF-8 (the program's own pictures with
  // names in characters the code page lacks), which reaches the disk as it
  // stands.
  bool LoadFromFileUtf8(const std::string& utf8Path);
  // Any BMP the bitmap class reads, converted through LoadFromGraphic.
  // Raise std::runtime_error on a bad file.
  void LoadFromBitmapFile(const std::string& path);
  // LoadFromFile on a resolved disk path; `name` is the game name.
  bool LoadFromDiskPath(const std::string& diskPath, const std::string& name);
  // A BMP at the start of bytes (archive entries, sheets). Raises on a bad
  // BMP. The second form reports how many bytes the BMP occupied (its
  // file-size field, bounded by the buffer).
  void LoadFromStream(std::span<const uint8_t> bytes);
  void LoadFromStream(std::span<const uint8_t> bytes, size_t* consumed);
  // The own 8-bit reader with the dark-lifting palette conversion.
  void LoadFrom8BitFile(const std::string& path);
  void LoadFrom8BitStream(std::span<const uint8_t> bytes);
  // PNG or JPEG bytes in memory; false (image unchanged) on failure.
  bool LoadPictureFromMemory(std::span<const uint8_t> bytes);
  // Replaces the image by the bitmap's pixels, exact size, key 0; false
  // (image empty) for an empty bitmap or when memory runs out.
  bool LoadFromGraphic(const platform::Bitmap& bitmap);
  // Appends the 16-bit bottom-up BMP form.
  void SaveToStream(std::vector<uint8_t>& out) const;
  void SaveToBitmap(platform::Bitmap& bitmap) const;
};
