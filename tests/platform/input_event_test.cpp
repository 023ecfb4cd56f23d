// The window system's events as the game sees them: SDL events built by
// hand through the platform's translation, and back through the queue.
#include "platform/input_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/input_event_sdl.h"

namespace {

using platform::InputEvent;
using platform::InputKind;

// Each row pairs SDL's symbol and scancode for a key with the virtual-key number they must give. A
// result of 0 means that the key has no number, as with the audio play key in the last row. Left
// and right modifier keys share one number: either Shift would be 16, not a number for its side.
TEST(InputKeys, VirtualKeyNumbers) {
  struct Row {
    SDL_Keycode sym;
    SDL_Scancode scan;
    uint16_t vk;
  } rows[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},       {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_0, SDL_SCANCODE_0, '0'},       {SDLK_9, SDL_SCANCODE_9, '9'},
      {SDLK_F1, SDL_SCANCODE_F1, 112},     {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32}, {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36},  {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46}, {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17}, {SDLK_LALT, SDL_SCANCODE_LALT, 18},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 101}, {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 44},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186}, {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
      // A non-Latin layout: the key's place gives the letter or digit.
      {0x0444, SDL_SCANCODE_A, 'A'},       {0x0439, SDL_SCANCODE_Q, 'Q'},
      {0x0101, SDL_SCANCODE_2, '2'},
      {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(platform::SdlKeyToVirtualKey(r.sym, r.scan), r.vk) << SDL_GetKeyName(r.sym) << " " << r.sym;
  // Either side's key sets the same bit, so right Shift, right Alt and left Ctrl come out as the
  // three plain modifiers.
  EXPECT_EQ(platform::SdlModToKeyShift(KMOD_RSHIFT | KMOD_RALT | KMOD_LCTRL),
            platform::kShift | platform::kAlt | platform::kCtrl);
  // Num Lock and Caps Lock sit in the same SDL mask but are not modifiers here; with only those
  // on, the result must be empty.
  EXPECT_EQ(platform::SdlModToKeyShift(KMOD_NUM | KMOD_CAPS), 0u);
}

// Builds a key event for window 1 without a real keyboard. The modifiers go into the event itself,
// so these rows do not depend on SDL's global modifier state.
SDL_Event Key(bool down, SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = 1;
  e.key.keysym.sym = sym;
  // Looked up from the symbol through SDL's current key map, so callers need to name only the
  // symbol.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  return e;
}

// Key downs: the number, the modifiers of the event itself, the control
// character it also sends, and whether it is a second copy of a key.
TEST(InputFromSdl, KeysCarryTheirNumberModifiersAndControlCharacter) {
  // In the rows, press is 0 where the key down carries no character. Ctrl can change the character
  // without changing the number: Enter stays 13 while its character goes from '\r' to '\n', and
  // Backspace stays 8 while '\b' becomes 0x7f.
  struct Row {
    const char* what;
    SDL_Event ev;
    uint16_t key;
    platform::ShiftState mods;
    char press;
    bool secondary;
  } rows[] = {
      {"a letter: no key press", Key(true, SDLK_a), 'A', 0, 0, false},
      {"its release", Key(false, SDLK_a), 'A', 0, 0, false},
      {"Enter", Key(true, SDLK_RETURN), 13, 0, '\r', false},
      {"keypad Enter is Enter, a second copy", Key(true, SDLK_KP_ENTER), 13, 0, '\r', true},
      {"the second Return likewise", Key(true, SDLK_RETURN2), 13, 0, '\r', true},
      {"Ctrl+Enter types a line feed", Key(true, SDLK_RETURN, KMOD_LCTRL), 13, platform::kCtrl,
       '\n', false},
      {"Alt+Enter: no system character", Key(true, SDLK_RETURN, KMOD_LALT), 13, platform::kAlt,
       0, false},
      {"Escape", Key(true, SDLK_ESCAPE), 27, 0, 0x1b, false},
      {"Backspace", Key(true, SDLK_BACKSPACE), 8, 0, '\b', false},
      {"Ctrl+Backspace", Key(true, SDLK_BACKSPACE, KMOD_RCTRL), 8, platform::kCtrl, 0x7f, false},
      {"Tab", Key(true, SDLK_TAB), 9, 0, '\t', false},
      {"Ctrl+Tab: nothing typed", Key(true, SDLK_TAB, KMOD_LCTRL), 9, platform::kCtrl, 0, false},
      {"shift+left arrow", Key(true, SDLK_LEFT, KMOD_LSHIFT), 37, platform::kShift, 0, false},
      {"a key with no number", Key(true, SDLK_AUDIOPLAY), 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    // A fresh event for each row, so a value left by the row before cannot make a check pass.
    InputEvent in;
    // Even the key with no number must be translated: it returns true with key 0 and is not
    // refused.
    ASSERT_TRUE(platform::InputEventFromSdl(r.ev, in)) << r.what;
    EXPECT_EQ(in.kind, r.ev.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp) << r.what;
    EXPECT_EQ(in.windowId, 1u) << r.what;
    EXPECT_EQ(in.key, r.key) << r.what;
    EXPECT_EQ(in.mods, r.mods) << r.what;
    EXPECT_EQ(in.keyPress, r.press) << r.what;
    EXPECT_EQ(in.secondaryKey, r.secondary) << r.what;
  }
}

// Mouse and text events take the modifiers from the keyboard's state; the
// wheel's natural scrolling is turned round; motion reports the buttons held.
TEST(InputFromSdl, MouseAndTextEvents) {
  ASSERT_TRUE(platform::StartEventQueue());
  SDL_Event e{};
  // Reused for the events below, so each translation must also overwrite what the last one left.
  InputEvent in;

  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = 2;
  e.motion.x = 30;
  e.motion.y = 40;
  // The first side button is held too, yet the mask expected below has only left and middle: side
  // buttons are left out of held.
  e.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_X1MASK;
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LALT | KMOD_LCTRL));
  ASSERT_TRUE(platform::InputEventFromSdl(e, in));
  EXPECT_EQ(in.kind, InputKind::MouseMove);
  EXPECT_EQ(in.windowId, 2u);
  EXPECT_EQ(in.x, 30);
  EXPECT_EQ(in.y, 40);
  EXPECT_EQ(in.held, platform::kLeftButton | platform::kMiddleButton);
  EXPECT_EQ(in.mods, platform::kAlt | platform::kCtrl);
  // mods has one Alt bit for both sides, so the left key is reported separately.
  EXPECT_TRUE(in.leftAlt);

  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.clicks = 2;
  e.button.x = 5;
  e.button.y = 6;
  // Replaces the whole modifier state, so the Alt and Ctrl set for the motion event are gone.
  SDL_SetModState(KMOD_RSHIFT);
  ASSERT_TRUE(platform::InputEventFromSdl(e, in));
  EXPECT_EQ(in.kind, InputKind::MouseDown);
  EXPECT_EQ(in.button, platform::kButtonRight);
  // button says which button changed, while ButtonBit gives the same button as a mask bit, the
  // form that held uses.
  EXPECT_EQ(in.ButtonBit(), platform::kRightButton);
  EXPECT_EQ(in.clicks, 2);
  EXPECT_EQ(in.mods, platform::kShift);
  // This was true after the motion event, so the check also shows that the translation resets it.
  EXPECT_FALSE(in.leftAlt);
  // Only the button changes; the rest of the right-button event stands, and the translation must
  // still succeed although the bit is 0.
  e.button.button = SDL_BUTTON_X1;
  ASSERT_TRUE(platform::InputEventFromSdl(e, in));
  EXPECT_EQ(in.ButtonBit(), 0u) << "side buttons have no toolkit bit";

  // A wheel step of 2 stays 2 in the normal direction and becomes -2 when SDL marks the event as
  // flipped.
  for (bool flipped : {false, true}) {
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    // The pointer's place comes from the wheel event itself; 7 and 8 differ from the 5 and 6 left
    // in the reused event by the button press.
    e.wheel.mouseX = 7;
    e.wheel.mouseY = 8;
    ASSERT_TRUE(platform::InputEventFromSdl(e, in));
    EXPECT_EQ(in.kind, InputKind::MouseWheel);
    EXPECT_EQ(in.wheel, flipped ? -2 : 2);
    EXPECT_EQ(in.x, 7);
    EXPECT_EQ(in.y, 8);
  }

  e = SDL_Event{};
  e.type = SDL_TEXTEDITING;
  // SDL keeps the text in a fixed array inside the event, so the copy is bounded by that array's
  // size.
  SDL_strlcpy(e.edit.text, "한", sizeof e.edit.text);
  SDL_SetModState(KMOD_LALT);
  ASSERT_TRUE(platform::InputEventFromSdl(e, in));
  EXPECT_EQ(in.kind, InputKind::TextEditing);
  EXPECT_EQ(in.text, "한");
  EXPECT_TRUE(in.leftAlt);
  // SDL's modifier state is global to the process; without this a later test would still see Alt
  // held.
  SDL_SetModState(KMOD_NONE);
  platform::StopEventQueue();
}

