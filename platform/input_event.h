// What the window system tells the game, in the game's own terms: mouse
// presses, releases, moves and the wheel with the buttons held and the
// modifiers; keys as the virtual-key numbers the game uses (letters 'A'..'Z',
// digits '0'..'9', 13 Enter, 27 Escape, 37..40 arrows, 112.. F1..) with the
// modifiers and the control character a key down also types; committed text
// and the input method's composition (UTF-8); and the window's own events.
// The event loop makes these from SDL's events (platform/event_loop.h) and
// hands them to the main form; nothing above platform sees an SDL event.
//
// Printable characters arrive as TextInput only: a KeyDown carries a
// keyPress character for Enter, Escape, Backspace and Tab alone, so nothing
// is typed twice. Mouse points are the window's client pixels.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms.h"

namespace platform {

enum class InputKind : uint8_t {
  None,
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  KeyDown,
  KeyUp,
  TextInput,    // text: committed characters
  TextEditing,  // text: the composition still being built (empty: it ended)
  Quit,         // the program is asked to end
  WindowClose,
  FocusGained,
  FocusLost,
  Minimised,
  Restored,
  Maximised,    // what a title-bar double click does on this desktop
  Resized,      // the client size changed (x, y: the new size)
  MouseLeft,    // the mouse left the window
  DisplayChanged,  // the desktop's display settings changed
  SurfaceLost,     // the render device lost what was drawn
  Exposed,         // the window was shown or uncovered: its picture may be gone
};

// Button numbers of MouseDown and MouseUp.
enum : uint8_t {
  kButtonLeft = 1,
  kButtonMiddle = 2,
  kButtonRight = 3,
  kButtonX1 = 4,
  kButtonX2 = 5,
};

struct InputEvent {
  InputKind kind = InputKind::None;
  // The window it happened in (0: none named, taken as the main window).
  uint32_t windowId = 0;
  // Mouse: the client point. Resized: the new client size.
  int x = 0, y = 0;
  // MouseDown, MouseUp: the button number (kButtonLeft ...); clicks counts
  // the presses of a multiple click (2 on the second of a double click).
  uint8_t button = 0;
  uint8_t clicks = 0;
  // MouseMove: the buttons held (kLeftButton, kRightButton, kMiddleButton).
  ShiftState held = 0;
  // MouseWheel: notches, positive away from the user.
  int wheel = 0;
  // Keys: the virtual-key number (0: a key the game has no number for) and
  // the control character a key down also sends (0: none).
  uint16_t key = 0;
  char keyPress = 0;
  // A second copy of a main-block key (the keypad's Enter, the second
  // Return): the same number, a different key.
  bool secondaryKey = false;
  // kShift, kCtrl, kAlt as they stood at the event.
  ShiftState mods = 0;
  // The left Alt key was held (characters typed with it and without Ctrl
  // are system characters).
  bool leftAlt = false;
  // TextInput, TextEditing: UTF-8.
  std::string text;

  // The toolkit's bit of a button number (kLeftButton ...), 0 for the side
  // buttons.
  ShiftState ButtonBit() const;
};

// The control character a key down of `key` also sends (Enter: CR, or LF
// with Ctrl; Backspace: BS, or DEL with Ctrl; Escape; Tab without Ctrl);
// 0 for every other key and whenever Alt is held (system characters).
char KeyPressChar(uint16_t key, ShiftState mods);

// Starts and stops the window system's event queue on its own (tests that
// push events through the event loop without a window).
bool StartEventQueue();
void StopEventQueue();

// Gives a maximised window its normal size back (the main form turns the
// title-bar double click into its full-screen toggle instead).
void RestoreSystemWindow(uint32_t windowId);

// The test hook of the real-window tests: puts the event on the window
// system's own queue, so that it comes back through the whole path.
void PushInputEvent(const InputEvent& e);

// Hands every event waiting on the window system's queue to fn, in order
// (windows made outside the event loop: the real-window tests).
void PollInputEvents(const std::function<void(const InputEvent&)>& fn);

// Lets the window system take in what it has waiting (the window stays
// responsive during a long load) while every event stays queued for the
// event loop.
void PumpWindowEvents();

}  // namespace platform
