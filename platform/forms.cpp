/*
 * Keeps two trees, one of owned components and one of parent and child controls, and runs keyboard
 * focus and the toolkit's drag on top of them. Focus lives in one shared FocusRules object:
 * SetFocus, hiding, disabling and destruction go through it, and key dispatch reads it to find a
 * target. Pointers are changed before the matching handler runs, so OnDeactivate no longer finds
 * the old form active. Destructors mark the owned subtree first, because CanFocus and the fallback
 * search refuse whatever is marked.
 */
#include "platform/forms.h"

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- focus state

struct FocusRules {
  Form* active = nullptr;
  Control* focused = nullptr;       // the control that last got OnEnter
  std::vector<Form*> history;       // activation order, most recent last

  static FocusRules& Get() {
    static FocusRules rules;
    return rules;
  }

  // The pointer is null while OnExit runs, so neither control counts as focused during that
  // handler.
  void MoveFocus(Control* to) {
    if (focused == to) return;
    Control* old = focused;
    focused = nullptr;
    if (old) old->DoExit();
    focused = to;
    if (to) to->DoEnter();
  }

  // Null leaves no form active; a hidden form is refused and changes nothing. For the form already
  // active, only the focus is worked out again, which lets SetFocus move between two controls of
  // one form.
  void Activate(Form* f) {
    if (f && !f->Visible()) return;
    if (active != f) {
      Form* old = active;
      active = f;
      if (old && old->OnDeactivate) old->OnDeactivate(old);
      if (f) {
        // Erasing before appending keeps each form in the history once: activating A, B, A leaves
        // B, A.
        std::erase(history, f);
        history.push_back(f);
        if (f->OnActivate) f->OnActivate(f);
      }
    }
    Control* want = nullptr;
    if (f && f->activeControl_ && f->activeControl_->CanFocus()) want = f->activeControl_;
    MoveFocus(want);
  }

  // The active form went away: the most recent visible form takes over.
  void FallBack() {
    // With history A, B, C, where C is active and B is hidden, the search from the back picks A.
    Form* next = nullptr;
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
      if (*it != active && (*it)->Visible() && !(*it)->Destroying()) {
        next = *it;
        break;
      }
    }
    Form* old = active;
    // Cleared first, so Activate(next) finds no old form and does not fire OnDeactivate a second
    // time.
    active = nullptr;
    if (old && !old->Destroying() && old->OnDeactivate) old->OnDeactivate(old);
    MoveFocus(nullptr);
    if (next) Activate(next);
  }

  // A control can no longer hold focus (hidden, disabled, destroyed).
  void ControlLost(Control* c) {
    // c may be a container: hiding a panel also takes focus from an edit box inside it. The form
    // stays active and gets the keys itself.
    if (focused && (focused == c || IsInside(focused, c))) {
      Form* f = active;
      if (f && f->activeControl_ == focused) f->activeControl_ = nullptr;
      MoveFocus(nullptr);
    }
  }

  static bool IsInside(const Control* c, const Control* container) {
    for (const Control* p = c; p; p = p->Parent())
      if (p == container) return true;
    return false;
  }

  void FormGone(Form* f) {
    if (active == f) FallBack();
  }

  void Forget(const Control* c) {
    if (focused == c) focused = nullptr;
    if (active == c) active = nullptr;
    std::erase_if(history, [c](const Form* f) { return f == c; });
  }
};

// The toolkit's drag.
namespace {
struct ToolkitDrag {
  DragObject* object = nullptr;
  Control* source = nullptr;
};
ToolkitDrag& Drag() {
  static ToolkitDrag d;
  return d;
}
}  // namespace

FormEntries& FormsEntries() {
  static FormEntries entries;
  return entries;
}

// ---------------------------------------------------------------- Component

