// The own character's walking: steps towards a tile (path, direct and
// neighbour strategies), the three walk modes of the frame's walk step, the
// automatic attack on virtual ticks and the walk-art switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/window_codes.h"
#include "shell/art_clock.h"
#include "shell/main_form/play_jobs.h"
#include "world/grid_geometry.h"
#include "tests/shell/play_world_fixture.h"

namespace {

using namespace play_world;
using platform::CpText;

using Walk = PlayWorld;

// ---- Steps towards a tile -------------------------------------------------

TEST_F(Walk, StepTowardFollowsThePathAheadAndTurnsAside) {
  struct Case {
    const char* what;
    int facing;
    int tx, ty;
    int32_t result;
    std::vector<std::string> sent;
    int endX, endDir;
  } cases[] = {
      {"path node ahead: a step", 2, 8, 5, 1, {Move(2, 6, 5, 1000)}, 6, 2},
      {"path node aside: a turn", 0, 8, 5, 1, {Turn(2)}, 5, 2},
      {"standing on the target", 0, 5, 5, 0, {}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharList->Clear();
    AddOwn(5, 5, c.facing);
    frm->LastStepFromX = frm->LastStepFromY = 0;
    TakeSent();
    EXPECT_EQ(frm->StepToward(c.tx, c.ty), c.result);
    EXPECT_EQ(TakeSent(), c.sent);
    EXPECT_EQ(Own()->X, c.endX);
    EXPECT_EQ(Own()->Direction, c.endDir);
    // Sent steps and turns are applied at once, nothing waits.
    if (c.sent.size() == 1 && c.sent[0][0] == char(CM_MOVE)) EXPECT_EQ(frm->LastStepFromX, 5);
    // A refused request is neither sent nor applied.
    if (!c.sent.empty()) {
      CharList->Clear();
      AddOwn(5, 5, c.facing);
      LastSendTick[uint8_t(c.sent[0][0])] = GameTick;
      EXPECT_EQ(frm->StepToward(c.tx, c.ty), 2);
      EXPECT_TRUE(TakeSent().empty());
      EXPECT_EQ(Own()->X, 5);
      EXPECT_EQ(Own()->Direction, c.facing);
      LastSendTick[uint8_t(c.sent[0][0])] = INT32_MIN / 2;
    }
  }
}

TEST_F(Walk, StepTowardAnOccupiedNodeClearsTheLastStepAndSendsNothing) {
  AddOwn(5, 5, 2);
  Add(500, 3, 6, 5);  // a monster on the target, which the path still enters
  frm->LastStepFromX = frm->LastStepFromY = 4;
  EXPECT_EQ(frm->StepToward(6, 5), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(frm->LastStepFromX, 0);
  EXPECT_EQ(frm->LastStepFromY, 0);
}

TEST_F(Walk, WithoutAPathTheNeighbourNearestTheTargetIsTakenButNeverTheCellJustLeft) {
  // A wall down column 8 leaves the target out of reach: no path.
  for (int y = 0; y < kSide; ++y) Block(8, y);
  AddOwn(5, 5, 2);
  EXPECT_EQ(frm->StepToward(10, 5), 2);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Move(2, 6, 5, 1000)});
  EXPECT_EQ(frm->LastStepFromX, 5);

  // Coming from (7, 4), that cell would be nearest; the next best is taken.
  GameTick += 100;
  CharList->Clear();
  AddOwn(7, 5, 4);
  frm->LastStepFromX = 7;
  frm->LastStepFromY = 4;
  EXPECT_EQ(frm->StepToward(10, 4), 2);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Move(4, 7, 6, 1100)});

  // Equal costs: the first direction wins (north before south), as a turn.
  CharList->Clear();
  AddOwn(7, 5, 2);
  frm->LastStepFromX = 6;
  frm->LastStepFromY = 5;
  EXPECT_EQ(frm->StepToward(10, 5), 2);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Turn(0)});
}

