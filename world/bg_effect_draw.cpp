// Stepping and drawing of effect animations.
#include <algorithm>
#include <array>

#include "world/back_screen.h"
#include "world/bg_effect.h"
#include "world/world_caps.h"
#include "world/zim_class.h"

namespace {

// Per-frame anchors of the effects whose art is placed frame by frame (the
// swing trails 1201 .. 1205, the weapon-hand effects 1501 .. 1506 and the
// burst effects 30 and 32). Each table holds a small horizontal (and for
// some a vertical) shift for the frame shown. The art shipped with the
// client so far needs none of them, so every value is 0; a table is the
// place to tune one effect without touching the rule that reads it.
struct TAnchorXY {
  int32_t X, Y;
};
constexpr std::array<TAnchorXY, 16> kAnchor1201{};
constexpr std::array<TAnchorXY, 20> kAnchor1203{};
constexpr std::array<TAnchorXY, 16> kAnchor1204{};
constexpr std::array<TAnchorXY, 17> kAnchor1205{};
// One table of 15 frames for each of 1501 .. 1506.
constexpr std::array<std::array<TAnchorXY, 15>, 6> kAnchor1501{};
constexpr std::array<int32_t, 8> kAnchor30{};
constexpr std::array<int32_t, 12> kAnchor32{};

// The hand offsets of 1501 .. 1506 in mode 1, per direction; they replace
// the placement record's.
constexpr TAnchorXY kHandOffsets[8] = {{11, -13}, {0, -12},   {-17, -10}, {-17, -15},
                                       {-16, -14}, {-12, -17}, {16, -13},  {13, -15}};

// Tick raises Frame right after choosing the picture, so the shown frame is Frame - 1. With 16
// entries, Frame 1 reads entry 0 and Frame 20 is held at entry 15.
template <class T, size_t N>
const T& AtFrame(const std::array<T, N>& table, int32_t frame) {
  return table[size_t(std::clamp<int32_t>(frame - 1, 0, int32_t(N) - 1))];
}

// The range must match the six tables of kAnchor1501, which is indexed by n - 1501.
bool IsHandEffect(int32_t n, uint8_t mode) { return n >= 1501 && n <= 1506 && mode == 1; }
bool IsSwingEffect(int32_t n, uint8_t mode) { return (n == 1201 || (n >= 1203 && n <= 1206)) && mode == 1; }
bool IsBurstEffect(int32_t n, uint8_t mode) { return n >= 28 && n <= 33 && (mode == 3 || mode == 4); }

}  // namespace

// The cache entry is stamped on every call, even between steps, so its last use stays current
// while the effect plays.
void TBgEffect::Tick(int32_t tick) {
  if (ZimClass)
    if (TImageFiledata* entry = ZimClass->EffectCache.Find(FileName)) entry->LastUse = tick;
  // The wait is strict: with LastStep 100 and FrameTime 10 the next step comes at tick 111, not
  // 110.
  if (LastStep + FrameTime >= tick) return;
  LastStep = tick;
  if (!Running) return;
  if (!Lib) {
    Stop();
    return;
  }
  // Cleared first, so an effect that ends or holds below shows nothing.
  Picture = nullptr;
  const TKwImage* next = Frame >= 0 && Frame < Lib->Count() ? Lib->Images(Frame) : nullptr;
  if (next && (StopFrame < 0 || Frame < StopFrame)) {
    Picture = next;
    ++Frame;
    return;
  }
  // Reached only past the library's end; a stop frame inside the library ends effect 32 at once.
  // HoldUntil 0 means the hold has not begun. If it begins at tick 500 it runs to 550, but with a
  // frame time of 6 the steps fall every 7 ticks, so the effect stops at 556.
  if (EffectNumber == 32 && Mode == 4 && Frame >= Lib->Count()) {
    if (HoldUntil == 0) HoldUntil = tick + kLastFrameHoldTicks;
    if (tick < HoldUntil) return;
  }
  Stop();
}

