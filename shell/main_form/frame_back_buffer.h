// The frame's drawing calls on the one 800x600 15-bit back buffer, the
// world's BackScreen: the frame paints its windows into the same picture
// the scene is drawn into, and the view width it sets is the scene's. The
// calls are virtual so a test can record the paint order.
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
#include "world/back_screen.h"

class TKwForm;

class TFrameBackBuffer {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  // Over `screen`; the default is the global BackScreen, made here when it
  // does not exist yet (FormCreate then keeps it).
  explicit TFrameBackBuffer(TBackScreen& screen) : Image(screen.BackBuffer), ViewWidth(screen.ViewWidth) {}
  TFrameBackBuffer() : TFrameBackBuffer(GlobalBackScreen()) {}
  virtual ~TFrameBackBuffer() = default;
  TFrameBackBuffer(const TFrameBackBuffer&) = delete;
  TFrameBackBuffer& operator=(const TFrameBackBuffer&) = delete;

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

  // BackScreen's picture and view width (800 less the docked equipment
  // window).
  TKwImage& Image;
  int32_t& ViewWidth;

 private:
  static TBackScreen& GlobalBackScreen();
  std::vector<uint16_t> presented_;
};

constexpr uint16_t KwRGB555(int r, int g, int b) {
  return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}
