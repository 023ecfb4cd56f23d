// The own character's walking and the automatic attack: each frame the
// attack looks at its target (every 20 ticks), and the walk step turns the
// current walk goal (the follow tile, the whole-map window's next waypoint,
// or the mouse while the right button is held) into at most one turn or
// step request. Every request that goes out is applied to the own
// character at once; nothing waits for the server, which puts a refused
// step right with its position message.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <string>

#include "character/frm_bottom.h"
#include "character/magic_list.h"
#include "character/window_codes.h"
#include "engine/client_state.h"
#include "engine/console.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_color.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "shell/art_clock.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/play_jobs.h"
#include "shell/main_form/play_moves.h"
#include "shell/person_bat.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"
#include "world/grid_geometry.h"
#include "world/map.h"
#include "world/path_finder.h"

using platform::CpText;

namespace play_moves {

// The character is looked up by id on each call rather than kept, so callers must test the result
// for null every time. An id of 0 counts as no own character.
TCharClass* OwnChar() {
  if (!CharList || OwnCharId == 0) return nullptr;
  return CharList->GetChar(OwnCharId);
}

// Both the map's own blocking and the characters standing about are asked. Without a map or a
// character list the answer is false, so nothing walks into a world that is not there.
bool IsWalkableCell(int32_t x, int32_t y) {
  return Map && Map->IsMovable(x, y) && CharList && CharList->IsCellFree(x, y);
}

bool CanSend(uint8_t id) { return FrmLogOn && FrmLogOn->CanSend(id); }

bool Send(const uint8_t* bytes, int32_t length) { return FrmLogOn && FrmLogOn->SendData(length, bytes); }

// Copying with memcpy lets a value go to an odd offset such as m + 1. The bytes keep the machine's
// own order.
void PutWord(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }
void PutInteger(uint8_t* at, int32_t v) { std::memcpy(at, &v, 4); }

// The gate is tested before anything changes, so a refused turn leaves the character facing as it
// was. True means the gate let the request through.
bool SendTurn(TCharClass& own, int32_t dir) {
  if (!CanSend(CM_TURN)) return false;
  uint8_t m[3] = {CM_TURN};
  PutWord(m + 1, uint16_t(dir));
  Send(m, sizeof m);
  own.MessageProcess(SM_TURN, dir, own.X, own.Y, own.Feature, 0);
  return true;
}

// The body is packed by hand: id at 0, direction at 1, next x at 3, next y at 5, the tick at 7 and
// a constant at 11, 15 bytes in all. The message names the cell being entered, while the local
// call below names the cell being left.
bool SendMove(TCharClass& own, int32_t dir, int32_t nextX, int32_t nextY) {
  if (!CanSend(CM_MOVE)) return false;
  uint8_t m[15] = {CM_MOVE};
  PutWord(m + 1, uint16_t(dir));
  PutWord(m + 3, uint16_t(nextX));
  PutWord(m + 5, uint16_t(nextY));
  PutInteger(m + 7, GameTick);
  PutInteger(m + 11, 16);
  Send(m, sizeof m);
  // The step starts from the cell the character stands on.
  own.MessageProcess(SM_MOVE, dir, own.X, own.Y, own.Feature, 0);
  return true;
}

// Unlike a turn or a step, a hit changes nothing on the own character here, and the send gate is
// left to the caller.
void SendHitMessage(int32_t dir, int32_t id) {
  uint8_t m[7] = {CM_HIT};
  PutWord(m + 1, uint16_t(dir));
  PutInteger(m + 3, id);
  Send(m, sizeof m);
}

// These kinds matter twice: they give the automatic attack a reach beyond 1, and they keep
// AutoSwitchWalkArt from changing the art.
bool IsRangedArt(int32_t kind) {
  switch (kind) {
    case 5: case 6: case 105: case 106: case 213: case 214: case 305: case 306:
      return true;
    default:
      return false;
  }
}

// The art in use is known only by the caption on the bottom bar, so the text is searched for in
// the five lists in this order and the first match wins. An empty or unknown caption gives null,
// and the attack then neither hits nor follows.
TMagicRecord* ArtInUse() {
  if (!HaveMagicClass || !FrmBottom || !FrmBottom->UseMagic1) return nullptr;
  const std::string& name = FrmBottom->UseMagic1->Caption();
  if (name.empty()) return nullptr;
  for (TcMagicListClass* list : {&HaveMagicClass->BasicList, &HaveMagicClass->MagicList, &HaveMagicClass->RiseList,
                                 &HaveMagicClass->MysteryList, &HaveMagicClass->BestList})
    if (TMagicRecord* r = list->FindByName(name)) return r;
  return nullptr;
}

int32_t CertificationPoints() { return TFrmGameToolsNew::CertificationPoints(); }

void UncheckPartyLeaderAttack() {
  AutomationSettings.KwCheckBox_PartyLeaderAttack = false;
  // The tools window shows the model as it now stands.
  if (FrmGameToolsNew) FrmGameToolsNew->ShowModel();
}

void ShellChat(const std::string& utf8) {
  if (FrmBottom) FrmBottom->AddChat(CpText(utf8), MakeRGB555(22, 22, 0), 0);
}

}  // namespace play_moves

