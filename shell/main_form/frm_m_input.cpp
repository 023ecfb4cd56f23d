// The main form's message hook: input events of the main window become
// routed mouse messages, key dispatch and text input (see frm_m_input.h).
#include "shell/main_form/frm_m_input.h"

#include "platform/input_event.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/help_window.h"
#include "shell/main_form/frm_m.h"

namespace {

using Msg = TSurfaceMouseMessage;

constexpr uint16_t kVirtualKeyPrintScreen = 44;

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
  // The help window's filter comes first; it shields nothing here (the help
  // opens in the system browser, never on the surface).
  if (frmHelp) {
    bool handled = false;
    frmHelp->FilterMessage(static_cast<uint32_t>(ev.kind), handled);
    if (handled) return true;
  }
  // A Print Screen press is taken by the next hook call that gets this far
  // while the game is active. Desktops that keep the key for themselves
  // never send it.
  auto printScreen = [this, &ev] {
    if (PrintScreenLatch && AppActive) {
      PrintScreenLatch = false;
      BottomBarCalls.CaptureScreen();
    }
    if (ev.kind == InputKind::KeyDown && ev.key == kVirtualKeyPrintScreen) PrintScreenLatch = true;
  };
  // One mouse message: counted, offered to the gourd, routed; a move
  // nothing took still tracks the surface point, and a left release
  // anywhere ends a window move.
  auto mouse = [this, &ev, &printScreen](Msg::Kind kind, int delta) {
    int sx = ev.x, sy = ev.y;
    ScalePoint(sx, sy);
    GourdEvent gourd = GourdEvent::Other;
    switch (kind) {
      case Msg::Move: gourd = GourdEvent::Move; break;
      case Msg::LeftDown: gourd = GourdEvent::LeftDown; break;
      case Msg::LeftUp: gourd = GourdEvent::LeftUp; break;
      case Msg::RightDown: gourd = GourdEvent::RightDown; break;
      case Msg::RightUp: gourd = GourdEvent::RightUp; break;
      default: break;
    }
    // Activity counts points inside the client area only.
    if (gourd != GourdEvent::Other && ev.x >= 0 && ev.y >= 0 && ev.x < ClientW() && ev.y < ClientH()) {
      MouseActivity[0] = sx;
      MouseActivity[1] = sy;
      const size_t counter = gourd == GourdEvent::Move       ? 4
                             : gourd == GourdEvent::LeftDown  ? 2
                             : gourd == GourdEvent::RightDown ? 3
                                                              : 5;
      ++MouseActivity[counter];
    }
    if (gourd != GourdEvent::Other && GourdMouse(gourd, sx, sy)) return true;
    // The entry is filled by the bottom bar, so it is there only with the bar.
    if (kind == Msg::Wheel && BottomBarCalls.HandleCommandHelpWheel(int16_t(delta))) return true;
    // In the unscaled mode the windows get the mouse after the hook has
    // finished with it; the screenshot step comes before them.
    printScreen();
    Msg m;
    m.kind = kind;
    m.clientX = ev.x;
    m.clientY = ev.y;
    m.shift = MouseShift(ev.mods, HeldMouseButtons);
    m.wheelDelta = delta;
    if (RouteSurfaceMouse(m)) return true;
    if (kind == Msg::Move) {
      Registry.MouseSurfaceX = sx;
      Registry.MouseSurfaceY = sy;
    }
    if (kind == Msg::LeftUp) Registry.DragForm = nullptr;
    return false;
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
      // Enter and Escape answer an open shop confirmation, even while the
      // chat line has the focus.
      if (ev.kind == InputKind::KeyDown && (ev.key == 13 || ev.key == 27) && ConfirmDialogKeyHook(ev.key))
        return true;
      printScreen();
      if (ev.kind == InputKind::KeyUp) {
        platform::DispatchKeyUp(ev.key, ev.mods);
        return true;
      }
      platform::DispatchKeyDown(ev.key, ev.mods);
      if (ev.keyPress) platform::DispatchKeyPress(ev.keyPress);
      return true;
    case InputKind::TextInput:
      if (ev.leftAlt && !(ev.mods & platform::kCtrl)) return true;  // a system character
      printScreen();
      platform::DispatchTextInput(ev.text);
      return true;
    case InputKind::TextEditing:
      printScreen();
      platform::DispatchTextEditing(ev.text);
      return true;
    default:
      return false;
  }
}
