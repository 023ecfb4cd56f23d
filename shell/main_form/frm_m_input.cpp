// The main form's message hook: input events of the main window become
// routed mouse messages, key dispatch and text input (see frm_m_input.h).
#include "shell/main_form/frm_m_input.h"

#include "character/frm_attrib.h"
#include "engine/kw_hint.h"
#include "platform/input_event.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/main_form/frm_m.h"

namespace {

using Msg = TSurfaceMouseMessage;

// Mouse messages carry Shift and Ctrl (not Alt) and the left and right
// buttons.
platform::ShiftState MouseShift(platform::ShiftState mods, platform::ShiftState held) {
  return (held & (platform::kLeftButton | platform::kRightButton)) |
         (mods & (platform::kShift | platform::kCtrl));
}

}  // namespace

bool TFrmM::AppMessage(const platform::InputEvent& ev) {
  using platform::InputKind;
  const uint32_t ours = DXDraw ? DXDraw->WindowId() : 0;
  if (ev.windowId != 0 && ev.windowId != ours) return false;
  // One routed mouse message; a move nothing took still tracks the surface
  // point, and a left release anywhere ends a window move.
  auto mouse = [this, &ev](Msg::Kind kind, int delta) {
    Msg m;
    m.kind = kind;
    m.clientX = ev.x;
    m.clientY = ev.y;
    m.shift = MouseShift(ev.mods, HeldMouseButtons);
    m.wheelDelta = delta;
    const bool handled = RouteSurfaceMouse(m);
    if (!handled && kind == Msg::Move) {
      // A move over the play area leaves whatever item or art was hovered.
      if (TKwHint* box = AttribHintBox()) box->Shown = false;
      int sx = ev.x, sy = ev.y;
      ScalePoint(sx, sy);
      Registry.MouseSurfaceX = sx;
      Registry.MouseSurfaceY = sy;
    }
    if (kind == Msg::LeftUp) Registry.DragForm = nullptr;
    return handled;
  };

  switch (ev.kind) {
    case InputKind::MouseMove:
      HeldMouseButtons = ev.held;
      return mouse(Msg::Move, 0);
    case InputKind::MouseDown:
    case InputKind::MouseUp: {
      const platform::ShiftState bit = ev.ButtonBit();
      if (!bit) return false;  // side buttons: nothing uses them
      const bool down = ev.kind == InputKind::MouseDown;
      if (down)
        HeldMouseButtons |= bit;
      else
        HeldMouseButtons &= ~bit;
      Msg::Kind kind;
      if (bit == platform::kLeftButton)
        kind = !down ? Msg::LeftUp : (ev.clicks % 2 == 0 ? Msg::LeftDblClick : Msg::LeftDown);
      else if (bit == platform::kRightButton)
        kind = down ? Msg::RightDown : Msg::RightUp;
      else
        kind = down ? Msg::MiddleDown : Msg::MiddleUp;
      // Full screen has no title bar: a double click along the top edge
      // leaves it instead.
      if (kind == Msg::LeftDblClick && CurrentDisplayMode == 2 && ev.y >= 0 && ev.y < 24) {
        PostFormMessage(kFullScreenToggleMessage);
        return true;
      }
      return mouse(kind, 0);
    }
    case InputKind::MouseWheel:
      if (ev.wheel == 0) return false;
      return mouse(Msg::Wheel, ev.wheel * 120);
    case InputKind::KeyDown:
    case InputKind::KeyUp:
      if (ev.key == 0) return false;
      if (ev.kind == InputKind::KeyUp) {
        platform::DispatchKeyUp(ev.key, ev.mods);
        return true;
      }
      platform::DispatchKeyDown(ev.key, ev.mods);
      if (ev.keyPress) platform::DispatchKeyPress(ev.keyPress);
      return true;
    case InputKind::TextInput:
      if (ev.leftAlt && !(ev.mods & platform::kCtrl)) return true;  // a system character
      platform::DispatchTextInput(ev.text);
      return true;
    case InputKind::TextEditing:
      platform::DispatchTextEditing(ev.text);
      return true;
    default:
      return false;
  }
}
