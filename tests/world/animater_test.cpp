// Action tables: reading the rows, re-timing the walking rows, the lookups
// by table number, the caps and a missing table.
#include "world/animater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/animation_tables.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace {

using animation_tables::TRowSpec;

TActionTable Read(const std::vector<uint8_t>& bytes) {
  TActionTable rows;
  ReadActionTable(bytes, rows);
  return rows;
}

// The name is fixed and not empty because a row with an empty name ends the table. Tests of that
// ending blank Name themselves.
TRowSpec Row(const std::string& action, const std::string& dir, std::vector<animation_tables::TFrameSpec> frames,
             int32_t frameTime = 5) {
  TRowSpec r;
  r.Name = "r";
  r.Action = action;
  r.Direction = dir;
  r.FrameTime = frameTime;
  r.Frames = std::move(frames);
  return r;
}

// The walk of the usual tables: frames 10..16, the sprite 32 pixels back
// at the first frame and on the cell at the last.
TRowSpec WalkEast(const std::string& action) {
  // Seven frames matter here: at four sub-frames each they fill the 28 that a re-timed MOVE has.
  return Row(action, "DR_2", {{10, 32, 0}, {11, 27, 0}, {12, 21, 0}, {13, 16, 0}, {14, 11, 0}, {15, 5, 0}, {16, 0, 0}});
}

// A digit from 1 to 9 after TURN, MOVE, HIT or TURNNING is added to the base code, so MOVE5 is 20
// + 5. HIT10 has the separate code 50. Case is ignored, but the whole text must match: a leading
// space, a 0 or a trailing letter gives -1.
TEST(ActionCodes, TextsAndDirections) {
  struct Case {
    const char* text;
    int32_t code;
  };
  for (Case c : {Case{"DIE", 1}, {"structed", 2}, {"SeatDown", 3}, {"STANDUP", 4}, {"HELLO", 5}, {"TURN", 10},
                 {"turn9", 19}, {"MOVE", 20}, {"MOVE5", 25}, {"MOVE9", 29}, {"HIT", 30}, {"HIT9", 39},
                 {"TURNNING", 40}, {"TurnNing3", 43}, {"HIT10", 50}, {"", -1}, {"MOVE0", -1}, {"MOVE10", -1},
                 {"HIT11", -1}, {"TURNNINGX", -1}, {"WALK", -1}, {" MOVE", -1}})
    EXPECT_EQ(ActionCodeOf(c.text), c.code) << c.text;
  for (Case c : {Case{"DR_0", 0}, {"dr_7", 7}, {"DR_8", -1}, {"DR_", -1}, {"DR_00", -1}, {"", -1}, {"3", -1}})
    EXPECT_EQ(DirectionCodeOf(c.text), c.code) << c.text;
  EXPECT_EQ(FrameLetter(0), 'A');
  // Letters go on in ASCII order after 'Z', so frames 26 and 27 have the column prefixes '[' and
  // '\'.
  EXPECT_EQ(FrameLetter(26), '[');
  EXPECT_EQ(FrameLetter(27), '\\');
}

// One MOVE row becomes two: the re-timed walk, then a copy under code 29 with the frames as read.
// The file's own MOVE9 row follows, which makes three, and the order of the rows is part of what
// is checked.
TEST(ActionTable, MoveBecomesTwentyEightSubFramesBesideTheRowAsRead) {
  const TActionTable rows = Read(animation_tables::WriteActionTable({WalkEast("MOVE"), WalkEast("MOVE9")}));
  ASSERT_EQ(rows.size(), 3u);
  const TActionRow& move = *rows[0];
  EXPECT_EQ(move.Action, 20);
  EXPECT_EQ(move.Direction, 2);
  EXPECT_EQ(move.FrameCount, 28);
  EXPECT_EQ(move.FrameTime, 2);
  for (int s = 0; s < 28; ++s) {
    // Each frame of the file is held for four sub-frames: s = 5 shows 10 + 5 / 4 = 11.
    EXPECT_EQ(move.Frame[s], 10 + s / 4) << s;
    // The offsets are spread evenly over the whole step of 32 and not taken from the file's
    // frames. At s = 1 that is 26 * 32 / 27 = 30, where the file's second frame has 27.
    EXPECT_EQ(move.Px[s], (27 - s) * 32 / 27) << s;
    EXPECT_EQ(move.Py[s], 0) << s;
  }
  EXPECT_EQ(move.Px[0], 32);
  EXPECT_EQ(move.Px[1], 30);
  EXPECT_EQ(move.Px[26], 1);
  EXPECT_EQ(move.Px[27], 0);
  // The extra row and the file's own MOVE9 row keep the seven frames as read.
  for (int i : {1, 2}) {
    const TActionRow& as = *rows[size_t(i)];
    EXPECT_EQ(as.Action, 29);
    EXPECT_EQ(as.Direction, 2);
    EXPECT_EQ(as.FrameCount, 7);
    EXPECT_EQ(as.FrameTime, 5);
    const int32_t px[7] = {32, 27, 21, 16, 11, 5, 0};
    for (int f = 0; f < 7; ++f) {
      EXPECT_EQ(as.Frame[f], 10 + f);
      EXPECT_EQ(as.Px[f], px[f]);
    }
    // Slots past FrameCount stay zero.
    EXPECT_EQ(as.Frame[7], 0);
  }
}