TEST_F(Walk, EnclosedTheStepTurnsInTheDirectDirectionOrStandsFacingIt) {
  for (int d = 0; d < 8; ++d) {
    int x = 5, y = 5;
    GetNextPosition(d, x, y);
    Block(x, y);
  }
  AddOwn(5, 5, 0);
  EXPECT_EQ(frm->StepToward(9, 5), 2);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Turn(2)});
  Ready();
  EXPECT_EQ(frm->StepToward(9, 5), 2);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(frm->LastStepFromX, 0);
  // A blocked target next door: a turn towards it, then nothing.
  GameTick += 100;
  EXPECT_EQ(frm->StepToward(5, 6), 1);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Turn(4)});
  Ready();
  EXPECT_EQ(frm->StepToward(5, 6), 1);
  EXPECT_TRUE(TakeSent().empty());
}

// ---- The walk step's modes ----------------------------------------------------

TEST_F(Walk, TheFollowWalkEndsWithinOneCellAndGivesWayToAReturnWalk) {
  AddOwn(5, 5, 2);
  frm->FollowActive = 1;
  frm->FollowTargetX = 6;
  frm->FollowTargetY = 6;
  frm->MoveStep();
  EXPECT_EQ(frm->FollowActive, 0);
  EXPECT_TRUE(Sent().empty());

  // Out of reach: a step towards the tile.
  frm->FollowActive = 1;
  frm->FollowTargetX = 9;
  frm->FollowTargetY = 5;
  frm->MoveStep();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Move(2, 6, 5, 1000)});

  // A return walk drops the follow and its target, and the map walk steps.
  Ready();
  frm->FollowActive = 1;
  frm->AutoHuntTargetId = 600;
  frm->ReturnWalk = true;
  frm->SetMapMoveTarget(6, 4);
  frm->MoveStep();
  EXPECT_EQ(frm->FollowActive, 0);
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Turn(0)});
  EXPECT_EQ(frm->MapMoveActive, 0);
}

TEST_F(Walk, TheMapWalkTurnsThenStepsAndWaitsWhileRefused) {
  AddOwn(5, 5, 0);
  frm->SetMapMoveTarget(6, 5);
  LastSendTick[CM_TURN] = GameTick;  // refused: tried again next frame
  frm->MoveStep();
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(frm->MapMoveActive, 1);
  LastSendTick[CM_TURN] = INT32_MIN / 2;
  frm->MoveStep();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Turn(2)});
  EXPECT_EQ(frm->MapMoveActive, 0);
  Ready();
  frm->SetMapMoveTarget(6, 5);
  frm->MoveStep();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Move(2, 6, 5, 1000)});
  EXPECT_EQ(frm->MapMoveActive, 0);
  EXPECT_EQ(Own()->X, 6);
}

