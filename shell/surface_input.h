// SDL mouse, key and text events of the main window, handed to the windows
// drawn on the surface: the mouse through the main form's routing, keys and
// typed text to the focused control by the kit's focus rule.
#pragma once
#include <cstdint>

union SDL_Event;
class TFrmM;

// True when the event was a mouse, key or text event (and was handed on).
bool RouteSdlInput(TFrmM& form, const SDL_Event& ev);

// The virtual-key number of an SDL key (0 for keys the game does not read).
uint16_t VirtualKeyOf(int32_t sdlKey);
