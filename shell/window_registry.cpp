// The registry of game windows (index 0 on top), placement, the title-area
// move and the mouse routing that delivers input to the windows drawn on the
// surface. Every game window is drawn on the one surface, so the routing runs
// in every display mode (ScalePoint is the identity in mode 0, apart from its
// clamp) and the surface order is the registry order.
#include "shell/window_registry.h"

#include <algorithm>
#include <cstdlib>

#include "engine/drag_item.h"
#include "engine/kw_form_host.h"
#include "engine/kw_label.h"
#include "engine/paint_label.h"
#include "platform/clock.h"
#include "platform/mouse_capture.h"

TKwFormNeighbours KwFormNeighbours;

namespace {

using platform::Control;
using platform::Cursor;
using platform::Form;
using platform::MouseButton;
using Msg = TSurfaceMouseMessage;

bool VisibleForm(const Form* f) { return f && f->Visible(); }

bool Inside(const Control* container, const Control* c) {
  for (const Control* p = c; p; p = p->Parent())
    if (p == container) return true;
  return false;
}

// The drag object of a surface drag: the toolkit drag's when one was begun,
// else the shared drag item.
platform::DragObject* CurrentDragObject() {
  if (platform::DragObject* o = platform::ToolkitDragObject()) return o;
  return DragItem;
}

}  // namespace

// ---------------------------------------------------------------- registry

void TWindowRegistry::ForgetDestroyedControl(Control* c) {
  if (HoverControl == c) HoverControl = nullptr;
  if (PressedControl == c) PressedControl = nullptr;
  if (RightPressedControl == c) RightPressedControl = nullptr;
  if (DragForm == c) DragForm = nullptr;
  // A window freed without RemoveKwForm must not stay in the registry the
  // frame paints from.
  for (auto it = KwFormList.begin(); it != KwFormList.end(); ++it) {
    if (static_cast<Control*>((*it)->Form) == c) {
      delete *it;
      KwFormList.erase(it);
      break;
    }
  }
}

TWindowRegistry::~TWindowRegistry() { Clear(); }

void TWindowRegistry::Clear() {
  for (TKwFormEntry* e : KwFormList) delete e;
  KwFormList.clear();
}

TKwForm* TWindowRegistry::KwFormOf(platform::Form* form) const {
  if (!form) return nullptr;
  for (TKwFormEntry* e : KwFormList)
    if (e->Form == form) return e->KwForm;
  return nullptr;
}


int TWindowRegistry::AddKwForm(platform::Form* form, TKwForm* kwForm) {
  if (!KwFormNeighbours.IsKwILabel)
    KwFormNeighbours.IsKwILabel = [](const Control* c) { return dynamic_cast<const TKwILabel*>(c) != nullptr; };
  auto* e = new TKwFormEntry;
  e->Form = form;
  // The form's own parent is remembered with the entry and left as it is.
  e->SavedParent = form ? form->Parent() : nullptr;
  e->KwForm = kwForm;
  KwFormList.push_back(e);
  return static_cast<int>(KwFormList.size()) - 1;
}

void TWindowRegistry::RemoveKwForm(platform::Form* form, TKwForm* /*kwForm*/) {
  auto it = std::find_if(KwFormList.begin(), KwFormList.end(),
                         [form](const TKwFormEntry* e) { return e->Form == form; });
  if (it == KwFormList.end()) return;
  delete *it;
  KwFormList.erase(it);
  // A window made on demand is usually freed next: drop every routing
  // reference into it now.
  if (Inside(form, HoverControl)) HoverControl = nullptr;
  if (Inside(form, PressedControl)) PressedControl = nullptr;
  if (Inside(form, RightPressedControl)) RightPressedControl = nullptr;
  if (DragForm == form) DragForm = nullptr;
}

void TWindowRegistry::BringKwFormToFront(platform::Form* form, TKwForm* /*kwForm*/) {
  if (!KwFormList.empty() && KwFormList[0]->Form != form) {
    auto it = std::find_if(KwFormList.begin(), KwFormList.end(),
                           [form](const TKwFormEntry* e) { return e->Form == form; });
    if (it != KwFormList.end()) std::rotate(KwFormList.begin(), it, it + 1);
  }
  // The frame draws windows in registry order, so moving the entry is all
  // that raising takes in every display mode.
}

// Called around display-mode switches; the windows keep their parents and
// their place on the surface, so there is nothing to hand back or take.
void TWindowRegistry::RestoreKwFormParents() {}
void TWindowRegistry::AttachKwFormParents() {}

