// Input events as the platform hands them to the main form, for tests that
// drive its input handling (handed over directly, or put on the window
// system's queue with platform::PushInputEvent).
#pragma once
#include <cstdint>

#include "platform/input_event.h"

namespace input_events {

using platform::InputEvent;
using platform::InputKind;

inline InputEvent Motion(uint32_t window, int x, int y, platform::ShiftState held = 0,
                         platform::ShiftState mods = 0) {
  InputEvent e;
  e.kind = InputKind::MouseMove;
  e.windowId = window;
  e.x = x;
  e.y = y;
  e.held = held;
  e.mods = mods;
  return e;
}

inline InputEvent Button(uint32_t window, bool down, int x, int y,
                         uint8_t button = platform::kButtonLeft, uint8_t clicks = 1) {
  InputEvent e;
  e.kind = down ? InputKind::MouseDown : InputKind::MouseUp;
  e.windowId = window;
  e.x = x;
  e.y = y;
  e.button = button;
  e.clicks = clicks;
  return e;
}

inline InputEvent Wheel(uint32_t window, int notches, int x, int y) {
  InputEvent e;
  e.kind = InputKind::MouseWheel;
  e.windowId = window;
  e.wheel = notches;
  e.x = x;
  e.y = y;
  return e;
}

// A key with its number; a key down carries the control character the
// platform would send with it.
inline InputEvent Key(uint32_t window, bool down, uint16_t vk, platform::ShiftState mods = 0,
                      bool secondary = false) {
  InputEvent e;
  e.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
  e.windowId = window;
  e.key = vk;
  e.mods = mods;
  e.leftAlt = (mods & platform::kAlt) != 0;
  e.secondaryKey = secondary;
  if (down) e.keyPress = platform::KeyPressChar(vk, mods);
  return e;
}

inline InputEvent Text(uint32_t window, const char* utf8, bool editing = false) {
  InputEvent e;
  e.kind = editing ? InputKind::TextEditing : InputKind::TextInput;
  e.windowId = window;
  e.text = utf8;
  return e;
}

inline InputEvent Window(uint32_t window, InputKind kind, int w = 0, int h = 0) {
  InputEvent e;
  e.kind = kind;
  e.windowId = window;
  e.x = w;
  e.y = h;
  return e;
}

// The modifiers the platform read for an event: mouse and text events take
// them from the keyboard's state.
inline InputEvent WithMods(InputEvent e, platform::ShiftState mods, bool leftAlt) {
  e.mods = mods;
  e.leftAlt = leftAlt;
  return e;
}

}  // namespace input_events
