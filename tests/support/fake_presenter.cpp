#include "tests/support/fake_presenter.h"

#include <cstring>

namespace platform {

void FakePresenter::Initialize() {
  ++initializeCalls;
  if (failInitialize) throw PresenterError("surface unavailable");
  initialized = true;
  lost = false;
}

bool FakePresenter::UpdateSurface(const uint16_t* pixels, int pitch) {
  if (!CanDraw()) return false;
  surface.resize(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight);
  for (int y = 0; y < kSurfaceHeight; ++y)
    std::memcpy(&surface[static_cast<size_t>(y) * kSurfaceWidth],
                pixels + static_cast<size_t>(y) * pitch, kSurfaceWidth * sizeof(uint16_t));
  ++updates;
  return true;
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
