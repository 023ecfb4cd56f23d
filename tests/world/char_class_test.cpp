// Characters: the server messages that change one, its rows and their
// timing, standing and idling, the freeze of the area timer, the own
// character's camera, readiness for a command, texts, bars, status icons
// and effect slots. Driven on a fake tick with the demo action tables.
#include "world/char_class.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "net/message_catalogue.h"
#include "tests/support/animation_tables.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "shell/area_effects.h"
#include "world/back_screen.h"
#include "world/map.h"
#include "world/zim_class.h"

namespace {

using namespace action_code;

// Turns row specs into the bytes of an action table and parses them with ReadActionTable, so the
// tests work on rows that went through the real reader and not on hand-filled ones.
TActionTable Read(const std::vector<animation_tables::TRowSpec>& rows) {
  TActionTable table;
  ReadActionTable(animation_tables::WriteActionTable(rows), table);
  return table;
}

// A row added straight to a table: `count` frames from picture `first`,
// all at offset 0.
void AddRow(TActionTable& table, int32_t action, int32_t direction, int32_t count, int32_t frameTime,
            int32_t first) {
  auto row = std::make_unique<TActionRow>();
  row->Action = action;
  row->Direction = direction;
  row->FrameCount = count;
  row->FrameTime = frameTime;
  // Row->Frame must have room for `count` entries. A count of 0 writes none, which the test of a
  // row without frames relies on.
  for (int32_t i = 0; i < count; ++i) row->Frame[size_t(i)] = first + i;
  table.insert(table.begin(), std::move(row));
}

// The record is value-initialized, so whatever a test does not set is 0: no walk or attack time,
// no slow state, no pending effect.
TCharFeature Player(uint8_t posture = 0) {
  TCharFeature f{};
  f.Race = 1;
  f.Posture = posture;
  return f;
}

// Runs characters on a hand-driven clock. Make gives one its table and first tick, Msg feeds it a
// server message, and Run moves time on. The demo table is read afresh for each test, so rows
// added with AddRow do not carry over.
class CharTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTick_ = GameTick;
    // Starting at 1000 and not at 0 leaves room for timers that began, or have already ended,
    // before the test.
    GameTick = 1000;
    OwnCharId = 0;
    CommandLockUntil = 0;
    CameraSnapPending = 0;
    AreaEffects = {};
    players_ = Read(animation_tables::DemoPlayerRows());
  }
  void TearDown() override {
    GameTick = savedTick_;
    OwnCharId = 0;
    AreaEffects = {};
    CameraSnapPending = 0;
  }

  // A character at (x, y) that has taken its first tick (standing).
  TCharClass& Make(TCharClass& c, int32_t x = 10, int32_t y = 10, int32_t dir = 0, TCharFeature f = Player(),
                   int32_t id = 7, const TActionTable* table = nullptr) {
    // Initialize picks a table through the animater by itself, so the test's table must be set
    // after it and before the first Update, which looks up the standing row. The character keeps
    // only a pointer, so the table has to outlive it.
    c.Initialize("Name", id, dir, x, y, f);
    c.ActionTable = table ? table : &players_;
    c.Update(GameTick);
    return c;
  }
  // n ticks, one Update each.
  void Run(TCharClass& c, int n) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the update, so the first update falls on the next tick and Run(c,
      // 8) ends exactly 8 ticks after the message.
      ++GameTick;
      c.Update(GameTick);
    }
  }
  // The character's own current feature is sent back to it, so these messages never change its
  // appearance. Tests of SM_CHANGEFEATURE call MessageProcess directly.
  void Msg(TCharClass& c, int32_t id, int32_t dir, int32_t x, int32_t y, int32_t param = 0) {
    c.MessageProcess(id, dir, x, y, c.Feature, param);
  }
  // A character at (10, 10) facing east in the second frame of a hit.
  void HitToFrameOne(TCharClass& c) {
    Make(c, 10, 10, 2);
    Msg(c, SM_MOTION, 2, 10, 10, action_code::kHit);
    // The demo hit shows a picture for 8 ticks, so the eighth tick brings frame 1. Callers depend
    // on that frame number.
    Run(c, 8);
    ASSERT_EQ(c.FrameIndex, 1);
  }

  int32_t savedTick_ = 0;
  TActionTable players_;
};

// ---- Messages -------------------------------------------------------------

TEST_F(CharTest, MoveStepsFromTheCellTheMessageNamesAndWalksToTheNextCell) {
  TCharClass c;
  Make(c, 3, 3);
  Msg(c, SM_MOVE, 2, 10, 10);
  // Direction 2 adds one to X. The step counts from the cell in the message, so 10 becomes 11
  // although the character stood at 3.
  EXPECT_EQ(c.X, 11) << "the cell it had does not matter";
  EXPECT_EQ(c.Y, 10);
  EXPECT_EQ(c.Direction, 2);
  EXPECT_EQ(c.State, char_state::kWalking);
  ASSERT_TRUE(c.Row);
  EXPECT_EQ(c.Row->Action, kMove);
  EXPECT_EQ(c.Row->FrameCount, 28);
  // The picture starts on the cell left and glides onto the cell reached.
  EXPECT_EQ(c.PixelX, 10 * 32 + 16);
  // Cells are 32 by 24 pixels with their centre at (16, 12). With a row playing, the picture sits
  // one cell height above the centre: 10 * 24 - 12 is 228, where a character without a row is put
  // at 252.
  EXPECT_EQ(c.PixelY, 10 * 24 - 12);
  // The walk has 28 frames of 2 ticks, so frame 27 comes after 54 ticks and the row ends 2 ticks
  // later.
  Run(c, 27 * 2);
  EXPECT_EQ(c.FrameIndex, 27);
  EXPECT_EQ(c.PixelX, 11 * 32 + 16);
  Run(c, 2);
  EXPECT_EQ(c.State, char_state::kStanding) << "the row ended";
  EXPECT_NE(c.Row->Action, kMove);
}

TEST_F(CharTest, AMoveDuringAHitOnlyCarriesThePicture) {
  TCharClass c;
  HitToFrameOne(c);
  // Direction 4 adds one to Y, giving cell (10, 11). Since the hit's row keeps playing there is no
  // glide: the picture jumps to 11 * 24 - 12 = 252 at once.
  Msg(c, SM_MOVE, 4, 10, 10);
  EXPECT_EQ(c.Y, 11);
  EXPECT_EQ(c.State, char_state::kMotion);
  EXPECT_EQ(c.Row->Action, kHit) << "the hit goes on";
  EXPECT_EQ(c.FrameIndex, 1);
  EXPECT_EQ(c.PixelY, 11 * 24 - 12);
}