TEST_F(Walk, AnOccupiedNextCellShowsTheObstacleLineOnEveryAttemptAndRestartsTheWalk) {
  AddOwn(5, 5, 2);
  Add(500, 3, 6, 5);
  mini.TargetX = 9;
  mini.TargetY = 5;
  const std::string line = CpText("방해물[목표") + "9,5][" + CpText("자동") + "6,5]";
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    mini.SetTimerAutoPathMove(false);
    PersonBat->TopPane->Items.clear();
    frm->SetMapMoveTarget(9, 5);
    frm->MoveStep();
    // The line, then the map window's own line as its walk starts again.
    ASSERT_GE(TopLines(), 2u);
    const TRollMsg& shown = *PersonBat->TopPane->Items[TopLines() - 2];
    EXPECT_EQ(shown.Text, line);
    EXPECT_EQ(shown.Colour, MakeRGB555(31, 0, 0));
    EXPECT_EQ(frm->MapMoveActive, 0);
    EXPECT_TRUE(mini.TimerAutoPathMoveEnabled()) << "the map window's walk starts again";
    GameTick += 5;
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Walk, AMapBlockedCellRestartsTheWalkOnceThenAfter800TicksOrForAnotherTarget) {
  AddOwn(5, 5, 2);
  Block(6, 5);
  mini.TargetX = 9;
  mini.TargetY = 5;
  struct Step {
    int32_t tick;
    int tx;
    bool restart;
  } steps[] = {{1000, 9, true}, {1010, 9, false}, {1799, 9, false},
               {1800, 9, true}, {1810, 7, true},  {1820, 7, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tick);
    GameTick = s.tick;
    mini.SetTimerAutoPathMove(false);
    frm->SetMapMoveTarget(s.tx, 5);
    frm->MoveStep();
    EXPECT_EQ(frm->MapMoveActive, 0);
    EXPECT_EQ(mini.TimerAutoPathMoveEnabled(), s.restart);
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Walk, TheRightButtonWalkFollowsTheMouseAtTheMoveInterval) {
  AddOwn(5, 5, 2);
  MinSendInterval[CM_MOVE] = 30;  // as the own character's feature message sets it
  frm->RightButtonWalk = 1;
  PlayMouseX = PointX(9);
  PlayMouseY = PointY(5);
  std::vector<int32_t> stepTicks;
  for (int32_t t = 1000; t <= 1070; t += 10) {
    GameTick = t;
    Ready();
    frm->MoveStep();
    for (const std::string& m : TakeSent()) {
      ASSERT_EQ(m[0], char(CM_MOVE));
      stepTicks.push_back(t);
    }
  }
  EXPECT_EQ(stepTicks, (std::vector<int32_t>{1000, 1030, 1060}));
  EXPECT_EQ(Own()->X, 8);
  // The mouse north of the character: a turn first.
  GameTick = 1100;
  Ready();
  PlayMouseX = PointX(8);
  PlayMouseY = PointY(1);
  frm->MoveStep();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Turn(0)});
  MinSendInterval[CM_MOVE] = 60;
}

TEST_F(Walk, TheFrameStepsOnlyInMovementStatesZeroAndTwo) {
  TCharClass* own = AddOwn(5, 5, 0);
  frm->SetMapMoveTarget(6, 5);
  own->Feature.SlowState = 1;
  frm->OwnMoveFrameStep();
  EXPECT_TRUE(TakeSent().empty());
  own->Feature.SlowState = 2;
  frm->OwnMoveFrameStep();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Turn(2)});
}

TEST_F(Walk, TheFrameRunsTheAttackTheWalkStepAndTheDeferredClick) {
  AddOwn(5, 5, 0);
  Add(500, 3, 6, 5);
  PutArt(arts.MagicList, 0, "blade", 1);
  UseArt("blade");
  bar->SupportPoints = 1000;
  frm->AutoHuntTargetId = 500;
  frm->SetMapMoveTarget(5, 4);
  PendingClick = BuildClickRecord(CM_CLICK, 3, 0, 600, 2);
  PendingClickTick = GameTick - 10;
  frm->Timer2_dx1Timer();
  const TClickRecord click = BuildClickRecord(CM_CLICK, 3, 0, 600, 2);
  // The attack first, then the map walk's step (which ends the attack),
  // then the click record.
  EXPECT_EQ(TakeSent(), (std::vector<std::string>{Hit(2, 500), Move(0, 5, 4, 1000),
                                                  std::string(click.begin(), click.end())}));
  EXPECT_EQ(Own()->Y, 4);
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
}

// ---- The automatic attack --------------------------------------------------------

class AutoAttack : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    PutArt(arts.MagicList, 0, "blade", 1);
    UseArt("blade");
    bar->SupportPoints = 1000;
  }
};

