// How SDL's input reaches the game windows: the main form's message hook
// (TFrmM::AppMessage, shell/frm_m_input.cpp) is the one place where SDL
// mouse, key and text events become the routed input of the surface
// (TFrmM::RouteSurfaceMouse) and the key dispatch of the form layer
// (platform::DispatchKeyDown/KeyPress/KeyUp, platform/text_input.h).
//
// Mouse: motion, button down/up and wheel, in the main window's client
//   pixels; the routing maps them onto the 800x600 surface in every display
//   mode. The shift bits of a mouse message are Shift, Ctrl, and the left and
//   right buttons held after the event (a press includes its own button, a
//   release no longer does). An even click count of a left press (SDL's
//   double, fourth... click) is a double click. One wheel notch is 120.
// Keys: key down/up become virtual-key numbers (letters as 'A'..'Z', digits
//   '0'..'9', 13 Enter, 27 Escape, 37..40 arrows, 112.. F1..); keys with no
//   number are dropped. A key down of Enter, Escape, Backspace or Tab also
//   sends its control character as a key press; every printable character
//   arrives as SDL text input only, so nothing is typed twice. Characters
//   typed with the left Alt held (and no Ctrl) are dropped, as system
//   characters are.
#pragma once
#include <cstdint>

#include "platform/forms.h"

// The virtual-key number of an SDL key (keycode and scancode), 0 for none.
uint16_t SdlKeyToVirtualKey(int32_t sym, int32_t scancode);
// The shift bits of a key event from SDL's modifier bits.
platform::ShiftState SdlModToKeyShift(uint16_t mod);
// The control character a key down also sends as a key press, 0 for none.
char SdlKeyPressChar(int32_t sym, uint16_t mod);
