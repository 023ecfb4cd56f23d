#include "world/back_screen.h"

#include "engine/kw_image_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/file_pgk.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "world/world_caps.h"

TBackScreen* BackScreen = nullptr;
int32_t CameraFollowPercent = 28;
TBackScreenEntries BackScreenEntries;

namespace {

// A loose library that is simply absent stays empty (no missing-file box).
void LoadLooseLibrary(TKwImageLib& lib, const char* name) {
  if (platform::PathExists(name)) lib.LoadFromFile(name);
}

// The camera's closing percent for each posture byte 0 .. 8.
constexpr int32_t kPostureFollowPercent[9] = {10, 9, 6, 5, 18, 20, 22, 22, 24};

int32_t CameraStep(int32_t d, int32_t limit) {
  int32_t step = int32_t(int64_t(d) * CameraFollowPercent / 100);
  if (step == 0) step = d > 0 ? 1 : -1;
  return std::clamp(step, -limit, limit);
}

// The 5-6-5 conversion takes four pixels a step as the lanes of one 64-bit
// word; kWidth is a multiple of 4.
static_assert(TBackScreen::kWidth % 4 == 0);

void To565Row(const uint16_t* src, uint8_t* dst) {
  for (int32_t x = 0; x < TBackScreen::kWidth; x += 4) {
    uint64_t q;
    std::memcpy(&q, src + x, 8);
    q = (q & 0x001F001F001F001Full) | ((q & 0x7FE07FE07FE07FE0ull) << 1);
    std::memcpy(dst + size_t(x) * 2, &q, 8);
  }
}

void To32Row(const uint16_t* __restrict src, uint8_t* dst) {
  // Per pixel: the compiler widens this to its own vector lanes, which
  // beats spreading 64-bit words by hand.
  auto* __restrict out = reinterpret_cast<uint32_t*>(dst);
  for (int32_t x = 0; x < TBackScreen::kWidth; ++x) {
    const uint32_t p = src[x];
    out[x] = ((p & 0x7C00) << 9) | ((p & 0x03E0) << 6) | ((p & 0x001F) << 3);
  }
}

}  // namespace

TBackScreen::TBackScreen() : BackBuffer(kWidth, kHeight) {
  if (EctPgk) {
    EctPgk->LoadImageLib("rain.zim", RainLib);
    EctPgk->LoadImageLib("snow.zim", SnowLib);
  }
  LoadLooseLibrary(SetsLib, ".\\ect\\sets.zim");
  LoadLooseLibrary(SetcLib, ".\\ect\\setc.zim");
  LoadLooseLibrary(EffectMarkLib, ".\\effect\\_1105.eft");
}

void TBackScreen::FollowCamera(int32_t x, int32_t y) {
  const std::optional<uint8_t> posture = BackScreenEntries.OwnCharPosture();
  if (!posture || *posture > 8) {
    SetCamera(x, y);
    return;
  }
  const int32_t target = kPostureFollowPercent[*posture];
  if (CameraFollowPercent < target) ++CameraFollowPercent;
  else if (CameraFollowPercent > target) --CameraFollowPercent;
  const int64_t dx = int64_t(x) - CameraX, dy = int64_t(y) - CameraY;
  if (std::llabs(dx) > 192 || std::llabs(dy) > 144) {
    SetCamera(x, y);
    return;
  }
  if (dx != 0) CameraX += CameraStep(int32_t(dx), 6);
  if (dy != 0) CameraY += CameraStep(int32_t(dy), 5);
}

void TBackScreen::DrawImage(const TKwImage* image, int32_t x, int32_t y) {
  if (!image) return;
  const int32_t left = ScreenX(x) + image->Px, top = ScreenY(y) + image->Py;
  if (left >= ViewWidth || top >= ViewHeight || left + image->Width <= 0 || top + image->Height <= 0) return;
  BackBuffer.DrawImageRemap(image, left, top, kShadowKey, HalfBrightTable);
}

void TBackScreen::DrawImagePlain(const TKwImage* image, int32_t x, int32_t y, bool transparent) {
  if (!image) return;
  BackBuffer.DrawImage(image, ScreenX(x) + image->Px, ScreenY(y) + image->Py, transparent);
}

void TBackScreen::DrawImageOverlay(const TKwImage* image, int32_t x, int32_t y, int32_t percent) {
  if (!image) return;
  BackBuffer.DrawImageOverlay(image, ScreenX(x) + image->Px, ScreenY(y) + image->Py, percent);
}

void TBackScreen::DrawImageAdd(const TKwImage* image, int32_t x, int32_t y) {
  if (!image) return;
  BackBuffer.DrawImageAdd(image, ScreenX(x) + image->Px, ScreenY(y) + image->Py);
}

