/*
 * Translates SDL events into the form's mouse messages and the platform layer's key and text
 * calls. Mouse events become one message with position, shift state and kind, routed to the form;
 * keys are first mapped to Windows virtual-key codes. The result tells whether the event type
 * belongs here, so it is true even for a key or button that is then dropped.
 */
#include "shell/surface_input.h"

#include <SDL.h>

#include "platform/forms.h"
#include "platform/text_input.h"
#include "shell/frm_m.h"

namespace {

// Each SDL mask covers the left and the right key, so the two sides are not told apart.
platform::ShiftState KeyShift(uint16_t mod) {
  platform::ShiftState s = 0;
  if (mod & KMOD_SHIFT) s |= platform::kShift;
  if (mod & KMOD_ALT) s |= platform::kAlt;
  if (mod & KMOD_CTRL) s |= platform::kCtrl;
  return s;
}

// SDL mouse events carry no modifier keys, so these are read from the current keyboard state.
platform::ShiftState ButtonShift(uint32_t buttons) {
  platform::ShiftState s = KeyShift(static_cast<uint16_t>(SDL_GetModState()));
  if (buttons & SDL_BUTTON_LMASK) s |= platform::kLeftButton;
  if (buttons & SDL_BUTTON_RMASK) s |= platform::kRightButton;
  if (buttons & SDL_BUTTON_MMASK) s |= platform::kMiddleButton;
  return s;
}

}  // namespace

// Takes SDL key codes, not scan codes. Letters map to their upper-case code whatever the shift
// state, F5 gives 112 + 4 = 116, and 0 means the key has no mapping.
uint16_t VirtualKeyOf(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint16_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint16_t>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint16_t>(112 + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    default: return 0;
  }
}

bool RouteSdlInput(TFrmM& form, const SDL_Event& ev) {
  TSurfaceMouseMessage m;
  switch (ev.type) {
    case SDL_MOUSEMOTION:
      m.kind = TSurfaceMouseMessage::Move;
      m.clientX = ev.motion.x;
      m.clientY = ev.motion.y;
      m.shift = ButtonShift(ev.motion.state);
      form.RouteSurfaceMouse(m);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      m.clientX = ev.button.x;
      m.clientY = ev.button.y;
      // A button event names only the button that changed, so the others held are asked from SDL.
      m.shift = ButtonShift(SDL_GetMouseState(nullptr, nullptr));
      if (ev.button.button == SDL_BUTTON_LEFT) {
        // Every click from the second of a quick series on is sent as a double click in place of a
        // plain press, never in addition to it.
        m.kind = down ? (ev.button.clicks >= 2 ? TSurfaceMouseMessage::LeftDblClick
                                                : TSurfaceMouseMessage::LeftDown)
                      : TSurfaceMouseMessage::LeftUp;
        // The queried state may already show the button released when a quick click is handled
        // late, so a press sets its own bit.
        if (down) m.shift |= platform::kLeftButton;
      } else if (ev.button.button == SDL_BUTTON_RIGHT) {
        m.kind = down ? TSurfaceMouseMessage::RightDown : TSurfaceMouseMessage::RightUp;
      } else if (ev.button.button == SDL_BUTTON_MIDDLE) {
        m.kind = down ? TSurfaceMouseMessage::MiddleDown : TSurfaceMouseMessage::MiddleUp;
      } else {
        return true;
      }
      form.RouteSurfaceMouse(m);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      // The pointer position is queried, as it is not taken from the wheel event.
      SDL_GetMouseState(&x, &y);
      m.kind = TSurfaceMouseMessage::Wheel;
      m.clientX = x;
      m.clientY = y;
      // One notch counts 120, as in Windows wheel messages: two notches towards the user give
      // -240.
      m.wheelDelta = ev.wheel.y * 120;
      form.RouteSurfaceMouse(m);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint16_t key = VirtualKeyOf(ev.key.keysym.sym);
      if (key == 0) return true;
      const platform::ShiftState shift = KeyShift(ev.key.keysym.mod);
      if (ev.type == SDL_KEYUP) {
        platform::DispatchKeyUp(key, shift);
        return true;
      }
      // Key down goes out before the character, the order Windows programs expect.
      platform::DispatchKeyDown(key, shift);
      // The keys whose character never comes as typed text.
      if (key == 13 || key == 27 || key == 8) platform::DispatchKeyPress(static_cast<char>(key));
      return true;
    }
    // Other characters arrive here as finished text or as an input method's composition, apart
    // from the key events.
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      platform::HandleSdlTextEvent(ev);
      return true;
    default:
      return false;
  }
}
