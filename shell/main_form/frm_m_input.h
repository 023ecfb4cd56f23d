// How the window system's input reaches the game windows: the main form's
// message hook (TFrmM::AppMessage, shell/main_form/frm_m_input.cpp) is the
// one place where the platform's input events (platform/input_event.h)
// become the routed input of the surface (TWindowRegistry::RouteSurfaceMouse)
// and the key dispatch of the form layer (platform::DispatchKeyDown/KeyPress/
// KeyUp, platform/text_input.h).
//
// Mouse: motion, button down/up and wheel, in the main window's client
//   pixels; the routing maps them onto the 800x600 surface in every display
//   mode. The shift bits of a mouse message are Shift, Ctrl, and the left and
//   right buttons held after the event (a press includes its own button, a
//   release no longer does). An even click count of a left press (the
//   double, fourth... click) is a double click. One wheel notch is 120.
// Keys: keys with no virtual-key number are dropped. A key down of Enter,
//   Escape, Backspace or Tab also sends its control character as a key
//   press; every printable character arrives as text input only, so nothing
//   is typed twice. Characters typed with the left Alt held (and no Ctrl)
//   are dropped, as system characters are.
#pragma once