TEST_F(CharTest, ATurnDuringAHitFinishesTheHitFromTheNextFrameInTheNewDirection) {
  TCharClass c;
  HitToFrameOne(c);
  Msg(c, SM_TURN, 4, 10, 10);
  EXPECT_EQ(c.State, char_state::kStanding);
  EXPECT_EQ(c.Row->Action, kTurn);
  EXPECT_EQ(c.Queued.Pending, 1);
  EXPECT_EQ(c.Queued.Action, kHit);
  // The queue remembers the frame at which the hit was cut off, and the hit resumes one later, at
  // frame 2, so the picture already shown is not repeated.
  EXPECT_EQ(c.Queued.Frame, 1);
  Run(c, 4 * 20);  // the TURN row's four frames
  EXPECT_EQ(c.State, char_state::kMotion);
  ASSERT_TRUE(c.Row);
  EXPECT_EQ(c.Row->Action, kHit);
  EXPECT_EQ(c.Row->Direction, 4);
  EXPECT_EQ(c.FrameIndex, 2);
  // Direction 4 begins at image 256, the hit starts 24 into that block, and frame 2 makes it 282.
  EXPECT_EQ(c.ImageNumber, 4 * 64 + 24 + 2);
  EXPECT_EQ(c.Queued.Pending, 0) << "a queued motion survives one turn";
  EXPECT_TRUE(c.IsHitting());
  // A turn while not hitting clears the queue.
  TCharClass idle;
  Make(idle);
  // The queue is filled by hand, because a standing character has no motion that would fill it.
  idle.Queued.Pending = 1;
  Msg(idle, SM_TURN, 6, 10, 10);
  EXPECT_EQ(idle.Queued.Pending, 0);
  EXPECT_EQ(idle.Row->Direction, 6);
}

TEST_F(CharTest, PostureChangesStartTheirMotion) {
  struct Case {
    uint8_t from, to;
    int32_t action;  // kUnknown: no motion started
  };
  // What starts depends on the old and the new posture together. Going to 3 plays DIE from 0 and
  // from 2, and leaving 2 for 0 or 1 plays STANDUP, but 0 to 1, leaving 3, and an unchanged
  // posture start nothing.
  for (Case k : {Case{0, 2, kSeatDown}, {2, 0, kStandUp}, {2, 3, kDie}, {0, 3, kDie}, {2, 1, kStandUp},
                 {0, 1, kUnknown}, {3, 0, kUnknown}, {2, 2, kUnknown}}) {
    TCharClass c;
    Make(c, 10, 10, 2, Player(k.from));
    TCharFeature f = c.Feature;
    f.Posture = k.to;
    // The old posture is still in c.Feature when the message arrives, so the change has to come in
    // as a separate record. Writing it to the character first would leave no difference to react
    // to.
    c.MessageProcess(SM_CHANGEFEATURE, 2, 10, 10, f, 0);
    EXPECT_EQ(c.Feature.Posture, k.to);
    if (k.action == kUnknown) {
      EXPECT_EQ(c.State, char_state::kStanding) << int(k.from) << "->" << int(k.to);
    } else {
      EXPECT_EQ(c.State, char_state::kMotion) << int(k.from) << "->" << int(k.to);
      ASSERT_TRUE(c.Row);
      EXPECT_EQ(c.Row->Action, k.action) << int(k.from) << "->" << int(k.to);
    }
  }
  // Dead, the DIE row ends on its last frame and stays there.
  TCharClass c;
  Make(c, 10, 10, 2, Player(2));
  TCharFeature dead = c.Feature;
  dead.Posture = 3;
  c.MessageProcess(SM_CHANGEFEATURE, 2, 10, 10, dead, 0);
  // The row runs for 5 frames of 12 ticks. The 30 ticks after that show that a dead character does
  // not fall back to an idle row.
  Run(c, 5 * 12 + 30);
  EXPECT_EQ(c.State, char_state::kStanding);
  EXPECT_EQ(c.Row->Action, kDie);
  EXPECT_EQ(c.FrameIndex, 4);
  // The state is plain standing here, so the refusal has to come from the posture.
  EXPECT_FALSE(c.IsReadyForCommand());
}

TEST_F(CharTest, AnAppearanceChangeReplaysTheRowInTheNewPostureAtItsFrame) {
  TCharClass c;
  Make(c, 10, 10, 2, Player(0));
  Msg(c, SM_MOVE, 2, 10, 10);
  // At 2 ticks a frame, 10 ticks lead to frame 5, in the middle of the walk. A replay from the
  // start would therefore be noticed.
  Run(c, 10);
  ASSERT_EQ(c.FrameIndex, 5);
  TCharFeature f = c.Feature;
  f.Posture = 4;  // the MOVE4 variant: 28 frames of 1 tick
  c.MessageProcess(SM_CHANGEFEATURE, 2, c.X, c.Y, f, 0);
  EXPECT_EQ(c.Row->Action, kMove4);
  EXPECT_EQ(c.FrameIndex, 5);
  // The requested action is kept as it was before the posture changed it, so a new posture can be
  // applied to kMove again instead of to a code already mapped for the old one.
  EXPECT_EQ(c.RequestedAction, kMove) << "requested before the posture's remapping";
  EXPECT_EQ(c.State, char_state::kWalking);
}

TEST_F(CharTest, SetPositionTurnsWalksOnOrPlacesByStance) {
  {
    TCharClass c;
    Make(c, 10, 10, 2);
    Msg(c, SM_SETPOSITION, 6, 20, 21);
    EXPECT_EQ(c.X, 20);
    EXPECT_EQ(c.Y, 21);
    EXPECT_EQ(c.State, char_state::kStanding);
    EXPECT_EQ(c.Row->Action, kTurn);
    EXPECT_EQ(c.Row->Direction, 6);
  }
  {
    // During a hit only the picture moves to the new cell.
    TCharClass c;
    HitToFrameOne(c);
    Msg(c, SM_SETPOSITION, 4, 12, 13);
    EXPECT_EQ(c.State, char_state::kMotion);
    EXPECT_EQ(c.Row->Action, kHit);
    EXPECT_EQ(c.Row->Direction, 2);
    // The new cell (12, 13) gives 12 * 32 + 16 = 400 across and 13 * 24 - 12 = 300 down, while the
    // hit's row and direction stay.
    EXPECT_EQ(c.PixelX, 12 * 32 + 16);
    EXPECT_EQ(c.PixelY, 13 * 24 - 12);
  }
  {
    // Stance 5, walking: the walk goes on in the new direction at its frame.
    TCharClass c;
    Make(c, 10, 10, 2, Player(5));
    Msg(c, SM_MOVE, 2, 10, 10);
    Run(c, 3);
    // The frame is read and not written as a number, because a stance 5 walk may begin at frame 1.
    const int32_t frame = c.FrameIndex;
    Msg(c, SM_SETPOSITION, 4, 11, 10);
    EXPECT_EQ(c.State, char_state::kWalking);
    EXPECT_EQ(c.Row->Action, kMove5);
    EXPECT_EQ(c.Row->Direction, 4);
    EXPECT_EQ(c.FrameIndex, frame);
  }
  {
    // Stance 5, standing: placed at the cell centre, its row unchanged.
    AddRow(players_, kTurnning + 5, 2, 4, 10, 0);
    TCharClass c;
    Make(c, 10, 10, 2, Player(5));
    ASSERT_TRUE(c.Row);
    const int32_t action = c.Row->Action;
    Msg(c, SM_SETPOSITION, 4, 30, 31);
    EXPECT_EQ(c.PixelX, 30 * 32 + 16);
    // Here the picture goes to the true cell centre, 31 * 24 + 12 = 756, and not 24 pixels above
    // it as in the other cases.
    EXPECT_EQ(c.PixelY, 31 * 24 + 12);
    EXPECT_EQ(c.Row->Action, action);
    EXPECT_EQ(c.Row->Direction, 2);
  }
}

