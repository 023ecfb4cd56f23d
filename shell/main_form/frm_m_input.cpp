// The main form's message hook: SDL input events of the main window become
// routed mouse messages, key dispatch and text input (see frm_m_input.h).
#include "shell/main_form/frm_m_input.h"

#include <SDL.h>

#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/main_form/frm_m.h"

namespace {

using Msg = TSurfaceMouseMessage;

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

// Mouse messages carry Shift and Ctrl (not Alt) and the left and right
// buttons.
platform::ShiftState MouseShift(platform::ShiftState held) {
  const SDL_Keymod mod = SDL_GetModState();
  platform::ShiftState s = held & (platform::kLeftButton | platform::kRightButton);
  if (mod & KMOD_SHIFT) s |= platform::kShift;
  if (mod & KMOD_CTRL) s |= platform::kCtrl;
  return s;
}

platform::ShiftState ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return platform::kLeftButton;
    case SDL_BUTTON_RIGHT:
      return platform::kRightButton;
    case SDL_BUTTON_MIDDLE:
      return platform::kMiddleButton;
    default:
      return 0;
  }
}

platform::ShiftState ButtonsOfMask(uint32_t mask) {
  platform::ShiftState s = 0;
  if (mask & SDL_BUTTON_LMASK) s |= platform::kLeftButton;
  if (mask & SDL_BUTTON_RMASK) s |= platform::kRightButton;
  if (mask & SDL_BUTTON_MMASK) s |= platform::kMiddleButton;
  return s;
}

}  // namespace

uint16_t SdlKeyToVirtualKey(int32_t sym, int32_t scancode) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<uint16_t>('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<uint16_t>(sym);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<uint16_t>(112 + (sym - SDLK_F1));
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return static_cast<uint16_t>(124 + (sym - SDLK_F13));
  for (const KeyRow& r : kKeys)
    if (r.sym == sym) return r.vk;
  // A layout without Latin letters: the key's place decides, as its
  // number would on a Latin layout.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<uint16_t>('A' + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<uint16_t>('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

platform::ShiftState SdlModToKeyShift(uint16_t mod) {
  platform::ShiftState s = 0;
  if (mod & KMOD_SHIFT) s |= platform::kShift;
  if (mod & KMOD_ALT) s |= platform::kAlt;
  if (mod & KMOD_CTRL) s |= platform::kCtrl;
  return s;
}

char SdlKeyPressChar(int32_t sym, uint16_t mod) {
  // With Alt these are system characters, which nothing receives.
  if (mod & KMOD_ALT) return 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return ctrl ? '\n' : '\r';
    case SDLK_BACKSPACE:
      return ctrl ? '\x7f' : '\b';
    case SDLK_ESCAPE:
      return '\x1b';
    case SDLK_TAB:
      return ctrl ? 0 : '\t';
    default:
      return 0;
  }
}

bool TFrmM::AppMessage(const SDL_Event& ev) {
  const uint32_t ours = DXDraw ? DXDraw->WindowId() : 0;
  auto mine = [ours](uint32_t windowId) { return windowId == 0 || windowId == ours; };
  // One routed mouse message; a move nothing took still tracks the surface
  // point, and a left release anywhere ends a window move.
  auto mouse = [this](Msg::Kind kind, int x, int y, int delta) {
    Msg m;
    m.kind = kind;
    m.clientX = x;
    m.clientY = y;
    m.shift = MouseShift(HeldMouseButtons);
    m.wheelDelta = delta;
    const bool handled = RouteSurfaceMouse(m);
    if (!handled && kind == Msg::Move) {
      int sx = x, sy = y;
      ScalePoint(sx, sy);
      Registry.MouseSurfaceX = sx;
      Registry.MouseSurfaceY = sy;
    }
    if (kind == Msg::LeftUp) Registry.DragForm = nullptr;
    return handled;
  };

  switch (ev.type) {
    case SDL_MOUSEMOTION:
      if (!mine(ev.motion.windowID)) return false;
      HeldMouseButtons = ButtonsOfMask(ev.motion.state);
      return mouse(Msg::Move, ev.motion.x, ev.motion.y, 0);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!mine(ev.button.windowID)) return false;
      const platform::ShiftState bit = ButtonBit(ev.button.button);
      if (!bit) return false;  // side buttons: nothing uses them
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      if (down)
        HeldMouseButtons |= bit;
      else
        HeldMouseButtons &= ~bit;
      Msg::Kind kind;
      if (bit == platform::kLeftButton)
        kind = !down ? Msg::LeftUp : (ev.button.clicks % 2 == 0 ? Msg::LeftDblClick : Msg::LeftDown);
      else if (bit == platform::kRightButton)
        kind = down ? Msg::RightDown : Msg::RightUp;
      else
        kind = down ? Msg::MiddleDown : Msg::MiddleUp;
      // Full screen has no title bar: a double click along the top edge
      // leaves it instead.
      if (kind == Msg::LeftDblClick && CurrentDisplayMode == 2 && ev.button.y >= 0 &&
          ev.button.y < 24) {
        PostFormMessage(kFullScreenToggleMessage);
        return true;
      }
      return mouse(kind, ev.button.x, ev.button.y, 0);
    }
    case SDL_MOUSEWHEEL: {
      if (!mine(ev.wheel.windowID)) return false;
      int notches = ev.wheel.y;
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) return false;
      return mouse(Msg::Wheel, ev.wheel.mouseX, ev.wheel.mouseY, notches * 120);
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (!mine(ev.key.windowID)) return false;
      const uint16_t vk = SdlKeyToVirtualKey(ev.key.keysym.sym, ev.key.keysym.scancode);
      if (vk == 0) return false;
      const platform::ShiftState shift = SdlModToKeyShift(ev.key.keysym.mod);
      if (ev.type == SDL_KEYUP) {
        platform::DispatchKeyUp(vk, shift);
        return true;
      }
      platform::DispatchKeyDown(vk, shift);
      if (const char ch = SdlKeyPressChar(ev.key.keysym.sym, ev.key.keysym.mod))
        platform::DispatchKeyPress(ch);
      return true;
    }
    case SDL_TEXTINPUT: {
      if (!mine(ev.text.windowID)) return false;
      const SDL_Keymod mod = SDL_GetModState();
      if ((mod & KMOD_LALT) && !(mod & KMOD_CTRL)) return true;  // a system character
      return platform::HandleSdlTextEvent(ev);
    }
    case SDL_TEXTEDITING:
      if (!mine(ev.edit.windowID)) return false;
      return platform::HandleSdlTextEvent(ev);
    default:
      return false;
  }
}