using namespace play_moves;

namespace {

// The format must take exactly two integers. A line longer than the buffer is cut short by
// snprintf, not written past its end.
void MoveConsole(const char* format, int32_t a, int32_t b) {
  char line[96];
  std::snprintf(line, sizeof line, format, a, b);
  ConsoleLogUtf8(FrmConsole, 5, line);
}

// The leader is hitting the target: a monster on one of the eight cells
// straight ahead of it.
bool IsLeaderHittingTarget(const TCharClass& leader, const TCharClass& target) {
  if (target.Feature.Race != 3 || !leader.IsHitting()) return false;
  int32_t x = leader.X, y = leader.Y;
  // The position moves on one cell per pass. A leader at 10,10 whose direction adds 1 to x covers
  // 11,10 to 18,10; a target at 12,11 lies off that line and does not count.
  for (int i = 0; i < 8; ++i) {
    GetNextPosition(leader.Direction, x, y);
    if (x == target.X && y == target.Y) return true;
  }
  return false;
}

TcMagicListClass* ArtList(uint8_t window) {
  if (!HaveMagicClass) return nullptr;
  switch (window) {
    case kWindowBasicMagic: return &HaveMagicClass->BasicList;
    case kWindowMagic: return &HaveMagicClass->MagicList;
    case kWindowRiseMagic: return &HaveMagicClass->RiseList;
    default: return nullptr;
  }
}

// A missing list, a slot of -1 or an empty record all give 0, which the walk-art switch reads as
// an art that is not resting.
int32_t GetArtReadyTime(uint8_t window, int32_t slot) {
  TcMagicListClass* list = ArtList(window);
  const TMagicRecord* r = list && slot >= 0 ? list->GetMagicPointer(slot) : nullptr;
  return r ? r->ReadyTime : 0;
}

// Restarts the whole-map window's walk after a blocked step: towards the
// follow tile, or to the window's own destination in its current mode.
void RestartMapWalk(const TFrmM& form) {
  if (!FrmMiniMap) return;
  // The order of the tests decides the goal: a running follow comes before the window's own
  // destination, and return mode before patrol mode.
  if (form.FollowActive)
    FrmMiniMap->StartHuntMove(form.FollowTargetX, form.FollowTargetY);
  else if (FrmMiniMap->ReturnMode)
    FrmMiniMap->StartReturnMove(FrmMiniMap->TargetX, FrmMiniMap->TargetY);
  else if (FrmMiniMap->PatrolMode)
    FrmMiniMap->StartPatrolMove(FrmMiniMap->TargetX, FrmMiniMap->TargetY);
  else
    FrmMiniMap->StartAutoMove(FrmMiniMap->TargetX, FrmMiniMap->TargetY);
}

}  // namespace

// ---- Start and stop ---------------------------------------------------------

void TFrmM::SetMapMoveTarget(int32_t x, int32_t y) {
  // This holds a single waypoint. MoveStep clears the flag as soon as a turn or step for it goes
  // out, so the waypoint has to be set again for the walk to go on.
  MapMoveActive = 1;
  MapMoveTargetX = x;
  MapMoveTargetY = y;
}

