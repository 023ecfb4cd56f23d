/*
 * Remembers the title and size it was opened with and keeps a copy of the last presented frame for
 * a test to read.
 */
#include "tests/support/fake_fixed_window.h"

#include <cstring>

namespace platform {

void FakeFixedWindow::Open(const std::string& titleUtf8, int w, int h) {
  open = true;
  title = titleUtf8;
  width = w;
  height = h;
}

bool FakeFixedWindow::Present(const uint16_t* px, int pitch) {
  if (!open) return false;
  pixels.resize(static_cast<size_t>(width) * height);
  // `pitch` counts pixels, not bytes; whatever lies past `width` in a source row is dropped, so
  // `pixels` is packed without gaps.
  for (int y = 0; y < height; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * width], px + static_cast<size_t>(y) * pitch,
                static_cast<size_t>(width) * sizeof(uint16_t));
  ++presents;
  return true;
}

}  // namespace platform