Component::Component(Component* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

Component::~Component() {
  MarkDestroying();
  DestroyComponents();
  if (owner_) std::erase(owner_->components_, this);
}

void Component::MarkDestroying() {
  if (destroying_) return;
  destroying_ = true;
  for (Component* c : components_) c->MarkDestroying();
}

void Component::DestroyComponents() {
  while (!components_.empty()) {
    // Each child leaves the list and loses its owner before the delete, so its destructor does not
    // try to erase it again.
    Component* c = components_.back();
    components_.pop_back();
    c->owner_ = nullptr;
    delete c;
  }
}

Component* Component::FindComponent(std::string_view name) const {
  for (Component* c : components_)
    if (c->Name == name) return c;
  return nullptr;
}

// ---------------------------------------------------------------- Control

Control::Control(Component* owner) : Component(owner) {}

// Marking comes first so that CanFocus refuses this control while handlers run. Derived parts are
// already gone here, so if it had focus, Control's own DoExit fires OnExit.
Control::~Control() {
  MarkDestroying();
  FormsEntries().controlDestroyed(this);
  FocusRules& fr = FocusRules::Get();
  fr.ControlLost(this);
  // The drag is dropped silently: a source being destroyed gets no EndDrag.
  if (Drag().source == this) Drag() = {};
  DestroyComponents();
  SetParent(nullptr);
  fr.Forget(this);
}

void Control::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void Control::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  // A hidden form keeps its ActiveControl for later; Form::VisibleChanged
  // moves the focus elsewhere.
  if (!v && !dynamic_cast<Form*>(this)) FocusRules::Get().ControlLost(this);
  VisibleChanged();
}

void Control::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  // Unlike hiding, disabling a form also comes here, so it forgets a focused ActiveControl, and
  // enabling it again does not restore it.
  if (!v) FocusRules::Get().ControlLost(this);
  EnabledChanged();
}

void Control::SetParent(WinControl* parent) {
  if (parent_ == parent) return;
  if (parent_) std::erase(parent_->controls_, this);
  parent_ = parent;
  // Appending makes the newest child the topmost of its kind for hit tests.
  if (parent_) parent_->controls_.push_back(this);
}

Form* Control::ParentForm() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<Form*>(c);
}

bool Control::Showing() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void Control::OriginInForm(int& x, int& y) const {
  x = 0;
  y = 0;
  // The loop stops before the root, leaving out the form's own position: an edit box at (10, 5) in
  // a panel at (100, 40) gives (110, 45).
  for (const Control* c = this; c->parent_; c = c->parent_) {
    x += c->left_;
    y += c->top_;
  }
}

bool Control::CanFocus() const {
  if (!Focusable() || Destroying()) return false;
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return const_cast<Control*>(this)->ParentForm() != nullptr;
}

bool Control::Focused() const { return FocusRules::Get().focused == this; }

void Control::SetFocus() {
  if (!CanFocus()) return;
  Form* f = ParentForm();
  // Must be set before Activate, which reads it to choose the focus.
  f->activeControl_ = this;
  FocusRules::Get().Activate(f);
}

void Control::BringToFront() {
  if (!parent_) return;
  auto& v = parent_->controls_;
  std::erase(v, this);
  v.push_back(this);
}

void Control::SendToBack() {
  if (!parent_) return;
  auto& v = parent_->controls_;
  std::erase(v, this);
  v.insert(v.begin(), this);
}

void Control::BeginDrag() {
  DragObject* obj = StartDrag();
  Drag().object = obj;
  Drag().source = obj ? this : nullptr;
}

void Control::MouseDown(MouseButton b, ShiftState s, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}
void Control::MouseMove(ShiftState s, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, s, x, y);
}
void Control::MouseUp(MouseButton b, ShiftState s, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, b, s, x, y);
}
bool Control::MouseWheel(ShiftState s, int delta, int x, int y) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, s, delta, x, y, handled);
  return handled;
}
void Control::Click() {
  if (OnClick) OnClick(this);
}
void Control::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void Control::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void Control::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
DragObject* Control::StartDrag() {
  DragObject* obj = nullptr;
  if (OnStartDrag) OnStartDrag(this, obj);
  return obj;
}
bool Control::DragOver(DragObject* source, int x, int y, DragState state) {
  bool accept = false;
  if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
  return accept;
}
void Control::DragDrop(DragObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}
void Control::EndDrag(Control* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}
void Control::KeyDown(uint16_t& key, ShiftState s) {
  if (OnKeyDown) OnKeyDown(this, key, s);
}
void Control::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
void Control::KeyUp(uint16_t& key, ShiftState s) {
  if (OnKeyUp) OnKeyUp(this, key, s);
}
void Control::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void Control::DoExit() {
  if (OnExit) OnExit(this);
}
void Control::Change() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- WinControl

