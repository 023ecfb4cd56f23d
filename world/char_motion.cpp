// How a character picks a row of its action table, how the row's frames
// advance with the game tick, how it falls back to standing, how the area
// timer freezes it, and how the own character reports its cell and drives
// the camera.
//
// Every frame places the picture at the cell's reference point
// (x * 32 + 16, y * 24 - 12) plus the frame's offsets; a walk row's offsets
// are relative to the cell reached and carry the picture over from the cell
// left. There is no other interpolation.
#include <algorithm>

#include "engine/client_state.h"
#include "shell/area_effects.h"
#include "world/back_screen.h"
#include "world/char_class.h"
#include "world/map.h"

namespace {

// An idle character loops TURNNING; within this many ticks of its last idle
// start it shows TURN.
constexpr int32_t kIdleTicks = 10;
// The hold a SlowState-1 hit row puts on each frame it reaches.
constexpr int32_t kSlowHitFrameTicks = 2000;
// Speech and floating texts.
constexpr int32_t kFloatTicks1 = 120, kFloatRise1 = 14;
constexpr int32_t kFloatTicks2 = 140, kFloatRise2 = 16;
// The freeze moves the picture toward its cell by at most this much a tick.
constexpr int32_t kFreezeStepX = 4, kFreezeStepY = 3;
// Recoil of the own character's camera after it is struck while walking.
constexpr int32_t kRecoilStepX = 6, kRecoilStepY = 4;
constexpr int32_t kRecoilSlackX = 5, kRecoilSlackY = 4;
constexpr int32_t kRecoilEase = 2;

bool InStance(uint8_t posture) { return posture >= 4 && posture <= 8; }

int32_t StepToward(int32_t from, int32_t to, int32_t most) { return from + std::clamp(to - from, -most, most); }

// Rises for `span` ticks after `setTick`, `rise` pixels at the end; then
// the list empties.
void AgeFloating(TFloatingTextList& lines, int32_t setTick, int32_t tick, int32_t span, int32_t rise,
                 int32_t& outRise, int32_t& outCount) {
  const int32_t age = std::max(tick - setTick, 0);
  if (age < span) {
    outRise = age * rise / span;
    return;
  }
  lines.clear();
  outRise = 0;
  outCount = 0;
}

}  // namespace

int32_t TCharClass::PostureAction(int32_t action) const {
  const uint8_t p = Feature.Posture;
  switch (action) {
    case action_code::kTurn:
      if (p >= 1 && p <= 4) return action + p;
      if (p >= 5 && p <= 8) return action_code::kTurn + 5;
      return action;
    case action_code::kTurnning:
      if (p >= 1 && p <= 4) return action + p;
      if (p >= 5 && p <= 8) return action_code::kTurnning + 5;
      return action;
    case action_code::kMove:
      if (p == 0) return Feature.Race == 1 || Feature.Humanoid == 1 ? action : action_code::kMove9;
      if (p <= 5) return action + p;
      if (p <= 8) return action_code::kMove8;
      return action;
    default:
      return action;
  }
}

const TActionRow* TCharClass::LookupRow(int32_t action, int32_t direction) const {
  if (!ActionTable) return nullptr;
  const int32_t wanted = PostureAction(action);
  for (const auto& row : *ActionTable)
    if (row->Action == wanted && row->Direction == direction) return row.get();
  return nullptr;
}

std::optional<TActionRow> TCharClass::FindActionRow(int32_t action, int32_t direction) {
  RequestedAction = action;
  RequestedDirection = direction;
  const TActionRow* found = LookupRow(action, direction);
  if (!found) return std::nullopt;
  TActionRow row = *found;
  const int32_t frames = row.FrameCount;
  // A row of no frames keeps its table timing: there is nothing to share
  // the time out between.
  if (frames <= 0) return row;
  const int64_t total = int64_t(frames) * row.FrameTime;
  if (IsWalkAction(action)) {
    const int32_t walk = Feature.WalkTime;
    if (walk != 0) {
      if (walk < total) row.FrameTime = walk / frames;
      if (Feature.SlowState == 2) row.FrameTime = walk / frames * 10;
    }
  } else if (IsHitAction(action) && Feature.AttackTime != 0) {
    if (action == action_code::kHit10 && ForcedFrameTime > 0) {
      row.FrameTime = ForcedFrameTime;
    } else if (IsOwn() && Feature.Posture == 1 && Feature.AttackTime < total) {
      row.FrameTime = Feature.AttackTime / frames;
    }
  }
  return row;
}

void TCharClass::StartRow(int32_t frameIndex, int32_t tick) {
  if (!Row) return;
  const int32_t last = std::clamp(Row->FrameCount - 1, 0, world_caps::kMaxActionFrames - 1);
  FrameStart = tick;
  FrameIndex = std::clamp(frameIndex, 0, last);
  ImageNumber = Row->Frame[size_t(FrameIndex)];
  PlaceAtFrame();
}

void TCharClass::PlayRow(int32_t action, int32_t direction, int32_t frameIndex, int32_t tick) {
  Row = FindActionRow(action, direction);
  StartRow(frameIndex, tick);
}

void TCharClass::ReturnToStand(int32_t tick) {
  Row.reset();
  if (Feature.Posture == 3) {
    Row = FindActionRow(action_code::kDie, Direction);
    if (Row) StartRow(Row->FrameCount - 1, tick);
  } else {
    int32_t action = action_code::kTurn;
    if (tick - LastIdleTick > kIdleTicks) {
      action = action_code::kTurnning;
      LastIdleTick = tick;
    }
    PlayRow(action, Direction, 0, tick);
  }
  State = char_state::kStanding;
}