// Only the target's id is stored here; the hits come later from FollowPartyLeaderAttack. The id
// may belong to a character or to a visible map object, and a refusal leaves an earlier target in
// place.
bool TFrmM::StartAutoAttack(int32_t id) {
  TCharClass* own = OwnChar();
  if (!own || own->Feature.Posture == 3 || !CharList) return false;
  std::string name;
  if (TCharClass* c = CharList->GetChar(id)) {
    if (c->Feature.Posture == 3 || IsProtectedPair(own, c)) return false;
    name = c->Name;
  } else {
    TDynamicObject* o = CharList->GetDynamicObject(id);
    if (!o || !o->Visible) return false;
    name = o->Name;
  }
  if (WalkToTarget) return false;
  AutoHuntTargetId = id;
  ConsoleLog(FrmConsole, 5, CpText("---공격시작，목표") + name + ",ID" + std::to_string(id));
  return true;
}

// The id is written to the console before it is cleared. Setting LastHitTick to 0 frees the next
// target from the 100 tick wait left by the last hit.
void TFrmM::StopAutoAttack() {
  ConsoleLogUtf8(FrmConsole, 5, "---공격정지，ID" + std::to_string(AutoHuntTargetId));
  if (FollowActive && FrmMiniMap) FrmMiniMap->StopAutoMove();
  AutoHuntTargetId = 0;
  FollowActive = 0;
  LastHitTick = 0;
}

void TFrmM::StartFollow(int32_t x, int32_t y) {
  if (WalkToTarget || ReturnWalk) return;
  // Clears the 20 tick wait of AutoSwitchWalkArt, so a new follow need not wait for the last art
  // switch to age.
  LastMoveArtTick = 0;
  FollowActive = 1;
  FollowTargetX = x;
  FollowTargetY = y;
  if (FrmMiniMap) FrmMiniMap->StartHuntMove(x, y);
  MoveConsole("---자동시작，목표%d,%d", x, y);
}

void TFrmM::StopFollow() {
  // The stop writes the start's text: the console shows where the follow
  // was heading when it ended.
  MoveConsole("---자동시작，목표%d,%d", FollowTargetX, FollowTargetY);
  if (FrmMiniMap) FrmMiniMap->StopAutoMove();
  FollowActive = 0;
  // A return walk left on would make StartFollow refuse every later follow.
  ReturnWalk = false;
}

// ---- The automatic attack ---------------------------------------------------

