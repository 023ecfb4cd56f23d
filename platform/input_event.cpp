/*
 * Translates between SDL's events and the game's InputEvent, in both directions. PollInputEvents
 * drains SDL's queue through InputEventFromSdl, which sorts by event type and leaves window events
 * to WindowEventFromSdl; PushInputEvent builds an SDL event and queues it, so that it returns by
 * the same route. Both directions share the key table kKeys, and the bit helpers come in opposite
 * pairs that have to stay in step. Key events bring their own modifiers, while mouse and text
 * events take the keyboard's state at the moment of translation.
 */
#include "platform/input_event.h"

#include <cstring>

#include "platform/input_event_sdl.h"

namespace platform {

namespace {

// Pairs an SDL key with a virtual-key number. The table is searched from the top in both
// directions, so the order of rows matters where several share a number: looking up 16 gives
// SDLK_LSHIFT, because it stands before SDLK_RSHIFT.
struct KeyRow {
  SDL_Keycode sym;
  uint16_t vk;
};

// Keys whose number does not follow from their character.
constexpr KeyRow kKeys[] = {
    {SDLK_BACKSPACE, 8},    {SDLK_TAB, 9},          {SDLK_RETURN, 13},      {SDLK_KP_ENTER, 13},
    {SDLK_RETURN2, 13},     {SDLK_LSHIFT, 16},      {SDLK_RSHIFT, 16},      {SDLK_LCTRL, 17},
    {SDLK_RCTRL, 17},       {SDLK_LALT, 18},        {SDLK_RALT, 18},        {SDLK_PAUSE, 19},
    {SDLK_CAPSLOCK, 20},    {SDLK_ESCAPE, 27},      {SDLK_SPACE, 32},       {SDLK_PAGEUP, 33},
    {SDLK_PAGEDOWN, 34},    {SDLK_END, 35},         {SDLK_HOME, 36},        {SDLK_LEFT, 37},
    {SDLK_UP, 38},          {SDLK_RIGHT, 39},       {SDLK_DOWN, 40},        {SDLK_PRINTSCREEN, 44},
    {SDLK_INSERT, 45},      {SDLK_DELETE, 46},      {SDLK_LGUI, 91},        {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93}, {SDLK_KP_0, 96},        {SDLK_KP_1, 97},        {SDLK_KP_2, 98},
    {SDLK_KP_3, 99},        {SDLK_KP_4, 100},       {SDLK_KP_5, 101},       {SDLK_KP_6, 102},
    {SDLK_KP_7, 103},       {SDLK_KP_8, 104},       {SDLK_KP_9, 105},       {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},    {SDLK_KP_MINUS, 109},   {SDLK_KP_PERIOD, 110},  {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},      {SDLK_MINUS, 189},      {SDLK_PERIOD, 190},     {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},  {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},
};

// Held side buttons have no bit here and drop out of the result. MaskOfButtons is the reverse and
// must know the same three buttons.
ShiftState ButtonsOfMask(uint32_t mask) {
  ShiftState s = 0;
  if (mask & SDL_BUTTON_LMASK) s |= kLeftButton;
  if (mask & SDL_BUTTON_RMASK) s |= kRightButton;
  if (mask & SDL_BUTTON_MMASK) s |= kMiddleButton;
  return s;
}

uint32_t MaskOfButtons(ShiftState held) {
  uint32_t mask = 0;
  if (held & kLeftButton) mask |= SDL_BUTTON_LMASK;
  if (held & kRightButton) mask |= SDL_BUTTON_RMASK;
  if (held & kMiddleButton) mask |= SDL_BUTTON_MMASK;
  return mask;
}

// The modifiers now, for events that do not carry their own (mouse, text).
void TakeModState(InputEvent& out) {
  // This is the state when the event is translated, which can be later than when it was queued.
  const SDL_Keymod mod = SDL_GetModState();
  out.mods = SdlModToKeyShift(static_cast<uint16_t>(mod));
  out.leftAlt = (mod & KMOD_LALT) != 0;
}

// SDL numbers the keypad keys from divide to period in one run, with the operators, Enter and the
// digits between them, so a range test covers them all.
bool IsSecondaryKey(SDL_Keycode sym) {
  return sym == SDLK_RETURN2 || (sym >= SDLK_KP_DIVIDE && sym <= SDLK_KP_PERIOD);
}

// Returns false for window events without a counterpart; the window's id is filled in only for
// those that have one.
bool WindowEventFromSdl(const SDL_WindowEvent& w, InputEvent& out) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: out.kind = InputKind::WindowClose; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = InputKind::FocusGained; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = InputKind::FocusLost; break;
    case SDL_WINDOWEVENT_MINIMIZED: out.kind = InputKind::Minimised; break;
    case SDL_WINDOWEVENT_RESTORED: out.kind = InputKind::Restored; break;
    case SDL_WINDOWEVENT_MAXIMIZED: out.kind = InputKind::Maximised; break;
    // SDL sends this for every change of size, whether the user or the program made it.
    // SDL_WINDOWEVENT_RESIZED can follow for the same change and falls to the default, so one
    // change is reported once.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.kind = InputKind::Resized;
      out.x = w.data1;
      out.y = w.data2;
      break;
    case SDL_WINDOWEVENT_LEAVE: out.kind = InputKind::MouseLeft; break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN: out.kind = InputKind::Exposed; break;
    default: return false;
  }
  out.windowId = w.windowID;
  return true;
}

}  // namespace

