// The 800x600 15-bit back buffer the frame paints into and presents from.
// The drawing calls are virtual so a test can record the paint order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class TFrameBackBuffer {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  TFrameBackBuffer() : pixels_(static_cast<size_t>(kWidth) * kHeight, 0) {}
  virtual ~TFrameBackBuffer() = default;

  // Black over the whole buffer.
  virtual void Clear();
  // Fills [left, right) x [top, bottom), clipped to the buffer.
  virtual void FillRect(int left, int top, int right, int bottom, uint16_t color);

  const uint16_t* Pixels() const { return pixels_.data(); }
  uint16_t* Pixels() { return pixels_.data(); }
  int Pitch() const { return kWidth; }
  uint16_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * kWidth + x]; }

  // The world view's width (800 less the docked equipment window).
  int ViewWidth = kWidth;

 private:
  std::vector<uint16_t> pixels_;
};

constexpr uint16_t KwRGB555(int r, int g, int b) {
  return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}
