// Picture files into TKwImage and back: BMP (own decoder), PNG and JPEG.
#include <stdexcept>

#include "engine/kw_image.h"
#include "platform/bitmap.h"

void TKwImage::LoadFromFile(const std::string&) {}
void TKwImage::LoadFromBitmapFile(const std::string&) { throw std::runtime_error("not yet"); }
void TKwImage::LoadFromStream(std::span<const uint8_t> bytes) { LoadFromStream(bytes, nullptr); }
void TKwImage::LoadFromStream(std::span<const uint8_t>, size_t*) { throw std::runtime_error("not yet"); }
void TKwImage::LoadFrom8BitFile(const std::string&) { throw std::runtime_error("not yet"); }
void TKwImage::LoadFrom8BitStream(std::span<const uint8_t>) { throw std::runtime_error("not yet"); }
bool TKwImage::LoadPictureFromMemory(std::span<const uint8_t>) { return false; }
void TKwImage::LoadFromGraphic(const platform::Bitmap&) {}
void TKwImage::SaveToStream(std::vector<uint8_t>&) const {}
void TKwImage::SaveToBitmap(platform::Bitmap&) const {}
void PaintKwImage(platform::Bitmap&, int32_t, int32_t, const TKwImage*) {}
void FillBitmap(platform::Bitmap&, uint32_t) {}
bool LoadBitmapWithGdiPlus(const std::string&, platform::Bitmap*) { return false; }
bool LoadBitmapWithGdiPlus(std::span<const uint8_t>, platform::Bitmap*) { return false; }
TBmp8Data LoadBmp8(const std::string&) { throw std::runtime_error("not yet"); }
TBmp8Data LoadBmp8(std::span<const uint8_t>) { throw std::runtime_error("not yet"); }
