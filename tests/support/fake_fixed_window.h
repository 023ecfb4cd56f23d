// The fixed-size window without a window: keeps what it was asked to show,
// for headless tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_window.h"

namespace platform {

class FakeFixedWindow final : public FixedWindow {
 public:
  void Open(const std::string& titleUtf8, int w, int h) override;
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  void Centre() override { ++centred; }
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  bool Present(const uint16_t* pixels, int pitch) override;

  bool open = false;
  bool shown = false;
  int centred = 0;
  int presents = 0;
  int width = 0, height = 0;
  std::string title;
  std::vector<uint16_t> pixels;  // width * height after the first Present
};

}  // namespace platform
