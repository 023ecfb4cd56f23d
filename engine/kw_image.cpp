// TKwImage: construction, sizing and every drawing operation. The hot blits
// clip once per call and then hand whole rows to the kernels of
// kw_image_rows, so no pixel pays a branch for clipping or transparency.
#include "engine/kw_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "engine/kw_image_rows.h"

int32_t AlignWidth4(int32_t w) { return int32_t((int64_t(w) * 8 + 31) / 32 * 4); }

// ---------------------------------------------------------------- helpers

namespace {

// The part of src drawn at (x, y) that lands inside a dw x dh destination.
struct Span2 {
  int32_t dx, dy, sx, sy, w, h;
  bool empty() const { return w <= 0 || h <= 0; }
};

Span2 ClipDraw(int32_t dw, int32_t dh, int32_t sw, int32_t sh, int32_t x, int32_t y) {
  int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
  int64_t r = std::min<int64_t>(int64_t(x) + sw, dw), b = std::min<int64_t>(int64_t(y) + sh, dh);
  Span2 s{};
  if (r <= l || b <= t) return s;
  s.dx = int32_t(l);
  s.dy = int32_t(t);
  s.sx = int32_t(l - x);
  s.sy = int32_t(t - y);
  s.w = int32_t(r - l);
  s.h = int32_t(b - t);
  return s;
}

std::vector<uint16_t> AllocPixels(size_t n, const char* failure) {
  try {
    return std::vector<uint16_t>(n, 0);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(failure);
  } catch (const std::length_error&) {
    throw std::runtime_error(failure);
  }
}

bool Usable(const TKwImage* src) { return src && !src->IsEmpty(); }

// The runs of src under key (and shadeKey for the shadow-keyed draw, kept
// in the second slot), made on its second keyed draw since its pixels last
// changed (a picture drawn once never pays for them) and kept with its
// pixels; null while the row kernels are to draw it.
const TKwRuns* RunsFor(const TKwImage& src, uint32_t key, uint32_t shadeKey = kNoShadeKey) {
  const int slot = shadeKey == kNoShadeKey ? 0 : 1;
  const TKwRuns* runs = src.Bits.Runs(slot);
  if (runs && runs->Width == src.Width && runs->Height == src.Height && runs->Key == key &&
      runs->ShadeKey == shadeKey)
    return runs->UseKernels ? nullptr : runs;
  if (src.Bits.CountKeyedDraw() < 2 || src.Bits.size() != size_t(src.Width) * size_t(src.Height)) return nullptr;
  src.Bits.KeepRuns(
      std::make_shared<const TKwRuns>(kw_rows::MakeRuns(src.Bits.data(), src.Width, src.Height, key, shadeKey)), slot);
  runs = src.Bits.Runs(slot);
  return runs->UseKernels ? nullptr : runs;
}

const kw_rows::RunsBlitFn& RunsBlit() {
  static const kw_rows::RunsBlitFn blit = kw_rows::PickRunsBlit();
  return blit;
}

}  // namespace

// ---------------------------------------------------------------- image

TKwImage::TKwImage(int32_t width, int32_t height, int32_t px, int32_t py) : Px(px), Py(py) {
  int32_t w = AlignWidth4(std::max(width, 0));
  int32_t h = std::max(height, 0);
  if (int64_t(w) * h > kMaxPicturePixels * 4) throw std::runtime_error("TKwImage: GemMem Failed for Bits");
  Bits = AllocPixels(size_t(w) * size_t(h), "TKwImage: GemMem Failed for Bits");
  Width = w;
  Height = h;
  ResetClip();
}

uint16_t TKwImage::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height || Bits.empty()) return 0;
  return Row(y)[x];
}

void TKwImage::Setsize(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  if (w == Width && h == Height) {
    if (Bits.size() != size_t(Width) * size_t(Height))
      Bits = AllocPixels(size_t(Width) * size_t(Height), "TKwImage.Setsize bits = nil");
    else
      std::fill(Bits.begin(), Bits.end(), uint16_t(0));
    return;
  }
  int32_t aw = AlignWidth4(w);
  if (int64_t(aw) * h > kMaxPicturePixels * 4) throw std::runtime_error("TKwImage.Setsize bits = nil");
  Bits = AllocPixels(size_t(aw) * size_t(h), "TKwImage.Setsize bits = nil");
  Px = 0;
  Py = 0;
  Width = aw;
  Height = h;
  ResetClip();
}

