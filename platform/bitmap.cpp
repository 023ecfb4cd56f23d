#include "platform/bitmap.h"
#include <stdexcept>
namespace platform {
void Bitmap::SetPixelFormat(int b) { bits_ = b; }
void Bitmap::SetSize(int w, int h) { width_ = w; height_ = h; data_.assign(RowBytes() * size_t(h), 0); }
uint32_t Bitmap::GetPixel(int, int) const { return 0; }
void Bitmap::SetPixel(int, int, uint32_t) {}
void Bitmap::LoadFromBmp(std::span<const uint8_t>, size_t*) { throw std::runtime_error("not yet"); }
void Bitmap::LoadFromFile(const std::string&) { throw std::runtime_error("not yet"); }
bool ReadWholeFile(const std::string&, std::vector<uint8_t>&, size_t) { return false; }
bool DecodePng(std::span<const uint8_t>, Bitmap&) { return false; }
bool DecodeJpeg(std::span<const uint8_t>, Bitmap&) { return false; }
bool DecodePicture(std::span<const uint8_t>, Bitmap&) { return false; }
}