void TFrmM::FollowPartyLeaderAttack(int32_t tick) {
  if (AutoHuntTargetId == 0 || tick - AutoAttackCheckTick < 20) return;
  // The time is taken before the target is looked at, so a pass that ends early also waits its 20
  // ticks.
  AutoAttackCheckTick = tick;
  if (!CharList) return;
  int32_t tx = 0, ty = 0;
  TCharClass* target = CharList->GetChar(AutoHuntTargetId);
  if (target) {
    if (target->Feature.Posture == 3 || target->Feature.DisplayMode != 0) {
      StopAutoAttack();
      return;
    }
    tx = target->X;
    ty = target->Y;
  } else {
    // An id that no character has is tried as a map object; target then stays null, which the
    // party rules below rely on.
    TDynamicObject* o = CharList->GetDynamicObject(AutoHuntTargetId);
    if (!o || !o->Visible) {
      StopAutoAttack();
      return;
    }
    tx = o->X;
    ty = o->Y;
  }
  TCharClass* own = OwnChar();
  if (!own) return;
  // StartAutoAttack made the same test, but it is repeated on each pass so that a pair protected
  // since then ends the attack.
  if (target && IsProtectedPair(own, target)) {
    StopAutoAttack();
    return;
  }
  // These states only pause the attack: the target id is kept, and a later pass carries on once
  // they are over.
  if (WalkToTarget || ReturnWalk || own->Feature.Posture == 2) return;

  // Party mode: the own character hits what its party's leader hits. These
  // gates are the client's own; the server decides what a hit does.
  const std::optional<TPartyView> party = AutomationSettings.KwCheckBox_PartyLeaderAttack && PlayJobEntries.Party
                                               ? PlayJobEntries.Party()
                                               : std::nullopt;
  // The leader fails the last test by its own name, so it skips this block and attacks like a
  // character without a party.
  if (party && party->OwnIsMember && !party->LeaderName.empty() && party->LeaderName != OwnCharName) {
    if (!target) {
      StopAutoAttack();
      return;
    }
    const int32_t points = CertificationPoints();
    // 2999 points stop the attack and 3000 pass. The box is unchecked as well, so the next attack
    // runs without the party rules instead of failing here again.
    if (points < 3000) {
      StopAutoAttack();
      UncheckPartyLeaderAttack();
      ShellChat("인증점수가 부족합니다 인증점수:" + std::to_string(points) + "/3000");
      return;
    }
    if (!party->LeaderHasRecord || party->LeaderPoints < 30000) {
      StopAutoAttack();
      UncheckPartyLeaderAttack();
      ShellChat("파티장 인증점수가 30000점 이상이어야 합니다");
      return;
    }
    TCharClass* leader = nullptr;
    for (const auto& c : CharList->chars.list)
      if (c->Name == party->LeaderName) {
        leader = c.get();
        break;
      }
    // This is asked on every pass, so the attack ends as soon as the leader is out of the list,
    // stops hitting or turns away from the target.
    if (!leader || !IsLeaderHittingTarget(*leader, *target)) {
      StopAutoAttack();
      return;
    }
    if (GetChebyshevDistance(own->X, own->Y, leader->X, leader->Y) > 2) {
      // The follow is started anew only when the leader's tile has changed; otherwise each check
      // would restart the window's walk and write another console line.
      if (!(FollowActive && FollowTargetX == leader->X && FollowTargetY == leader->Y))
        StartFollow(leader->X, leader->Y);
      return;
    }
    // The follow to the leader must end here, or the code below would take it for a follow to the
    // target and change its goal.
    if (FollowActive) StopFollow();
  }

  const TMagicRecord* art = ArtInUse();
  if (!art) return;
  int32_t reach = 1;
  // An art that is not ranged reaches 1 cell. A ranged one uses its own reach, with 8 standing in
  // for a value below 1: a reach of 5 stays 5, a reach of 0 becomes 8.
  if (IsRangedArt(art->Kind)) reach = art->Reach < 1 ? 8 : art->Reach;
  const int32_t distance = GetChebyshevDistance(own->X, own->Y, tx, ty);
  // While following, the goal is moved along with the target. Coming into reach only ends the
  // follow; the first hit waits for the next pass. With a reach of 1, own 10,10 and target 12,11
  // are 2 apart, so the follow goes on.
  if (FollowActive) {
    FollowTargetX = tx;
    FollowTargetY = ty;
    if (distance <= reach) StopFollow();
  } else if (distance > reach) {
    // With this box checked the character stands still: a target out of reach is kept but not
    // walked to.
    if (!AutomationSettings.KwCheckBox_allowmoveatt && !ReturnWalk) StartFollow(tx, ty);
  } else {
    AutoAttackHit(tick, tx, ty);
  }
}

void TFrmM::AutoAttackHit(int32_t tick, int32_t targetX, int32_t targetY) {
  TCharClass* own = OwnChar();
  // Hits are at least 100 ticks apart: after one at tick 5000 the next can go at 5100. Below 1000
  // points no hit is sent, though the target is kept.
  if (!own || CertificationPoints() < 1000 || AutoHuntTargetId == 0 || tick < LastHitTick + 100) return;
  LastHitTick = tick;
  if (CanSend(CM_HIT)) SendHitMessage(GetDirectionByAngle(own->X, own->Y, targetX, targetY), AutoHuntTargetId);
}

// ---- Walking ------------------------------------------------------------------