// known is the return value expected from the translation. window is the window sub-event and
// matters only in the SDL_WINDOWEVENT rows. Several SDL events may share one kind: exposed and
// shown both give Exposed.
TEST(InputFromSdl, WindowEventsAndOthers) {
  struct Row {
    Uint32 type;
    Uint8 window;
    bool known;
    InputKind kind;
  } rows[] = {
      {SDL_QUIT, 0, true, InputKind::Quit},
      {SDL_RENDER_DEVICE_RESET, 0, true, InputKind::SurfaceLost},
      {SDL_RENDER_TARGETS_RESET, 0, true, InputKind::SurfaceLost},
      {SDL_DISPLAYEVENT, 0, true, InputKind::DisplayChanged},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, true, InputKind::WindowClose},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true, InputKind::FocusGained},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true, InputKind::FocusLost},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true, InputKind::Minimised},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true, InputKind::Restored},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MAXIMIZED, true, InputKind::Maximised},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, true, InputKind::Resized},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_LEAVE, true, InputKind::MouseLeft},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, true, InputKind::Exposed},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, true, InputKind::Exposed},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, false, InputKind::None},
      {SDL_JOYAXISMOTION, 0, false, InputKind::None},
  };
  for (const Row& r : rows) {
    SDL_Event e{};
    e.type = r.type;
    // SDL_Event is a union, so the window fields are filled only when the type says that they are
    // the ones in use.
    if (r.type == SDL_WINDOWEVENT) {
      e.window.windowID = 3;
      e.window.event = r.window;
      e.window.data1 = 1200;
      e.window.data2 = 900;
    }
    InputEvent in;
    EXPECT_EQ(platform::InputEventFromSdl(e, in), r.known) << r.type << "/" << int(r.window);
    // An event the translation declines is judged by its return value alone; the output is not
    // looked at.
    if (!r.known) continue;
    EXPECT_EQ(in.kind, r.kind) << r.type << "/" << int(r.window);
    if (r.type == SDL_WINDOWEVENT) EXPECT_EQ(in.windowId, 3u);
    // For a resize, the new width and height in data1 and data2 arrive as x and y.
    if (r.kind == InputKind::Resized) {
      EXPECT_EQ(in.x, 1200);
      EXPECT_EQ(in.y, 900);
    }
  }
}

