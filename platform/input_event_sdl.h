// The platform-internal side of InputEvent: the SDL key table and the
// translation of SDL's events. Included by platform's own sources and the
// platform tests only.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/input_event.h"

namespace platform {

// The virtual-key number of an SDL key (keycode and scancode), 0 for none.
uint16_t SdlKeyToVirtualKey(int32_t sym, int32_t scancode);
// The shift bits of a key event from SDL's modifier bits.
ShiftState SdlModToKeyShift(uint16_t mod);
// The control character a key down also sends as a key press, 0 for none.
char SdlKeyPressChar(int32_t sym, uint16_t mod);
// An SDL event as the game sees it; false for events the game has no use for.
bool InputEventFromSdl(const SDL_Event& ev, InputEvent& out);

}  // namespace platform
