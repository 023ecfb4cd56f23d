#include <cstdio>
#include <string>
#include <typeinfo>

#include "platform/event_loop.h"
#include "platform/input_event.h"
#include "platform/log.h"
#include "shell/main_form/frm_m.h"
#include "engine/console.h"
#include "platform/presenter.h"
#include "shell/main_form/startup.h"

// ---- Binding to the event loop ----------------------------------------------

namespace {

// An error that leaves one of the form's event handlers (outside the frame's
// own guard) is reported on the client trace and the program goes on, as a
// windowing toolkit's default handler would; it must not unwind the loop.
template <class F>
void Guarded(TFrmM& form, const char* where, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    if (form.Trace) form.Trace(std::string(where) + " error: " + ClassNameOf(typeid(e)) + ": " + e.what());
  }
}

}  // namespace

void BindFrmMToLoop(TFrmM& form, platform::EventLoop& loop) {
  form.Timer2_dx = loop.AddTimer(form.Timer2_dxInterval, [&form] {
    Guarded(form, "Timer2_dxTimer", [&form] { form.Timer2_dxTimer(); });
  });
  loop.SetTimerEnabled(form.Timer2_dx, form.Timer2_dxEnabled);
  // The mouse activity report runs from creation for the program's life.
  form.Timer1MouseEvent = loop.AddTimer(TFrmM::kTimer1MouseEventInterval, [&form] {
    Guarded(form, "Time1TimerTimer", [&form] { form.Time1TimerTimer(); });
  });
  form.OnTimerSettingsChanged = [&form, &loop] {
    loop.SetTimerInterval(form.Timer2_dx, form.Timer2_dxInterval);
    loop.SetTimerEnabled(form.Timer2_dx, form.Timer2_dxEnabled);
  };
  form.OnMessagePosted = [&form, &loop] { loop.Post([&form] { form.ProcessPostedMessages(); }); };
  form.OnClosed = [&form, &loop] { loop.Quit(form.CloseExitCode); };
  loop.SetInputHandler([&form](const platform::InputEvent& ev) {
    Guarded(form, "WndProc", [&form, &ev] { form.WndProc(ev); });
  });
  // The loop outlives the form: nothing it runs may reach the form after.
  form.UnbindFromLoop = [&form, &loop] {
    loop.RemoveTimer(form.Timer2_dx);
    loop.RemoveTimer(form.Timer1MouseEvent);
    form.Timer2_dx = form.Timer1MouseEvent = 0;
    // The input handler is the program's main form's; a later one keeps its own.
    if (FrmM == &form || FrmM == nullptr) loop.SetInputHandler(nullptr);
  };
}

// The main form at start-up: created first of the start-up windows, its
// surface initialised once the message loop runs.
void CreateFrmM() {
  auto* form = new TFrmM(std::make_unique<platform::SdlPresenter>());
  FrmM = form;
  form->FormCreate();
  platform::EventLoop& loop = platform::EventLoop::Main();
  BindFrmMToLoop(*form, loop);
  loop.Post([form, &loop] {
    if (FrmM != form) return;
    try {
      form->DXDraw->Initialize();
    } catch (const std::exception& e) {
      platform::LogToStderr(std::string("Client: cannot open the game window: ") + e.what());
      loop.Quit(1);
      return;
    }
    form->DXDraw->SetClientSize(800, 600);
    form->DXDraw->Show();
    form->DXDrawInitialize();
  });
}

void DestroyFrmM() {
  // The main loop lives on (a later start in the same process binds anew).
  if (FrmM && static_cast<TFrmM*>(FrmM)->UnbindFromLoop) static_cast<TFrmM*>(FrmM)->UnbindFromLoop();
  delete static_cast<TFrmM*>(FrmM);  // runs FormDestroy
  FrmM = nullptr;
}

// The debug console: a game window like the others, registered hidden; the
// chat command raises it with ShowConsole.
void CreateFrmConsole() {
  if (FrmConsole) return;
  FrmConsole = new TFrmConsole();
  FrmConsole->Register();
}
