/*
 * Carries one magic through launch, flight and explosion to finished. Start copies the parameters
 * and sets the opening state; each Step then acts on the current phase, and SetPhase restarts the
 * clock by which launch and explosion count their frames. Both end points are looked up afresh at
 * each use, so the magic stays on a walking caster and steers after a moving target. Drawing reads
 * what the last Step left and changes no member.
 */
#include "world/moving_magic.h"

#include <cstdlib>
#include <string>

#include "world/back_screen.h"
#include "world/char_class.h"
#include "world/char_list.h"
#include "world/grid_geometry.h"
#include "world/world_random.h"
#include "world/zim_class.h"

TMovingMagicClass::TMovingMagicClass(TCharList* owner) : FOwner(owner) {}

void TMovingMagicClass::Start(const TMovingMagicParams& params) {
  Params = params;
  Phase = kLaunch;
  PhaseStart = params.Tick;
  FrameCounter = 0;
  StepsLeft = kFlightSteps;
  Heading = params.Heading;
  Direction = AngleToDir(params.Heading);
  Aligned = false;
  SourcePoint(X, Y);
  ChildrenLeft = params.Kind == 1 ? kScatterChildren : 0;
  Lib = ZimClass ? ZimClass->GetSpriteLib("y" + std::to_string(params.Shape) + ".zim", params.Tick) : nullptr;
}

void TMovingMagicClass::SourcePoint(int32_t& x, int32_t& y) const {
  CharOrCellPoint(Params.SourceId, Params.SourceX, Params.SourceY, x, y);
}

void TMovingMagicClass::TargetPoint(int32_t& x, int32_t& y) const {
  CharOrCellPoint(Params.TargetId, Params.TargetX, Params.TargetY, x, y);
}

// Without a character the point is the cell's horizontal middle, 12 pixels above its top edge:
// cell (10, 10) gives 336, 228.
void TMovingMagicClass::CharOrCellPoint(int32_t id, int32_t cellX, int32_t cellY, int32_t& x, int32_t& y) const {
  const TCharClass* c = FOwner ? FOwner->GetChar(id) : nullptr;
  x = c ? c->PixelX : cellX * 32 + 16;
  y = c ? c->PixelY : cellY * 24 - 12;
}

void TMovingMagicClass::SetPhase(int32_t phase, int32_t tick) {
  // A flight that runs out of steps and reaches its target in the same step
  // explodes once: the second switch would only restart the explosion.
  const bool again = phase == Phase;
  Phase = phase;
  PhaseStart = tick;
  FrameCounter = 0;
  if (phase == kLaunch) SourcePoint(X, Y);
  if (phase == kExplosion && !again && Params.Explosion > 0 && FOwner)
    if (TCharClass* target = FOwner->GetChar(Params.TargetId)) {
      // Explosion is one above the effect number, so 30 adds effect 29, in mode 4.
      const int32_t mode = Params.Explosion >= 29 && Params.Explosion <= 34 ? 4 : 3;
      target->AddEffect(target->X, target->Y, Params.Explosion - 1, mode, 1);
    }
}

bool TMovingMagicClass::Step(int32_t tick) {
  // Whole frames since the phase began: 69 ticks give frame 9, and at 70 the result 10 ends a
  // launch or an explosion.
  const int32_t c = (tick - PhaseStart) / kFrameTicks;
  switch (Phase) {
    case kLaunch:
      FrameCounter = c;
      if (c > kFrames - 1) SetPhase(kFlight, tick);
      SourcePoint(X, Y);
      Spawn(tick);
      break;
    case kFlight: {
      int32_t tx = 0, ty = 0;
      TargetPoint(tx, ty);
      FrameCounter = (FrameCounter + 1) % kFrames;
      // The last step still moves the magic below, so it can also hit the target after the phase
      // has already changed.
      if (--StepsLeft <= 0) SetPhase(kExplosion, tick);
      MoveByAngle(Heading, Params.Speed, X, Y);
      const int32_t a = GetAngle(X, Y, tx, ty);
      // Widened before subtracting, so the squares of long distances do not overflow. A gap of 12
      // by 15 pixels gives 369 and hits; 12 by 16 gives 400 and does not.
      const int64_t dx = int64_t(tx) - X, dy = int64_t(ty) - Y;
      if (dx * dx + dy * dy < kHitDistance2) {
        X = tx;
        Y = ty;
        SetPhase(kExplosion, tick);
        break;
      }
      Heading = TurnTowardAngle(Heading, a, kTurnStep);
      if (Aligned && std::abs(Heading - a) > kOvershoot) SetPhase(kExplosion, tick);
      if (Heading == a) Aligned = true;
      Spawn(tick);
      break;
    }
    case kExplosion:
      FrameCounter = c;
      if (c > kFrames - 1) SetPhase(kFinished, tick);
      TargetPoint(X, Y);
      break;
    default:
      break;
  }
  return Phase == kFlight;
}

// Throws at most one child per call. The child is of kind 0, so it cannot scatter in turn, and its
// shifted cells count only where no character answers to the ids it copies.
void TMovingMagicClass::Spawn(int32_t tick) {
  if (Params.Kind != 1 || ChildrenLeft <= 0 || !FOwner) return;
  --ChildrenLeft;
  TMovingMagicParams child = Params;
  child.Kind = 0;
  child.Tick = tick;
  child.TargetX = Params.TargetX + Random(5);
  child.TargetY = Params.TargetY + Random(5);
  child.SourceX = Params.SourceX + Random(5);
  child.SourceY = Params.SourceY + Random(5);
  child.Speed = 10 + Random(15);
  child.Heading = Random(360);
  FOwner->AddMovingMagic(child);
}

bool TMovingMagicClass::FlightPicture(int32_t& picture, int32_t& level) const {
  if (Phase != kFlight || !Lib) return false;
  const int32_t count = Lib->Count();
  picture = 0;
  level = 10;
  if (Params.Kind == 0) {
    picture = count == kDirectionalPictures ? Direction * kFrames + FrameCounter : FrameCounter;
  } else if (Params.Kind == 1) {
    // Any picture but the last; a one-picture library has only its first.
    picture = count > 1 ? Random(count - 1) : 0;
    level = 7 + Random(3);
  }
  // Keeps Draw inside a short library: with 6 pictures, a plain magic shows nothing while its
  // frame is 6 to 9.
  return picture >= 0 && picture < count;
}

void TMovingMagicClass::Draw(TBackScreen& screen) const {
  int32_t picture = 0, level = 0;
  if (FlightPicture(picture, level)) screen.DrawImageOverlay(Lib->Images(picture), X, Y, level);
}
