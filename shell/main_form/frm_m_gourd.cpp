// The prestige gourd's widget (a counter the player drags about the play
// area and clicks to claim its reward when full) and the once-a-second
// mouse activity report.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/client_state.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/ini_file.h"
#include "platform/mouse_capture.h"
#include "shell/main_form/frm_m.h"

namespace {

// Without ClientIni the new place still holds for this session; it is just not written.
void SaveGourdPlace(int32_t x, int32_t y) {
  if (!ClientIni) return;
  ClientIni->WriteInteger("PRESTIGE_GOURD", "X", x);
  ClientIni->WriteInteger("PRESTIGE_GOURD", "Y", y);
}

}  // namespace

// Takes surface coordinates. True means the gourd took the event, and AppMessage then routes it no
// further.
bool TFrmM::GourdMouse(GourdEvent kind, int x, int y) {
  using platform::Cursor;
  auto clamp = [this] {
    // The limits are for the top left corner: 733 plus the drawn panel's 67 pixels is 800, the
    // surface width.
    GourdX = std::clamp(GourdX, 0, 733);
    GourdY = std::clamp(GourdY, 0, 336);
  };
  auto release = [this] {
    platform::ReleaseMouseCapture(this);
    platform::CaptureSystemMouse(false);
  };
  // The place is written once, when the drag ends, not on each move. GourdMoved is left alone
  // because LeftUp still has to read it.
  auto endDrag = [&] {
    GourdDragging = 0;
    GourdHover = 0;
    release();
    clamp();
    SaveGourdPlace(GourdX, GourdY);
    platform::ShowSystemCursor(Cursor::Default);
  };
  if (!GourdVisible) {
    // If the gourd is hidden in the middle of a drag, the capture must be given back here, since
    // the later LeftUp no longer reaches endDrag.
    if (GourdDragging) release();
    GourdDragging = GourdHover = GourdRightDown = 0;
    platform::ShowSystemCursor(Cursor::Default);
    return false;
  }
  const bool inside = x >= GourdX && x < GourdX + kGourdWidth && y >= GourdY && y < GourdY + kGourdHeight;
  switch (kind) {
    case GourdEvent::Move:
      if (GourdDragging) {
        // The release was missed: the drag ends where it stands, claims nothing, and the move goes
        // on to the windows.
        if (!(HeldMouseButtons & platform::kLeftButton)) {
          endDrag();
          return false;
        }
        // A drag is told from a click by the distance from the press point,
        // so a slow drag moves the gourd instead of claiming its reward.
        if (std::abs(x - GourdPressX) > 2 || std::abs(y - GourdPressY) > 2) GourdMoved = 1;
        GourdX = x - GourdGrabX;
        GourdY = y - GourdGrabY;
        clamp();
        GourdHover = 1;
        platform::ShowSystemCursor(Cursor::SizeAll);
        return true;
      }
      if (!inside) {
        if (GourdHover) {
          GourdHover = 0;
          platform::ShowSystemCursor(Cursor::Default);
        }
        return false;
      }
      GourdHover = 1;
      platform::ShowSystemCursor(Cursor::SizeAll);
      return true;
    case GourdEvent::LeftDown:
      if (!inside) return false;
      GourdDragging = 1;
      GourdMoved = 0;
      GourdHover = 1;
      // The grab offset keeps the same point of the gourd under the pointer: pressed at x 110 with
      // GourdX 100 it is 10, so a move to 150 puts the gourd at 140.
      GourdGrabX = x - GourdX;
      GourdGrabY = y - GourdY;
      GourdPressX = x;
      GourdPressY = y;
      platform::SetMouseCapture(this);
      platform::CaptureSystemMouse(true);
      platform::ShowSystemCursor(Cursor::SizeAll);
      return true;
    case GourdEvent::LeftUp:
      if (!GourdDragging) return false;
      endDrag();
      // GourdValue counts to 10000, so only a full gourd that was clicked, not dragged, sends the
      // claim.
      if (!GourdMoved && GourdValue > 9999) {
        const uint8_t claim[2] = {CM_QUEST, 35};
        if (FrmLogOn) FrmLogOn->SendData(2, claim);
      }
      GourdMoved = 0;
      return true;
    case GourdEvent::RightDown:
      if (!inside) return false;
      GourdX = 4;
      GourdY = 238;
      clamp();
      SaveGourdPlace(GourdX, GourdY);
      // The press moves the gourd away from the pointer, so the matching release is recognised by
      // this flag and not by position.
      GourdRightDown = 1;
      return true;
    case GourdEvent::RightUp:
      if (!GourdRightDown) return false;
      GourdRightDown = 0;
      return true;
    default:
      return false;
  }
}

void TFrmM::Time1TimerTimer() {
  std::array<int32_t, 10>& a = MouseActivity;
  // Slots 2 to 5 are the event counters; with none counted no report is sent. The 64-bit sum
  // cannot overflow.
  if (int64_t(a[2]) + a[3] + a[4] + a[5] <= 0) return;
  if (OwnCharId == 0) {
    a.fill(0);
    return;
  }
  a[6] = MouseTileX;
  a[7] = MouseTileY;
  a[8] = HoverCharId;
  a[9] = HoverItemId;
  // One id byte and ten 4-byte values, low byte first, make 41; 800 goes out as the bytes 32, 3,
  // 0, 0.
  uint8_t msg[41];
  msg[0] = CM_MOUSEEVENT;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint32_t v = uint32_t(a[i]);
    for (int b = 0; b < 4; ++b) msg[1 + 4 * i + size_t(b)] = uint8_t(v >> (8 * b));
  }
  const bool sent = FrmLogOn && FrmLogOn->SendData(int32_t(sizeof msg), msg);
  char line[160];
  std::snprintf(line, sizeof line, "CM_MOUSEEVENT send %s x=%d y=%d l=%d r=%d m=%d u=%d", sent ? "ok" : "fail",
                int(a[0]), int(a[1]), int(a[2]), int(a[3]), int(a[4]), int(a[5]));
  if (Trace) Trace(line);
  // The counts are cleared even when the send failed, so they are not added to the next report.
  a.fill(0);
}
