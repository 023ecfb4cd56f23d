// Input state that windows of every subsystem share with the main form: the
// shift state copied into click records, the key code of the slot under the
// mouse, and the one deferred click record the frame sends ten ticks after
// it was filled (a later fill inside the ten ticks replaces an earlier one).
#pragma once
#include <array>
#include <cstdint>

// The shift-state byte of the last key or mouse event.
extern uint8_t KeyShiftState;
// The key code of the bindable slot under the mouse; -1 none.
extern int32_t HoverKeySlot;
// GameTick until which HoverCaption (engine/client_state.h) stands; a
// caption set for as long as the mouse stays takes the largest tick.
extern int32_t HoverCaptionUntil;

// The 9-byte click record waiting to go out; all zero when none waits.
extern std::array<uint8_t, 9> PendingClick;
extern int32_t PendingClickTick;

inline constexpr int32_t kPendingClickDelayTicks = 10;

// Sends the waiting record once `tick` is ten ticks past its fill and its
// window byte is not 0, then zeroes it; while the connection's send
// interval refuses its id the record keeps waiting. True when it was handed
// to the connection.
bool SendPendingClickIfDue(int32_t tick);
