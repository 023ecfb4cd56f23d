/*
 * Hands the form's timer, posted messages, closing and SDL events over to the event loop through
 * callbacks that hold both by reference, so the form and the loop must outlive them.
 */
#include <SDL.h>

#include "platform/event_loop.h"
#include "shell/frm_m.h"

// ---- Binding to the event loop ----------------------------------------------

void BindFrmMToLoop(TFrmM& form, platform::EventLoop& loop) {
  form.Timer2_dx = loop.AddTimer(form.Timer2_dxInterval, [&form] { form.Timer2_dxTimer(); });
  loop.SetTimerEnabled(form.Timer2_dx, form.Timer2_dxEnabled);
  form.OnTimerSettingsChanged = [&form, &loop] {
    loop.SetTimerInterval(form.Timer2_dx, form.Timer2_dxInterval);
    loop.SetTimerEnabled(form.Timer2_dx, form.Timer2_dxEnabled);
  };
  form.OnMessagePosted = [&form, &loop] { loop.Post([&form] { form.ProcessPostedMessages(); }); };
  form.OnClosed = [&loop] { loop.Quit(0); };
  loop.SetSdlHandler([&form](const SDL_Event& ev) { form.WndProc(ev); });
}