int32_t TFrmM::StepToward(int32_t tx, int32_t ty) {
  TCharClass* own = OwnChar();
  // The result is 0 on the goal cell, 1 when a request went out along the path or towards a
  // blocked goal, or when the character faces a blocked cell and waits, and 2 when it is busy, the
  // gate refused, or the detour at the end was used.
  if (!own || !own->IsReadyForCommand()) return 2;
  if (own->X == tx && own->Y == ty) return 0;

  // Along the path.
  int32_t reachedX = 0, reachedY = 0;
  if (cSearchPathClass && pathlist && cSearchPathClass->FindPath(own->X, own->Y, tx, ty, reachedX, reachedY) &&
      pathlist->Count() > 0) {
    // The path's last node is the next cell to enter. A direction of 8 lies outside the eight real
    // ones, 0 to 7, and sends the code on to the straight approach.
    const TPathPoint node = *pathlist->Last();
    const int32_t dir = GetDirectionByAngle(own->X, own->Y, node.X, node.Y);
    if (dir != 8) {
      // A step goes out only when the character already faces that way; otherwise this call turns
      // it and a later call steps.
      if (dir == own->Direction) {
        if (!IsWalkableCell(node.X, node.Y)) {
          // Forgetting the cell just left lets the detour below choose it again, so the character
          // can back out of a dead end.
          LastStepFromX = LastStepFromY = 0;
          return 1;
        }
        LastStepFromX = own->X;
        LastStepFromY = own->Y;
        return SendMove(*own, dir, node.X, node.Y) ? 1 : 2;
      }
      return SendTurn(*own, dir) ? 1 : 2;
    }
  }

  // Straight at it.
  int32_t dir = GetDirection(own->X, own->Y, tx, ty);
  int32_t nx = own->X, ny = own->Y;
  GetNextPosition(dir, nx, ny);
  // A blocked goal right next to the character cannot be entered, so the character turns to face
  // it and stays there instead of circling it.
  if (nx == tx && ny == ty && !IsWalkableCell(nx, ny)) {
    if (own->Direction == dir) return 1;
    return SendTurn(*own, dir) ? 1 : 2;
  }

  // Round it: the free neighbour nearest to the target, never the cell just
  // left (costs compared unsigned, the first of equal costs wins).
  bool found = false;
  uint32_t best = 0;
  for (int32_t d = 0; d < 8; ++d) {
    int32_t cx = own->X, cy = own->Y;
    GetNextPosition(d, cx, cy);
    if (!IsWalkableCell(cx, cy) || (cx == LastStepFromX && cy == LastStepFromY)) continue;
    // The cost is the squared distance to the target. From 10,10 towards 13,11 the cell 11,10
    // costs 4 + 1 = 5 and 11,11 costs 4 + 0 = 4, so 11,11 wins.
    const uint32_t cost = uint32_t((cx - tx) * (cx - tx) + (cy - ty) * (cy - ty));
    if (!found || cost < best) {
      found = true;
      best = cost;
      dir = d;
    }
  }
  if (dir == own->Direction) {
    nx = own->X;
    ny = own->Y;
    GetNextPosition(dir, nx, ny);
    // When no neighbour was free, dir is still the straight direction, so the cell has to be
    // tested once more before stepping.
    if (!IsWalkableCell(nx, ny)) {
      LastStepFromX = LastStepFromY = 0;
    } else {
      LastStepFromX = own->X;
      LastStepFromY = own->Y;
      SendMove(*own, dir, nx, ny);
    }
  } else {
    SendTurn(*own, dir);
  }
  return 2;
}