ShiftState InputEvent::ButtonBit() const {
  switch (button) {
    case kButtonLeft: return kLeftButton;
    case kButtonRight: return kRightButton;
    case kButtonMiddle: return kMiddleButton;
    default: return 0;
  }
}

// The character of the key is tried first and its place on the keyboard last. SDLK_c gives 'A' + 2
// = 67 and F5 gives 112 + 4 = 116. On a French layout the key that types '&' matches no character
// rule, but its place is that of 1, so it gives '1'. A key that fits nothing gives 0.
uint16_t SdlKeyToVirtualKey(int32_t sym, int32_t scancode) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<uint16_t>('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<uint16_t>(sym);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<uint16_t>(112 + (sym - SDLK_F1));
  // SDL's codes for F13 to F24 do not follow on from F12, so they need a range of their own; the
  // results do follow on, F12 being 123 and F13 124.
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return static_cast<uint16_t>(124 + (sym - SDLK_F13));
  for (const KeyRow& r : kKeys)
    if (r.sym == sym) return r.vk;
  // A layout without Latin letters: the key's place decides, as its
  // number would on a Latin layout.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<uint16_t>('A' + (scancode - SDL_SCANCODE_A));
  // SDL's scancodes run from 1 to 9 with 0 after them, unlike the characters, so 0 is handled on
  // its own below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<uint16_t>('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

ShiftState SdlModToKeyShift(uint16_t mod) {
  ShiftState s = 0;
  // Each KMOD mask here covers the left and the right key, so the side is lost; callers that need
  // to know the left Alt test KMOD_LALT themselves. Lock keys and the GUI keys are ignored.
  if (mod & KMOD_SHIFT) s |= kShift;
  if (mod & KMOD_ALT) s |= kAlt;
  if (mod & KMOD_CTRL) s |= kCtrl;
  return s;
}

char KeyPressChar(uint16_t key, ShiftState mods) {
  // With Alt these are system characters, which nothing receives.
  if (mods & kAlt) return 0;
  const bool ctrl = (mods & kCtrl) != 0;
  switch (key) {
    case 13:  // Return, the second Return, the keypad's Enter
      return ctrl ? '\n' : '\r';
    case 8:
      return ctrl ? '\x7f' : '\b';
    case 27:
      return '\x1b';
    case 9:
      return ctrl ? 0 : '\t';
    default:
      return 0;
  }
}

char SdlKeyPressChar(int32_t sym, uint16_t mod) {
  // No scancode comes with the call, so it is looked up from the keycode in the current layout.
  return KeyPressChar(SdlKeyToVirtualKey(sym, SDL_GetScancodeFromKey(sym)), SdlModToKeyShift(mod));
}

bool StartEventQueue() {
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
  // Drops whatever is already queued, so that the caller starts with an empty queue.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  return true;
}

// SDL counts how often a subsystem was started, so this pairs with one successful StartEventQueue.
void StopEventQueue() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

bool InputEventFromSdl(const SDL_Event& ev, InputEvent& out) {
  // PollInputEvents passes the same object for event after event; without this reset a text or
  // button of the last one would show up in the next.
  out = InputEvent{};
  switch (ev.type) {
    case SDL_QUIT:
      out.kind = InputKind::Quit;
      return true;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      out.kind = InputKind::SurfaceLost;
      return true;
    case SDL_DISPLAYEVENT:
      out.kind = InputKind::DisplayChanged;
      return true;
    case SDL_WINDOWEVENT:
      return WindowEventFromSdl(ev.window, out);
    case SDL_MOUSEMOTION:
      out.kind = InputKind::MouseMove;
      out.windowId = ev.motion.windowID;
      out.x = ev.motion.x;
      out.y = ev.motion.y;
      out.held = ButtonsOfMask(ev.motion.state);
      TakeModState(out);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
      out.windowId = ev.button.windowID;
      out.x = ev.button.x;
      out.y = ev.button.y;
      out.button = ev.button.button;
      out.clicks = ev.button.clicks;
      TakeModState(out);
      return true;
    case SDL_MOUSEWHEEL:
      out.kind = InputKind::MouseWheel;
      out.windowId = ev.wheel.windowID;
      out.x = ev.wheel.mouseX;
      out.y = ev.wheel.mouseY;
      // A flipped wheel reports the opposite sign, so a y of -1 becomes 1 and positive keeps its
      // one meaning.
      out.wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
      TakeModState(out);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = ev.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
      out.windowId = ev.key.windowID;
      out.key = SdlKeyToVirtualKey(ev.key.keysym.sym, ev.key.keysym.scancode);
      out.mods = SdlModToKeyShift(ev.key.keysym.mod);
      out.leftAlt = (ev.key.keysym.mod & KMOD_LALT) != 0;
      out.secondaryKey = IsSecondaryKey(ev.key.keysym.sym);
      // Needs key and mods from the lines above. A key up leaves keyPress at 0, so the character
      // is sent once per press and again for each auto-repeated key down.
      if (ev.type == SDL_KEYDOWN) out.keyPress = KeyPressChar(out.key, out.mods);
      return true;
    case SDL_TEXTINPUT:
      out.kind = InputKind::TextInput;
      out.windowId = ev.text.windowID;
      out.text = ev.text.text;
      TakeModState(out);
      return true;
    case SDL_TEXTEDITING:
      out.kind = InputKind::TextEditing;
      out.windowId = ev.edit.windowID;
      out.text = ev.edit.text;
      TakeModState(out);
      return true;
    default:
      return false;
  }
}

namespace {

// The way back from SdlKeyToVirtualKey: 67 gives SDLK_c and 116 gives SDLK_F5. A number without a
// key gives SDLK_UNKNOWN.
SDL_Keycode SymOfVirtualKey(uint16_t vk, bool secondary) {
  if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return static_cast<SDL_Keycode>(vk);
  if (vk >= 112 && vk <= 123) return SDLK_F1 + (vk - 112);
  // Three rows of the table share 13 and a search would find SDLK_RETURN each time, so the flag
  // chooses here. Either result passes IsSecondaryKey with the value it came from.
  if (vk == 13) return secondary ? SDLK_KP_ENTER : SDLK_RETURN;
  for (const KeyRow& r : kKeys)
    if (r.vk == vk) return r.sym;
  return SDLK_UNKNOWN;
}

// Shift and Ctrl are given as the left key, since the way back does not tell sides apart. Alt
// keeps its side because leftAlt is read from it again.
Uint16 SdlModOf(ShiftState mods, bool leftAlt) {
  Uint16 m = 0;
  if (mods & kShift) m |= KMOD_LSHIFT;
  if (mods & kCtrl) m |= KMOD_LCTRL;
  if (mods & kAlt) m |= leftAlt ? KMOD_LALT : KMOD_RALT;
  return m;
}

}  // namespace

// Kinds without a case are dropped and nothing is queued. The modifiers travel with key events
// only; for mouse and text events the real keyboard state is read when they come back. keyPress is
// not sent either, as it is worked out again from the key and the modifiers.
void PushInputEvent(const InputEvent& e) {
  SDL_Event ev{};
  switch (e.kind) {
    case InputKind::MouseMove:
      ev.type = SDL_MOUSEMOTION;
      ev.motion.windowID = e.windowId;
      ev.motion.x = e.x;
      ev.motion.y = e.y;
      ev.motion.state = MaskOfButtons(e.held);
      break;
    case InputKind::MouseDown:
    case InputKind::MouseUp:
      ev.type = e.kind == InputKind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      ev.button.windowID = e.windowId;
      ev.button.button = e.button;
      ev.button.state = e.kind == InputKind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
      ev.button.clicks = e.clicks;
      ev.button.x = e.x;
      ev.button.y = e.y;
      break;
    case InputKind::MouseWheel:
      ev.type = SDL_MOUSEWHEEL;
      ev.wheel.windowID = e.windowId;
      ev.wheel.y = e.wheel;
      ev.wheel.mouseX = e.x;
      ev.wheel.mouseY = e.y;
      // e.wheel already has the game's sign, so the event must not be marked as flipped.
      ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      break;
    case InputKind::KeyDown:
    case InputKind::KeyUp:
      ev.type = e.kind == InputKind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
      ev.key.windowID = e.windowId;
      ev.key.state = e.kind == InputKind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
      ev.key.keysym.sym = SymOfVirtualKey(e.key, e.secondaryKey);
      ev.key.keysym.scancode = SDL_GetScancodeFromKey(ev.key.keysym.sym);
      ev.key.keysym.mod = SdlModOf(e.mods, e.leftAlt);
      break;
    case InputKind::TextInput:
      ev.type = SDL_TEXTINPUT;
      ev.text.windowID = e.windowId;
      // The event holds a fixed array, so a longer text is cut to fit, with its terminating zero
      // kept.
      SDL_strlcpy(ev.text.text, e.text.c_str(), sizeof ev.text.text);
      break;
    case InputKind::TextEditing:
      ev.type = SDL_TEXTEDITING;
      ev.edit.windowID = e.windowId;
      SDL_strlcpy(ev.edit.text, e.text.c_str(), sizeof ev.edit.text);
      break;
    case InputKind::Quit:
      ev.type = SDL_QUIT;
      break;
    case InputKind::WindowClose:
    case InputKind::Maximised:
    case InputKind::FocusGained:
    case InputKind::FocusLost:
    case InputKind::MouseLeft:
      ev.type = SDL_WINDOWEVENT;
      ev.window.windowID = e.windowId;
      ev.window.event = e.kind == InputKind::WindowClose   ? SDL_WINDOWEVENT_CLOSE
                        : e.kind == InputKind::Maximised   ? SDL_WINDOWEVENT_MAXIMIZED
                        : e.kind == InputKind::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                        : e.kind == InputKind::FocusLost   ? SDL_WINDOWEVENT_FOCUS_LOST
                                                           : SDL_WINDOWEVENT_LEAVE;
      break;
    default:
      return;
  }
  SDL_PushEvent(&ev);
}

void PollInputEvents(const std::function<void(const InputEvent&)>& fn) {
  // Without a started event subsystem there is no queue to read.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event ev;
  InputEvent in;
  // Events that do not translate are taken off the queue as well, without a call to fn.
  while (SDL_PollEvent(&ev))
    if (InputEventFromSdl(ev, in)) fn(in);
}

void PumpWindowEvents() {
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_PumpEvents();
}

void RestoreSystemWindow(uint32_t windowId) {
  // An id that no longer names a window gives null, and nothing happens.
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_RestoreWindow(w);
}

}  // namespace platform