bool TWindowRegistry::IsNewMagicAboveWearItem() const {
  const Form* magic = KwFormNeighbours.FrmNewMagic;
  if (KwFormList.empty() || !magic || KwFormList[0]->Form != magic) return false;
  for (size_t i = 1; i < KwFormList.size(); ++i) {
    if (VisibleForm(KwFormList[i]->Form)) return KwFormList[i]->Form == KwFormNeighbours.FrmWearItem;
  }
  return false;
}

// ---------------------------------------------------------------- placement

void TWindowRegistry::PlaceForm(platform::Form* form, int kind) {
  if (!form || kind < 0 || kind > 5) return;
  const Form* wear = KwFormNeighbours.FrmWearItem;
  const Form* bottom = KwFormNeighbours.FrmBottom;
  const bool scaled = host_.IsScaledMode();
  // There is no window frame: the main form's outer size is its client size.
  int W = scaled ? 800 : host_.ClientW();
  int H = scaled ? 600 : host_.ClientH();
  if (VisibleForm(wear)) W -= wear->Width();
  if (VisibleForm(bottom)) H -= bottom->ClientHeight() + 30;
  const int fw = form->Width();
  const int fh = form->Height();
  int left = form->Left();
  int top = form->Top();
  switch (kind) {
    case 0:
      left = 0;
      top = (H - fh) / 2;
      break;
    case 1:
      left = (W - fw) / 2;
      top = 0;
      break;
    case 2:
      left = W - fw;
      top = (H - fh) / 2;
      break;
    case 3:
      left = (W - fw) / 2;
      top = H - fh;
      break;
    case 4: {
      const int CW = scaled ? 800 : host_.ClientW();
      const int CH = scaled ? 600 : host_.ClientH();
      const int wearW = wear ? wear->Width() : 0;
      const int bottomH = bottom ? bottom->Height() : 0;
      left = (CW - wearW - fw) / 2;
      top = (CH - bottomH - fh) / 2;
      break;
    }
    case 5:
      left = (W - fw) / 2;
      top = (H - fh) / 2;
      break;
  }
  form->SetBounds(left, top, fw, fh);
}

void TWindowRegistry::StartFormDrag(platform::Form* form, int grabX, int grabY) {
  DragForm = form;
  DragGrabX = grabX;
  DragGrabY = grabY;
}

void TWindowRegistry::UpdateFormDrag(int32_t tick) {
  if (platform::WrappedDiff(tick, LastDragMoveTick) < 5) return;
  LastDragMoveTick = tick;
  if (!DragForm) return;
  int left = std::max(0, MouseSurfaceX - DragGrabX);
  int top = std::max(0, MouseSurfaceY - DragGrabY);
  const bool scaled = host_.IsScaledMode();
  int right = scaled ? 800 : host_.ClientW();
  int bottomLimit = scaled ? 600 : host_.ClientH();
  const Form* wear = KwFormNeighbours.FrmWearItem;
  const Form* bottom = KwFormNeighbours.FrmBottom;
  if (VisibleForm(wear)) right -= wear->Width();
  if (VisibleForm(bottom)) bottomLimit -= bottom->Height();
  if (left + DragForm->Width() > right) left = right - DragForm->Width();
  if (top + DragForm->Height() > bottomLimit) top = bottomLimit - DragForm->Height();
  // The surface shows the new place at the next frame; no message pumping.
  DragForm->SetBounds(left, top, DragForm->Width(), DragForm->Height());
}

// ---------------------------------------------------------------- routing

// A control holding the mouse capture gets every message in its own
// coordinates (drop-down lists, drags inside a list or an edit box). The
// press it may have started is over for the routing: no click, no slot drag.
bool TWindowRegistry::RouteToCapture(const TSurfaceMouseMessage& m, Control* cap) {
  int sx = m.clientX, sy = m.clientY;
  host_.ScalePoint(sx, sy);
  MouseSurfaceX = sx;
  MouseSurfaceY = sy;
  Form* form = cap->ParentForm();
  int ox = 0, oy = 0;
  cap->OriginInForm(ox, oy);
  const int x = sx - (form ? form->Left() : 0) - ox;
  const int y = sy - (form ? form->Top() : 0) - oy;
  PressedControl = nullptr;
  RightPressedControl = nullptr;
  switch (m.kind) {
    case Msg::Move:
      cap->MouseMove(m.shift, x, y);
      break;
    case Msg::LeftDown:
      cap->MouseDown(MouseButton::Left, m.shift, x, y);
      break;
    case Msg::LeftUp:
      cap->MouseUp(MouseButton::Left, m.shift, x, y);
      break;
    case Msg::LeftDblClick:
      cap->DblClick();
      break;
    case Msg::RightDown:
      cap->MouseDown(MouseButton::Right, m.shift, x, y);
      break;
    case Msg::RightUp:
      cap->MouseUp(MouseButton::Right, m.shift, x, y);
      break;
    case Msg::MiddleDown:
    case Msg::MiddleUp:
      break;
    case Msg::Wheel:
      cap->MouseWheel(m.shift, m.wheelDelta, x, y);
      break;
  }
  return true;
}