TEST_F(CharTest, HeldHit10PlaysFromItsSecondFrameWhenReleased) {
  AddRow(players_, kHit10, 2, 5, 8, 500);
  TCharClass c;
  TCharFeature f = Player();
  f.AttackTime = 40;
  Make(c, 10, 10, 2, f);
  // SM_MOTION2 with extra 65535: the dispatcher forces the hold first.
  c.ForcedFrameTime = kForcedHoldTicks;
  Msg(c, SM_MOTION, 2, 10, 10, kHit10);
  // While the hold is on, the forced time replaces the row's 8 ticks, so frame 0 stays for 10000
  // ticks unless a release comes first.
  EXPECT_EQ(c.Row->FrameTime, 10000);
  Run(c, 9999);
  EXPECT_EQ(c.FrameIndex, 0) << "frame 0 is held";
  Run(c, 1);
  EXPECT_EQ(c.FrameIndex, 1);
  // After the hold the attack time sets the pace: 40 ticks over the four frames left of five gives
  // 10 each.
  EXPECT_EQ(c.Row->FrameTime, 10);
  EXPECT_EQ(c.ForcedFrameTime, 0);
  // A second hold, then SM_MOTION2 with extra 65534 releases it.
  c.ForcedFrameTime = kForcedHoldTicks;
  Msg(c, SM_MOTION, 2, 10, 10, kHit10);
  ASSERT_EQ(c.FrameIndex, 0);
  // The flag must be set before the next motion message, which then lets the held row go on at
  // frame 1 instead of starting a new hold. The message also clears the flag, so one release
  // serves one hold.
  c.ReleaseFlag = 1;
  Msg(c, SM_MOTION, 2, 10, 10, kHit10);
  EXPECT_EQ(c.FrameIndex, 1);
  EXPECT_EQ(c.Row->FrameTime, 10);
  EXPECT_EQ(c.ForcedFrameTime, 0);
  EXPECT_EQ(c.ReleaseFlag, 0);
  Run(c, 10);
  EXPECT_EQ(c.FrameIndex, 2);
  Run(c, 10);
  EXPECT_EQ(c.FrameIndex, 3);
}

TEST_F(CharTest, APostureFiveWalkOnARowOfMoreThanTwoFramesStartsAtFrameOne) {
  // Three and two frames are the two sides of the limit. The row's pictures start at 100, so
  // beginning at frame 1 shows 101, while a row of two begins with 100.
  for (int32_t frames : {3, 2}) {
    TActionTable table;
    AddRow(table, kMove5, 2, frames, 4, 100);
    AddRow(table, kTurn + 5, 2, 1, 20, 0);
    TCharClass c;
    Make(c, 10, 10, 2, Player(5), 7, &table);
    Msg(c, SM_MOVE, 2, 10, 10);
    ASSERT_TRUE(c.Row);
    EXPECT_EQ(c.FrameIndex, frames > 2 ? 1 : 0) << frames;
    EXPECT_EQ(c.ImageNumber, frames > 2 ? 101 : 100);
  }
  // The control case: in posture 0 even the long demo walk starts at frame 0, so the skipped frame
  // belongs to the stance and not to long rows.
  TCharClass plain;
  Make(plain);
  Msg(plain, SM_MOVE, 2, 10, 10);
  EXPECT_EQ(plain.FrameIndex, 0);
}

TEST_F(CharTest, StructedAndStructed2SetTheBarsForTwoHundredTicks) {
  TCharClass c;
  Make(c);
  Msg(c, SM_STRUCTED, 0, 10, 10, 64);
  Msg(c, SM_STRUCTED2, 0, 10, 10, 30);
  EXPECT_EQ(c.HealthBarOn, 1);
  // Checked after both messages, so this also shows that SM_STRUCTED2 leaves the first bar's 64
  // alone.
  EXPECT_EQ(c.HealthBarPercent, 64);
  EXPECT_EQ(c.SecondBarPercent, 30);
  // The limit is inclusive: the bars are still on at tick 200 after the message and go off at 201.
  Run(c, 200);
  EXPECT_EQ(c.HealthBarOn, 1);
  EXPECT_EQ(c.SecondBarOn, 1);
  Run(c, 1);
  EXPECT_EQ(c.HealthBarOn, 0);
  EXPECT_EQ(c.SecondBarOn, 0);
}

TEST_F(CharTest, EveryMessageDropsTheOverlayFlagAndUnknownOnesDoNothingElse) {
  TCharClass c;
  Make(c);
  c.OverlayValid = 1;
  const int32_t x = c.X, state = c.State;
  // Direction, cell and parameter all differ from what the character has, so a handler that stored
  // any part of an unknown message would be caught below.
  EXPECT_EQ(c.MessageProcess(99, 3, 40, 40, c.Feature, 5), 0);
  EXPECT_EQ(c.OverlayValid, 0);
  EXPECT_EQ(c.X, x);
  EXPECT_EQ(c.State, state);
}

TEST(CharTitle, OnlyOneToTenIsATitleAndTheMarkerIsTheSlayerState) {
  TCharClass c;
  // The values stand on both sides of each limit, with a negative and a very large number for
  // fields that hold something else.
  for (int32_t title : {-1, 0, 1, 9, 10, 11, 1 << 30}) {
    c.Feature.Title = title;
    EXPECT_EQ(c.TitleNumber(), title >= 1 && title <= 10 ? title : 0) << title;
  }
  EXPECT_FALSE(c.IsKiller());
  c.Feature.StateMarker = 3;
  EXPECT_TRUE(c.IsKiller());
}

TEST(CharOwn, OnlyWhileThereIsAnOwnCharacter) {
  TCharClass c;
  // A fresh character's id is 0 as well, so comparing the two ids alone would make it the own one.
  // An own id of 0 has to mean that there is none.
  OwnCharId = 0;
  EXPECT_FALSE(c.IsOwn()) << "id 0 before the first map is nobody";
  OwnCharId = 5;
  EXPECT_FALSE(c.IsOwn());
  c.Id = 5;
  EXPECT_TRUE(c.IsOwn());
  OwnCharId = 0;
}

TEST_F(CharTest, TheActionTableComesFromTheAnimaterAndFollowsTheAppearance) {
  test_support::ScratchProgramFolder folder("chartables");
  ASSERT_TRUE(animation_tables::WriteActionTables(folder.Path().string()));
  TAnimater animater;
  TAnimater* saved = Animater;
  Animater = &animater;
  TCharClass c;
  TCharFeature f = Player();
  f.ActionTable = 250;
  c.Initialize("n", 1, 2, 10, 10, f);
  // Out of range numbers fall back to table 0, so a strange appearance still yields a usable table
  // and no index past the end.
  EXPECT_EQ(c.ActionTable, animater.GetActionTable(0)) << "a table past 199 is table 0";
  f.ActionTable = 1;
  c.MessageProcess(SM_CHANGEFEATURE, 2, 10, 10, f, 0);
  EXPECT_EQ(c.ActionTable, animater.GetActionTable(1));
  c.Update(GameTick);
  ASSERT_TRUE(c.Row);
  // Monster tables have 32 images per direction, so direction 2 starts at 64 and the idle row's
  // first picture is 68. A player's table would start that direction at 128.
  EXPECT_EQ(c.ImageNumber, 2 * 32 + 4) << "the monsters' TURNNING";
  Animater = saved;
}

