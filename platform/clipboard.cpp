#include "platform/clipboard.h"

#include <SDL.h>

namespace platform {

namespace {
ClipboardStandIn* g_standIn = nullptr;
}

std::string GetClipboardText() {
  if (g_standIn) return g_standIn->Get();
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
  char* raw = SDL_GetClipboardText();
  if (!raw) return {};
  std::string s(raw);
  // SDL allocated the buffer, so SDL_free must release it.
  SDL_free(raw);
  return s;
}

void SetClipboardText(const std::string& utf8) {
  if (g_standIn) {
    g_standIn->Set(utf8);
    return;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(utf8.c_str());
}

ClipboardStandIn* SetClipboardStandIn(ClipboardStandIn* standIn) {
  ClipboardStandIn* previous = g_standIn;
  g_standIn = standIn;
  return previous;
}

}  // namespace platform
