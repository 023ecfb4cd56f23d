// Picture files into TKwImage and back. BMP is decoded by our own code (the
// 8-bit reader below and platform::Bitmap for every other form), PNG and
// JPEG through libpng and libjpeg-turbo into a 32-bit bitmap first.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/kw_image_files.h"
#include "platform/ascii_text.h"
#include "platform/bitmap.h"
#include "platform/log.h"
#include "platform/byte_order.h"
#include "platform/paths.h"

namespace {

const char kFallbackPicture[] = ".\\UI\\item\\missing_image.bmp";

using platform::ReadLe16;
using platform::ReadLe32;
using platform::AppendLe16;
using platform::AppendLe32;

// A dot counts only after the last slash or backslash, so "a.b/pic" gives an empty string. The
// result keeps its dot: "x.PNG" gives ".png", the form LoadFromDiskPath compares with.
std::string LowerExt(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return platform::AsciiLowerCopy(std::string_view(path).substr(dot));
}

std::vector<uint8_t> ReadGameFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(platform::ResolvePath(path), bytes))
    throw std::runtime_error("Cannot open file \"" + path + "\"");
  return bytes;
}

// Drops pixels and size but leaves TransparentColor, Px and Py as they were. ResetClip comes after
// the new size here and in the loaders below; keep that order.
void Release(TKwImage& im) {
  im.Bits.clear();
  im.Bits.shrink_to_fit();
  im.Width = 0;
  im.Height = 0;
  im.ResetClip();
}

// Goes straight to the BMP loader, not LoadFromFile, so a broken fallback cannot ask for itself
// again. The early return covers a request for the fallback itself and leaves im untouched.
void LoadFallback(TKwImage& im, const std::string& requested) {
  std::string fallback = platform::ResolvePath(kFallbackPicture);
  std::string wanted = platform::ResolvePath(requested);
  if (platform::AsciiSameIgnoringCase(fallback, wanted) || !platform::PathExists(kFallbackPicture)) return;
  try {
    im.LoadFromBitmapFile(kFallbackPicture);
  } catch (...) {
    // The install's own stand-in is broken: the image stays empty.
    platform::LogCaughtException(std::string("fallback picture ") + kFallbackPicture);
  }
}

}  // namespace

// ---------------------------------------------------------------- 8-bit BMP

TBmp8Data LoadBmp8(std::span<const uint8_t> bytes) {
  const uint8_t* f = bytes.data();
  const size_t size = bytes.size();
  if (size < 14 || f[0] != 'B' || f[1] != 'M') throw std::runtime_error("Not a valid bitmap file");
  if (size < 54) throw std::runtime_error("Not a valid bitmap file");
  TBmp8Data out;
  TBmp8Info& in = out.Info;
  // The information header starts after the 14-byte file header; with its 40 bytes that makes the
  // 54 checked above.
  const uint8_t* h = f + 14;
  in.BiSize = int32_t(ReadLe32(h));
  in.BiWidth = int32_t(ReadLe32(h + 4));
  in.BiHeight = int32_t(ReadLe32(h + 8));
  in.BiPlanes = ReadLe16(h + 12);
  in.BiBitCount = ReadLe16(h + 14);
  in.BiCompression = ReadLe32(h + 16);
  in.BiClrUsed = ReadLe32(h + 32);
  if (in.BiBitCount != 8) throw std::runtime_error("The image must be an 8bpp (256 color) image");
  if (in.BiCompression != 0) throw std::runtime_error("The image must be uncompressed (RGB encoded)");
  // Widened to 64 bits so that negating the lowest 32-bit height and multiplying the sides cannot
  // overflow before the limits are tested.
  const int64_t w = in.BiWidth;
  const int64_t absH = in.BiHeight < 0 ? -int64_t(in.BiHeight) : int64_t(in.BiHeight);
  if (w < 0 || w > kMaxPictureSide || absH > kMaxPictureSide || w * absH > kMaxPicturePixels)
    throw std::runtime_error("Could not allocate memory for bitmap bits");
  // The palette block holds 256 entries; a larger count is cut to it.
  const size_t colours = in.BiClrUsed == 0 || in.BiClrUsed > 256 ? 256 : in.BiClrUsed;
  // A count of 16 needs 54 + 64 = 118 bytes; entries 16 to 255 then keep the zeros Palette starts
  // with.
  if (54 + colours * 4 > size) throw std::runtime_error("Not a valid bitmap file");
  std::memcpy(in.Palette, f + 54, colours * 4);
  // Always 1064, the full 256-entry palette, even when the file stores fewer colours.
  out.HeaderSize = 40 + 256 * 4;
  // BMP rows are padded to a multiple of four bytes: a width of 5 takes 8.
  out.Stride = AlignWidth4(int32_t(w));
  out.BitsSize = size_t(out.Stride) * size_t(absH);
  const uint32_t offset = ReadLe32(f + 10);
  // The offset is tested first, so size - offset cannot wrap below zero; adding offset and
  // BitsSize instead could hide an overlong claim.
  if (offset > size || out.BitsSize > size - offset) throw std::runtime_error("Not a valid bitmap file");
  try {
    out.Bits.assign(f + offset, f + offset + out.BitsSize);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("Could not allocate memory for bitmap bits");
  }
  // A positive height means the file stores the bottom row first. Rows are swapped from both ends
  // inwards, so of three rows 0 and 2 change places and 1 stays. The height is then negated to
  // mark the top-down order.
  if (in.BiHeight > 0) {
    const size_t stride = size_t(out.Stride);
    for (int64_t a = 0, b = absH - 1; a < b; ++a, --b)
      std::swap_ranges(out.Bits.begin() + a * stride, out.Bits.begin() + (a + 1) * stride, out.Bits.begin() + b * stride);
    in.BiHeight = -in.BiHeight;
  }
  return out;
}