// The goals are tried in a fixed order, follow, map waypoint, then mouse, and each returns before
// the next. The one exception is a follow cut off by another walk: the same call then goes on to
// the goals below it.
void TFrmM::MoveStep() {
  const TAutomationSettings& tools = AutomationSettings;
  // Follow walk.
  if (FollowActive) {
    if (WalkToTarget || ReturnWalk) {
      // A return walk takes over: the follow and its target end.
      FollowActive = 0;
      AutoHuntTargetId = 0;
    } else {
      if (FrmMiniMap) FrmMiniMap->StopAutoMove();
      TCharClass* own = OwnChar();
      if (!own || !own->IsReadyForCommand()) return;
      // One cell away is near enough, as the tile followed is often occupied by the one being
      // followed.
      if (GetChebyshevDistance(own->X, own->Y, FollowTargetX, FollowTargetY) <= 1) {
        StopFollow();
        return;
      }
      if (!tools.KwCheckBox_target3) StopAutoAttack();
      AutoSwitchWalkArt();
      StepToward(FollowTargetX, FollowTargetY);
      return;
    }
  }

  TCharClass* own = OwnChar();
  if (!own || !own->IsReadyForCommand()) return;

  // The whole-map window's walk: one waypoint per request.
  if (MapMoveActive) {
    if (!tools.KwCheckBox_target3 && !ReturnWalk && !WalkToTarget) StopAutoAttack();
    AutoSwitchWalkArt();
    if (own->X == MapMoveTargetX && own->Y == MapMoveTargetY) {
      MapMoveActive = 0;
      // The window is asked for its next waypoint at once. If that sets the flag again, this same
      // call goes on towards the new waypoint and no frame is lost between two.
      if (FrmMiniMap && FrmMiniMap->TimerAutoPathMoveEnabled()) FrmMiniMap->TimerAutoPathMoveTimer();
      if (!MapMoveActive) return;
    }
    const int32_t dir = GetDirectionByAngle(own->X, own->Y, MapMoveTargetX, MapMoveTargetY);
    if (dir == 8) return;
    if (dir != own->Direction) {
      // The waypoint is given up only if the turn went out; after a refusal it stays and is tried
      // again on a later frame.
      if (SendTurn(*own, dir)) MapMoveActive = 0;
      return;
    }
    int32_t nx = own->X, ny = own->Y;
    GetNextPosition(dir, nx, ny);
    // Map and occupants are tested apart because they are handled apart: a character in the way
    // brings a notice and a restart each time, while a cell blocked by the map restarts the walk
    // only under the limits below.
    if (Map && Map->IsMovable(nx, ny)) {
      if (CharList->IsCellFree(nx, ny)) {
        if (SendMove(*own, dir, nx, ny)) MapMoveActive = 0;
        return;
      }
      if (PersonBat)
        PersonBat->AddTopRollMsg(CpText("방해물[목표") + std::to_string(MapMoveTargetX) + "," +
                                     std::to_string(MapMoveTargetY) + "][" + CpText("자동") + std::to_string(nx) +
                                     "," + std::to_string(ny) + "]",
                                 MakeRGB555(31, 0, 0));
      RestartMapWalk(*this);
      MapMoveActive = 0;
      return;
    }
    // The map itself blocks the cell: the walk is restarted once, and again
    // only for another cell or target or after 800 ticks.
    if (nx != BlockedStepX || ny != BlockedStepY || MapMoveTargetX != BlockedTargetX ||
        MapMoveTargetY != BlockedTargetY || GameTick - BlockedReportTick >= 800) {
      BlockedStepX = nx;
      BlockedStepY = ny;
      BlockedTargetX = MapMoveTargetX;
      BlockedTargetY = MapMoveTargetY;
      // With the same cell and target noted at tick 4000, the next restart comes at 4800 at the
      // earliest.
      BlockedReportTick = GameTick;
      RestartMapWalk(*this);
    }
    MapMoveActive = 0;
    return;
  }

  // The right button held: towards the mouse.
  if (RightButtonWalk) {
    if (!tools.KwCheckBox_target3) StopAutoAttack();
    AutoSwitchWalkArt();
    // In posture 2 the code goes on even when a step would be refused, since a turn has its own
    // gate and may still go out.
    if (!CanSend(CM_MOVE) && own->Feature.Posture != 2) return;
    const int32_t dir = DirectionToMouse();
    if (dir == 8) return;
    if (dir == own->Direction) {
      int32_t nx = own->X, ny = own->Y;
      GetNextPosition(dir, nx, ny);
      // Walking towards the mouse has no detour: a blocked cell ahead simply sends nothing.
      if (IsWalkableCell(nx, ny)) SendMove(*own, dir, nx, ny);
    } else {
      SendTurn(*own, dir);
    }
  }
}

void TFrmM::OwnMoveFrameStep() {
  TCharClass* own = OwnChar();
  if (!own) return;
  // Only states 0 and 2 lead to a walk step; in any other state the character is not walked from
  // here.
  const uint8_t state = own->Feature.SlowState;
  if (state == 0) {
    MoveStep();
  } else if (state == 2) {
    // The counter lets the step run in every frame of this state as well.
    if (MoveStepCounter > 1) {
      MoveStep();
      MoveStepCounter = 3;
    }
    --MoveStepCounter;
  }
}

// ---- The walk-art switch ----------------------------------------------------

