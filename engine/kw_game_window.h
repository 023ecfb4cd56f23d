// The lifecycle every game window shares: made once (FormCreate runs its
// body only the first time, FormDestroy only after it), drawn through its
// own widget form (KwForm, the first row of its layout), and on the main
// form's window list while it exists (through the window host,
// engine/kw_form_host.h). A window's destructor runs its FormDestroy.
#pragma once
#include "engine/kw_form.h"
#include "engine/kw_form_host.h"
#include "platform/forms.h"

class TKwGameWindow : public platform::Form {
 public:
  TKwForm* KwForm = nullptr;
  bool Created() const { return created_; }
  // Joins and leaves the host's window list.
  void Register() { HostAddKwForm(this, KwForm); }
  void Unregister() { HostRemoveKwForm(this, KwForm); }

 protected:
  TKwGameWindow() : platform::Form(nullptr) {}
  // The start of FormCreate: false when the window was made already.
  bool BeginCreate() {
    if (created_) return false;
    created_ = true;
    return true;
  }
  // The start of FormDestroy: false when the window was not made.
  bool BeginDestroy() {
    if (!created_) return false;
    created_ = false;
    return true;
  }

 private:
  bool created_ = false;
};