TBmp8Data LoadBmp8(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(platform::ResolvePath(path), bytes)) throw std::runtime_error("Not a valid bitmap file");
  return LoadBmp8(bytes);
}

// Everything is parsed and converted into locals first, so a throw leaves the image with its
// earlier picture. TransparentColor is not changed, while LoadFromGraphic sets it to 0.
void TKwImage::LoadFrom8BitStream(std::span<const uint8_t> bytes) {
  TBmp8Data d = LoadBmp8(bytes);
  // LoadBmp8 hands back a height of zero or less, so the negation gives the row count.
  const int32_t w = d.Info.BiWidth, h = -d.Info.BiHeight;
  // The palette is converted once, and all 256 slots are filled because a pixel byte can hold any
  // index.
  uint16_t colours[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* p = d.Info.Palette[i];  // blue, green, red, reserved
    colours[i] = KwRGB(KwLiftChannel(p[2]), KwLiftChannel(p[1]), KwLiftChannel(p[0]));
  }
  std::vector<uint16_t> px(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y) {
    // Source rows advance by the padded Stride, target rows by the bare width, which drops the
    // padding bytes.
    const uint8_t* s = d.Bits.data() + size_t(y) * size_t(d.Stride);
    uint16_t* o = px.data() + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) o[x] = colours[s[x]];
  }
  Bits = std::move(px);
  Width = w;
  Height = h;
  ResetClip();
}

void TKwImage::LoadFrom8BitFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(platform::ResolvePath(path), bytes)) throw std::runtime_error("Not a valid bitmap file");
  LoadFrom8BitStream(bytes);
}

// ---------------------------------------------------------------- other BMPs

void TKwImage::LoadFromStream(std::span<const uint8_t> bytes) { LoadFromStream(bytes, nullptr); }

// The 24-bit step gives LoadFromGraphic plain blue, green, red bytes whatever the file's form.
// TKwImageLib::ReadEffect uses consumed to step to the next BMP in its data.
void TKwImage::LoadFromStream(std::span<const uint8_t> bytes, size_t* consumed) {
  platform::Bitmap bmp;
  bmp.LoadFromBmp(bytes, consumed);
  bmp.SetPixelFormat(24);
  LoadFromGraphic(bmp);
}

void TKwImage::LoadFromBitmapFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadGameFile(path);
  LoadFromStream(bytes, nullptr);
}