bool TCharClass::Update(int32_t tick) {
  const bool own = IsOwn();
  if (AreaEffectCharTimeUp(Id)) {
    // Frozen: the picture settles onto its cell and nothing else happens.
    Frozen = 1;
    int32_t targetX = X * 32 + 16, targetY = Y * 24 + 12;
    if (const TActionRow* turn = LookupRow(action_code::kTurn, Direction)) {
      targetX = X * 32 + 16 + turn->Px[0];
      targetY = Y * 24 - 12 + turn->Py[0];
    }
    PixelX = StepToward(PixelX, targetX, kFreezeStepX);
    PixelY = StepToward(PixelY, targetY, kFreezeStepY);
    if (own) {
      OwnCharX = X;
      OwnCharY = Y;
      if (BackScreen) BackScreen->FollowCamera(PixelX, PixelY);
      if (Map) Map->SetCenter(X, Y);
    }
    return false;
  }
  if (Frozen) {
    Frozen = 0;
    Queued = TQueuedMotion{};
    PlayRow(action_code::kTurn, Direction, 0, tick);
    State = char_state::kStanding;
  }
  // Every sprite library the picture holds gets this tick as its last use,
  // so the cache keeps it.
  Picture.StampLibraries(tick);

  if (!SayLines.empty() && tick - SayTick >= kSpeechTicks) SayLines.clear();
  if (!MagicLines.empty() && tick - MagicTick >= kSpeechTicks) MagicLines.clear();
  AgeFloating(FloatLines1, FloatTick1, tick, kFloatTicks1, kFloatRise1, FloatRise1, FloatCount1);
  AgeFloating(FloatLines2, FloatTick2, tick, kFloatTicks2, kFloatRise2, FloatRise2, FloatCount2);
  if (HealthBarOn && tick - HealthBarTick > kBarTicks) HealthBarOn = 0;
  if (SecondBarOn && tick - SecondBarTick > kBarTicks) SecondBarOn = 0;

  bool advanced = false;
  if (!Row) {
    ReturnToStand(tick);
  } else if (tick - FrameStart >= Row->FrameTime) {
    advanced = true;
    ++FrameIndex;
    if (FrameIndex < Row->FrameCount) {
      if (IsHitAction(Row->Action)) {
        if (Row->Action == action_code::kHit10 && FrameIndex == 1 && ForcedFrameTime > 0) {
          Row->FrameTime = 10;
          ForcedFrameTime = 0;
        }
        if (Feature.SlowState == 1) {
          FrameIndex = std::min(FrameIndex + 1, Row->FrameCount - 1);
          Row->FrameTime = kSlowHitFrameTicks;
        }
      }
    } else if (State != char_state::kStanding || !Queued.Pending) {
      ReturnToStand(tick);
    } else {
      const TQueuedMotion q = Queued;
      Queued = TQueuedMotion{};
      Direction = q.Direction;
      Row = FindActionRow(q.Action, q.Direction);
      if (Row) {
        FrameIndex = std::clamp(q.Frame + 1, 0, std::max(Row->FrameCount - 1, 0));
        State = char_state::kMotion;
      } else {
        ReturnToStand(tick);
      }
    }
    StartRow(FrameIndex, tick);
  }
  if (own) UpdateOwnCamera(tick);
  return advanced;
}

void TCharClass::UpdateOwnCamera(int32_t tick) {
  OwnCharX = X;
  OwnCharY = Y;
  if (!BackScreen) return;
  TBackScreen& screen = *BackScreen;
  const int32_t px = PixelX, py = PixelY;
  if (CameraSnapPending) {
    screen.SetCamera(px, py);
    if (Map) Map->SetCenter(px / 32, py / 24);
    CameraSnapPending = 0;
    return;
  }
  int32_t targetX = px, targetY = py;
  if (RecoilSteps > 0) {
    auto step = [this](int32_t recoil, int32_t most) {
      int32_t s = recoil / RecoilSteps;
      if (s == 0 && recoil != 0) s = recoil > 0 ? 1 : -1;
      return std::clamp(s, -most, most);
    };
    const int32_t sx = step(RecoilX, kRecoilStepX), sy = step(RecoilY, kRecoilStepY);
    RecoilX -= sx;
    RecoilY -= sy;
    if (--RecoilSteps == 0) RecoilX = RecoilY = 0;
    targetX = std::clamp(px + sx, screen.CameraX - kRecoilSlackX, screen.CameraX + kRecoilSlackX);
    targetY = std::clamp(py + sy, screen.CameraY - kRecoilSlackY, screen.CameraY + kRecoilSlackY);
  }
  if (tick < RecoilUntil) {
    screen.SetCamera(StepToward(screen.CameraX, targetX, kRecoilEase), StepToward(screen.CameraY, targetY, kRecoilEase));
  } else if (InStance(Feature.Posture) && State == char_state::kWalking && Row &&
             (Row->Action == action_code::kMove || Row->Action == action_code::kMove4 ||
              Row->Action == action_code::kMove5 || Row->Action == action_code::kMove8)) {
    if (RecoilSteps == 0)
      screen.SetCamera(targetX, targetY);
    else
      screen.FollowCamera(targetX, targetY);
  } else {
    screen.FollowCamera(targetX, targetY);
  }
  if (Map) Map->SetCenter(targetX / 32, targetY / 24);
}