// Adds up three parts: the record's offset for the direction, an anchor worked out from the
// picture for certain effects, and a base point chosen by the mode. A direction outside 0..7 reads
// entry 0.
bool TBgEffect::DrawPosition(int32_t cx, int32_t cy, int32_t direction, int32_t& x, int32_t& y,
                             bool& overlay) const {
  if (!Running || !Picture) return false;
  const int32_t n = EffectNumber;
  const TEffectPositionRecord::TOffset& rec = Position.Dir[size_t(direction >= 0 && direction < 8 ? direction : 0)];
  int32_t ox = rec.X, oy = rec.Y;
  if (IsHandEffect(n, Mode)) {
    const TAnchorXY& h = kHandOffsets[direction >= 0 && direction < 8 ? direction : 0];
    ox = h.X;
    oy = h.Y;
  }
  int32_t ax = 0, ay = 0, k = 0;
  const bool anchored = IsSwingEffect(n, Mode) || IsHandEffect(n, Mode) || IsBurstEffect(n, Mode);
  if (anchored && Lib && Lib->Count() >= 1) {
    const TKwImage& p = *Picture;
    // Subtracting Px cancels the image's own offset, which is added later, and half the width then
    // centres the picture. With Px -20 and Width 40, ax is 20 - 20 = 0.
    ax = -p.Px - p.Width / 2;
    if (n == 1201 && Mode == 1) {
      const TAnchorXY& a = AtFrame(kAnchor1201, Frame);
      ax += a.X;
      ay = a.Y - p.Py - p.Height / 2;
    } else if (n == 1203 && Mode == 1) {
      const TAnchorXY& a = AtFrame(kAnchor1203, Frame);
      ax = -p.Px - a.X - 2;
      ay = -p.Py - a.Y;
    } else if (n == 1204 && Mode == 1) {
      const TAnchorXY& a = AtFrame(kAnchor1204, Frame);
      ax = 26 - p.Px - a.X;
      ay = 20 - p.Py - a.Y;
    } else if (n == 1205 && Mode == 1) {
      const TAnchorXY& a = AtFrame(kAnchor1205, Frame);
      ax += a.X + 30;
      ay = a.Y - p.Py - p.Height / 2 + 20;
    } else if (n == 1206 && Mode == 1) {
      ax = 4;
      ay = 20;
    } else if (IsHandEffect(n, Mode)) {
      const TAnchorXY& a = AtFrame(kAnchor1501[size_t(n - 1501)], Frame);
      ax = -p.Px - a.X;
      ay = -p.Py - a.Y;
    } else if (n == 30) {
      ox = 0;
      ax = -p.Px - AtFrame(kAnchor30, Frame);
      ay = -p.Py - p.Height / 2;
      // k is a drop in pixels that is added to ay only in modes 3 and 4.
      k = 248;
    } else if (n == 31 || n == 33) {
      // Taking off the full height puts the picture's bottom edge, not its middle, k pixels below
      // the base point and record offset: 75 for effect 31, 60 for 33.
      ay = -p.Py - p.Height;
      if (n == 31) {
        k = 75;
        ax += 5;
      } else {
        k = 60;
        ax = 3;
      }
    } else if (n == 32) {
      ox = 0;
      oy = 0;
      ax = -p.Px - AtFrame(kAnchor32, Frame);
      ay = -p.Py - 21;
    } else if (n == 28 || n == 29) {
      ay = -p.Py - p.Height / 2;
      k = n == 28 ? 7 : 10;
    }
  }
  // Tests the number alone, which is enough because ax, ay and k stay 0 when no anchor was
  // computed.
  const bool burst = n >= 28 && n <= 33;
  overlay = Overlay != 0;
  // Modes 0 and 3 stay at the cell where the effect started; 1, 2 and 4 follow the position passed
  // in. Mode 2 always blends, and mode 4 draws nothing unless Overlay is set.
  switch (Mode) {
    case 0:
      x = CenterX + ox;
      y = CenterY + oy;
      return true;
    case 1:
      if (IsSwingEffect(n, Mode) || IsHandEffect(n, Mode)) {
        x = cx + ox + ax;
        y = cy + oy + ay;
      } else {
        x = cx + ox;
        y = cy + oy + 20;
      }
      return true;
    case 2:
      x = cx + ox;
      y = cy + oy + 20;
      overlay = true;
      return true;
    case 3:
      x = CenterX + ox + (burst ? ax : 0);
      y = CenterY + oy + (burst ? ay + k : 0);
      return true;
    case 4:
      if (!Overlay) return false;
      x = cx + ox + (burst ? ax : 0);
      y = cy + oy + (burst ? ay + k : 0);
      return true;
    default:
      return false;
  }
}

void TBgEffect::Draw(TBackScreen& screen, int32_t cx, int32_t cy, int32_t direction) const {
  int32_t x = 0, y = 0;
  bool overlay = false;
  if (!DrawPosition(cx, cy, direction, x, y, overlay)) return;
  if (overlay)
    screen.DrawImageOverlay(Picture, x, y, BlendLevel);
  else
    screen.DrawImageAdd(Picture, x, y);
}

void TBgEffectList::Tick(int32_t tick) {
  const size_t kept = size_t(world_caps::kCharEffectListKept);
  if (Items.size() > kept) Items.erase(Items.begin(), Items.end() - ptrdiff_t(kept));
  // Runs backwards so that erasing an entry does not shift the ones still to visit. An effect that
  // stops during its own step is freed on the next call.
  for (size_t i = Items.size(); i-- > 0;) {
    if (Items[i]->Running)
      Items[i]->Tick(tick);
    else
      Items.erase(Items.begin() + ptrdiff_t(i));
  }
}

void TBgEffectList::Draw(TBackScreen& screen, int32_t cx, int32_t cy, int32_t direction) const {
  for (const auto& e : Items) e->Draw(screen, cx, cy, direction);
}
