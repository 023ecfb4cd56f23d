/*
 * Turns an item's icon number and dye into a cropped picture, places it on its cell, and keeps the
 * clock of an entrance that opens and closes in turn. Set and SetShape rebuild the picture at
 * once, so Draw and HitTest merely place it. The countdown has no tick of its own: SetGateTimer
 * starts it and GetCountdownText advances it when asked. Set stops a running countdown, so
 * SetGateTimer has to be called after it.
 */
#include "world/item_class.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "engine/kw_color.h"
#include "net/net_message.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "world/back_screen.h"
#include "world/item_dye.h"
#include "world/skin_tone.h"
#include "world/zim_class.h"

TItemClass::TItemClass(TZimClass* zim) : FZim(zim) {
  // The skin-colour table of the character pictures, when no constructor
  // before this one has built it.
  EnsureSkinColorTable(zim ? &zim->SpriteCache : nullptr);
}

void TItemClass::Set(const std::string& name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t shape,
                     int32_t dye) {
  Name = name;
  Kind = kind;
  Id = id;
  X = x;
  Y = y;
  Shape = shape;
  DyeColor = dye;
  // Cells are 32 x 24 pixels and the halves lead to the centre: cell (10, 5) gives (336, 132).
  PixelX = x * 32 + 16;
  PixelY = y * 24 + 12;
  BuildPicture();
  FCountdownActive = false;
  FCountdownOpen = false;
  FOpenSecs = FCycleSecs = 0;
  FNextSwitchMs = 0;
}

void TItemClass::SetShape(int32_t shape, int32_t dye) {
  Shape = shape;
  DyeColor = dye;
  BuildPicture();
}

void TItemClass::ChangeProperty(const TNetMessage& msg) {
  int32_t pos = 5;
  Name = MsgGetWordString(msg, pos);
}

void TItemClass::BuildPicture() {
  Picture = TKwImage(kPictureSide, kPictureSide);
  if (const TKwImage* icon = FZim ? FZim->GetItemImage(Shape) : nullptr) {
    const TItemDyeColor dye = GetItemDyeColor(DyeColor);
    // Half the icon's size is taken off so that its middle lands on the origin: a 40 x 30 icon is
    // drawn at (50, 55).
    Picture.DrawImageTinted(icon, kPictureOrigin - icon->Width / 2, kPictureOrigin - icon->Height / 2,
                            uint16_t(dye.Color), dye.Brightness);
  }
  Picture.CropToContent();
}

int64_t TItemClass::CountdownNow() {
  const uint32_t now = platform::NowMs();
  // The unsigned difference stays right when the 32-bit counter wraps: from 4294967290 to 10 it is
  // 16 ms. Two readings must lie less than about 49 days apart.
  FClockMs += int64_t(uint32_t(now - FClockLast));
  FClockLast = now;
  return FClockMs;
}

void TItemClass::SetGateTimer(bool open, int32_t firstSecs, int32_t openSecs, int32_t cycleSecs) {
  FCountdownActive = 0 < openSecs && openSecs < cycleSecs;
  FCountdownOpen = open;
  FOpenSecs = openSecs;
  FCycleSecs = cycleSecs;
  FClockLast = platform::NowMs();
  FClockMs = 0;
  FNextSwitchMs = int64_t(std::max(firstSecs, 0)) * 1000;
}

bool TItemClass::GetCountdownText(std::string& text, uint16_t& colour) {
  text.clear();
  colour = 0;
  if (!FCountdownActive) return false;
  const int64_t now = CountdownNow();
  if (now >= FNextSwitchMs) {
    const int64_t openMs = int64_t(FOpenSecs) * 1000;
    const int64_t closedMs = std::max<int64_t>(int64_t(FCycleSecs) - FOpenSecs, 1) * 1000;
    // Whole open-and-closed cycles leave the state as it is: skip them at
    // once, then make the at most two switches left one by one.
    const int64_t cycle = openMs + closedMs;
    // With 10 s open in a 60 s cycle, a switch due at 5000 and now at 130000, two cycles are
    // skipped and the switch moves to 125000; the loop then makes that one switch.
    FNextSwitchMs += (now - FNextSwitchMs) / cycle * cycle;
    while (now >= FNextSwitchMs) {
      const bool wasOpen = FCountdownOpen;
      FCountdownOpen = !FCountdownOpen;
      FNextSwitchMs += wasOpen ? closedMs : openMs;
    }
  }
  // Adding 999 rounds up to whole seconds, so the last millisecond still shows 1 second and 60001
  // ms shows 1 minute 1 second.
  const int64_t remaining = FNextSwitchMs - now + 999;
  const long long minutes = remaining / 60000, seconds = remaining / 1000 % 60;
  const std::string& pattern = FCountdownOpen ? platform::CpText("[입장가능] 입장시간 : %.2lld분 %.2lld초")
                                              : platform::CpText("[입장불가] 남은시간 : %.2lld분 %.2lld초");
  char buf[128];
  const int n = std::snprintf(buf, sizeof buf, pattern.c_str(), minutes, seconds);
  // snprintf returns the length it wanted, or a negative value on failure; the clamp keeps the
  // copy inside buf.
  text.assign(buf, size_t(std::clamp(n, 0, int(sizeof buf) - 1)));
  colour = FCountdownOpen ? KwRGB(8, 31, 24) : KwRGB(31, 12, 8);
  return true;
}

void TItemClass::Draw(TBackScreen& screen) const {
  screen.DrawImagePlain(&Picture, PixelX - kPictureOrigin, PixelY - kPictureOrigin, true);
}

bool TItemClass::HitTest(int32_t px, int32_t py) const {
  const int32_t left = PixelX - kPictureOrigin + Picture.Px, top = PixelY - kPictureOrigin + Picture.Py;
  return Picture.GetPixel(px - left, py - top) != 0;
}