TEST_F(AutoAttack, ChecksEvery20TicksAndHitsEvery100FromAThousandPoints) {
  AddOwn(5, 5, 0);
  Add(500, 3, 6, 5);
  ASSERT_TRUE(frm->StartAutoAttack(500));
  std::vector<int32_t> hits;
  for (int32_t t = 1000; t <= 1250; t += 5) {
    GameTick = t;
    frm->FollowPartyLeaderAttack(t);
    for (const std::string& m : TakeSent()) {
      EXPECT_EQ(m, Hit(2, 500));
      hits.push_back(t);
    }
  }
  EXPECT_EQ(hits, (std::vector<int32_t>{1000, 1100, 1200}));
  EXPECT_EQ(frm->AutoAttackCheckTick, 1240);

  bar->SupportPoints = 999;
  frm->FollowPartyLeaderAttack(1400);
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(AutoAttack, ADeadOrHiddenTargetOrAVanishedObjectStopsIt) {
  AddOwn(5, 5, 0);
  TCharClass* m = Add(500, 3, 6, 5);
  for (int which = 0; which < 2; ++which) {
    frm->AutoHuntTargetId = 500;
    m->Feature.Posture = which == 0 ? 3 : 0;
    m->Feature.DisplayMode = which == 0 ? 0 : 1;
    frm->AutoAttackCheckTick = 0;
    frm->FollowPartyLeaderAttack(1000);
    EXPECT_EQ(frm->AutoHuntTargetId, 0);
  }
  // A map object: hit while visible, the attack ends once it is not.
  TDynamicObject* o = CharList->SetDynamicObject("rock", 900, 5, 6, 1, 0, 0, 0, {});
  o->Visible = true;
  frm->AutoHuntTargetId = 900;
  frm->AutoAttackCheckTick = 0;
  frm->FollowPartyLeaderAttack(1000);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Hit(4, 900)});
  o->Visible = false;
  frm->FollowPartyLeaderAttack(1020);
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
}

TEST_F(AutoAttack, RangedArtsReachFurtherAndAFollowStartsOutOfReach) {
  AddOwn(5, 5, 0);
  Add(500, 3, 12, 5);  // 7 cells away
  PutArt(arts.MagicList, 1, "bow", 105, 0, 0);  // reach 0 counts as 8
  UseArt("bow");
  frm->AutoHuntTargetId = 500;
  frm->FollowPartyLeaderAttack(1000);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Hit(2, 500)});

  // A melee art: out of reach, a follow towards the target starts.
  UseArt("blade");
  frm->FollowPartyLeaderAttack(1020);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(frm->FollowActive, 1);
  EXPECT_EQ(frm->FollowTargetX, 12);
  EXPECT_TRUE(mini.HuntMode);
  // Following, the target tile moves with the target; in reach it ends.
  CharList->GetChar(500)->X = 6;
  frm->FollowPartyLeaderAttack(1040);
  EXPECT_EQ(frm->FollowTargetX, 6);
  EXPECT_EQ(frm->FollowActive, 0);

  // With moving attacks allowed, no follow.
  CharList->GetChar(500)->X = 12;
  AutomationSettings.KwCheckBox_allowmoveatt = true;
  frm->FollowPartyLeaderAttack(1060);
  EXPECT_EQ(frm->FollowActive, 0);
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(AutoAttack, PartyModeGates) {
  AddOwn(5, 5, 0);
  TCharClass* target = Add(500, 3, 6, 5);
  TCharClass* leader = Add(300, 1, 5, 6, 0, "lead");
  int32_t leaderScore = 30000;
  PlayJobEntries.Party = [&]() -> std::optional<TPartyView> {
    return TPartyView{true, "lead", true, leaderScore};
  };
  AutomationSettings.KwCheckBox_PartyLeaderAttack = true;
  auto leaderHits = [&](bool hitting) {
    leader->Row = TActionRow{};
    leader->State = hitting ? char_state::kMotion : char_state::kStanding;
    leader->RequestedAction = action_code::kHit + 1;
  };
  auto run = [&](int32_t t) {
    frm->AutoHuntTargetId = 500;
    frm->AutoAttackCheckTick = 0;
    frm->FollowPartyLeaderAttack(t);
  };
  auto lastChat = [&] { return bar->LbChat.empty() ? std::string() : bar->LbChat.back().Text; };

  // Too few points: the option goes off with a chat line.
  bar->SupportPoints = 2999;
  leader->Direction = 2;  // facing (6, 6): not the target
  leaderHits(true);
  run(1000);
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  EXPECT_FALSE(AutomationSettings.KwCheckBox_PartyLeaderAttack);
  EXPECT_EQ(lastChat(), CpText("인증점수가 부족합니다 인증점수:") + "2999/3000");

  // The leader's score too low.
  bar->SupportPoints = 3000;
  AutomationSettings.KwCheckBox_PartyLeaderAttack = true;
  leaderScore = 29999;
  run(1100);
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  EXPECT_FALSE(AutomationSettings.KwCheckBox_PartyLeaderAttack);
  EXPECT_EQ(lastChat(), CpText("파티장 인증점수가 30000점 이상이어야 합니다"));

  // The leader not hitting the target: the attack stops.
  leaderScore = 30000;
  AutomationSettings.KwCheckBox_PartyLeaderAttack = true;
  run(1200);
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  EXPECT_TRUE(TakeSent().empty());

  // Hitting it (the target straight ahead): the own character hits too.
  leader->Direction = 1;  // north-east of (5, 6) is (6, 5)
  run(1300);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Hit(2, 500)});

  // A leader 3 cells away: follow the leader, no hit.
  leader->X = 3;
  leader->Y = 8;
  target->X = 4;
  target->Y = 7;
  leader->Direction = 1;
  run(1500);
  EXPECT_EQ(frm->FollowActive, 1);
  EXPECT_EQ(frm->FollowTargetX, 3);
  EXPECT_EQ(frm->FollowTargetY, 8);
  EXPECT_TRUE(TakeSent().empty());
  PlayJobEntries.Party = nullptr;
}

