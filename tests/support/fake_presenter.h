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
};

}  // namespace platform