// Three rows in and three rows out: MOVE1 and MOVE4 are re-timed in place, without the extra row
// that a plain MOVE brings. They differ in frame time, 2 against 1.
TEST(ActionTable, PostureWalksAreRetimedWithoutAnExtraRow) {
  TRowSpec up = WalkEast("move1");
  // The first frame gets -32 * 3 / 4 = -24 and the last stays 0, so the vertical step is -24.
  for (auto& f : up.Frames) f.Py = -f.Px * 3 / 4;  // north-east-ish: y offsets negative
  const TActionTable rows = Read(animation_tables::WriteActionTable({up, WalkEast("MOVE4"), WalkEast("MOVE2")}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->Action, 21);
  EXPECT_EQ(rows[0]->FrameTime, 2);
  EXPECT_EQ(rows[0]->Py[0], -24);
  EXPECT_EQ(rows[0]->Py[1], 26 * -24 / 27);  // truncated toward zero: -23
  EXPECT_EQ(rows[0]->Py[1], -23);
  EXPECT_EQ(rows[1]->Action, 24);
  EXPECT_EQ(rows[1]->FrameCount, 28);
  EXPECT_EQ(rows[1]->FrameTime, 1);
  // Any other walk keeps its row as read.
  EXPECT_EQ(rows[2]->Action, 22);
  EXPECT_EQ(rows[2]->FrameCount, 7);
  EXPECT_EQ(rows[2]->Px[0], 32);
}

// The divisors 16 and 13 are smaller than the last sub-frame numbers 23 and 17, so both walks
// start more than one full step away and still end on the cell. The MOVE8 row made here is put
// directly after its MOVE5.
TEST(ActionTable, Move5GivesTwentyFourSubFramesAndAnEighteenSubFrameMove8) {
  const TActionTable rows = Read(animation_tables::WriteActionTable(
      {Row("MOVE5", "DR_5", {{40, 32, -24}, {41, 21, -16}, {42, 10, -8}, {43, 0, 0}}), Row("MOVE8", "DR_5", {{1, 0, 0}})}));
  ASSERT_EQ(rows.size(), 3u);
  const TActionRow& m5 = *rows[0];
  EXPECT_EQ(m5.Action, 25);
  EXPECT_EQ(m5.FrameCount, 24);
  EXPECT_EQ(m5.FrameTime, 1);
  EXPECT_EQ(m5.Px[0], 23 * 32 / 16);  // 46: 23/16 of the step
  EXPECT_EQ(m5.Py[0], 23 * -24 / 16);  // -34
  EXPECT_EQ(m5.Px[23], 0);
  // All sub-frames show the file's last picture, 43; the earlier three are not used.
  for (int s = 0; s < 24; ++s) EXPECT_EQ(m5.Frame[s], 43) << s;
  EXPECT_EQ(m5.Frame[24], 0);
  const TActionRow& m8 = *rows[1];
  EXPECT_EQ(m8.Action, 28);
  EXPECT_EQ(m8.Direction, 5);
  EXPECT_EQ(m8.FrameCount, 18);
  EXPECT_EQ(m8.FrameTime, 1);
  // The step of 32 and -24 comes from the MOVE5 row. The file's own MOVE8 has zero offsets and
  // plays no part.
  EXPECT_EQ(m8.Px[0], 17 * 32 / 13);  // 41: 17/13 of the step
  EXPECT_EQ(m8.Py[0], 17 * -24 / 13);  // -31, toward zero
  EXPECT_EQ(m8.Py[0], -31);
  EXPECT_EQ(m8.Px[17], 0);
  EXPECT_EQ(m8.Frame[17], 43);
  EXPECT_EQ(m8.Frame[18], 0);
  // The file's own MOVE8 row stays after them.
  EXPECT_EQ(rows[2]->Action, 28);
  EXPECT_EQ(rows[2]->FrameCount, 1);
}

TEST(ActionTable, ShortWalkReadsZerosForFramesTheFileDidNotGive) {
  // Three frames: the step is frame 0's offset less the zero of frame 6.
  const TActionTable rows =
      Read(animation_tables::WriteActionTable({Row("MOVE", "DR_6", {{7, -20, 0}, {8, -10, 0}, {9, -5, 0}})}));
  ASSERT_EQ(rows.size(), 2u);
  // The step is -20 - 0 = -20. Taking the last given frame as the end would make it -20 - (-5) =
  // -15.
  EXPECT_EQ(rows[0]->Px[0], -20);
  EXPECT_EQ(rows[0]->Frame[0], 7);
  // Sub-frame 12 belongs to frame 12 / 4 = 3, one past the three given.
  EXPECT_EQ(rows[0]->Frame[12], 0) << "frame 3 of the file was never given";
  EXPECT_EQ(rows[1]->FrameCount, 3);
}

// An unknown action leaves a blank row with code -1, while an unknown direction loses only the
// direction. An empty name stops the reading, so the valid row after it is not returned.
TEST(ActionTable, UnknownActionsAndDirectionsAreKeptAndAnEmptyNameEnds) {
  TRowSpec odd = Row("FLY", "DR_1", {{5, 5, 5}});
  TRowSpec badDir = Row("HIT", "DR_9", {{6, 1, 2}});
  TRowSpec unnamed = Row("DIE", "DR_0", {{7, 0, 0}});
  unnamed.Name = "";
  TRowSpec after = Row("DIE", "DR_0", {{8, 0, 0}});
  const TActionTable rows = Read(animation_tables::WriteActionTable({odd, badDir, unnamed, after}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->Action, -1);
  EXPECT_EQ(rows[0]->Direction, 0) << "an unknown action keeps no other field";
  EXPECT_EQ(rows[0]->FrameCount, 0);
  EXPECT_EQ(rows[0]->Frame[0], 0);
  EXPECT_EQ(rows[1]->Action, 30);
  EXPECT_EQ(rows[1]->Direction, -1);
  EXPECT_EQ(rows[1]->Frame[0], 6);

  TRowSpec first = Row("DIE", "DR_0", {{1, 0, 0}});
  first.Name = "";
  EXPECT_TRUE(Read(animation_tables::WriteActionTable({first, after})).empty()) << "row 1 without a name";
  EXPECT_TRUE(Read({}).empty());
}

TEST(ActionTable, FramesTwentySixAndTwentySevenAndNoMoreThanTwentyEight) {
  // A record holds 254 bytes, so a table with the last frames' columns
  // leaves the first ones out; their lookups show the unknown-field box.
  platform::ScopedMessageBoxRecorder boxes;
  // The ']' columns stand for frame 28, one past the last slot. Their 999 must not turn up in the
  // row, and the frame count of 30 is held to 28.
  const std::vector<std::string> lines = {
      "Index,Name,Action,Direction,Frame,FrameTime,[F,[px,[py,\\F,\\px,\\py,]F,]px",
      "1,many,HIT,DR_3,30,4,126,-3,4,127,5,-6,999,999",
  };
  const TActionTable rows = Read(fixtures::WriteSdbScrambled(lines));
  ASSERT_EQ(rows.size(), 1u);
  const TActionRow& r = *rows[0];
  EXPECT_EQ(r.FrameCount, 28);
  EXPECT_EQ(r.Frame[26], 126);
  EXPECT_EQ(r.Px[26], -3);
  EXPECT_EQ(r.Py[26], 4);
  EXPECT_EQ(r.Frame[27], 127);
  EXPECT_EQ(r.Px[27], 5);
  EXPECT_EQ(r.Py[27], -6);
  for (int i = 0; i < 28; ++i) EXPECT_NE(r.Frame[i], 999);
  // One box for each absent field: AF .. ZF with their offsets.
  EXPECT_EQ(boxes.boxes().size(), 26u * 3u);
}

// The values 32767 and 32768 sit on either side of the cap: the first passes unchanged and the
// second is held, with the same limit for negative offsets.
TEST(ActionTable, OffsetsAreHeldToTheCapAndRowsToTheirNumber) {
  const TActionTable rows = Read(animation_tables::WriteActionTable(
      {Row("HIT", "DR_0", {{1, 32767, -32767}, {2, 32768, -32768}, {3, 999999999, -999999999}})}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->Px[0], 32767);
  EXPECT_EQ(rows[0]->Py[0], -32767);
  EXPECT_EQ(rows[0]->Px[1], world_caps::kMaxActionOffset);
  EXPECT_EQ(rows[0]->Py[1], -world_caps::kMaxActionOffset);
  EXPECT_EQ(rows[0]->Px[2], world_caps::kMaxActionOffset);
  // A walk between the far offsets stays exact in 32 bits.
  const TActionTable walk = Read(animation_tables::WriteActionTable(
      {Row("MOVE", "DR_0", {{1, 999999999, -999999999}, {}, {}, {}, {}, {}, {1, -999999999, 999999999}})}));
  // Both ends are capped first, so the step is 32767 - (-32767) = 65534, and 27 * 65534 = 1769418
  // fits easily. The raw step of 1999999998 times 27 would overflow.
  EXPECT_EQ(walk[0]->Px[0], 27 * 65534 / 27);
  EXPECT_EQ(walk[0]->Py[0], -65534);

  // One row more than the cap; the surplus row is dropped and the rest are kept.
  std::vector<TRowSpec> many(size_t(world_caps::kMaxActionRows) + 1, Row("DIE", "DR_0", {}));
  EXPECT_EQ(Read(animation_tables::WriteActionTable(many, 0)).size(), size_t(world_caps::kMaxActionRows));
}

// Each test starts with a full set of tables on disk. The animater is built in the test body and
// not here, so that a test can first replace or remove a file. If writing the tables fails, the
// fatal assertion keeps the body from running.
class AnimaterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(animation_tables::WriteActionTables(folder.Path().string())); }
  test_support::ScratchProgramFolder folder;
};

TEST_F(AnimaterTest, TwoHundredTablesAndTableZeroForANumberWithout) {
  // This must come before the constructor, which reads the tables.
  fixtures::WriteBytes(folder.File("7.zmd"), animation_tables::WriteActionTable({WalkEast("MOVE")}));
  TAnimater animater;
  EXPECT_EQ(animater.TableCount(), 200);
  const TActionTable* zero = animater.GetActionTable(0);
  ASSERT_NE(zero, nullptr);
  // The demo's players: thirteen actions in eight directions and the rows
  // the walks add (a MOVE9 for each MOVE, a MOVE8 for each MOVE5).
  EXPECT_EQ(zero->size(), 8u * 15u);
  EXPECT_EQ(animater.GetActionTable(1)->size(), 8u * 7u);
  // An empty table is still a table: 199 gives its own empty rows and not those of table 0.
  EXPECT_TRUE(animater.GetActionTable(199)->empty());
  ASSERT_EQ(animater.GetActionTable(7)->size(), 2u);
  EXPECT_EQ(animater.GetActionTable(7)->front()->FrameCount, 28);
  // Numbers outside 0..199 return the very same table object as number 0, hence the comparison of
  // pointers.
  for (int32_t none : {250, 200, -1})
    EXPECT_EQ(animater.GetActionTable(none), zero) << none;
  animater.Clear();
  // After Clear there is no table 0 to fall back on, so callers must expect null.
  EXPECT_EQ(animater.GetActionTable(0), nullptr);
}

TEST_F(AnimaterTest, AMissingTableShowsTheLoaderBoxThenFailsNamingTheFile) {
  std::filesystem::remove(folder.File("37.zmd"));
  // The recorder has to exist before the animater, since the box is shown during construction.
  platform::ScopedMessageBoxRecorder boxes;
  try {
    TAnimater animater;
    // Reached only if the constructor did not throw.
    FAIL() << "created without 37.zmd";
  } catch (const TActionTableMissing& e) {
    EXPECT_EQ(e.FileName(), "37.zmd");
    EXPECT_NE(std::string(e.what()).find("37.zmd"), std::string::npos);
  }
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "37.zmd" + platform::ToUtf8(platform::CpText("이 없습니다.")));
}

// A damaged length is milder than a missing file: the constructor shows a box but does not throw.
TEST_F(AnimaterTest, ATableOfOddSizeShowsItsBoxAndKeepsItsWholeRecords) {
  std::vector<uint8_t> bytes = animation_tables::WriteActionTable({Row("DIE", "DR_4", {{3, 0, 0}})});
  // The 17 added bytes are too few for another 254-byte record, so the one whole row must survive
  // and no second row may appear.
  bytes.resize(bytes.size() + 17, 0);
  fixtures::WriteBytes(folder.File("5.zmd"), bytes);
  platform::ScopedMessageBoxRecorder boxes;
  TAnimater animater;
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("5.zmd"), std::string::npos);
  ASSERT_EQ(animater.GetActionTable(5)->size(), 1u);
  EXPECT_EQ(animater.GetActionTable(5)->front()->Direction, 4);
}

}  // namespace
