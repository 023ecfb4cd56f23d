// The main form on a real SDL window for the window tests: created (it is
// the global FrmM), its surface up in the 800 x 600 mode.
#pragma once
#include <memory>

#include "platform/forms.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"

namespace test_support {

std::unique_ptr<TFrmM> OpenWindowMainForm(platform::SdlPresenter*& presenter);

// Play has begun, as far as the frame can tell: a bottom bar of no height
// shows, for as long as the object lives.
class ScopedPlayBar {
 public:
  ScopedPlayBar();
  ~ScopedPlayBar();
  ScopedPlayBar(const ScopedPlayBar&) = delete;
  ScopedPlayBar& operator=(const ScopedPlayBar&) = delete;

 private:
  platform::Form bar_;
};
// Runs n frames: the window's events, then the frame, 5 ms apart.
void RunWindowFrames(TFrmM& form, int n);
// Closes and destroys the form and forgets the windows' neighbours.
void CloseWindowMainForm(std::unique_ptr<TFrmM> form);

}  // namespace test_support
