#include "platform/mouse_capture.h"

#include <SDL.h>

namespace platform {

namespace {
Control* g_capture = nullptr;
}

void SetMouseCapture(Control* c) { g_capture = c; }
void ReleaseMouseCapture(Control* c) {
  if (g_capture == c) g_capture = nullptr;
}
Control* MouseCapture() { return g_capture; }

void CaptureSystemMouse(bool on) {
  // Keeps button releases outside the window coming to us.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void ShowSystemCursor(Cursor c) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  static const SDL_SystemCursor kinds[6] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM,
                                            SDL_SYSTEM_CURSOR_HAND,  SDL_SYSTEM_CURSOR_NO,
                                            SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_HAND};
  static SDL_Cursor* cache[6] = {};
  const int i = static_cast<int>(c);
  if (i < 0 || i >= 6) return;
  if (cache[i]) SDL_SetCursor(cache[i]);
  // SDL forgets its cursors when video restarts: make the kind again then.
  if (!cache[i] || SDL_GetCursor() != cache[i]) {
    cache[i] = SDL_CreateSystemCursor(kinds[i]);
    if (cache[i]) SDL_SetCursor(cache[i]);
  }
}

}  // namespace platform
