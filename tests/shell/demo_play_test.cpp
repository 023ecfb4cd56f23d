// The demo server's answers to the own character's play: steps kept to the
// accepted tile, the NPC's greeting, a monster's three hits, pick-ups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/demo_map.h"
#include "tests/support/demo_people.h"
#include "tests/support/demo_play.h"
#include "tests/support/test_server.h"

namespace {

std::string Move(int dir, int x, int y) {
  return test_server::Body(16).Word(uint16_t(dir)).Word(uint16_t(x)).Word(uint16_t(y)).Int(1000).Int(16).Bytes();
}
std::string SetPosition(int32_t id, int dir, int x, int y) {
  std::string b = demo_people::MoveBody(id, uint16_t(dir), uint16_t(x), uint16_t(y));
  b[0] = char(demo_play::kSmSetPosition);
  return b;
}
const demo_people::TPerson& FirstOfRace(uint8_t race) {
  for (const demo_people::TPerson& p : demo_people::Others())
    if (p.Race == race) return p;
  return demo_people::Others().front();
}

TEST(DemoPlay, StepsAreKeptToTheAcceptedTile) {
  const int sx = demo_map::kDemoMap.StartX, sy = demo_map::kDemoMap.StartY;
  demo_play::TDemoPlay play(7, sx, sy);
  EXPECT_TRUE(play.Answer(Move(2, sx + 1, sy)).empty());
  EXPECT_EQ(play.AcceptedX(), sx + 1);
  // Two cells from the accepted tile: put back.
  EXPECT_EQ(play.Answer(Move(2, sx + 3, sy)), std::vector<std::string>{SetPosition(7, 2, sx + 1, sy)});
  // Onto a monster: put back.
  const demo_people::TPerson& m = FirstOfRace(3);
  demo_play::TDemoPlay near(7, m.X - 1, m.Y);
  EXPECT_EQ(near.Answer(Move(2, m.X, m.Y)), std::vector<std::string>{SetPosition(7, 2, m.X - 1, m.Y)});
  // Into the fence: put back.
  demo_play::TDemoPlay fence(7, demo_map::kFenceLeft - 1, demo_map::kFenceTop + 5);
  EXPECT_EQ(fence.Answer(Move(2, demo_map::kFenceLeft, demo_map::kFenceTop + 5)).size(), 1u);
  EXPECT_TRUE(play.Answer(test_server::Body(15).Word(4).Bytes()).empty());
}

TEST(DemoPlay, TheNpcGreetsAMonsterFallsAfterThreeHitsAndItemsArePickedUp) {
  demo_play::TDemoPlay play(7, 46, 60);
  const demo_people::TPerson& npc = FirstOfRace(4);
  const std::vector<std::string> say =
      play.Answer(test_server::Body(6).Byte(3).Byte(0).Int(npc.Id).Word(4).Bytes());
  ASSERT_EQ(say.size(), 1u);
  EXPECT_EQ(uint8_t(say[0][0]), demo_people::kSmSay);
  const demo_people::TPerson& m = FirstOfRace(3);
  const std::string hit = test_server::Body(51).Word(2).Int(m.Id).Bytes();
  EXPECT_EQ(play.Answer(hit).size(), 2u);
  EXPECT_EQ(play.Answer(hit).size(), 2u);
  const std::vector<std::string> third = play.Answer(hit);
  ASSERT_EQ(third.size(), 4u);
  EXPECT_EQ(third[2], demo_people::StateBody(m.Id, 3));
  EXPECT_EQ(third[3], demo_people::HideBody(m.Id));
  // A ground item dropped onto the own character.
  const std::string drop = test_server::Body(8).Byte(3).Byte(3).Int(40001).Int(7).Word(1).Word(2).Word(3).Word(4).Word(0).Word(0).Bytes();
  EXPECT_EQ(play.Answer(drop), std::vector<std::string>{test_server::Body(30).Int(40001).Bytes()});
}

}  // namespace
