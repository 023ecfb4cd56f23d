#include "platform/mouse_capture.h"

namespace platform {

namespace {
Control* g_capture = nullptr;
}

void SetMouseCapture(Control* c) { g_capture = c; }
void ReleaseMouseCapture(Control* c) {
  if (g_capture == c) g_capture = nullptr;
}
Control* MouseCapture() { return g_capture; }

}  // namespace platform
