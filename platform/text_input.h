// Typed text and input-method composition, delivered to the focused control.
//
// SDL reports typed characters as UTF-8 (SDL_TEXTINPUT: the committed text,
// SDL_TEXTEDITING: the composition still being built by the input method).
// Both are converted to code-page bytes here; characters the code page
// cannot hold are dropped. Controls that take text implement TextInputClient;
// the focused control (platform/forms.h) gets the text, anything else drops
// it. Printable characters reach controls only this way: whoever turns SDL
// key events into DispatchKeyDown/KeyPress sends KeyPress for control
// characters (Enter, Escape, Backspace) only, so nothing is typed twice.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/entry.h"

namespace platform {

class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
  // Committed text, code-page bytes, whole characters.
  virtual void TextInput(const std::string& bytes) = 0;
  // The input method's current composition (empty: composition ended).
  virtual void TextComposition(const std::string& bytes) = 0;
};

// UTF-8 from the window system to the focused control; true when a control
// took it.
bool DispatchTextInput(std::string_view utf8);
bool DispatchTextEditing(std::string_view utf8);

// Turns SDL's text input (and the input method) on while a text control has
// the focus; the text controls call it from their focus handlers.
// The rectangle is in surface coordinates (800x600); the input method wants
// window coordinates.
void SetTextInputActive(bool on, int x = 0, int y = 0, int w = 0, int h = 0);

// Maps a surface rectangle to window coordinates before it reaches the input
// method: the main form installs it, since only it knows how the surface is
// stretched in the scaled display modes. An empty function leaves it as it is.
using TextInputRectMapper = Entry<void(int& x, int& y, int& w, int& h)>;
void SetTextInputRectMapper(TextInputRectMapper map);
// The rectangle SetTextInputActive last handed to the input method.
void LastTextInputRect(int& x, int& y, int& w, int& h);

}  // namespace platform
