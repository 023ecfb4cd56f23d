// Mouse capture: while a control holds it, the main form's routing sends it
// every mouse message (moves, presses and releases anywhere, the wheel) in
// its own coordinates, whatever lies under the mouse. Drop-down lists use it
// to see the click outside that closes them; lists and edit boxes hold it
// from a press to its release so a drag keeps following the mouse.
// A control that takes the capture releases it before it goes away.
#pragma once

namespace platform {

class Control;

void SetMouseCapture(Control* c);
// Releases the capture when c holds it.
void ReleaseMouseCapture(Control* c);
Control* MouseCapture();

}  // namespace platform