// The old picture is dropped before anything is checked, so a false result leaves the image empty.
// Exceptions become false as well.
bool TKwImage::LoadFromGraphic(const platform::Bitmap& bitmap) {
  Release(*this);
  TransparentColor = 0;
  try {
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0) return false;
    std::vector<uint16_t> px(size_t(w) * size_t(h));
    const size_t step = bitmap.BytesPerPixel();
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = bitmap.ScanLine(y);
      uint16_t* o = px.data() + size_t(y) * size_t(w);
      // Bytes come as blue, green, red. Dropping three low bits leaves five: 255 becomes 31, and 0
      // to 7 become 0.
      for (int x = 0; x < w; ++x, s += step) o[x] = KwRGB(s[2] >> 3, s[1] >> 3, s[0] >> 3);
    }
    Bits = std::move(px);
    Width = w;
    Height = h;
    ResetClip();
    return true;
  } catch (...) {
    Release(*this);
    return false;
  }
}

// ---------------------------------------------------------------- PNG, JPEG

bool LoadBitmapWithGdiPlus(std::span<const uint8_t> bytes, platform::Bitmap* target) {
  if (!target) return false;
  // Decoding goes into a local that is moved out only at the end, so target is unchanged on
  // failure.
  platform::Bitmap decoded;
  if (!platform::DecodePicture(bytes, decoded)) return false;
  decoded.SetPixelFormat(32);
  for (int y = 0; y < decoded.Height(); ++y) {
    uint8_t* p = decoded.ScanLine(y);
    // Any alpha above zero counts, so black with alpha 1 is lifted too, while fully transparent
    // black stays 0.
    for (int x = 0; x < decoded.Width(); ++x, p += 4)
      if (p[3] != 0 && p[0] == 0 && p[1] == 0 && p[2] == 0) p[0] = p[1] = p[2] = 1;
  }
  *target = std::move(decoded);
  return true;
}

bool LoadBitmapWithGdiPlus(const std::string& path, platform::Bitmap* target) {
  if (!target || path.empty()) return false;
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(platform::ResolvePath(path), bytes)) return false;
  return LoadBitmapWithGdiPlus(bytes, target);
}

bool TKwImage::LoadPictureFromMemory(std::span<const uint8_t> bytes) {
  platform::Bitmap bmp;
  if (!LoadBitmapWithGdiPlus(bytes, &bmp)) return false;
  LoadFromGraphic(bmp);
  return true;
}

// ---------------------------------------------------------------- by name

bool TKwImage::LoadFromFile(const std::string& path) {
  // The resolved path is used to find the file; the path as given supplies the extension, the log
  // text and the fallback comparison.
  return LoadFromDiskPath(path.empty() ? std::string() : platform::ResolvePath(path), path);
}

bool TKwImage::LoadFromFileUtf8(const std::string& utf8Path) {
  return LoadFromDiskPath(utf8Path.empty() ? std::string() : platform::ResolvePathUtf8(utf8Path), utf8Path);
}

// True means the requested picture itself was loaded. After false the image may still hold a
// picture, the fallback.
bool TKwImage::LoadFromDiskPath(const std::string& diskPath, const std::string& path) {
  const std::string ext = LowerExt(path);
  std::vector<uint8_t> bytes;
  // A missing file goes to the fallback without a log line; the later failures are logged.
  if (path.empty() || !platform::IsRegularFile(diskPath)) {
    LoadFallback(*this, path);
    return false;
  }
  if (!platform::ReadWholeFile(diskPath, bytes)) {
    platform::LogToStderr("picture " + path + " cannot be read: the file cannot be opened");
    LoadFallback(*this, path);
    return false;
  }
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
    platform::Bitmap scratch;
    if (LoadBitmapWithGdiPlus(bytes, &scratch)) return LoadFromGraphic(scratch);
    platform::LogToStderr("picture " + path + " cannot be read: not a picture of its kind");
    LoadFallback(*this, path);
    return false;
  }
  try {
    // The two fields below end at byte 34, so the size must be known before they are read.
    if (bytes.size() < 54) throw std::runtime_error("Not a valid bitmap file");
    const uint16_t bpp = ReadLe16(bytes.data() + 28);
    const uint32_t compression = ReadLe32(bytes.data() + 30);
    // A compressed 8-bit file also takes the general reader, because LoadBmp8 refuses compression.
    if (bpp != 8 || compression != 0)
      LoadFromStream(bytes, nullptr);
    else
      LoadFrom8BitStream(bytes);
    return true;
  } catch (const std::exception& e) {
    // Unreadable or broken: the fallback picture, and the caller learns it.
    platform::LogToStderr("picture " + path + " cannot be read: " + e.what());
    // A reader can throw before it touches the image, so the earlier picture is cleared here;
    // otherwise it would remain when no fallback can be loaded.
    Release(*this);
    LoadFallback(*this, path);
    return false;
  } catch (...) {
    platform::LogToStderr("picture " + path + " cannot be read");
    Release(*this);
    LoadFallback(*this, path);
    return false;
  }
}