void TKwImage::Resize(int32_t newW, int32_t newH) {
  if (newW <= 0 || newH <= 0 || int64_t(newW) * newH > kMaxPicturePixels * 4) return;
  int32_t oldW = Width, oldH = Height;
  std::vector<uint16_t> out = AllocPixels(size_t(newW) * size_t(newH), "TKwImage: GemMem Failed for Bits");
  if (!IsEmpty()) {
    const double fx = double(oldW) / newW, fy = double(oldH) / newH;
    for (int32_t i = 0; i < newH; ++i) {
      int32_t sy = std::min(int32_t(std::trunc(fy * i)), oldH - 1);
      const uint16_t* srow = Row(sy);
      uint16_t* drow = out.data() + size_t(i) * size_t(newW);
      for (int32_t j = 0; j < newW; ++j) drow[j] = srow[std::min(int32_t(std::trunc(fx * j)), oldW - 1)];
    }
  }
  if (oldW > 0) Px = int32_t(int64_t(Px) * newW / oldW);
  if (oldH > 0) Py = int32_t(int64_t(Py) * newH / oldH);
  Bits = std::move(out);
  Width = newW;
  Height = newH;
  ResetClip();
}

void TKwImage::ResetClip() {
  Left = 0;
  Top = 0;
  Right = Width - 1;
  Bottom = Height - 1;
}

void TKwImage::SetExactSize(int32_t w, int32_t h) {
  Width = w;
  Height = h;
  Bits.assign(size_t(w) * size_t(h), 0);
  ResetClip();
}

void TKwImage::CopyTo(TKwImage& target) const {
  if (&target != this) target = *this;
}

void TKwImage::Clear(uint16_t color) {
  if (Bits.empty()) return;
  if ((color >> 8) == (color & 0xFF))
    std::memset(Bits.data(), color & 0xFF, Bits.size() * sizeof(uint16_t));
  else
    std::fill(Bits.begin(), Bits.end(), color);
}

void TKwImage::FillRect(const TKwRect& rect, uint16_t color) {
  if (IsEmpty()) return;
  int32_t l = std::max(rect.Left, 0), t = std::max(rect.Top, 0);
  int32_t r = std::min(rect.Right, Width), b = std::min(rect.Bottom, Height);
  if (r <= l || b <= t) return;
  for (int32_t y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + r, color);
}

void TKwImage::SetPixel(int32_t x, int32_t y, uint16_t color) {
  if (x < 0 || y < 0 || x >= Width || y >= Height || Bits.empty()) return;
  Row(y)[x] = color;
}

void TKwImage::HLine(int32_t x, int32_t y, int32_t n, uint16_t color) {
  if (Bits.empty() || x < 0 || y < 0 || y >= Height || n <= 0 || int64_t(x) + n >= Width) return;
  std::fill(Row(y) + x, Row(y) + x + n, color);
}

void TKwImage::VLine(int32_t x, int32_t y, int32_t n, uint16_t color) {
  if (Bits.empty() || x < 0 || x >= Width || y < 0 || n < 0 || int64_t(y) + n >= Height) return;
  for (int32_t i = y; i <= y + n; ++i) Row(i)[x] = color;
}

void TKwImage::HLineClipped(int32_t x, int32_t y, int32_t n, uint16_t color) {
  if (Bits.empty() || y < 0 || y >= Height || n < 0) return;
  int64_t a = std::max<int64_t>(x, 0), b = std::min<int64_t>(int64_t(x) + n, Width - 1);
  if (b < a) return;
  std::fill(Row(y) + a, Row(y) + b + 1, color);
}

