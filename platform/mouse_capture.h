// Mouse capture: while a control holds it, the main form's routing sends it
// every mouse message (moves, presses and releases anywhere, the wheel) in
// its own coordinates, whatever lies under the mouse. Drop-down lists use it
// to see the click outside that closes them; lists and edit boxes hold it
// from a press to its release so a drag keeps following the mouse.
// A control that takes the capture releases it before it goes away.
//
// The system side: while a button is held the window system keeps sending
// the mouse to the game window (CaptureSystemMouse), and the cursor shape
// over the surface is one of the toolkit's kinds (ShowSystemCursor). Both do
// nothing before the video system is up.
#pragma once

#include "platform/forms.h"

namespace platform {

void SetMouseCapture(Control* c);
// Releases the capture when c holds it.
void ReleaseMouseCapture(Control* c);
Control* MouseCapture();

void CaptureSystemMouse(bool on);
void ShowSystemCursor(Cursor c);

}  // namespace platform