// ---- Names --------------------------------------------------------------

TEST(CharProperty, NameAliasGuildAndExtra) {
  struct Case {
    const char* text;
    const char* aliasBefore;
    const char* name;
    const char* alias;
    const char* guild;
    const char* extra;
  };
  // The text reads alias|name,guild,extra. The name follows the last bar and the alias precedes
  // the first, but after a leading bar the alias is all the rest, so "|B|C" gives "B|C". Without a
  // bar an alias already set is kept, and an empty one becomes the name. Fields past the third are
  // dropped.
  for (Case k : {Case{"Shade|Ryu,Dragons,", "", "Ryu", "Shade", "Dragons", ""},
                 {"|Ryu,G,E", "", "Ryu", "Ryu", "G", "E"},
                 {"A|B|C", "", "C", "A", "", ""},
                 {"|B|C", "", "C", "B|C", "", ""},
                 {"Plain", "", "Plain", "Plain", "", ""},
                 {"Plain", "Kept", "Plain", "Kept", "", ""},
                 {"Plain,Guild,Extra,More", "", "Plain", "Plain", "Guild", "Extra"},
                 {",Guild", "Kept", "", "Kept", "Guild", ""},
                 {"", "", "", "", "", ""}}) {
    TCharClass c;
    c.Alias = k.aliasBefore;
    // Guild and extra begin with old values to show that a text without them empties them, unlike
    // the alias.
    c.Guild = "old";
    c.Extra = "old";
    c.SetProperty(k.text);
    EXPECT_EQ(c.Name, k.name) << k.text;
    EXPECT_EQ(c.Alias, k.alias) << k.text;
    EXPECT_EQ(c.Guild, k.guild) << k.text;
    EXPECT_EQ(c.Extra, k.extra) << k.text;
  }
}

// ---- Rows and timing --------------------------------------------------------

TEST_F(CharTest, WalkTimeAndSlowStateRetimeAWalkRow) {
  struct Case {
    uint16_t walkTime;
    uint8_t slow;
    int32_t frameTime;
  };
  // The demo walk: 28 frames of 2 ticks, 56 in all.
  for (Case k : {Case{0, 0, 2}, {120, 0, 2}, {28, 0, 1}, {28, 2, 10}, {120, 2, 40}, {0, 2, 2}}) {
    TCharClass c;
    TCharFeature f = Player();
    f.WalkTime = k.walkTime;
    f.SlowState = k.slow;
    Make(c, 10, 10, 2, f);
    const auto row = c.FindActionRow(kMove, 2);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->FrameCount, 28);
    // WalkTime is shared among 28 frames by whole division: 28 gives 1 and 120 gives 4. Unslowed,
    // the result counts only if shorter than the row's 2. SlowState 2 makes it ten times as long,
    // 10 and 40, without that limit. The last case still expects 2 from the same players_, so
    // retiming must not write into the shared table.
    EXPECT_EQ(row->FrameTime, k.frameTime) << k.walkTime << "/" << int(k.slow);
  }
}

TEST_F(CharTest, AttackTimeRetimesTheOwnHitInStanceOneOnly) {
  struct Case {
    int32_t id;
    uint8_t posture;
    uint16_t attackTime;
    int32_t frameTime;
  };
  OwnCharId = 7;
  // The demo HIT1: 6 frames of 8 ticks, 48 in all.
  for (Case k : {Case{7, 1, 24, 4}, {7, 1, 60, 8}, {7, 1, 0, 8}, {8, 1, 24, 8}, {7, 0, 24, 8}}) {
    TCharClass c;
    TCharFeature f = Player(k.posture);
    f.AttackTime = k.attackTime;
    Make(c, 10, 10, 2, f, k.id);
    // Only turns, idling and walks are mapped by posture. A hit is not, so the stance 1 variant
    // has to be asked for by its own code.
    const auto row = c.FindActionRow(k.posture == 1 ? kHit + 1 : kHit, 2);
    ASSERT_TRUE(row);
    // An attack time of 24 over 6 frames gives 4. 60 would give 10, slower than the row's 8, so
    // the row's time stays. The same holds for a time of 0, for another character's id and for
    // posture 0.
    EXPECT_EQ(row->FrameTime, k.frameTime) << k.id << "/" << int(k.posture) << "/" << k.attackTime;
  }
}

TEST_F(CharTest, PostureVariantsOfTurnTurnningAndMove) {
  struct Case {
    uint8_t race, humanoid, posture;
    int32_t action, expected;
  };
  // Some mappings are easy to miss: races 3 and 4 walk with kMove9, but humanoid 1 keeps race 3 on
  // kMove. Postures 6 and 8 share kMove8, 6 and 7 use the idle and turn rows of posture 5, and
  // posture 9 changes nothing.
  for (Case k : {Case{1, 0, 0, kMove, kMove}, {3, 0, 0, kMove, kMove9}, {3, 1, 0, kMove, kMove},
                 {4, 2, 0, kMove, kMove9}, {1, 0, 1, kMove, kMove1}, {1, 0, 5, kMove, kMove5},
                 {1, 0, 6, kMove, kMove8}, {1, 0, 8, kMove, kMove8}, {1, 0, 3, kTurn, kTurn + 3},
                 {1, 0, 7, kTurn, kTurn + 5}, {1, 0, 2, kTurnning, kTurnning + 2},
                 {1, 0, 6, kTurnning, kTurnning + 5}, {1, 0, 9, kTurn, kTurn}, {1, 0, 5, kHit, kHit}}) {
    TActionTable table;
    // The table holds just the expected row, so a wrong mapping finds nothing and fails, and
    // cannot pass on a similar row.
    AddRow(table, k.expected, 3, 2, 5, 0);
    TCharClass c;
    TCharFeature f{};
    f.Race = k.race;
    f.Humanoid = k.humanoid;
    f.Posture = k.posture;
    c.Initialize("n", 1, 3, 0, 0, f);
    c.ActionTable = &table;
    const auto row = c.FindActionRow(k.action, 3);
    ASSERT_TRUE(row) << int(k.race) << "/" << int(k.posture) << "/" << k.action;
    EXPECT_EQ(row->Action, k.expected);
    EXPECT_EQ(c.RequestedAction, k.action);
  }
}

