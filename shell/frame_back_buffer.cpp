/*
 * Fills write straight into the pixel vector, whose rows lie top to bottom without padding.
 */
#include "shell/frame_back_buffer.h"

#include <algorithm>
#include <cstring>

void TFrameBackBuffer::Clear() { std::memset(pixels_.data(), 0, pixels_.size() * sizeof(uint16_t)); }

void TFrameBackBuffer::FillRect(int left, int top, int right, int bottom, uint16_t color) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kWidth);
  bottom = std::min(bottom, kHeight);
  for (int y = top; y < bottom; ++y) {
    uint16_t* row = pixels_.data() + static_cast<size_t>(y) * kWidth;
    // A reversed span becomes empty: left 50, right 20 fills 50 to 50, writing nothing.
    std::fill(row + left, row + std::max(left, right), color);
  }
}
