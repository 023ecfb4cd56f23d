// A small device-independent bitmap: the pixel store that pictures pass
// through on their way into a TKwImage (decoded BMP, PNG and JPEG files,
// scratch canvases for text and bars). Rows are kept top-down; a pixel is 3
// bytes (blue, green, red) at 24 bits or 4 bytes (blue, green, red, alpha)
// at 32 bits, rows packed without padding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Bitmap {
 public:
  Bitmap() = default;

  int PixelFormat() const { return bits_; }  // 24 or 32
  // Converts the pixels in place (alpha 255 when widening).
  void SetPixelFormat(int bitsPerPixel);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // New zero-filled pixels; refuses (std::length_error) sizes beyond
  // 16384 x 16384 or 2^25 pixels.
  void SetSize(int width, int height);
  bool Empty() const { return width_ <= 0 || height_ <= 0; }

  size_t BytesPerPixel() const { return size_t(bits_ / 8); }
  size_t RowBytes() const { return size_t(width_) * BytesPerPixel(); }
  uint8_t* ScanLine(int y) { return data_.data() + size_t(y) * RowBytes(); }
  const uint8_t* ScanLine(int y) const { return data_.data() + size_t(y) * RowBytes(); }

  // System colour value: red in the low byte, then green, then blue.
  uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t color);

  // Reads a BMP file: 1, 4, 8, 16 (5-5-5 or bit fields), 24 and 32 bits per
  // pixel, uncompressed, bit fields, RLE8 and RLE4, rows bottom-up or
  // top-down, core (12-byte) and 40/52/56/108/124-byte headers. Raises
  // std::runtime_error on anything malformed; never reads past the bytes and
  // never allocates more than the data can fill. The result is 24 bits, or
  // 32 bits for a 32-bit file. *consumed (when given) is the file's stored
  // size clamped to [data end, bytes.size()].
  void LoadFromBmp(std::span<const uint8_t> bytes, size_t* consumed = nullptr);
  void LoadFromFile(const std::string& diskPath);

 private:
  int bits_ = 24;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> data_;
};

// Reads a whole file; false when it cannot be opened or read. Files larger
// than maxBytes are refused.
bool ReadWholeFile(const std::string& diskPath, std::vector<uint8_t>& out,
                   size_t maxBytes = size_t(1) << 30);

// PNG and JPEG decoding to 32 bits per pixel (blue, green, red, alpha),
// upright. False on any decoding failure or a picture beyond the size
// limits of Bitmap::SetSize.
bool DecodePng(std::span<const uint8_t> bytes, Bitmap& out);
bool DecodeJpeg(std::span<const uint8_t> bytes, Bitmap& out);
// By signature: PNG or JPEG.
bool DecodePicture(std::span<const uint8_t> bytes, Bitmap& out);

}  // namespace platform