TEST_F(CharTest, ASlowStateOneHitSkipsToFrameTwoAndHoldsIt) {
  TCharClass c;
  TCharFeature f = Player();
  f.SlowState = 1;
  Make(c, 10, 10, 2, f);
  Msg(c, SM_MOTION, 2, 10, 10, kHit);
  // Frame 0 still lasts its normal 8 ticks. The slow state takes hold at the first step, which
  // goes to frame 2 and stretches the frame time to 2000.
  Run(c, 8);
  EXPECT_EQ(c.FrameIndex, 2);
  EXPECT_EQ(c.Row->FrameTime, 2000);
  Run(c, 1999);
  EXPECT_EQ(c.FrameIndex, 2);
  Run(c, 1);
  // Steps are now two frames long: 2 goes to 4, and 4 would go to 6 but is held at 5, the last of
  // six.
  EXPECT_EQ(c.FrameIndex, 4);
  Run(c, 2000);
  EXPECT_EQ(c.FrameIndex, 5) << "never past the last frame";
  Run(c, 2000);
  EXPECT_EQ(c.State, char_state::kStanding);
}

TEST_F(CharTest, IdleLoopsTurnningAndReturnsWithinTenTicksShowTurn) {
  TCharClass c;
  c.Initialize("n", 1, 2, 10, 10, Player());
  c.ActionTable = &players_;
  EXPECT_EQ(c.State, char_state::kNone);
  EXPECT_FALSE(c.Update(GameTick)) << "no row: back to standing, no frame advanced";
  EXPECT_EQ(c.State, char_state::kStanding);
  EXPECT_EQ(c.Row->Action, kTurnning);
  EXPECT_EQ(c.LastIdleTick, GameTick);
  // The ten ticks are counted from LastIdleTick and not from the previous return. The call at 11
  // comes only 6 ticks after the one at 5 and yet shows TURNNING again.
  c.ReturnToStand(GameTick + 5);
  EXPECT_EQ(c.Row->Action, kTurn);
  c.ReturnToStand(GameTick + 11);
  EXPECT_EQ(c.Row->Action, kTurnning);
  // Left alone it keeps looping TURNNING.
  Run(c, 200);
  EXPECT_EQ(c.Row->Action, kTurnning);
  EXPECT_EQ(c.State, char_state::kStanding);
}

TEST_F(CharTest, RowsTheTableLacksLeaveTheCharacterWhereItWas) {
  TActionTable empty;
  TCharClass c;
  Make(c, 10, 10, 2, Player(), 7, &empty);
  EXPECT_FALSE(c.Row);
  EXPECT_EQ(c.State, char_state::kStanding);
  EXPECT_EQ(c.PixelX, 10 * 32 + 16);
  EXPECT_EQ(c.PixelY, 10 * 24 + 12);
  Msg(c, SM_MOVE, 2, 10, 10);
  EXPECT_FALSE(c.Row);
  Run(c, 5);
  EXPECT_FALSE(c.Row);
  // Without a row there is no motion to wait for, so a missing table entry cannot lock the
  // character out of commands.
  EXPECT_TRUE(c.IsReadyForCommand());
}

TEST_F(CharTest, ARowOfNoFramesNeverDividesAndFrameIndexesStayInTheRow) {
  TActionTable table;
  AddRow(table, kMove, 2, 0, 3, 0);
  AddRow(table, kHit, 2, 4, 5, 10);
  AddRow(table, kTurnning, 2, 2, 5, 0);
  TCharClass c;
  TCharFeature f = Player();
  // Walk, slow and attack values are all set so that the retiming would want to divide by the
  // frame count, which is 0 for the walk row.
  f.WalkTime = 30;
  f.SlowState = 2;
  f.AttackTime = 8;
  Make(c, 10, 10, 2, f, 7, &table);
  const auto row = c.FindActionRow(kMove, 2);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->FrameTime, 3) << "kept: nothing to share the walk time between";
  Msg(c, SM_MOVE, 2, 10, 10);
  EXPECT_EQ(c.FrameIndex, 0);
  Run(c, 4);
  EXPECT_EQ(c.State, char_state::kStanding);
  // A restart past the row's end holds at its last frame.
  Msg(c, SM_MOTION, 2, 11, 10, kHit);
  c.StartRow(40, GameTick);
  // Frame 40 is limited to 3, the last of four, and -3 below to 0, so a frame carried over from a
  // longer row cannot read past this one.
  EXPECT_EQ(c.FrameIndex, 3);
  c.StartRow(-3, GameTick);
  EXPECT_EQ(c.FrameIndex, 0);
}

// ---- Freeze ---------------------------------------------------------------

void SetTimer(int32_t slot, int32_t id, int32_t delay, int32_t start, uint32_t end) {
  AreaEffectEntry& e = AreaEffects[size_t(slot)];
  // The slot is cleared first, so nothing from an earlier use of it stays behind.
  e = AreaEffectEntry{};
  e.Used = 1;
  e.Style = 1;
  e.Shape = kAreaEffectCharTimer;
  // The timer keeps the character id in SecondX and the delay in SecondY. Both are cut to 16 bits,
  // so ids and delays here must stay below 65536.
  e.SecondX = uint16_t(id);
  e.SecondY = uint16_t(delay);
  e.StartTick = start;
  e.EndTick = end;
}

TEST_F(CharTest, AreaTimerRunsOutAfterItsDelayAndPassesOverEndedEntries) {
  EXPECT_FALSE(AreaEffectCharTimeUp(7));
  SetTimer(3, 7, 100, 950, 5000);
  EXPECT_FALSE(AreaEffectCharTimeUp(7)) << "50 of 100 ticks";
  GameTick = 1050;
  EXPECT_TRUE(AreaEffectCharTimeUp(7));
  EXPECT_FALSE(AreaEffectCharTimeUp(8));
  EXPECT_FALSE(AreaEffectCharTimeUp(0));
  EXPECT_FALSE(AreaEffectCharTimeUp(7 + 65536)) << "the 16-bit id is compared with the whole id";
  // An ended entry before it is passed over; the first live one decides.
  SetTimer(0, 7, 0, 0, 1000);
  // At tick 1050 slot 0 has ended, so slot 1 is the first live entry. It has run 50 of its 500
  // ticks and answers no, although slot 3 further on has run out.
  SetTimer(1, 7, 500, 1000, 5000);
  EXPECT_FALSE(AreaEffectCharTimeUp(7));
  // With another shape slot 1 is no longer a character timer, so the search goes on to slot 3,
  // whose 100 ticks are over.
  AreaEffects[1].Shape = 6;
  EXPECT_TRUE(AreaEffectCharTimeUp(7));
  // EndTick itself already counts as ended: slot 3 ends at 5000 and no longer answers at that
  // tick.
  GameTick = 5000;
  EXPECT_FALSE(AreaEffectCharTimeUp(7)) << "every entry has ended";
}