void TKwImage::VLineClipped(int32_t x, int32_t y, int32_t n, uint16_t color) {
  if (Bits.empty() || x < 0 || x >= Width || n < 0) return;
  int64_t a = std::max<int64_t>(y, 0), b = std::min<int64_t>(int64_t(y) + n, Height - 1);
  for (int64_t i = a; i <= b; ++i) Row(int32_t(i))[x] = color;
}

void TKwImage::GetImage(TKwImage* target, int32_t x, int32_t y) const {
  if (!target || target == this || target->IsEmpty() || IsEmpty()) return;
  // The area of this image at (x, y) of target's size, seen from target.
  Span2 c = ClipDraw(target->Width, target->Height, Width, Height, -x, -y);
  for (int32_t r = 0; r < c.h; ++r)
    std::memcpy(target->Row(c.dy + r) + c.dx, Row(c.sy + r) + c.sx, size_t(c.w) * sizeof(uint16_t));
}

void TKwImage::DrawImage(const TKwImage* src, int32_t x, int32_t y, bool transparent) {
  if (!Usable(src) || src == this || IsEmpty()) return;
  Span2 c = ClipDraw(Width, Height, src->Width, src->Height, x, y);
  if (c.empty()) return;
  if (!transparent) {
    if (c.w == Width && c.w == src->Width) {  // whole rows on both sides: one block
      std::memcpy(Row(c.dy), src->Row(c.sy), size_t(c.w) * size_t(c.h) * sizeof(uint16_t));
      return;
    }
    for (int32_t r = 0; r < c.h; ++r)
      std::memcpy(Row(c.dy + r) + c.dx, src->Row(c.sy + r) + c.sx, size_t(c.w) * sizeof(uint16_t));
    return;
  }
  const uint16_t key = uint16_t(src->TransparentColor);
  if (src->TransparentColor > 0xFFFF) {
    // A key no 16-bit pixel can equal: every pixel is drawn.
    DrawImage(src, x, y, false);
    return;
  }
  const size_t dw = size_t(Width), sw = size_t(src->Width);
  if (const TKwRuns* runs = RunsFor(*src, key)) {
    RunsBlit()(Row(c.dy) + c.dx, dw, *runs, c.sx, c.sy, c.w, c.h, nullptr);
    return;
  }
  static const kw_rows::KeyedRowFn row = kw_rows::PickKeyedRow();  // chosen on first use, safe during static init
  // Row pointers stepped by the widths: the kernel is an indirect call, so
  // nothing derived from the images' members would be kept across it.
  uint16_t* d = Row(c.dy) + c.dx;
  const uint16_t* s = src->Row(c.sy) + c.sx;
  for (int32_t r = 0; r < c.h; ++r, d += dw, s += sw) row(d, s, c.w, key);
}

void TKwImage::DrawImageKeyed(const TKwImage* src, int32_t x, int32_t y, bool transparent) {
  DrawImage(src, x, y, transparent);
}

void TKwImage::DrawImageMask(const TKwImage* src, int32_t x, int32_t y, uint16_t color) {
  if (!Usable(src) || src == this || IsEmpty()) return;
  Span2 c = ClipDraw(Width, Height, src->Width, src->Height, x, y);
  for (int32_t r = 0; r < c.h; ++r) kw_rows::RowMask(Row(c.dy + r) + c.dx, src->Row(c.sy + r) + c.sx, c.w, color);
}

void TKwImage::DrawImageDither(const TKwImage* src, int32_t x, int32_t y, int32_t level, bool transparent) {
  if (level == 0) {
    DrawImage(src, x, y, transparent);
    return;
  }
  if (level < 1 || level > 3) return;
  if (!Usable(src) || src == this || IsEmpty()) return;
  Span2 c = ClipDraw(Width, Height, src->Width, src->Height, x, y);
  if (c.empty()) return;
  const int32_t e = 1 << level;  // 2, 4, 8
  const int32_t left = c.dx, right = c.dx + c.w - 1;
  const int32_t count = (right - left) / e;
  for (int32_t row = c.dy; row < c.dy + c.h; ++row) {
    if (row % e != 0) continue;
    int32_t first = left + (e == 4 ? 1 : 0) + (row % (2 * e) == 0 ? e / 2 : 0);
    uint16_t* d = Row(row);
    const uint16_t* s = src->Row(row - y);
    for (int32_t k = 0, col = first; k < count && col < Width && col - x < src->Width; ++k, col += e)
      d[col] = s[col - x];
  }
}