// ---------------------------------------------------------------- writing

void TKwImage::SaveToStream(std::vector<uint8_t>& out) const {
  // An empty image is written as a bare 54-byte header with zero sides.
  const int32_t w = IsEmpty() ? 0 : Width, h = IsEmpty() ? 0 : Height;
  // Two bytes per pixel, padded to four: width 3 gives 6 + 2 = 8, width 4 gives 8.
  const size_t rowBytes = size_t(w) * 2 + ((w & 1) ? 2 : 0);
  const size_t pixelBytes = rowBytes * size_t(h);
  // The picture is appended to what out already holds; the sizes written below count this picture
  // only.
  out.reserve(out.size() + 54 + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  AppendLe32(out, uint32_t(54 + pixelBytes));
  AppendLe16(out, 0);
  AppendLe16(out, 0);
  AppendLe32(out, 54);
  AppendLe32(out, 40);
  AppendLe32(out, uint32_t(w));
  AppendLe32(out, uint32_t(h));
  AppendLe16(out, 1);
  AppendLe16(out, 16);
  for (int i = 0; i < 6; ++i) AppendLe32(out, 0);  // compression .. important colours
  // The height is written positive, which in a BMP means bottom row first, so the rows go out in
  // reverse.
  for (int32_t y = h - 1; y >= 0; --y) {
    const uint16_t* r = Row(y);
    for (int32_t x = 0; x < w; ++x) AppendLe16(out, r[x]);
    if (w & 1) AppendLe16(out, 0);
  }
}

void TKwImage::SaveToBitmap(platform::Bitmap& bitmap) const {
  std::vector<uint8_t> bytes;
  SaveToStream(bytes);
  // With no pixels to parse, the target becomes a default bitmap instead of going through the BMP
  // reader.
  if (IsEmpty()) {
    bitmap = platform::Bitmap();
    return;
  }
  bitmap.LoadFromBmp(bytes);
}

// Each pixel inside the canvas is overwritten; TransparentColor is not consulted.
void PaintKwImage(platform::Bitmap& canvas, int32_t x, int32_t y, const TKwImage* image) {
  if (!image || image->IsEmpty() || canvas.Empty()) return;
  const size_t step = canvas.BytesPerPixel();
  // With y = -5 the loop starts at image row 5, which lands on canvas row 0. Columns are clipped
  // the same way.
  for (int32_t r = std::max(0, -y); r < image->Height && y + r < canvas.Height(); ++r) {
    const uint16_t* s = image->Row(r);
    uint8_t* d = canvas.ScanLine(y + r);
    for (int32_t c = std::max(0, -x); c < image->Width && x + c < canvas.Width(); ++c) {
      uint16_t v = s[c];
      uint8_t* p = d + size_t(x + c) * step;
      // Five bits widen by eight, so 31 becomes 248, not 255.
      p[0] = uint8_t((v & 31) * 8);
      p[1] = uint8_t(((v >> 5) & 31) * 8);
      p[2] = uint8_t(((v >> 10) & 31) * 8);
      if (step == 4) p[3] = 255;
    }
  }
}

void FillBitmap(platform::Bitmap& bitmap, uint32_t color) {
  // The format is set before the first pixel is written; a bitmap without rows or columns gets no
  // pixels.
  bitmap.SetPixelFormat(24);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.SetPixel(x, y, color);
}