TEST_F(CharTest, AFrozenCharacterSettlesOnItsCellRefusesMovesAndStandsWhenFreed) {
  TCharClass c;
  Make(c, 10, 10, 2);
  Msg(c, SM_MOVE, 2, 10, 10);
  Run(c, 2);
  const int32_t px = c.PixelX;
  // More than 20 pixels must be left to go. Otherwise the move of 4 checked below could be the
  // rest of the way and not the limit.
  ASSERT_LT(px, 11 * 32 + 16 - 20);
  c.Queued = {1, kHit, 2, 2};
  // A delay of 0 has run out at once, so the freeze begins with the next update.
  SetTimer(0, 7, 0, 0, 100000);
  EXPECT_FALSE(c.Update(++GameTick));
  EXPECT_EQ(c.Frozen, 1);
  EXPECT_EQ(c.PixelX, px + 4) << "at most 4 pixels a tick";
  Msg(c, SM_MOVE, 2, 11, 10);
  Msg(c, SM_MOTION, 2, 11, 10, kHit);
  // An accepted move from (11, 10) would have led to 12, so 11 proves the refusal.
  EXPECT_EQ(c.X, 11) << "moves and motions are refused";
  EXPECT_EQ(c.Row->Action, kMove);
  Msg(c, SM_SETPOSITION, 2, 11, 10);
  EXPECT_EQ(c.Row->Action, kMove) << "a set position only stores the cell";
  // 20 ticks at up to 4 pixels allow 80, more than the 32 pixel width of the cell being crossed,
  // so the picture has arrived by now.
  Run(c, 20);
  // The TURN row's first frame of the demo table has offset 0.
  EXPECT_EQ(c.PixelX, 11 * 32 + 16);
  EXPECT_EQ(c.PixelY, 10 * 24 - 12);
  AreaEffects = {};
  c.Update(++GameTick);
  EXPECT_EQ(c.Frozen, 0);
  // The motion queued before the freeze is dropped, so the freed character does not finish an old
  // hit.
  EXPECT_EQ(c.Queued.Pending, 0);
  EXPECT_EQ(c.State, char_state::kStanding);
  EXPECT_EQ(c.Row->Action, kTurn);
}

// ---- Readiness ------------------------------------------------------------

TEST_F(CharTest, ReadyForCommandTable) {
  struct Case {
    const char* what;
    bool ready;
  };
  auto check = [](const TCharClass& c, bool ready, const char* what) { EXPECT_EQ(c.IsReadyForCommand(), ready) << what; };
  TCharClass c;
  Make(c, 10, 10, 2);
  check(c, true, "standing");
  CommandLockUntil = GameTick + 1;
  check(c, false, "command lock");
  // The lock covers the ticks before CommandLockUntil. At that tick itself commands are accepted
  // again.
  CommandLockUntil = GameTick;
  check(c, true, "lock ran out");
  c.MayAct = 0;
  check(c, false, "may not act");
  c.MayAct = 1;
  Msg(c, SM_MOTION, 2, 10, 10, kHit);
  check(c, false, "hitting");
  Msg(c, SM_MOTION, 2, 10, 10, kStructed);
  check(c, false, "first tenth of STRUCTED");
  // Being struck blocks commands only at the start of the row, so a character under steady blows
  // can still act.
  Run(c, 8);
  check(c, true, "later in STRUCTED");
  Msg(c, SM_MOVE, 2, 10, 10);
  check(c, false, "walking");
  // 26 frames of 2 ticks reach frame 26, the only walk frame tried here that accepts a command.
  // Frame 27 refuses again until the row has ended.
  Run(c, 26 * 2);
  ASSERT_EQ(c.FrameIndex, 26);
  check(c, true, "second to last walk frame");
  Run(c, 2);
  check(c, false, "last walk frame");
  Msg(c, SM_MOTION, 2, 11, 10, kHello);
  check(c, true, "another motion");
  // The row is removed so that the posture alone decides the next check, and the missing row alone
  // the one after it.
  c.Row.reset();
  c.Feature.Posture = 3;
  check(c, false, "dead");
  c.Feature.Posture = 0;
  check(c, true, "no row");
}

// ---- Own character and camera ------------------------------------------------

class OwnCharTest : public CharTest {
 protected:
  void SetUp() override {
    // The base SetUp sets OwnCharId to 0, so it has to run before the own id is set to 7 here.
    CharTest::SetUp();
    BackScreen = new TBackScreen();
    Map = new TMap();
    posture_ = 0;
    BackScreenEntries.OwnCharPosture = [this]() -> std::optional<uint8_t> { return posture_; };
    OwnCharId = 7;
  }
  void TearDown() override {
    // The callback captures this fixture, so it must be taken out before the fixture goes away.
    BackScreenEntries.OwnCharPosture = nullptr;
    delete Map;
    Map = nullptr;
    delete BackScreen;
    BackScreen = nullptr;
    CharTest::TearDown();
  }
  uint8_t posture_ = 0;
};

TEST_F(OwnCharTest, TheFirstUpdateAfterAMapChangeSnapsTheCamera) {
  BackScreen->SetCamera(100, 100);
  CameraSnapPending = 1;
  TCharClass c;
  Make(c, 50, 40, 2);
  // Make already runs the first Update, so the snap has happened here and the flag is used up.
  // Later updates ease the camera.
  EXPECT_EQ(CameraSnapPending, 0);
  EXPECT_EQ(BackScreen->CameraX, c.PixelX);
  EXPECT_EQ(BackScreen->CameraY, c.PixelY);
  EXPECT_EQ(Map->CenterX, c.PixelX / 32);
  // The map is centred by the picture and not by the cell. For a row at offset 0 the picture's Y
  // is 40 * 24 - 12 = 948, and 948 / 24 gives 39, one above cell 40.
  EXPECT_EQ(Map->CenterY, c.PixelY / 24);
  EXPECT_EQ(OwnCharX, 50);
  EXPECT_EQ(OwnCharY, 40);
  // Afterwards the camera eases toward the character instead.
  Msg(c, SM_MOVE, 2, 50, 40);
  BackScreen->SetCamera(c.PixelX - 50, c.PixelY);
  Run(c, 1);
  // Strictly between start and target: the camera moved, but did not land on the character in one
  // tick.
  EXPECT_GT(BackScreen->CameraX, c.PixelX - 50);
  EXPECT_LT(BackScreen->CameraX, c.PixelX);
  EXPECT_EQ(OwnCharX, 51);
}

