// How a window's layout is written: one builder function per window creates
// its controls in the order of the window's layout table, one line per row:
//
//   void BuildFrmSample(TFrmSample& f) {
//     Layout lay(f, "FrmSample", 100, 80, 240, 160);      // the form's own row
//     f.KwForm  = lay.Add<TKwForm>("KwForm");             // non-visual: no bounds
//     f.Panel1  = lay.Add<TKwPanel>("Panel1", 10, 30, 220, 100);
//     f.BtnOk   = lay.In(f.Panel1).Add<TKwButton>("BtnOk", 20, 60, 60, 24);
//     f.BtnOk->Tag = 3;                                   // further properties
//     lay.Done();                                         // Loaded, in creation order
//   }
//
// Every control is owned by the form (so the owner's component list is the
// creation order, which is the draw order) and placed on the current parent:
// the form, or the container given by In() until the next In(). Add<T>
// constructs T(owner) and sets Name, and for controls the parent and bounds.
// Done() runs Loaded() on everything the form owns and then on the form.
#pragma once
#include <string_view>
#include <type_traits>

#include "platform/forms.h"

namespace platform {

class Layout {
 public:
  Layout(Form& form, std::string_view name, int left, int top, int width, int height)
      : form_(form), parent_(&form) {
    form.Name = std::string(name);
    form.SetBounds(left, top, width, height);
  }

  // Later controls go on this container (the form itself with null).
  Layout& In(WinControl* parent) {
    parent_ = parent ? parent : &form_;
    return *this;
  }

  template <class T>
  T* Add(std::string_view name) {
    T* c = new T(&form_);
    c->Name = std::string(name);
    if constexpr (std::is_base_of_v<Control, T>) c->SetParent(parent_);
    return c;
  }

  template <class T>
  T* Add(std::string_view name, int left, int top, int width, int height) {
    static_assert(std::is_base_of_v<Control, T>, "only controls have bounds");
    T* c = Add<T>(name);
    c->SetBounds(left, top, width, height);
    return c;
  }

  void Done() { form_.FinishCreate(); }

 private:
  Form& form_;
  WinControl* parent_;
};

}  // namespace platform