void TBackScreen::DrawRefracted(const TKwImage* image, int32_t x, int32_t y, int32_t shift, uint16_t add) {
  if (!image) return;
  BackBuffer.DrawRefracted(image, ScreenX(x) + image->Px, ScreenY(y) + image->Py, shift, add);
}

void TBackScreen::DrawRedBar(int32_t x, int32_t y, int32_t heightAbove, int32_t value) {
  const int32_t sx = ScreenX(x) - 10, sy = ScreenY(y) - heightAbove;
  const int32_t filled = std::clamp(value, 0, world_caps::kMaxBarValue) / 4;
  for (int32_t row = -1; row <= 1; ++row) BackBuffer.HLine(sx, sy + row, 24, KwRGB(5, 5, 5));
  for (int32_t row = -1; row <= 1; ++row) BackBuffer.HLine(sx, sy + row, filled, KwRGB(22, 5, 5));
}

void TBackScreen::DrawYellowBar(int32_t x, int32_t y, int32_t heightAbove, int32_t value) {
  const int32_t sx = ScreenX(x) - 10, sy = ScreenY(y) - heightAbove;
  const int32_t filled = std::clamp(value, 0, world_caps::kMaxBarValue) / 4;
  const uint16_t yellow = ColorToRGB555(0x00FFFF);
  for (int32_t row = 0; row <= 1; ++row) BackBuffer.HLine(sx, sy + row, 24, KwRGB(5, 5, 5));
  for (int32_t row = 0; row <= 1; ++row) BackBuffer.HLine(sx, sy + row, filled, yellow);
}

namespace {
// The outline of w x h pixels from (left, top), clipped.
void Outline(TKwImage& target, int32_t left, int32_t top, int32_t w, int32_t h, uint16_t colour) {
  target.HLineClipped(left, top, w - 1, colour);
  target.HLineClipped(left, top + h - 1, w - 1, colour);
  target.VLineClipped(left, top, h - 1, colour);
  target.VLineClipped(left + w - 1, top, h - 1, colour);
}
}  // namespace

void TBackScreen::DrawFrame40x80(int32_t x, int32_t y, uint16_t colour) {
  Outline(BackBuffer, ScreenX(x) - 20, ScreenY(y) - 40, 40, 80, colour);
}

void TBackScreen::DrawFrame160(int32_t x, int32_t y, uint16_t colour) {
  const int32_t sx = ScreenX(x), sy = ScreenY(y);
  Outline(BackBuffer, sx - 80, sy - 80, 160, 160, colour);
  Outline(BackBuffer, sx - 40, sy - 40, 80, 80, ColorToRGB555(0x00FFFF));
}

void TBackScreen::Greyscale(int32_t rows) {
  const int32_t h = std::min({rows, kHeight, BackBuffer.Height});
  const int32_t w = std::min({ViewWidth < 1 ? kWidth : ViewWidth, kWidth, BackBuffer.Width});
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* row = BackBuffer.Row(y);
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t v = (((p >> 10) & 31) * 30 + ((p >> 5) & 31) * 59 + (p & 31) * 11) / 100;
      row[x] = uint16_t(v * 1057);
    }
  }
}

void TBackScreen::DrawToCanvas(platform::Bitmap& canvas) const { PaintKwImage(canvas, 0, 0, &BackBuffer); }

bool TBackScreen::Draw_Surface(platform::LockableSurface& surface) const {
  if (BackBuffer.IsEmpty() || BackBuffer.Width < kWidth || BackBuffer.Height < kHeight) return false;
  platform::SurfaceLock lock;
  if (!surface.LockSurface(lock)) return false;
  const int bytesPerPixel = lock.BitsPerPixel / 8;
  // A lock that lends too little room for a row is refused like a wrong depth.
  bool ok = lock.Bits && (lock.BitsPerPixel == 16 || lock.BitsPerPixel == 32) && lock.Pitch >= kWidth * bytesPerPixel;
  if (ok && lock.BitsPerPixel == 16 && lock.RedMask == 0x7C00 && lock.GreenMask == 0x03E0 && lock.BlueMask == 0x001F) {
    for (int32_t y = 0; y < kHeight; ++y)
      std::memcpy(lock.Bits + size_t(y) * size_t(lock.Pitch), BackBuffer.Row(y), kWidth * sizeof(uint16_t));
  } else if (ok && lock.BitsPerPixel == 16) {
    // Any other 16-bit surface is taken as 5-6-5: green and red move up one.
    for (int32_t y = 0; y < kHeight; ++y) To565Row(BackBuffer.Row(y), lock.Bits + size_t(y) * size_t(lock.Pitch));
  } else if (ok) {
    for (int32_t y = 0; y < kHeight; ++y) To32Row(BackBuffer.Row(y), lock.Bits + size_t(y) * size_t(lock.Pitch));
  }
  surface.UnlockSurface();
  return ok;
}
