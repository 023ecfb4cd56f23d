// The right-button walk over a real connection to the loopback test
// server's demo play answers: the turn and the steps arrive byte-exact and
// paced, and a step onto a monster the client does not know of is put
// back by the server, the own character standing on the accepted tile again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/net_message.h"
#include "tests/shell/play_world_fixture.h"
#include "tests/support/demo_map.h"
#include "tests/support/demo_people.h"
#include "tests/support/demo_play.h"
#include "tests/support/input_events.h"
#include "tests/support/test_server.h"
#include "world/back_screen.h"

namespace {

using namespace play_world;

class LiveWalk : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    ASSERT_TRUE(server.Start());
    Map->Width = demo_map::kDemoMap.Width;
    Map->Height = demo_map::kDemoMap.Height;
    cMaper->Width = demo_map::kDemoMap.Width;
    cMaper->Height = demo_map::kDemoMap.Height;
    cMaper->Flags.assign(size_t(cMaper->Width) * size_t(cMaper->Height), 0);
    live.Visible = true;
    // The dispatcher's position row, as far as this walk needs it.
    live.MessageHandler = [this](TNetMessage& m) {
      int32_t pos = 0;
      const int32_t id = MsgGetByte(m, pos);
      if (id == demo_play::kSmSetPosition && MsgGetInteger(m, pos) == kOwnId) {
        const int32_t dir = MsgGetWord(m, pos), x = MsgGetWord(m, pos), y = MsgGetWord(m, pos);
        Own()->MessageProcess(SM_SETPOSITION, dir, x, y, Own()->Feature, 0);
        ++setPositions;
      }
      return true;
    };
    FrmLogOn = &live;
  }
  void TearDown() override {
    FrmLogOn = nullptr;
    live.sckConnect.Close();
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    PlayWorld::TearDown();
  }
  bool TurnUntil(const std::function<bool()>& done, int turns = 4000) {
    for (int i = 0; i < turns && !done(); ++i) loop_.RunOnce(5);
    return done();
  }

  test_server::TestServer server;
  TFrmLogOn live{loop_};
  std::atomic<int> setPositions{0};
};

TEST_F(LiveWalk, TheRightButtonWalksAndAStepOntoAMonsterIsPutBack) {
  const int sx = demo_map::kDemoMap.StartX, sy = demo_map::kDemoMap.StartY;
  // The ogre stands three cells south-east of the start.
  const demo_people::TPerson* ogre = nullptr;
  for (const demo_people::TPerson& p : demo_people::Others())
    if (p.X == sx + 3 && p.Y == sy + 3 && p.Race == 3) ogre = &p;
  ASSERT_NE(ogre, nullptr);

  test_server::Script s;
  demo_play::AddPlayAnswers(s, kOwnId);
  s.WaitUntil([this] { return setPositions > 0; }, 20000);
  server.Queue(test_server::Port::kGate, s);
  live.sckConnect.Host = "127.0.0.1";
  live.sckConnect.Port = server.GatePort();
  live.sckConnect.Open();
  ASSERT_TRUE(TurnUntil([&] { return live.PacketSender && live.PacketSender->Writable(); }));

  AddOwn(sx, sy, 4);
  BackScreen->SetCamera(sx * 32 + 16, sy * 24 + 12);
  MinSendInterval[CM_MOVE] = 30;
  const int px = 400 + 3 * 32, py = 241 + 3 * 24;  // over the ogre's tile
  frm->AppMessage(input_events::Button(1, true, px, py, platform::kButtonRight));
  ASSERT_EQ(frm->RightButtonWalk, 1);
  for (int frame = 0; frame < 400 && setPositions == 0; ++frame) {
    GameTick += 5;
    Ready();
    frm->MoveStep();
    loop_.RunOnce(1);
  }
  frm->AppMessage(input_events::Button(1, false, px, py, platform::kButtonRight));
  EXPECT_EQ(frm->RightButtonWalk, 0);
  ASSERT_EQ(setPositions, 1);
  EXPECT_EQ(Own()->X, sx + 2);
  EXPECT_EQ(Own()->Y, sy + 2);

  ASSERT_TRUE(TurnUntil([&] { return server.ScriptsDone(); }));
  std::vector<std::string> got;
  for (const test_server::ClientMessage& m : server.Received(0)) got.push_back(m.body);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], Turn(3));
  // Steps 30 ticks apart at the least: the first as soon as the turn is out.
  std::vector<int32_t> ticks;
  for (size_t i = 1; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), 15u);
    int32_t t = 0;
    std::memcpy(&t, got[i].data() + 7, 4);
    ticks.push_back(t);
    EXPECT_EQ(got[i], Move(3, sx + int(i), sy + int(i), t));
  }
  EXPECT_GE(ticks[1] - ticks[0], 30);
  EXPECT_GE(ticks[2] - ticks[1], 30);
  EXPECT_LT(ticks[1] - ticks[0], 40);
  MinSendInterval[CM_MOVE] = 60;
}

}  // namespace
