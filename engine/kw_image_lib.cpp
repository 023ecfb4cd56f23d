// TKwImageLib: numbered picture sequences from ZIM0, ZIM1 and effect files.
// Every count and size in a library is checked against the bytes that are
// really there before a picture is made, so a broken file ends the read
// early (keeping what was read) instead of reading or allocating wildly.
#include <stdexcept>

#include "engine/kw_image_lib.h"
#include "platform/bitmap.h"
#include "platform/byte_order.h"
#include "platform/codepage.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace {

// The path is code-page bytes: the box shows it as UTF-8.
void SystemBox(const std::string& text, const std::string& caption) {
  platform::ShowMessageBox(platform::ToUtf8(caption), platform::ToUtf8(text), platform::MessageBoxIcon::kNone);
}

constexpr size_t kZimHeader = 1036;
constexpr size_t kZimRecord = 20;

using platform::ReadLe16;
using platform::AppendLe16;
using platform::AppendLe32;
int32_t I32(const uint8_t* p) { return int32_t(platform::ReadLe32(p)); }

char Up(uint8_t c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c); }
bool MagicIs(std::span<const uint8_t> b, const char* magic, size_t n) {
  if (b.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Up(b[i]) != magic[i]) return false;
  return true;
}

struct ShortRead : std::runtime_error {
  ShortRead() : std::runtime_error("Stream read error") {}
};

}  // namespace

KwMessageBoxFn KwImageLibMessageBox = SystemBox;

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

bool TKwImageLib::LoadFromFile(const std::string& path) {
  if (!platform::PathExists(path)) {
    KwImageLibMessageBox("File Not Found : " + path, "Error");
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(platform::ResolvePath(path), bytes)) {
    Clear();
    platform::LogToStderr("image library " + path + " cannot be read: left empty");
    return false;
  }
  if (LoadFromStream(bytes)) return true;
  // Damaged or no library: what it held up to the fault is kept, and the
  // player's log says why pictures are missing.
  platform::LogToStderr("image library " + path + " is damaged: " + std::to_string(Count()) +
                        " picture(s) kept");
  return false;
}

bool TKwImageLib::LoadFromStream(std::span<const uint8_t> bytes) {
  Clear();
  try {
    // An effect library is recognised first, so that a small one (shorter
    // than a ZIM header) still loads.
    if (MagicIs(bytes, "EFD", 3)) {
      ReadEffect(bytes);
      return true;
    }
    if (bytes.size() < kZimHeader) throw ShortRead();
    if (!MagicIs(bytes, "ZIM0", 4) && !MagicIs(bytes, "ZIM1", 4))
      throw std::runtime_error("Not a valid Image Library File");
    ReadZim(bytes);
    return true;
  } catch (...) {
    // Broken or foreign data: whatever was read before the fault stays, and
    // the caller learns that it is not the whole library.
    return false;
  }
}

void TKwImageLib::ReadZim(std::span<const uint8_t> bytes) {
  const bool paletted = Up(bytes[3]) == '0';
  const int32_t count = I32(bytes.data() + 4);
  const uint8_t* palette = bytes.data() + 12;  // red, green, blue, unused
  uint16_t colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = KwRGB(KwLiftChannel(palette[i * 4]), KwLiftChannel(palette[i * 4 + 1]), KwLiftChannel(palette[i * 4 + 2]));
  size_t pos = kZimHeader;
  for (int32_t n = 0; n < count; ++n) {
    if (bytes.size() - pos < kZimRecord) throw ShortRead();
    const uint8_t* rec = bytes.data() + pos;
    const int32_t w = I32(rec), h = I32(rec + 4), px = I32(rec + 8), py = I32(rec + 12);
    pos += kZimRecord;
    if (w < 0 || h < 0 || w > kMaxPictureSide || h > kMaxPictureSide) throw ShortRead();
    const size_t rowPixels = paletted ? size_t(AlignWidth4(w)) : size_t(w);
    const size_t need = rowPixels * size_t(h) * (paletted ? 1 : 2);
    if (bytes.size() - pos < need) throw ShortRead();
    TKwImage im(w, h, px, py);
    const uint8_t* src = bytes.data() + pos;
    if (paletted) {
      for (size_t i = 0; i < im.Bits.size(); ++i) im.Bits[i] = colours[src[i]];
    } else {
      im.SetExactSize(w, h);
      for (size_t i = 0; i < im.Bits.size(); ++i) im.Bits[i] = ReadLe16(src + 2 * i);
    }
    pos += need;
    im.TransparentColor = FTransparentColor;
    AddImage(&im);
  }
}

