#include "platform/clipboard.h"

#include <SDL.h>

namespace platform {

namespace {
ScopedFakeClipboard* g_fake = nullptr;
}

std::string GetClipboardText() {
  if (g_fake) return g_fake->text;
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
  char* raw = SDL_GetClipboardText();
  if (!raw) return {};
  std::string s(raw);
  SDL_free(raw);
  return s;
}

void SetClipboardText(const std::string& utf8) {
  if (g_fake) {
    g_fake->text = utf8;
    ++g_fake->writes;
    return;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(utf8.c_str());
}

ScopedFakeClipboard::ScopedFakeClipboard() : previous_(g_fake) { g_fake = this; }
ScopedFakeClipboard::~ScopedFakeClipboard() { g_fake = previous_; }

}  // namespace platform