// The real-window tests' hook: what it pushes comes back out of the event
// loop as it went in.
TEST(InputQueue, PushedEventsComeBackThroughTheLoop) {
  ASSERT_TRUE(platform::StartEventQueue());
  std::vector<InputEvent> sent;
  InputEvent m;
  m.kind = InputKind::MouseMove;
  m.windowId = 4;
  m.x = 10;
  m.y = 20;
  m.held = platform::kLeftButton;
  sent.push_back(m);
  InputEvent b;
  b.kind = InputKind::MouseDown;
  b.windowId = 4;
  b.x = 11;
  b.y = 21;
  b.button = platform::kButtonLeft;
  b.clicks = 2;
  sent.push_back(b);
  InputEvent k;
  k.kind = InputKind::KeyDown;
  k.windowId = 4;
  k.key = 13;
  k.mods = platform::kCtrl;
  k.keyPress = '\n';
  sent.push_back(k);
  // Keeps the kind and window of k but clears the modifiers and the character, so a plain letter
  // follows Ctrl+Enter and must not pick up either from it.
  InputEvent k2 = k;
  k2.key = 'Q';
  k2.mods = 0;
  k2.keyPress = 0;
  sent.push_back(k2);
  InputEvent t;
  t.kind = InputKind::TextInput;
  t.windowId = 4;
  t.text = "가";
  sent.push_back(t);
  InputEvent c;
  c.kind = InputKind::WindowClose;
  c.windowId = 4;
  sent.push_back(c);
  // All six are queued before the loop exists, so the single RunOnce below has to deliver the lot,
  // in the order they were pushed.
  for (const InputEvent& e : sent) platform::PushInputEvent(e);

  std::vector<InputEvent> got;
  platform::EventLoop loop;
  // The handler holds a reference to got, which is declared before the loop and so outlives it.
  // Each event is copied, since the reference passed in need not last beyond the call.
  loop.SetInputHandler([&](const InputEvent& e) { got.push_back(e); });
  loop.RunOnce(0);
  // Must stop here on a mismatch, because the comparison below indexes got by the positions in
  // sent.
  ASSERT_EQ(got.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[i].kind, sent[i].kind) << i;
    EXPECT_EQ(got[i].windowId, 4u) << i;
    EXPECT_EQ(got[i].x, sent[i].x) << i;
    EXPECT_EQ(got[i].y, sent[i].y) << i;
    EXPECT_EQ(got[i].button, sent[i].button) << i;
    EXPECT_EQ(got[i].clicks, sent[i].clicks) << i;
    EXPECT_EQ(got[i].held, sent[i].held) << i;
    EXPECT_EQ(got[i].key, sent[i].key) << i;
    EXPECT_EQ(got[i].keyPress, sent[i].keyPress) << i;
    EXPECT_EQ(got[i].text, sent[i].text) << i;
  }
  // Index 2 is k, the Ctrl+Enter key down. Its modifiers are compared here by themselves; the loop
  // above leaves mods out.
  EXPECT_EQ(got[2].mods, platform::kCtrl);
  platform::StopEventQueue();
}

}  // namespace
