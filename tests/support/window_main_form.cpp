/*
 * Puts the main form up on a real SDL window, steps it by hand and takes it down, with the global
 * FrmM pointing at the form from before FormCreate until after FormDestroy.
 */
#include "tests/support/window_main_form.h"

#include <chrono>
#include <thread>

#include "platform/input_event.h"
#include "shell/window_registry.h"

#include "shell/window_registry.h"

namespace test_support {

ScopedPlayBar::ScopedPlayBar() {
  bar_.SetBounds(0, 600, 800, 0);
  bar_.Show();
  KwFormNeighbours.FrmBottom = &bar_;
}

ScopedPlayBar::~ScopedPlayBar() {
  // If another form has taken the slot since, it stays there.
  if (KwFormNeighbours.FrmBottom == &bar_) KwFormNeighbours.FrmBottom = nullptr;
}

std::unique_ptr<TFrmM> OpenWindowMainForm(platform::SdlPresenter*& presenter) {
  SurfaceFirstInit = 1;  // each test's form starts as the program's does
  auto p = std::make_unique<platform::SdlPresenter>();
  presenter = p.get();
  auto form = std::make_unique<TFrmM>(std::move(p));
  FrmM = form.get();
  form->FormCreate();
  presenter->Initialize();
  form->SetDisplayMode(0);
  form->DXDrawInitialize();
  return form;
}

void RunWindowFrames(TFrmM& form, int n) {
  for (int i = 0; i < n; ++i) {
    platform::PollInputEvents([&form](const platform::InputEvent& ev) { form.WndProc(ev); });
    form.Timer2_dxTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void CloseWindowMainForm(std::unique_ptr<TFrmM> form) {
  KwFormNeighbours = TKwFormNeighbours{};
  form->FormClose();
  form->FormDestroy();
  // The form itself is freed only when the parameter goes out of scope, so FrmM is already null by
  // then.
  FrmM = nullptr;
}

}  // namespace test_support