void TWindowRegistry::EndHover() {
  if (!HoverControl) return;
  Control* c = HoverControl;
  HoverControl = nullptr;
  c->MouseLeave();
}

void TWindowRegistry::SetSurfaceCursor(platform::Cursor c) {
  SurfaceCursor = c;
  platform::ShowSystemCursor(c);
}

bool TWindowRegistry::RouteSurfaceMouse(const TSurfaceMouseMessage& m) {
  const platform::ShiftState shift = m.shift;
  const bool leftUp = m.kind == Msg::LeftUp;
  // A left release anywhere ends a window move, also when a window takes it.
  if (leftUp) DragForm = nullptr;
  if (m.kind == Msg::LeftDown || m.kind == Msg::RightDown) platform::CaptureSystemMouse(true);
  if (leftUp || m.kind == Msg::RightUp) platform::CaptureSystemMouse(false);

  if (Control* cap = platform::MouseCapture()) {
    if (cap->Showing()) return RouteToCapture(m, cap);
    platform::ReleaseMouseCapture(cap);  // its window went away under it
  }

  const bool inside = m.clientX >= 0 && m.clientY >= 0 && m.clientX < host_.ClientW() && m.clientY < host_.ClientH();
  if (!inside) {
    // The mouse is captured while a button is held: the window under a
    // dragged title follows to the edge, and a release out there ends the
    // press (mouse-up at 0,0) without a click or a drop.
    if (m.kind == Msg::Move && (PressedControl || DragForm)) {
      int sx = m.clientX, sy = m.clientY;
      host_.ScalePoint(sx, sy);
      MouseSurfaceX = sx;
      MouseSurfaceY = sy;
      return true;
    }
    if (leftUp && (PressedControl || SurfaceDragActive)) {
      Control* pressed = PressedControl;
      PressedControl = nullptr;
      if (pressed) pressed->MouseUp(MouseButton::Left, shift, 0, 0);
      if (SurfaceDragActive || platform::ToolkitDragObject()) {
        SurfaceDragActive = 0;
        platform::EndToolkitDrag(nullptr, 0, 0);
        SetSurfaceCursor(Cursor::Default);
      }
      EndHover();  // the mouse is no longer over anything of ours
      return true;
    }
    if (m.kind == Msg::RightUp && RightPressedControl) {
      Control* pressed = RightPressedControl;
      RightPressedControl = nullptr;
      pressed->MouseUp(MouseButton::Right, shift, 0, 0);
      SetSurfaceCursor(Cursor::Default);
      return true;
    }
    return false;
  }

  // The surface point.
  int sx = m.clientX, sy = m.clientY;
  host_.ScalePoint(sx, sy);
  MouseSurfaceX = sx;
  MouseSurfaceY = sy;

  // The bottom bar's command-help panel.
  if (KwFormNeighbours.HandleCommandHelpMouse && KwFormNeighbours.HandleCommandHelpMouse(m, sx, sy, shift))
    return true;

  // The target window. The count dialogs are tested with the surface
  // point too: every window lives in surface coordinates in every mode.
  Form* target = nullptr;
  for (Form* q : {KwFormNeighbours.PouchQuantity, KwFormNeighbours.FrmQuantity}) {
    if (VisibleForm(q) && q->ContainsPoint(sx, sy)) {
      target = q;
      break;
    }
  }
  if (!target) {
    for (TKwFormEntry* e : KwFormList) {
      Form* f = e->Form;
      if (VisibleForm(f) && f->Width() > 0 && f->Height() > 0 && f->ContainsPoint(sx, sy)) {
        target = f;
        break;
      }
    }
  }

  // A press dragged past 10 pixels starts the pressed control's slot drag.
  if (m.kind == Msg::Move) {
    if (PressedControl && !SurfaceDragActive && (shift & platform::kLeftButton) &&
        std::abs(sx - PressX) + std::abs(sy - PressY) > 10 && PressedControl != PlayArea) {
      Control* pressed = PressedControl;
      if (pressed->dragMode == platform::DragMode::Automatic && !platform::ToolkitDragObject())
        pressed->BeginDrag();
      pressed->MouseMove(shift, -4, -4);
      if (SurfaceDragActive) {
        EndHover();
        SetSurfaceCursor(Cursor::Drag);
      }
    }
    // A drag begun through the toolkit (BeginDrag, from any handler, the
    // play area's too) is a surface drag as well.
    if (!SurfaceDragActive && platform::ToolkitDragObject()) {
      SurfaceDragActive = 1;
      EndHover();
    }
    if (SurfaceDragActive) SetSurfaceCursor(Cursor::Drag);
  }

  if (target) {
    // The deepest control under the point.
    int x = sx - target->Left();
    int y = sy - target->Top();
    Control* c = target->ControlAtPos(x, y, true);
    if (c) {
      x -= c->Left();
      y -= c->Top();
      while (c->IsWindowed()) {
        Control* in = static_cast<platform::WinControl*>(c)->ControlAtPos(x, y, true);
        if (!in) break;
        x -= in->Left();
        y -= in->Top();
        c = in;
      }
    }
    if (c) return RouteToControl(m, target, c, x, y, sx, sy);
    return RouteToWindow(m, target, x, y, sx, sy);
  }
  return RouteToPlayArea(m, sx, sy);
}