void TFrmM::AutoSwitchWalkArt() {
  if (CertificationPoints() < 500) return;
  const TAutomationSettings& tools = AutomationSettings;
  int32_t steps = 1;
  {
    const std::string& text = tools.KwComboBox_MoveOpenMagicStep;
    char* end = nullptr;
    const long v = text.empty() ? 1 : std::strtol(text.c_str(), &end, 10);
    // The text counts only if all of it is a number, held to 0 to 5: "3" gives 3, "9" gives 5,
    // "3x" or an empty text gives 1. A result of 0 skips the distance wait below.
    steps = (!text.empty() && end && *end == '\0') ? int32_t(std::clamp(v, 0L, 5L)) : 1;
  }
  if (!tools.KwCheckBox_MoveOpenMagic) {
    MoveArtArmed = 0;
    return;
  }
  TCharClass* own = OwnChar();
  if (!own) return;
  const uint8_t posture = own->Feature.Posture;
  const TMagicRecord* inUse = ArtInUse();
  if ((inUse && IsRangedArt(inUse->Kind)) || posture == 2 || (posture >= 4 && posture <= 8)) {
    MoveArtArmed = 0;
    return;
  }
  if (steps > 0) {
    // The first call only notes where and when the walk began; later calls measure from there.
    if (!MoveArtArmed) {
      MoveArtArmed = 1;
      MoveArtStartX = uint16_t(own->X);
      MoveArtStartY = uint16_t(own->Y);
      MoveArtStartTick = GameTick;
      return;
    }
    if (GetDistance(MoveArtStartX, MoveArtStartY, own->X, own->Y) < steps) {
      // If the distance is not covered in 150 ticks, the measuring starts over from the cell of
      // the next call.
      if (MoveArtStartTick + 150 < GameTick) MoveArtArmed = 0;
      return;
    }
  }
  MoveArtArmed = 0;
  if (GameTick < LastMoveArtTick + 20 || !HaveMagicClass) return;
  const int32_t now = GameTick / 100;
  const int32_t clock = now + ArtClockOffset;
  // An art's ready time ahead of the clock shows the server's clock ahead.
  bool resting = false;
  auto weigh = [&](int32_t r) {
    // With GameTick 5000 now is 50; a ready time of 53 sets the offset to 3. The art rests until
    // the clock is 3 past its ready time, here 56, which the new offset reaches when now is 53. A
    // ready time of 0 never rests.
    if (clock < r) ArtClockOffset = r - now;
    resting = r > 0 && clock < r + 3;
  };
  const std::string basicName = CpText("무명보법");
  std::string name = tools.KwComboBox_ChangeMoveMagic;
  int32_t slot = -1;
  if (name.empty() || name == basicName) {
    slot = HaveMagicClass->BasicList.IndexOfKind(kMoveMagicKind);
    name = basicName;
    weigh(GetArtReadyTime(kWindowBasicMagic, slot));
  }
  uint8_t window = kWindowBasicMagic;
  // The lists are tried in turn and a later match replaces an earlier one, so a name in the rise
  // list wins over the same name in the other two.
  if (int32_t i = HaveMagicClass->BasicList.IndexOfName(name); i >= 0) slot = i;
  if (int32_t i = HaveMagicClass->MagicList.IndexOfName(name); i >= 0) {
    slot = i;
    window = kWindowMagic;
  }
  if (int32_t i = HaveMagicClass->RiseList.IndexOfName(name); i >= 0) {
    slot = i;
    window = kWindowRiseMagic;
  }
  // This call sets resting afresh, so the art finally chosen decides it and not the basic one
  // weighed above.
  weigh(GetArtReadyTime(window, slot));
  // A resting art is replaced by a ready one from the magic list; if that has none, or the name
  // was found nowhere, the basic list is the last resort.
  if (resting) {
    slot = HaveMagicClass->MagicList.FindReadyMoveMagic();
    window = kWindowMagic;
  }
  if (slot == -1) {
    slot = HaveMagicClass->BasicList.FindReadyMoveMagic();
    window = kWindowBasicMagic;
  }
  // The time is taken even when no art is found, which keeps the notice below from showing more
  // than once in 20 ticks.
  LastMoveArtTick = GameTick;
  MoveArtWindow = window;
  if (slot == -1) {
    if (PersonBat) PersonBat->AddTopRollMsg(CpText("사용가능한 보법 무공이 없습니다"), MakeRGB555(22, 22, 0));
    return;
  }
  if (CanSend(CM_DBLCLICK)) {
    // The switch is asked for as a double click on the art's slot. The return above has ruled out
    // -1, which the cast to 16 bits would turn into 65535.
    const TClickRecord m = BuildClickRecord(CM_DBLCLICK, window, 0, 0, uint16_t(slot));
    Send(m.data(), int32_t(m.size()));
  }
}
