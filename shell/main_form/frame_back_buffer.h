// The 800x600 15-bit back buffer the frame paints into and presents from.
// The drawing calls are virtual so a test can record the paint order.
//
// The frame repaints the whole buffer every tick but shows it only when the
// picture differs from the one last shown: a still screen then costs no
// upload and no present, which on a machine without a GPU is nearly all of
// the frame's cost.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/kw_image.h"

class TKwForm;

class TFrameBackBuffer {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  TFrameBackBuffer() : Image(kWidth, kHeight) {}
  virtual ~TFrameBackBuffer() = default;

  // Black over the whole buffer.
  virtual void Clear();
  // Fills [left, right) x [top, bottom), clipped to the buffer.
  virtual void FillRect(int left, int top, int right, int bottom, uint16_t color);
  // A picture, colour-keyed on its transparent colour.
  virtual void DrawKeyed(const TKwImage* image, int x, int y);
  // A game window's surface at its place (nothing for a hidden window).
  virtual void PaintForm(TKwForm* form);

  const uint16_t* Pixels() const { return Image.Bits.data(); }
  int Pitch() const { return Image.Width; }
  uint16_t Pixel(int x, int y) const { return Image.Row(y)[x]; }

  // The picture differs from the one last shown (true before the first).
  bool DiffersFromPresented() const { return Image.Bits != presented_; }
  // The window now shows this picture.
  void MarkPresented() { presented_ = Image.Bits; }

  TKwImage Image;
  // The world view's width (800 less the docked equipment window).
  int ViewWidth = kWidth;

 private:
  std::vector<uint16_t> presented_;
};

constexpr uint16_t KwRGB555(int r, int g, int b) {
  return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}