WinControl::WinControl(Component* owner) : Control(owner) {}

// Owned children must be deleted while controls_ still exists, because each one's destructor
// removes it from this list through SetParent.
WinControl::~WinControl() {
  MarkDestroying();
  DestroyComponents();
  // Children owned elsewhere lose their parent.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

Control* WinControl::ControlAtPos(int x, int y, bool allowDisabled) const {
  // Windowed children are tried first, then plain ones, so a windowed child wins over a plain one
  // added later at the same point. Only direct children are tested.
  for (int pass = 0; pass < 2; ++pass) {
    const bool windowed = pass == 0;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      Control* c = *it;
      if (c->IsWindowed() != windowed) continue;
      if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
      if (c->ContainsPoint(x, y)) return c;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- Form

Form::Form(Component* owner) : WinControl(owner) {
  // Windows are created hidden and shown by their own code.
  Control::SetVisible(false);
}

// Marking makes the fallback search pass over this form and suppresses its OnDeactivate. FormGone
// runs before the components are deleted, so a focused control owned by the form gets its OnExit
// while still whole.
Form::~Form() {
  MarkDestroying();
  FocusRules::Get().FormGone(this);
  DestroyComponents();
  FocusRules::Get().Forget(this);
}

void Form::FinishCreate() {
  // The list is read afresh each turn because Loaded may create components, which would invalidate
  // an iterator; the new ones are then loaded too.
  for (size_t i = 0; i < ComponentList().size(); ++i) ComponentList()[i]->Loaded();
  Loaded();
}

void Form::SetActiveControl(Control* c) {
  FocusRules& fr = FocusRules::Get();
  // Stored even if it cannot take focus yet; Activate checks again.
  activeControl_ = c;
  if (fr.active == this) fr.MoveFocus(c && c->CanFocus() ? c : nullptr);
}

void Form::VisibleChanged() {
  if (Visible()) {
    if (OnShow) OnShow(this);
  } else {
    // Focus moves on before OnHide, so that handler already sees the next active form. Showing a
    // form does not activate it.
    FocusRules::Get().FormGone(this);
    if (OnHide) OnHide(this);
  }
}

// ---------------------------------------------------------------- free functions

Form* ActiveForm() { return FocusRules::Get().active; }
Control* FocusedControl() { return FocusRules::Get().focused; }
void ActivateForm(Form* f) { FocusRules::Get().Activate(f); }

void PressFocus(Control* c) {
  if (c && c->Focusable() && c->CanFocus()) c->SetFocus();
}

namespace {
Control* KeyTarget() {
  FocusRules& fr = FocusRules::Get();
  if (fr.focused) return fr.focused;
  return fr.active;
}
}  // namespace

void DispatchKeyDown(uint16_t key, ShiftState shift) {
  if (Control* c = KeyTarget()) c->KeyDown(key, shift);
}
void DispatchKeyPress(char key) {
  if (Control* c = KeyTarget()) c->KeyPress(key);
}
void DispatchKeyUp(uint16_t key, ShiftState shift) {
  if (Control* c = KeyTarget()) c->KeyUp(key, shift);
}

DragObject* ToolkitDragObject() { return Drag().object; }
Control* ToolkitDragSource() { return Drag().source; }
void EndToolkitDrag(Control* target, int x, int y) {
  // Copied and cleared first, so the EndDrag handler finds no drag under way and may begin a new
  // one. The object is forgotten here, not deleted.
  ToolkitDrag d = Drag();
  Drag() = {};
  if (d.source) d.source->EndDrag(target, x, y);
}

}  // namespace platform
