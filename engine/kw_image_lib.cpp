// TKwImageLib: numbered picture sequences from ZIM0, ZIM1 and effect files.
#include "engine/kw_image.h"

static void NoBox(const std::string&, const std::string&) {}
KwMessageBoxFn KwImageLibMessageBox = NoBox;

TKwImageLib::TKwImageLib() : FDefault(32, 32) {}
TKwImage* TKwImageLib::Images(int32_t index) {
  return index >= 0 && index < Count() ? FImages[size_t(index)].get() : &FDefault;
}
const TKwImage* TKwImageLib::Images(int32_t index) const {
  return index >= 0 && index < Count() ? FImages[size_t(index)].get() : &FDefault;
}
void TKwImageLib::Clear() { FImages.clear(); }
int32_t TKwImageLib::AddImage(const TKwImage* image) {
  auto copy = std::make_unique<TKwImage>();
  if (image) image->CopyTo(*copy);
  FImages.push_back(std::move(copy));
  return Count() - 1;
}
void TKwImageLib::LoadFromFile(const std::string&) {}
void TKwImageLib::LoadFromStream(std::span<const uint8_t>) { Clear(); }
void TKwImageLib::SaveToStream(std::vector<uint8_t>&) const {}
void TKwImageLib::LoadFromSheet(std::span<const uint8_t>) { Clear(); }
void TKwImageLib::ReadZim(std::span<const uint8_t>) {}
void TKwImageLib::ReadEffect(std::span<const uint8_t>) {}
