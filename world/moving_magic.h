// A flying magic: started by the server between two characters, it rises at
// its caster, steers toward its target (at most 20 degrees a step), and
// explodes on it, leaving the explosion effect in the target's effect list.
// A scatter magic (kind 1) throws seven plain children around the same pair
// during its first steps. The world container owns, steps and draws them.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/kw_image_lib.h"

class TBackScreen;
class TCharList;

// Everything a magic starts from.
struct TMovingMagicParams {
  int32_t SourceId = 0, TargetId = 0;
  int32_t Heading = 0;  // degrees, 0 north, clockwise
  int32_t Speed = 0;    // pixels a step
  int32_t SourceX = 0, SourceY = 0;  // tiles
  int32_t TargetX = 0, TargetY = 0;
  int32_t Shape = 0;      // flight library "y<shape>.zim"
  int32_t Explosion = 0;  // effect number + 1, 0 none
  int32_t Tick = 0;
  int32_t Kind = 0;  // 0 plain, 1 scatter, other: one fixed picture
};

class TMovingMagicClass {
 public:
  enum : int32_t { kLaunch = 0, kFlight = 1, kExplosion = 2, kFinished = 3 };
  static constexpr int32_t kFlightSteps = 30;
  static constexpr int32_t kFrameTicks = 7;
  static constexpr int32_t kFrames = 10;
  // Squared pixel distance under which the magic hits.
  static constexpr int32_t kHitDistance2 = 400;
  static constexpr int32_t kTurnStep = 20;
  static constexpr int32_t kOvershoot = 100;
  static constexpr int32_t kScatterChildren = 7;
  // A flight library of this many pictures holds 8 directions of 10 frames.
  static constexpr int32_t kDirectionalPictures = 80;

  // `owner` answers the character lookups and takes the scatter's children;
  // without one the magic flies between the cells it was given.
  explicit TMovingMagicClass(TCharList* owner);
  virtual ~TMovingMagicClass() = default;
  TMovingMagicClass(const TMovingMagicClass&) = delete;
  TMovingMagicClass& operator=(const TMovingMagicClass&) = delete;

  TMovingMagicParams Params;
  int32_t Phase = kLaunch;
  int32_t PhaseStart = 0;
  int32_t FrameCounter = 0;
  int32_t StepsLeft = kFlightSteps;
  int32_t Heading = 0;
  int32_t Direction = 0;
  bool Aligned = false;
  int32_t X = 0, Y = 0;  // world pixels
  int32_t ChildrenLeft = 0;
  std::shared_ptr<TKwImageLib> Lib;

  void Start(const TMovingMagicParams& params);
  // One step at `tick`; true while the magic is in flight.
  bool Step(int32_t tick);
  // The flight picture at the position; launch and explosion draw nothing.
  void Draw(TBackScreen& screen) const;
  // Which picture of the flight library Draw shows and at which blend
  // level (a scatter picks both at random); false when it shows none.
  bool FlightPicture(int32_t& picture, int32_t& level) const;
  bool Finished() const { return Phase == kFinished; }

 private:
  void SetPhase(int32_t phase, int32_t tick);
  void SourcePoint(int32_t& x, int32_t& y) const;
  void TargetPoint(int32_t& x, int32_t& y) const;
  // The character's pixel position, or the cell's point a magic flies from
  // or to when no character stands for it.
  void CharOrCellPoint(int32_t id, int32_t cellX, int32_t cellY, int32_t& x, int32_t& y) const;
  void Spawn(int32_t tick);

  TCharList* FOwner;
};