TEST_F(AutoAttack, StartRefusesTheDeadAndProtectedAndWhileWalkingToTheTarget) {
  AddOwn(5, 5, 0);
  TCharClass* m = Add(500, 3, 6, 5);
  Add(501, 1, 7, 5)->Feature.StatusBits = 1;  // a protected player
  EXPECT_FALSE(frm->StartAutoAttack(501));
  EXPECT_FALSE(frm->StartAutoAttack(12345));  // nothing with that id
  frm->WalkToTarget = true;
  EXPECT_FALSE(frm->StartAutoAttack(500));
  frm->WalkToTarget = false;
  m->Feature.Posture = 3;
  EXPECT_FALSE(frm->StartAutoAttack(500));
  m->Feature.Posture = 0;
  Own()->Feature.Posture = 3;
  EXPECT_FALSE(frm->StartAutoAttack(500));
  Own()->Feature.Posture = 0;
  EXPECT_TRUE(frm->StartAutoAttack(500));
  EXPECT_EQ(frm->AutoHuntTargetId, 500);
  // A protected pair met while attacking stops it.
  frm->AutoHuntTargetId = 501;
  frm->FollowPartyLeaderAttack(1000);
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
}

// ---- The walk-art switch ----------------------------------------------------------

class WalkArt : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    bar->SupportPoints = 500;
    AutomationSettings.KwCheckBox_MoveOpenMagic = true;
    AutomationSettings.KwComboBox_MoveOpenMagicStep = "0";
    ArtClockOffset = 0;
  }
  void TearDown() override {
    ArtClockOffset = 0;
    PlayWorld::TearDown();
  }
  static std::string DblClick(int window, int slot) {
    const TClickRecord r = BuildClickRecord(CM_DBLCLICK, uint8_t(window), 0, 0, uint16_t(slot));
    return std::string(r.begin(), r.end());
  }
};

