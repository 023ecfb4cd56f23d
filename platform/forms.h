// Forms and components: the small toolkit every game window is built on.
//
// Component: owner and owned components. The owner's list keeps creation
//   order; it is the draw order of a window's surface. Deleting an owner
//   deletes what it owns (last created first); deleting a component directly
//   takes it out of its owner's list. Loaded() runs once after a window's
//   builder has created everything (Form::FinishCreate).
// Control: a rectangle in its parent's coordinates (a Form's rectangle is in
//   800x600 surface coordinates) with Visible, Enabled, Caption, a cursor, the
//   mouse, drag, key and focus events, and virtual handlers that fire them.
//   Controls subclass the handlers (call the base first so the event fires).
// WinControl: a control that holds child controls. Its child list is the
//   hit-test order (BringToFront/SendToBack change it, never the draw order);
//   windowed children are hit before plain ones, the last in each list first.
// Form: a top-level window. There are no native child windows: the main form
//   routes mouse input to forms (shell/window_registry.cpp) and keys through
//   DispatchKeyDown/KeyPress/KeyUp below.
//
// Keyboard focus, the one rule (tested as a state table in forms_test.cpp):
//   1. There is at most one active form, and each form remembers one
//      ActiveControl. Keys go to the active form's ActiveControl; when it has
//      none, to the active form itself; with no active form they are dropped.
//   2. Focus moves by SetFocus() on a control that CanFocus (focusable, visible
//      up to its form, enabled, form visible): its form becomes the active
//      form and the control its ActiveControl. A left press moves focus only
//      when the pressed control is focusable (edit boxes); a press on anything
//      else (a button, a window's background, the play area) leaves the focus
//      where it is, so the chat line keeps its keys while the player clicks
//      around. ActivateForm makes a form active on purpose. OnExit of the old
//      control always fires before OnEnter of the new one.
//   3. Giving focus back: when the focused control is hidden, disabled or
//      destroyed, its form keeps focus with no ActiveControl; when the active
//      form is hidden or destroyed, focus returns to the most recently active
//      form that is still visible (restoring that form's ActiveControl), or to
//      none.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entry.h"

namespace platform {

// Shift-state bits of mouse and key events (the toolkit's own set).
enum : uint32_t {
  kShift = 1,
  kAlt = 2,
  kCtrl = 4,
  kLeftButton = 8,
  kRightButton = 16,
  kMiddleButton = 32,
  kDoubleClick = 64,
};
using ShiftState = uint32_t;

enum class MouseButton { Left, Right, Middle };
enum class DragState { Enter, Leave, Move };
enum class DragMode { Manual, Automatic };
enum class Alignment { Left, Right, Center };
enum class Cursor { Default, Text, Drag, NoDrop, SizeAll, HandPoint };

// What a drag carries; the kit's drag items derive from it.
class DragObject {
 public:
  virtual ~DragObject() = default;
};

class Control;
class WinControl;
class Form;

class Component {
 public:
  explicit Component(Component* owner);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Component* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  Component* Components(int i) const { return components_[static_cast<size_t>(i)]; }
  const std::vector<Component*>& ComponentList() const { return components_; }
  Component* FindComponent(std::string_view name) const;

  // Set from the start of destruction on, for this and everything it owns.
  bool Destroying() const { return destroying_; }
  // Never set here: there is no design mode at run time. Kept so controls'
  // drawing conditions can test it as they would in a designer.
  bool Designing() const { return false; }

  virtual void Loaded() {}

  std::string Name;
  int32_t Tag = 0;

 protected:
  // Deletes the owned components, last created first. Destructors of classes
  // that own children call it first, while their own members are alive.
  void DestroyComponents();
  void MarkDestroying();

 private:
  Component* owner_ = nullptr;
  std::vector<Component*> components_;
  bool destroying_ = false;
};

using NotifyEvent = std::function<void(Control* sender)>;
using MouseEvent = std::function<void(Control* sender, MouseButton, ShiftState, int x, int y)>;
using MouseMoveEvent = std::function<void(Control* sender, ShiftState, int x, int y)>;
using MouseWheelEvent =
    std::function<void(Control* sender, ShiftState, int delta, int x, int y, bool& handled)>;
using KeyEvent = std::function<void(Control* sender, uint16_t& key, ShiftState)>;
using KeyPressEvent = std::function<void(Control* sender, char& key)>;
using StartDragEvent = std::function<void(Control* sender, DragObject*& dragObject)>;
using DragOverEvent = std::function<void(Control* sender, DragObject* source, int x, int y,
                                         DragState state, bool& accept)>;
using DragDropEvent = std::function<void(Control* sender, DragObject* source, int x, int y)>;
using EndDragEvent = std::function<void(Control* sender, Control* target, int x, int y)>;

class Control : public Component {
 public:
  explicit Control(Component* owner);
  ~Control() override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  // Width and height of the area inside the frame; forms have no frame here.
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& text) { caption_ = text; }