bool TWindowRegistry::RouteToControl(const TSurfaceMouseMessage& m, platform::Form* target,
                           platform::Control* c, int x, int y, int sx, int sy) {
  const platform::ShiftState shift = m.shift;
  if (m.kind == Msg::Move) {
    Cursor cur = c->IsEditBox() ? Cursor::Text : c->cursor;
    if (cur == Cursor::Default) cur = target->cursor;
    if (!SurfaceDragActive) SetSurfaceCursor(cur);
    if (c != HoverControl) {
      EndHover();
      HoverControl = c;
      c->MouseEnter();
    }
  }
  // A disabled control takes the mouse away from what lies beneath it but
  // gets no input itself; a release still ends the press elsewhere.
  const bool enabled = c->Enabled();
  switch (m.kind) {
    case Msg::Move:
      if (enabled) c->MouseMove(shift, x, y);
      return true;
    case Msg::LeftDown:
      PressedControl = enabled ? c : nullptr;
      PressX = sx;
      PressY = sy;
      SurfaceDragActive = 0;
      if (!enabled) return true;
      platform::PressFocus(c);
      c->MouseDown(MouseButton::Left, shift, x, y);
      return true;
    case Msg::LeftUp: {
      Control* pressed = PressedControl;
      PressedControl = nullptr;
      if (pressed && pressed != c) pressed->MouseUp(MouseButton::Left, shift, 0, 0);
      if (SurfaceDragActive || platform::ToolkitDragObject()) {
        platform::DragObject* obj = CurrentDragObject();
        if (enabled) {
          if (target == KwFormNeighbours.FrmDepository && KwFormNeighbours.IsKwILabel &&
              KwFormNeighbours.IsKwILabel(c) && KwFormNeighbours.ILabelDragDrop)
            KwFormNeighbours.ILabelDragDrop(c, obj, x, y);
          else
            c->DragDrop(obj, x, y);
        }
        platform::EndToolkitDrag(enabled ? c : nullptr, x, y);
        SurfaceDragActive = 0;
        SetSurfaceCursor(Cursor::Default);
        EndHover();
      } else if (enabled) {
        c->MouseUp(MouseButton::Left, shift, x, y);
        c->Click();
      }
      return true;
    }
    case Msg::LeftDblClick:
      if (enabled) c->DblClick();
      return true;
    case Msg::RightDown:
      RightPressedControl = enabled ? c : nullptr;
      if (enabled) c->MouseDown(MouseButton::Right, shift, x, y);
      return true;
    case Msg::RightUp: {
      Control* pressed = RightPressedControl;
      RightPressedControl = nullptr;
      if (pressed && pressed != c) pressed->MouseUp(MouseButton::Right, shift, 0, 0);
      if (enabled) c->MouseUp(MouseButton::Right, shift, x, y);
      SetSurfaceCursor(Cursor::Default);
      return true;
    }
    case Msg::Wheel:
      // The wheel goes to the window under the mouse: its control first
      // (lists scroll while the mouse is over them), then the window.
      if (enabled && c->MouseWheel(shift, m.wheelDelta, x, y)) return true;
      target->MouseWheel(shift, m.wheelDelta, sx - target->Left(), sy - target->Top());
      return true;
    default:
      return false;
  }
}