void TKwImage::DrawImageTinted(const TKwImage* src, int32_t x, int32_t y, uint16_t tint, int32_t brightness) {
  if (!Usable(src) || src == this || IsEmpty()) return;
  Span2 c = ClipDraw(Width, Height, src->Width, src->Height, x, y);
  const uint32_t trans = src->TransparentColor;
  const int tr = (tint >> 10) & 31, tg = (tint >> 5) & 31, tb = tint & 31;
  // The dyed colour of each green level, worked out once per draw: a
  // composed character draws several dyed layers every time it changes.
  uint16_t dyed[32];
  for (int t = 0; t < 32; ++t) {
    int rr = std::min(31, tr * t / 31 + brightness);
    int gg = std::min(31, tg * t / 31 + brightness);
    int bb = std::min(31, tb * t / 31 + brightness);
    uint16_t out = KwRGB(std::max(rr, 0), std::max(gg, 0), std::max(bb, 0));
    dyed[t] = out == 0 ? 1 : out;
  }
  for (int32_t r = 0; r < c.h; ++r) {
    uint16_t* d = Row(c.dy + r) + c.dx;
    const uint16_t* s = src->Row(c.sy + r) + c.sx;
    for (int32_t i = 0; i < c.w; ++i) {
      const uint16_t sv = s[i];
      const int t = (sv >> 5) & 31;
      // Red or blue present: not dye art; level 0 is a non-transparent
      // black (the key is not 0): both drawn as they are. Written without
      // branches: art alternates between these cases pixel by pixel.
      const uint16_t out = ((sv & 0x7C1F) != 0 || t == 0) ? sv : dyed[t];
      d[i] = sv == trans ? d[i] : out;
    }
  }
}

void TKwImage::DrawImageRemap(const TKwImage* src, int32_t x, int32_t y, uint16_t key, const uint16_t* table) {
  if (!Usable(src) || src == this || IsEmpty()) return;
  // Transparency is decided before the key: when the source's transparent
  // colour is the key itself, those pixels leave the destination alone and
  // every other pixel is copied.
  if (src->TransparentColor == key) {
    DrawImage(src, x, y, true);
    return;
  }
  Span2 c = ClipDraw(Width, Height, src->Width, src->Height, x, y);
  if (c.empty()) return;
  if (const TKwRuns* runs = RunsFor(*src, src->TransparentColor, key)) {
    RunsBlit()(Row(c.dy) + c.dx, size_t(Width), *runs, c.sx, c.sy, c.w, c.h, table);
    return;
  }
  // A key beyond 16 bits never matches a pixel; use a value that cannot
  // collide with the remap key so that such pixels are all copied.
  const bool keyed = src->TransparentColor <= 0xFFFF;
  const uint16_t trans = keyed ? uint16_t(src->TransparentColor) : key;
  for (int32_t r = 0; r < c.h; ++r) {
    uint16_t* d = Row(c.dy + r) + c.dx;
    const uint16_t* s = src->Row(c.sy + r) + c.sx;
    if (table)
      kw_rows::RowRemapTable(d, s, c.w, trans, key, table);
    else
      kw_rows::RowRemapHalve(d, s, c.w, trans, key);
  }
}

void TKwImage::DrawImageOverlay(const TKwImage* src, int32_t x, int32_t y, int32_t percent) {
  if (!Usable(src) || src == this || IsEmpty()) return;
  Span2 c = ClipDraw(Width, Height, src->Width, src->Height, x, y);
  const int32_t p = std::clamp(percent, 0, 100);
  const int32_t w = p * 32 / 100;
  if (src->TransparentColor > 0xFFFF) {
    for (int32_t r = 0; r < c.h; ++r) kw_rows::RowOverlayAll(Row(c.dy + r) + c.dx, src->Row(c.sy + r) + c.sx, c.w, w);
    return;
  }
  const uint16_t trans = uint16_t(src->TransparentColor);
  for (int32_t r = 0; r < c.h; ++r) kw_rows::RowOverlay(Row(c.dy + r) + c.dx, src->Row(c.sy + r) + c.sx, c.w, trans, w);
}