  WinControl* Parent() const { return parent_; }
  void SetParent(WinControl* parent);
  // The form this control sits on (itself for a form), or null.
  Form* ParentForm();
  // Visible here and in every parent up to and including the form.
  bool Showing() const;
  // Is (x, y), in the parent's coordinates, inside this control?
  bool ContainsPoint(int x, int y) const {
    return x >= left_ && y >= top_ && x < left_ + width_ && y < top_ + height_;
  }
  // This control's origin in its form's coordinates.
  void OriginInForm(int& x, int& y) const;

  virtual bool IsWindowed() const { return false; }
  // Edit boxes answer true: the routing shows the text cursor over them.
  virtual bool IsEditBox() const { return false; }
  // Controls that take the keyboard (edit boxes) say so; a left press on
  // them moves focus there.
  virtual bool Focusable() const { return focusable_; }
  void SetFocusable(bool v) { focusable_ = v; }
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();

  // Hit-test order among the parent's children.
  void BringToFront();
  void SendToBack();

  // Starts the toolkit's own drag from this control: OnStartDrag fills the
  // drag object; the main form's routing then drives drag-over and drop.
  void BeginDrag();

  Cursor cursor = Cursor::Default;
  DragMode dragMode = DragMode::Manual;
  Alignment alignment = Alignment::Left;

  NotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnEnter, OnExit, OnChange;
  MouseEvent OnMouseDown, OnMouseUp;
  MouseMoveEvent OnMouseMove;
  MouseWheelEvent OnMouseWheel;
  KeyEvent OnKeyDown, OnKeyUp;
  KeyPressEvent OnKeyPress;
  StartDragEvent OnStartDrag;
  DragOverEvent OnDragOver;
  DragDropEvent OnDragDrop;
  EndDragEvent OnEndDrag;

  // Handlers: the routing and the key dispatch call these; each fires its
  // event. Points are in this control's own coordinates.
  virtual void MouseDown(MouseButton button, ShiftState shift, int x, int y);
  virtual void MouseMove(ShiftState shift, int x, int y);
  virtual void MouseUp(MouseButton button, ShiftState shift, int x, int y);
  virtual bool MouseWheel(ShiftState shift, int delta, int x, int y);
  virtual void Click();
  virtual void DblClick();
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual DragObject* StartDrag();
  virtual bool DragOver(DragObject* source, int x, int y, DragState state);
  virtual void DragDrop(DragObject* source, int x, int y);
  virtual void EndDrag(Control* target, int x, int y);
  virtual void KeyDown(uint16_t& key, ShiftState shift);
  virtual void KeyPress(char& key);
  virtual void KeyUp(uint16_t& key, ShiftState shift);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void Change();

 protected:
  // After Visible or Enabled changed (focus is already given back).
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}

 private:
  friend class WinControl;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool focusable_ = false;
  std::string caption_;
  WinControl* parent_ = nullptr;
};

class WinControl : public Control {
 public:
  explicit WinControl(Component* owner);
  ~WinControl() override;

  bool IsWindowed() const override { return true; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  Control* Controls(int i) const { return controls_[static_cast<size_t>(i)]; }
  // The child under (x, y) in this control's own coordinates, or null:
  // visible children only, disabled ones only when allowDisabled.
  Control* ControlAtPos(int x, int y, bool allowDisabled) const;

 private:
  friend class Control;
  std::vector<Control*> controls_;  // hit-test order: last is topmost
};

class Form : public WinControl {
 public:
  explicit Form(Component* owner = nullptr);
  ~Form() override;

  // Runs Loaded() on every owned component in creation order, then on the
  // form: the builder's last step.
  void FinishCreate();

  Control* ActiveControl() const { return activeControl_; }
  // Remembers the control; it gets focus when this form is (or becomes)
  // the active form. Null clears it.
  void SetActiveControl(Control* c);

  NotifyEvent OnShow, OnHide, OnActivate, OnDeactivate;

 protected:
  void VisibleChanged() override;

 private:
  friend class Control;
  friend struct FocusRules;
  Control* activeControl_ = nullptr;
};

// The form that gets keys (null when none) and the control they go to.
Form* ActiveForm();
Control* FocusedControl();
// Makes the form active: its ActiveControl gets focus (null: no active form).
void ActivateForm(Form* f);
// A left press on c (a control or a form): the focus rule's press step.
void PressFocus(Control* c);

// Keys to the focused control, or to the active form when nothing has focus.
// Key codes are the virtual-key numbers the game uses (13 Enter, 27 Escape).
void DispatchKeyDown(uint16_t key, ShiftState shift);
void DispatchKeyPress(char key);
void DispatchKeyUp(uint16_t key, ShiftState shift);

// What the form layer hands upward (platform/entry.h): the start of every
// control's destruction, so that the window routing forgets hover and press
// targets that go away.
struct FormEntries {
  Entry<void(Control* c)> controlDestroyed;
};
FormEntries& FormsEntries();

// The toolkit's drag: the object the current drag carries and its source,
// or null when no drag is under way. EndToolkitDrag clears it after calling
// the source's EndDrag.
DragObject* ToolkitDragObject();
Control* ToolkitDragSource();
void EndToolkitDrag(Control* target, int x, int y);

}  // namespace platform
