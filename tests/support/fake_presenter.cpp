/*
 * Takes pixels by two routes, a whole-surface copy or a lock that lends a byte buffer, and both
 * can end in one tightly packed 16-bit surface and one update count. Either route is refused until
 * Initialize has succeeded and again once the surface is lost. An unlock acts only after a granted
 * lock.
 */
#include "tests/support/fake_presenter.h"

#include <algorithm>
#include <cstring>

namespace platform {

void FakePresenter::Initialize() {
  // Counted before the failure check, so failed attempts show too.
  ++initializeCalls;
  if (failInitialize) throw PresenterError("surface unavailable");
  initialized = true;
  lost = false;
}

bool FakePresenter::UpdateSurface(const uint16_t* pixels, int pitch) {
  if (!CanDraw()) return false;
  surface.resize(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight);
  // This pitch is in pixels, since it is added to a uint16_t pointer; LockPitch is in bytes.
  for (int y = 0; y < kSurfaceHeight; ++y)
    std::memcpy(&surface[static_cast<size_t>(y) * kSurfaceWidth],
                pixels + static_cast<size_t>(y) * pitch, kSurfaceWidth * sizeof(uint16_t));
  ++updates;
  return true;
}

int FakePresenter::LockPitch() const {
  // With no pitch set, 16 bits give 800 * 2 = 1600 bytes.
  return lockPitch > 0 ? lockPitch : kSurfaceWidth * std::max(1, lockBitsPerPixel / 8);
}

bool FakePresenter::LockSurface(SurfaceLock& lock) {
  lock = SurfaceLock{};
  if (!CanDraw() || failLock || locked) return false;
  const size_t bytes = static_cast<size_t>(LockPitch()) * kSurfaceHeight;
  if (lockBytes.size() != bytes) lockBytes.assign(bytes, 0);
  lock.BitsPerPixel = lockBitsPerPixel;
  lock.RedMask = lockRedMask;
  lock.GreenMask = lockGreenMask;
  lock.BlueMask = lockBlueMask;
  lock.Pitch = LockPitch();
  lock.Bits = lockBytes.data();
  locked = true;
  return true;
}

void FakePresenter::UnlockSurface() {
  if (!locked) return;
  locked = false;
  ++unlocks;
  // Other formats count as an unlock but leave the surface and the update count alone.
  if (lockBitsPerPixel != 16 || lockRedMask != 0x7C00 || lockGreenMask != 0x03E0 ||
      LockPitch() < kSurfaceWidth * 2)
    return;
  surface.resize(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight);
  for (int y = 0; y < kSurfaceHeight; ++y)
    std::memcpy(&surface[static_cast<size_t>(y) * kSurfaceWidth], &lockBytes[static_cast<size_t>(y) * LockPitch()],
                kSurfaceWidth * sizeof(uint16_t));
  ++updates;
}

void FakePresenter::SetShape(WindowShape s) {
  shape = s;
  if (s == WindowShape::DesktopBorderless) {
    clientW = desktopW;
    clientH = desktopH;
  }
}

void FakePresenter::SetSizeLimits(int a, int b, int c, int d) {
  minW = a;
  minH = b;
  maxW = c;
  maxH = d;
}

}  // namespace platform
