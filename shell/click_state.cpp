#include "shell/click_state.h"

#include "net/frm_log_on.h"

uint8_t KeyShiftState = 0;
int32_t HoverKeySlot = -1;
int32_t HoverCaptionUntil = 0;
std::array<uint8_t, 9> PendingClick{};
int32_t PendingClickTick = 0;

bool SendPendingClickIfDue(int32_t tick) {
  if (PendingClick[1] == 0 || tick < PendingClickTick + kPendingClickDelayTicks) return false;
  // A record the send interval would drop waits for the first frame that
  // allows it (the automatic pick-up sends clicks often enough to starve a
  // player's click otherwise); a later fill still replaces it.
  if (FrmLogOn && !FrmLogOn->CanSend(PendingClick[0])) return false;
  const std::array<uint8_t, 9> record = PendingClick;
  PendingClick.fill(0);
  return FrmLogOn && FrmLogOn->SendData(int32_t(record.size()), record.data());
}
