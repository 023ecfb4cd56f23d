// The presenter's headless stand-in for tests: records what the main form
// asked of the window and keeps the surface it was given.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/presenter.h"

namespace platform {

// Headless stand-in: records what the form asked of the window.
class FakePresenter final : public Presenter {
 public:
  void Initialize() override;
  void Finalize() override { initialized = false; }
  bool CanDraw() const override { return initialized && !lost; }
  bool UpdateSurface(const uint16_t* pixels, int pitch) override;
  // Lends `lockBytes` (zero when first made, then what the last lock left)
  // in the format below; an unlock of a 16-bit 5-5-5 lock also fills
  // `surface` and counts an update.
  bool LockSurface(SurfaceLock& lock) override;
  void UnlockSurface() override;
  void Flip() override { ++flips; }
  void SetStretch(bool on) override { stretch = on; }
  bool Stretch() const override { return stretch; }
  void SetShape(WindowShape s) override;
  WindowShape Shape() const override { return shape; }
  void SetClientSize(int w, int h) override { clientW = w; clientH = h; }
  void SetPosition(int x, int y) override { posX = x; posY = y; }
  int ClientWidth() const override { return clientW; }
  int ClientHeight() const override { return clientH; }
  void SetSizeLimits(int minW, int minH, int maxW, int maxH) override;
  void SetTitle(const std::string& utf8) override {
    title = utf8;
    ++titles;
  }
  void Show() override { shown = true; }
  void Minimize() override { ++minimizes; }
  bool Obscured() const override { return obscured; }
  uint32_t WindowId() const override { return 1; }
  void SurfaceLost() override { lost = true; }

  // What the window shows; settable by tests.
  bool initialized = false;
  bool lost = false;           // the surface is gone until Initialize
  bool failInitialize = false; // Initialize raises
  bool obscured = false;
  bool stretch = false;
  bool shown = false;
  int minimizes = 0;
  WindowShape shape = WindowShape::Window800;
  int clientW = 801, clientH = 600;
  int posX = -1, posY = -1;  // -1: never placed (centred)
  int desktopW = 1920, desktopH = 1080;
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  int initializeCalls = 0;
  int updates = 0;
  int flips = 0;
  int titles = 0;  // SetTitle calls
  std::string title;
  std::vector<uint16_t> surface;  // 800x600 after the first update
  // The locked form: any depth and masks a test asks for; pitch 0 means
  // 800 pixels of the depth. A failing lock lends nothing.
  int lockBitsPerPixel = 16;
  uint32_t lockRedMask = 0x7C00, lockGreenMask = 0x03E0, lockBlueMask = 0x001F;
  int lockPitch = 0;
  bool failLock = false;
  bool locked = false;
  int unlocks = 0;
  std::vector<uint8_t> lockBytes;
  int LockPitch() const;
};

}  // namespace platform
