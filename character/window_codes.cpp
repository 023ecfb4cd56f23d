/*
 * Packs drags, drops and clicks on slots into the byte records sent to the server. A drop is built
 * and sent at once, whereas a click goes into the shared PendingClick together with the current
 * tick, so a newer click replaces one still waiting. Put16 and Put32 write the low byte first,
 * whatever the machine's own byte order.
 */
#include "character/window_codes.h"

#include <algorithm>

#include "engine/drag_item.h"
#include "engine/game_tick.h"
#include "engine/kw_form_host.h"
#include "character/character_entries.h"
#include "net/frm_log_on.h"
#include "platform/forms.h"
#include "shell/click_state.h"

namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

void StorePending(const TClickRecord& record) {
  PendingClick = record;
  PendingClickTick = GameTick;
}

}  // namespace

void FillSlotDrag(TDragItem& drag, int32_t key, int32_t windowCode) {
  drag.SourceSlot = key;
  drag.SourceId = 0;
  drag.SourceWindow = windowCode;
  drag.X = 0;
  drag.Y = 0;
}

void StartSlotDrag(platform::Control& label, int32_t key, int32_t windowCode) {
  const TKwFormHost* host = KwFormHost();
  if (host && host->IsScaledMode()) {
    // The slot goes in before the entry runs, so the drag does not start with the fields of an
    // earlier one.
    if (DragItem) FillSlotDrag(*DragItem, key, windowCode);
    CallEntry(CharacterEntries.StartSurfaceDrag);
    return;
  }
  label.BeginDrag();
}

TDragDropBytes BuildDragDrop(const TDragItem& source, const TDropTarget& target) {
  // The fields fill the 23 bytes without a gap: three single bytes, two 32-bit ids from 3, six
  // 16-bit values from 11.
  TDragDropBytes b{};
  b[0] = CM_DRAGDROP;
  b[1] = uint8_t(source.SourceWindow);
  b[2] = target.Window;
  Put32(&b[3], source.SourceId);
  Put32(&b[7], uint32_t(target.Id));
  Put16(&b[11], uint16_t(source.X));
  Put16(&b[13], uint16_t(source.Y));
  Put16(&b[15], target.X);
  Put16(&b[17], target.Y);
  Put16(&b[19], uint16_t(source.SourceSlot));
  Put16(&b[21], target.Key);
  return b;
}

bool SendDragDrop(const TDragItem& source, const TDropTarget& target) {
  const TDragDropBytes b = BuildDragDrop(source, target);
  return FrmLogOn && FrmLogOn->SendData(kDragDropSize, b.data());
}

TClickRecord BuildClickRecord(uint8_t id, uint8_t window, uint8_t shift, int32_t value, uint16_t slot) {
  TClickRecord r{};
  r[0] = id;
  r[1] = window;
  r[2] = shift;
  Put32(&r[3], uint32_t(value));
  Put16(&r[7], slot);
  return r;
}

// A y of 5 gives 30 / 3 = 10; the results run from 11 at the top down to 0 at 33 and below.
int32_t ArtMouseDownValue(int32_t y) { return (35 - std::clamp(y, 0, 35)) / 3; }

void StoreArtDoubleClick(uint8_t window, int32_t slot) {
  // Cleared before the check, so a double click that may not be sent also discards a press still
  // waiting.
  PendingClick.fill(0);
  if (!FrmLogOn || !FrmLogOn->CanSend(CM_DBLCLICK)) return;
  StorePending(BuildClickRecord(CM_DBLCLICK, window, KeyShiftState, 0, uint16_t(slot)));
}

void StoreArtMouseDown(uint8_t window, int32_t slot, int32_t x, int32_t y) {
  // A press at x 30 or less leaves whatever is waiting untouched.
  if (x <= 30) return;
  StorePending(BuildClickRecord(CM_MOUSEDOWN, window, KeyShiftState, ArtMouseDownValue(y), uint16_t(slot)));
}

void StoreBasicArtClick(int32_t slot) {
  StorePending(BuildClickRecord(CM_CLICK, kWindowBasicMagic, KeyShiftState, 0, uint16_t(slot)));
}
