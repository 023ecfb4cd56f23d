// SDL input events as the window system sends them, for tests that drive the
// main form's input handling (pushed on SDL's queue or handed over directly).
#pragma once
#include <SDL.h>

#include <cstring>

namespace sdl_events {

inline SDL_Event Motion(Uint32 window, int x, int y, Uint32 buttonMask = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = buttonMask;
  return e;
}

inline SDL_Event Button(Uint32 window, bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                        Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event Text(Uint32 window, const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return e;
}

}  // namespace sdl_events