void TKwImageLib::ReadEffect(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) throw ShortRead();
  size_t countAt, first, entry, pxAt, pyAt;
  switch (Up(bytes[3])) {
    case '0': countAt = 6, first = 115, entry = 47, pxAt = 5, pyAt = 7; break;
    case '1': countAt = 16, first = 52, entry = 38, pxAt = 4, pyAt = 6; break;
    case '2': countAt = 16, first = 58, entry = 38, pxAt = 4, pyAt = 6; break;
    default: throw std::runtime_error("Not a valid Image Library File");
  }
  if (bytes.size() < countAt + 2) throw ShortRead();
  const uint32_t count = ReadLe16(bytes.data() + countAt);
  if (bytes.size() < first) throw ShortRead();
  size_t pos = first;
  auto startsBmp = [&](size_t at) { return bytes.size() - at >= 2 && bytes[at] == 'B' && bytes[at + 1] == 'M'; };
  for (uint32_t n = 0; n < count; ++n) {
    if (startsBmp(pos)) break;  // the table ended early
    if (bytes.size() - pos < entry) throw ShortRead();
    TKwImage blank(32, 32, int16_t(ReadLe16(bytes.data() + pos + pxAt)), int16_t(ReadLe16(bytes.data() + pos + pyAt)));
    AddImage(&blank);
    pos += entry;
  }
  while (bytes.size() - pos >= 2 && !startsBmp(pos)) pos += std::min(entry, bytes.size() - pos);
  for (int32_t n = 0; n < Count(); ++n) {
    if (pos >= bytes.size()) return;
    size_t used = 0;
    FImages[size_t(n)]->LoadFromStream(bytes.subspan(pos), &used);
    if (used == 0) return;
    pos += used;
  }
}

void TKwImageLib::SaveToStream(std::vector<uint8_t>& out) const {
  out.insert(out.end(), {'Z', 'I', 'M', '1'});
  AppendLe32(out, uint32_t(Count()));
  AppendLe32(out, FTransparentColor);
  out.insert(out.end(), 1024, 0);
  for (const auto& im : FImages) {
    const bool has = !im->IsEmpty();
    AppendLe32(out, uint32_t(has ? im->Width : 0));
    AppendLe32(out, uint32_t(has ? im->Height : 0));
    AppendLe32(out, uint32_t(im->Px));
    AppendLe32(out, uint32_t(im->Py));
    AppendLe32(out, 0);
    if (!has) continue;
    for (uint16_t v : im->Bits) AppendLe16(out, v);
  }
}

bool TKwImageLib::LoadFromSheet(std::span<const uint8_t> bytes) {
  Clear();
  TKwImage sheet;
  try {
    sheet.LoadFromStream(bytes);
  } catch (...) {
    return false;  // no BMP: the caller decides what a missing sheet means
  }
  if (sheet.Width < 32 || sheet.Height < 32) return false;
  for (int32_t row = 0; row < sheet.Height / 32; ++row) {
    for (int32_t col = 0; col < sheet.Width / 32; ++col) {
      TKwImage cell(32, 32);
      sheet.GetImage(&cell, col * 32, row * 32);
      cell.TransparentColor = 0;
      AddImage(&cell);
    }
  }
  return true;
}