TEST_F(OwnCharTest, StruckWhileWalkingTheCameraRecoilsOverTenStepsAndEasesFor260Ticks) {
  TCharClass c;
  // Direction 3 moves along both axes, so the recoil can be checked across and down at once.
  Make(c, 50, 40, 3);
  BackScreen->SetCamera(c.PixelX, c.PixelY);
  Msg(c, SM_MOVE, 3, 50, 40);
  Run(c, 4);
  const int32_t oldX = c.PixelX, oldY = c.PixelY;
  BackScreen->SetCamera(oldX, oldY);
  const int32_t struck = GameTick;
  // The blow puts the picture on the cell the walk was heading for. The recoil is old position
  // minus new, held within one cell, so it is negative here and keeps the view where the walk had
  // left it.
  Msg(c, SM_MOTION, 3, c.X, c.Y, kStructed);
  EXPECT_EQ(c.RecoilSteps, 10);
  EXPECT_EQ(c.RecoilX, std::clamp(oldX - c.PixelX, -32, 32));
  EXPECT_EQ(c.RecoilY, std::clamp(oldY - c.PixelY, -24, 24));
  EXPECT_LT(c.RecoilX, -20);
  EXPECT_LT(c.RecoilY, -15);
  EXPECT_EQ(c.RecoilUntil, struck + 260);
  int32_t steps = 0;
  while (GameTick < struck + 259) {
    // Values are taken before the update, so the limits below apply to the change of a single
    // tick. A full recoil of 32 by 24 spread over ten steps is about 3 by 2 each, inside the
    // allowed 6 and 4.
    const int32_t rx = c.RecoilX, ry = c.RecoilY, camX = BackScreen->CameraX, camY = BackScreen->CameraY;
    ++GameTick;
    c.Update(GameTick);
    if (rx != c.RecoilX || ry != c.RecoilY) ++steps;
    EXPECT_LE(std::abs(rx - c.RecoilX), 6);
    EXPECT_LE(std::abs(ry - c.RecoilY), 4);
    EXPECT_LE(std::abs(BackScreen->CameraX - camX), 2) << GameTick - struck;
    EXPECT_LE(std::abs(BackScreen->CameraY - camY), 2) << GameTick - struck;
  }
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(c.RecoilSteps, 0);
  EXPECT_EQ(c.RecoilX, 0);
  EXPECT_EQ(c.RecoilY, 0);
  // Past the 260 ticks the camera follows freely again.
  BackScreen->SetCamera(c.PixelX - 100, c.PixelY);
  Run(c, 1);
  EXPECT_GT(c.PixelX - BackScreen->CameraX, 2);
  EXPECT_LT(c.PixelX - BackScreen->CameraX, 100);
}

TEST_F(OwnCharTest, AStanceWalkSetsTheCameraOnTheCharacter) {
  // The own posture reaches the camera code through the callback, apart from the character's
  // feature, so the test sets both to 4.
  posture_ = 4;
  TCharClass c;
  Make(c, 50, 40, 2, Player(4));
  BackScreen->SetCamera(c.PixelX - 50, c.PixelY);
  Msg(c, SM_MOVE, 2, 50, 40);
  Run(c, 1);
  EXPECT_EQ(BackScreen->CameraX, c.PixelX);
  EXPECT_EQ(Map->CenterX, c.PixelX / 32);
}

TEST_F(OwnCharTest, AFrozenOwnCharacterStillReportsItsCellAndCentresTheMap) {
  TCharClass c;
  Make(c, 50, 40, 2);
  SetTimer(0, 7, 0, 0, 100000);
  OwnCharX = OwnCharY = 0;
  // X is changed directly, with no message, so the picture stays behind at cell 50. The map centre
  // of 60 below must therefore come from the cell and not from the pixels.
  c.X = 60;
  c.Update(++GameTick);
  EXPECT_EQ(OwnCharX, 60);
  EXPECT_EQ(Map->CenterX, 60);
  EXPECT_EQ(Map->CenterY, 40);
}

// ---- Texts, icons, effects --------------------------------------------------

TEST_F(CharTest, SpeechLastsThreeHundredTicksAndFloatingNumbersRiseThenGo) {
  TCharClass c;
  Make(c);
  c.Say("Hello there");
  c.SayUseMagic("Fire");
  ASSERT_FALSE(c.SayLines.empty());
  ASSERT_FALSE(c.MagicLines.empty());
  c.SayDamage("  12 ");
  c.SayDamage("@C:30");
  c.SayDamageP("@A:5");
  // Spaces are trimmed and the prefix becomes the kind, so it does not show as text: "@C:" gives
  // kind 1 and "@A:" kind 2. The two lists are kept and timed apart.
  ASSERT_EQ(c.FloatLines1.size(), 2u);
  EXPECT_EQ(c.FloatLines1[0].Text, "12");
  EXPECT_EQ(c.FloatLines1[1].Kind, 1);
  EXPECT_EQ(c.FloatLines2[0].Kind, 2);
  Run(c, 60);
  // The first list rises 14 pixels in 120 ticks, the second 16 in 140. Halfway, at 60 ticks, whole
  // division gives 7 and 6.
  EXPECT_EQ(c.FloatRise1, 60 * 14 / 120);
  EXPECT_EQ(c.FloatRise2, 60 * 16 / 140);
  Run(c, 60);
  EXPECT_TRUE(c.FloatLines1.empty());
  EXPECT_EQ(c.FloatRise1, 0);
  EXPECT_FALSE(c.FloatLines2.empty());
  Run(c, 20);
  EXPECT_TRUE(c.FloatLines2.empty());
  // The runs so far add up to 299 ticks, the last one on which speech and magic lines still show.
  Run(c, 159);
  EXPECT_FALSE(c.SayLines.empty());
  Run(c, 1);
  EXPECT_TRUE(c.SayLines.empty());
  EXPECT_TRUE(c.MagicLines.empty());
  // The first list keeps four; the second only its newest.
  for (const char* n : {"1", "2", "3", "4", "5"}) c.SayDamage(n);
  ASSERT_EQ(c.FloatLines1.size(), 4u);
  EXPECT_EQ(c.FloatLines1[0].Text, "2");
  c.SayDamageP("7");
  c.SayDamageP("8");
  ASSERT_EQ(c.FloatLines2.size(), 1u);
  EXPECT_EQ(c.FloatLines2[0].Text, "8");
}

TEST_F(CharTest, StatusIconsShowForTheirTimeAndIgnoreOtherNumbers) {
  TCharClass c;
  // SM_Effect3 code -533 shows icon 2 for 600000 ticks, -523 takes it off.
  c.SetStatusIconTime(2, 600000);
  // The tick at which the icon ends is stored, not the time left, so nothing has to count it down.
  EXPECT_EQ(c.StatusIconUntil[2], GameTick + 600000);
  c.SetStatusIconTime(2, 0);
  EXPECT_EQ(c.StatusIconUntil[2], 0);
  c.SetStatusIconTime(4, -5);
  EXPECT_EQ(c.StatusIconUntil[4], 0);
  // 5 and -1 lie outside the icon numbers. They must be ignored and not written, as the loop below
  // finds all entries still 0.
  c.SetStatusIconTime(5, 100);
  c.SetStatusIconTime(-1, 100);
  for (int32_t until : c.StatusIconUntil) EXPECT_EQ(until, 0);
}