bool TWindowRegistry::RouteToWindow(const TSurfaceMouseMessage& m, platform::Form* target, int x, int y,
                          int sx, int sy) {
  const platform::ShiftState shift = m.shift;
  switch (m.kind) {
    case Msg::Move:
      EndHover();
      if (!SurfaceDragActive) SetSurfaceCursor(target->cursor);
      target->MouseMove(shift, x, y);
      return true;
    case Msg::LeftDown:
      PressedControl = target;
      PressX = sx;
      PressY = sy;
      SurfaceDragActive = 0;
      target->MouseDown(MouseButton::Left, shift, x, y);
      return true;
    case Msg::LeftDblClick:
      target->DblClick();
      return true;
    case Msg::RightDown:
      target->MouseDown(MouseButton::Right, shift, x, y);
      return true;
    case Msg::Wheel:
      target->MouseWheel(shift, m.wheelDelta, x, y);
      return true;
    case Msg::LeftUp: {
      Control* pressed = PressedControl;
      PressedControl = nullptr;
      // The window itself gets its release once, with the real point.
      if (pressed && pressed != target) pressed->MouseUp(MouseButton::Left, shift, 0, 0);
      if (!SurfaceDragActive && !platform::ToolkitDragObject()) {
        target->MouseUp(MouseButton::Left, shift, x, y);
        if (pressed == target) target->Click();
      } else {
        platform::EndToolkitDrag(nullptr, x, y);
      }
      SurfaceDragActive = 0;
      return true;
    }
    case Msg::RightUp: {
      Control* pressed = RightPressedControl;
      RightPressedControl = nullptr;
      if (pressed) pressed->MouseUp(MouseButton::Right, shift, 0, 0);
      target->MouseUp(MouseButton::Right, shift, x, y);
      SetSurfaceCursor(Cursor::Default);
      return true;
    }
    default:
      return false;
  }
}

bool TWindowRegistry::RouteToPlayArea(const TSurfaceMouseMessage& m, int sx, int sy) {
  TPaintLabel* play = PlayArea;  // made with the main form, lives as long as it
  if (m.kind == Msg::Move) {
    // Leaving the windows ends the hover.
    if (!SurfaceDragActive) SetSurfaceCursor(Cursor::Default);
    EndHover();
  }
  const platform::ShiftState shift = m.shift;
  // The play area's handlers take the unscaled client point and scale it.
  const int x = m.clientX;
  const int y = m.clientY;
  switch (m.kind) {
    case Msg::Move:
      play->MouseMove(shift, x, y);
      return true;
    case Msg::LeftDown:
      PressedControl = play;
      PressX = sx;
      PressY = sy;
      SurfaceDragActive = 0;
      play->MouseDown(MouseButton::Left, shift, x, y);
      return true;
    case Msg::LeftUp: {
      Control* pressed = PressedControl;
      PressedControl = nullptr;
      // A press that began on a window ends there too (its look would
      // otherwise stay pressed).
      if (pressed && pressed != play) pressed->MouseUp(MouseButton::Left, shift, 0, 0);
      if (SurfaceDragActive || platform::ToolkitDragObject()) {
        platform::DragObject* obj = CurrentDragObject();
        play->DragOver(obj, x, y, platform::DragState::Move);
        play->DragDrop(obj, x, y);
        platform::EndToolkitDrag(play, x, y);
        SurfaceDragActive = 0;
        SetSurfaceCursor(Cursor::Default);
        EndHover();
      } else {
        play->MouseUp(MouseButton::Left, shift, x, y);
        play->Click();
      }
      return true;
    }
    case Msg::LeftDblClick:
      play->DblClick();
      return true;
    case Msg::RightDown:
      RightPressedControl = play;
      play->MouseDown(MouseButton::Right, shift, x, y);
      return true;
    case Msg::RightUp: {
      Control* pressed = RightPressedControl;
      RightPressedControl = nullptr;
      if (pressed && pressed != play) pressed->MouseUp(MouseButton::Right, shift, 0, 0);
      SetSurfaceCursor(Cursor::Default);
      play->MouseUp(MouseButton::Right, shift, x, y);
      return true;
    }
    default:
      return false;
  }
}