TEST_F(WalkArt, AsksForTheNamedSteppingArtInItsWindow) {
  AddOwn(5, 5, 0);
  PutArt(arts.BasicList, 2, CpText("무명보법"), 7);
  PutArt(arts.MagicList, 4, "swift", 7);
  PutArt(arts.RiseList, 6, "rise", 7);
  struct Case {
    std::string name;
    std::string sent;
    int window;
  } cases[] = {
      {"", DblClick(4, 2), 4},
      {CpText("무명보법"), DblClick(4, 2), 4},
      {"swift", DblClick(5, 4), 5},
      {"rise", DblClick(47, 6), 47},
  };
  for (const Case& c : cases) {
    AutomationSettings.KwComboBox_ChangeMoveMagic = c.name;
    GameTick += 20;
    frm->AutoSwitchWalkArt();
    EXPECT_EQ(TakeSent(), std::vector<std::string>{c.sent}) << c.name;
    EXPECT_EQ(frm->MoveArtWindow, c.window);
  }
  // At most every 20 ticks.
  GameTick += 19;
  frm->AutoSwitchWalkArt();
  EXPECT_TRUE(TakeSent().empty());
  // Below 500 points nothing at all.
  bar->SupportPoints = 499;
  GameTick += 100;
  frm->AutoSwitchWalkArt();
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(WalkArt, WaitsForTheStepCountAndMeasuresAnewAfter150Ticks) {
  AddOwn(5, 5, 0);
  PutArt(arts.BasicList, 0, CpText("무명보법"), 7);
  AutomationSettings.KwComboBox_MoveOpenMagicStep = "3";
  frm->AutoSwitchWalkArt();  // the measurement starts here
  EXPECT_EQ(frm->MoveArtArmed, 1);
  EXPECT_TRUE(TakeSent().empty());
  Own()->X = 7;  // 2 cells
  GameTick = 1100;
  frm->AutoSwitchWalkArt();
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(frm->MoveArtArmed, 1);
  GameTick = 1151;  // 150 ticks passed first: a new measurement
  frm->AutoSwitchWalkArt();
  EXPECT_EQ(frm->MoveArtArmed, 0);
  frm->AutoSwitchWalkArt();
  EXPECT_EQ(frm->MoveArtStartX, 7);
  Own()->X = 10;
  GameTick = 1160;
  frm->AutoSwitchWalkArt();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{DblClick(4, 0)});
}

TEST_F(WalkArt, ARestingArtGivesAReadyOneOrTheHudLine) {
  AddOwn(5, 5, 0);
  // The basic art rests until second 20 of the art clock (GameTick 1000 is
  // second 10): the clock catches up and the art still rests.
  PutArt(arts.BasicList, 0, CpText("무명보법"), 7, 20);
  PutArt(arts.MagicList, 3, "swift", 7);
  frm->AutoSwitchWalkArt();
  EXPECT_EQ(ArtClockOffset, 10);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{DblClick(5, 3)});

  // Nothing ready anywhere: the HUD says so.
  PutArt(arts.MagicList, 3, "swift", 7, 1000);
  GameTick += 20;
  frm->AutoSwitchWalkArt();
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(LastTopLine(), CpText("사용가능한 보법 무공이 없습니다"));
  EXPECT_EQ(PersonBat->TopPane->Items.back()->Colour, MakeRGB555(22, 22, 0));
}

TEST_F(WalkArt, RangedArtsSeatedAndWalkingStancesSwitchNothing) {
  TCharClass* own = AddOwn(5, 5, 0);
  PutArt(arts.BasicList, 0, CpText("무명보법"), 7);
  PutArt(arts.MagicList, 0, "bow", 6);
  UseArt("bow");
  frm->AutoSwitchWalkArt();
  UseArt("");
  for (uint8_t posture : {2, 4, 8}) {
    own->Feature.Posture = posture;
    GameTick += 20;
    frm->AutoSwitchWalkArt();
  }
  EXPECT_TRUE(TakeSent().empty());
  own->Feature.Posture = 0;
  GameTick += 20;
  frm->AutoSwitchWalkArt();
  EXPECT_EQ(TakeSent().size(), 1u);
}

}  // namespace