void TKwImage::DrawImageAdd(const TKwImage* src, int32_t x, int32_t y) {
  if (!Usable(src) || src == this || IsEmpty()) return;
  Span2 c = ClipDraw(Width, Height, src->Width, src->Height, x, y);
  for (int32_t r = 0; r < c.h; ++r) kw_rows::RowAdd(Row(c.dy + r) + c.dx, src->Row(c.sy + r) + c.sx, c.w);
}

void TKwImage::DrawRefracted(const TKwImage* src, int32_t x, int32_t y, int32_t shift, uint16_t add) {
  if (!Usable(src) || src == this || IsEmpty()) return;
  Span2 c = ClipDraw(Width, Height, src->Width, src->Height, x, y);
  const uint32_t trans = src->TransparentColor;
  const int64_t total = int64_t(Bits.size());
  for (int32_t r = 0; r < c.h; ++r) {
    const uint16_t* s = src->Row(c.sy + r) + c.sx;
    const int64_t base = int64_t(c.dy + r) * Width + c.dx;
    for (int32_t i = 0; i < c.w; ++i) {
      uint16_t sv = s[i];
      if (sv == trans || sv == 31) continue;
      int64_t at = base + i;
      // A shift that would read outside the image reads the pixel itself.
      int64_t from = at + shift;
      if (from < 0 || from >= total) from = at;
      Bits[size_t(at)] = uint16_t(add + Bits[size_t(from)]);
    }
  }
}

void TKwImage::AddOutline(uint16_t color) {
  if (IsEmpty()) return;
  const uint32_t trans = TransparentColor;
  for (int32_t y = 0; y < Height; ++y) {
    for (int32_t x = 0; x < Width; ++x) {
      uint16_t v = Row(y)[x];
      if (v == trans || v == color) continue;
      if (y > 0 && Row(y - 1)[x] == trans) Row(y - 1)[x] = color;
      if (y + 1 < Height && Row(y + 1)[x] == trans) Row(y + 1)[x] = color;
      if (x > 0 && Row(y)[x - 1] == trans) Row(y)[x - 1] = color;
      if (x + 1 < Width && Row(y)[x + 1] == trans) Row(y)[x + 1] = color;
    }
  }
}

void TKwImage::FillSolid(uint16_t color) {
  for (auto& v : Bits)
    if (v != TransparentColor) v = color;
}

void TKwImage::MakeColorTransparent(uint16_t color) {
  const uint16_t t = uint16_t(TransparentColor);
  for (auto& v : Bits)
    if (v == color) v = t;
}

void TKwImage::CropToContent() {
  int32_t minX = Width - 1, minY = Height - 1, maxX = 0, maxY = 0;
  if (!IsEmpty()) {
    for (int32_t y = 0; y < Height; ++y) {
      const uint16_t* row = Row(y);
      for (int32_t x = 0; x < Width; ++x) {
        if (row[x] == TransparentColor) continue;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  if (!IsEmpty() && (minX < maxX || minY < maxY)) {
    // A box one pixel wide in one direction still has minX <= maxX there.
    minX = std::min(minX, maxX);
    minY = std::min(minY, maxY);
    int32_t w = AlignWidth4(maxX - minX + 1), h = maxY - minY + 1;
    std::vector<uint16_t> out = AllocPixels(size_t(w) * size_t(h), "TKwImage: GemMem Failed for Bits");
    std::fill(out.begin(), out.end(), uint16_t(TransparentColor));
    for (int32_t y = 0; y < h; ++y)
      std::memcpy(out.data() + size_t(y) * w, Row(minY + y) + minX, size_t(maxX - minX + 1) * sizeof(uint16_t));
    Bits = std::move(out);
    Width = w;
    Height = h;
    Px += minX;
    Py += minY;
    return;
  }
  Bits.assign(16, 0);
  Width = 4;
  Height = 4;
}