TEST_F(CharTest, EffectsGoToTheirSlotsAndTheListRefusesRepeatsAndBadNumbers) {
  TCharClass c;
  Make(c);
  c.Feature.PendingEffect = 9;
  c.AddEffect(10, 10, 40, 2, 1);
  c.AddEffect(10, 10, 40, 2, 1);
  EXPECT_EQ(c.EffectList.Count(), 1) << "the same effect at the same cell within 100 ticks";
  EXPECT_EQ(c.Feature.PendingEffect, 0);
  c.AddEffect(11, 10, 40, 3, 1);
  EXPECT_EQ(c.EffectList.Count(), 2) << "another cell";
  // Exactly 100 ticks later the repeat is accepted, so the last refused tick is 99 after the
  // first.
  GameTick += 100;
  c.AddEffect(10, 10, 40, 4, 0);
  EXPECT_EQ(c.EffectList.Count(), 3) << "100 ticks later";
  for (int32_t n : {0, -1}) c.AddEffect(10, 10, n, 2, 1);
  // Modes 2, 3 and 4 went into the list above; 5 belongs to no slot and is refused, though its
  // number is new.
  c.AddEffect(10, 10, 41, 5, 1);
  EXPECT_EQ(c.EffectList.Count(), 3);
  // Modes 0 and 1 restart the body slot; numbers below 0 are no effect.
  c.AddEffect(10, 10, -1, 0, 1);
  EXPECT_EQ(c.BodyEffect.Running, 0);
  c.AddEffect(12, 13, 0, 1, 1);
  EXPECT_EQ(c.BodyEffect.Running, 1);
  EXPECT_EQ(c.BodyEffect.FileName, "_0.eft");
  EXPECT_EQ(c.BodyEffect.CenterX, 12 * 32 + 16);
  EXPECT_EQ(c.BodyEffect.CenterY, 13 * 24 + 12);
  EXPECT_EQ(c.BodyEffect.StopFrame, -1);
  EXPECT_EQ(c.BodyEffect.FrameTime, 10) << "no placement record";
  c.SetSecondEffect(1, 2, 300, 0, 0);
  c.SetThirdEffect(3, 4, -1, 0, 0);
  EXPECT_EQ(c.SecondEffect.EffectNumber, 300);
  EXPECT_EQ(c.ThirdEffect.Running, 0);
  // A start frame below 0 becomes 0 and a stop frame of 0 becomes -1, the same value the body slot
  // has when no stop is given. The 15 and 20 below are taken as they are.
  c.SetMagicEffect(5, 6, 5000, 1, 0, -4, 0);
  EXPECT_EQ(c.MagicEffect.Frame, 0);
  EXPECT_EQ(c.MagicEffect.StopFrame, -1);
  c.SetMagicEffect(5, 6, 5000, 1, 0, 15, 20);
  EXPECT_EQ(c.MagicEffect.Frame, 15);
  EXPECT_EQ(c.MagicEffect.StopFrame, 20);
}

TEST_F(CharTest, AnAppearanceWithAPendingEffectStartsIt) {
  TCharClass c;
  Make(c);
  TCharFeature f = c.Feature;
  f.PendingEffect = 31;
  f.PendingEffectMode = 2;
  c.MessageProcess(SM_CHANGEFEATURE, c.Direction, c.X, c.Y, f, 0);
  ASSERT_EQ(c.EffectList.Count(), 1);
  // The record holds the effect number plus one, so 31 starts effect 30 and 0 is left to mean that
  // nothing is pending.
  EXPECT_EQ(c.EffectList.Items[0]->EffectNumber, 30);
  EXPECT_EQ(c.EffectList.Items[0]->Overlay, 1);
  EXPECT_EQ(c.Feature.PendingEffect, 0);
}

TEST(BgEffectList, CapsAddsBetweenTicksAndFindsTheNewest) {
  TBgEffectList list;
  EXPECT_EQ(list.Add(1, 1, 0, 2, 0), nullptr);
  for (int32_t n = 1; n <= 40; ++n) ASSERT_NE(list.Add(1, 1, 0, 2, n), nullptr);
  EXPECT_EQ(list.Count(), world_caps::kMaxCharEffectList);
  EXPECT_EQ(list.Items.front()->EffectNumber, 40 - world_caps::kMaxCharEffectList + 1) << "the oldest gave way";
  // Number 40 is already in the list at this cell, so Find must search from the newest end. The
  // list takes the repeat; refusing repeats is up to the character's AddEffect.
  TBgEffect* newest = list.Add(1, 1, 0, 3, 40);
  EXPECT_EQ(list.Find(40, 1, 1), newest);
  EXPECT_EQ(list.Find(40, 2, 1), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(BgEffect, StartReadsThePlacementAndModeFourFastEffects) {
  TEffectPositionClass positions;
  std::vector<std::string> fields = {"Name", "OverValue", "Speed"};
  // Placements are found by file name. An OverValue of -3 is raised to blend level 0, and a Speed
  // of 0 stands for the default of 10 ticks, or 6 in mode 4. The second record's 40 and 7 pass
  // through unchanged.
  const std::string text = fixtures::WriteSdbText(fields, {{"_28.eft", "-3", "0"}, {"_50.eft", "40", "7"}});
  positions.LoadFromText(std::vector<uint8_t>(text.begin(), text.end()));
  TEffectPositionClass* saved = EffectPositionClass;
  EffectPositionClass = &positions;
  TBgEffect e;
  e.Start(2, 3, 4, 1, 1, 28);
  EXPECT_EQ(e.BlendLevel, 0);
  EXPECT_EQ(e.FrameTime, 10);
  e.Start(2, 3, 4, 1, 4, 28);
  EXPECT_EQ(e.FrameTime, 6);
  e.Start(2, 3, 0, 0, 3, 50);
  EXPECT_EQ(e.BlendLevel, 40);
  EXPECT_EQ(e.FrameTime, 7);
  EXPECT_EQ(e.Running, 1);
  e.Stop();
  EXPECT_EQ(e.Running, 0);
  EffectPositionClass = saved;
}

// ---- Libraries ------------------------------------------------------------

TEST(CharLayerLib, GetArrImageLibAsksTheSpriteCache) {
  test_support::ScratchProgramFolder folder("charlib");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  // Each library holds as many pictures as its place in the list, so the
  // count tells which was found.
  const char* names[] = {"a30.zim", "n30.zim", "g120.zim", "t120.zim", "j70.zim", "w70.zim"};
  for (size_t i = 0; i < std::size(names); ++i)
    fixtures::WriteBytes(folder.File(std::string("sprite/") + names[i]),
                         fixtures::WriteZim1(std::vector<TKwImage>(i + 1, TKwImage(4, 4))));
  TZimClass zim;
  TZimClass* saved = ZimClass;
  ZimClass = &zim;
  TCharClass c;
  // The shape and a following 0 make the number in the file name: 3 asks for "30", 12 for "120"
  // and 7 for "70". The sex flag picks the letter in front, so the two libraries of a pair differ
  // by one in their picture count.
  c.Feature.Layers[0].Shape = 3;
  c.Feature.Layers[6].Shape = 12;
  c.Feature.Layers[9].Shape = 7;
  for (uint8_t sex : {0, 1}) {
    c.Feature.SexFlag = sex;
    EXPECT_EQ(TKwImageLib::CountOf(c.GetArrImageLib(0, 5).get()), 1 + sex);
    EXPECT_EQ(TKwImageLib::CountOf(c.GetArrImageLib(6, 5).get()), 3 + sex);
    EXPECT_EQ(TKwImageLib::CountOf(c.GetArrImageLib(9, 5).get()), 5 + sex);
  }
  EXPECT_EQ(c.GetArrImageLib(1, 5), nullptr) << "no such library";
  // 10 and -1 are not layers with a library of this kind. The answer is null and no index outside
  // the layers is used.
  EXPECT_EQ(c.GetArrImageLib(10, 5), nullptr);
  EXPECT_EQ(c.GetArrImageLib(-1, 5), nullptr);
  ZimClass = saved;
}

}  // namespace
