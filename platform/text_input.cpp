/*
 * Routes typed and composed text to the focused control, converted from UTF-8 by FromUtf8, and
 * tells SDL when text input is on and where it sits.
 */
#include "platform/text_input.h"

#include <SDL.h>

#include "platform/codepage.h"
#include "platform/forms.h"

namespace platform {

namespace {
TextInputRectMapper g_rectMapper;
int g_lastRect[4] = {0, 0, 0, 0};
// Null when nothing has the focus or the control takes no text; the dispatchers then return false.
TextInputClient* FocusedClient() { return dynamic_cast<TextInputClient*>(FocusedControl()); }
}  // namespace

bool DispatchTextInput(std::string_view utf8) {
  TextInputClient* c = FocusedClient();
  if (!c) return false;
  const std::string bytes = FromUtf8(utf8);
  // Text that converts to nothing is dropped but still counts as handled.
  if (!bytes.empty()) c->TextInput(bytes);
  return true;
}

bool DispatchTextEditing(std::string_view utf8) {
  TextInputClient* c = FocusedClient();
  if (!c) return false;
  c->TextComposition(FromUtf8(utf8));
  return true;
}

void SetTextInputRectMapper(TextInputRectMapper map) { g_rectMapper = std::move(map); }

void LastTextInputRect(int& x, int& y, int& w, int& h) {
  x = g_lastRect[0];
  y = g_lastRect[1];
  w = g_lastRect[2];
  h = g_lastRect[3];
}

void SetTextInputActive(bool on, int x, int y, int w, int h) {
  if (on) {
    g_rectMapper(x, y, w, h);
    // Recorded after the mapping and before the SDL check, so LastTextInputRect answers without
    // video too.
    g_lastRect[0] = x;
    g_lastRect[1] = y;
    g_lastRect[2] = w;
    g_lastRect[3] = h;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (on) {
    SDL_Rect r{x, y, w, h};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace platform
