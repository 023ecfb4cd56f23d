// The world rows end to end over real sockets on 127.0.0.1: after the gate
// login the loopback test server sends appear, move, turn, leave and item
// messages cut into random chunks and probes the net state; the main form's
// world follows, the server checks each answer, and a receiver that fails on
// one message leaves the next one handled and the error box shown.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/event_loop.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/live_gate_login.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "world/char_list.h"

namespace {

using test_server::Body;
using test_server::Chunks;
using test_server::Script;

constexpr int32_t kYid = 626262;
constexpr int32_t kFailingId = 666;

std::string Feature(uint8_t race) {
  std::string f(61, '\0');
  f[0] = char(race);
  return f;
}
std::string Show(int32_t id, uint16_t x, uint16_t y, uint8_t race, const std::string& name) {
  return Body(SM_SHOW).Int(id).Word(4).Word(x).Word(y).Raw(Feature(race)).WordStr(name);
}

class WorldRowsLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    animation_tables::WriteActionTables(folder.Path().string());
    ASSERT_TRUE(server.Start());
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    frm->FormCreate();  // opens the settings file as ClientIni
    ASSERT_NE(CharList, nullptr);
    login = std::make_unique<test_support::LiveGateLogin>(loop, clock, server);
    frm->DispatchEntries.TCharListNAME_Add = [](int32_t id, const std::string&, int32_t) {
      if (id == kFailingId) throw std::runtime_error("nearby list refused");
    };
    TFrmLogOn& form = login->Form();
    form.Entries.mainMessageProcess = [this](TNetMessage& m) { frm->MessageProcess(m); };
    form.Entries.reportHandlerError = [this](const std::string& line) { frm->ShowClientError(line); };
  }
  void TearDown() override {
    login.reset();
    frm.reset();
    FrmM = nullptr;
    delete ClientIni;
    ClientIni = nullptr;
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    GameTick = 0;
    OwnCharId = 0;
  }

  test_support::ScratchProgramFolder folder{"world_rows_live"};
  platform::ScopedFakeClock clock{100000};
  test_server::TestServer server;
  platform::EventLoop loop;
  std::unique_ptr<test_support::LiveGateLogin> login;
  std::unique_ptr<TFrmM> frm;
};

TEST_F(WorldRowsLive, TheWorldFollowsTheServerAndTheProbeIsAnswered) {
  OwnCharId = 5;
  Script gate;
  gate.Expect(CM_IDPASS);
  gate.Send(Body(SM_WINDOW).Byte(1).Byte(0));
  gate.SendMany({Show(5, 10, 10, 1, "Own"), Show(6, 12, 10, 3, "Wolf"),
                 Body(SM_SHOW2).Int(7).Word(0).Word(14).Word(10).Raw(std::string(1, '\x01') + std::string(13, '\0'))
                     .WordStr("Other"),
                 Body(SM_MOVE).Int(6).Word(2).Word(12).Word(10), Body(SM_TURN).Int(7).Word(6).Word(14).Word(11),
                 Body(SM_SHOWITEM).Int(40).ShortStr("Sword", 20).Word(11).Word(11).Word(3).Byte(0).Byte(1),
                 Show(kFailingId, 1, 1, 1, "Refused"), Show(8, 16, 10, 3, "Bear"), Body(SM_HIDE).Int(7)},
                Chunks::Random(7, 99));
  gate.NetStateProbe(50, 2);
  login->QueueScripts(kYid, gate);
  ASSERT_TRUE(login->TypeLogin());
  ASSERT_TRUE(login->Drive([&] { return CharList->GetChar(8) && server.NetStateAnswers(1) == 2; }));

  const TCharClass* own = CharList->GetChar(5);
  const TCharClass* wolf = CharList->GetChar(6);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(wolf, nullptr);
  EXPECT_EQ(own->Name, "Own");
  EXPECT_EQ(wolf->X, 13) << "one step east";
  EXPECT_EQ(wolf->Direction, 2);
  EXPECT_EQ(CharList->GetChar(7), nullptr) << "left again";
  ASSERT_NE(CharList->GetItem(40), nullptr);
  EXPECT_EQ(CharList->GetItem(40)->Name, "Sword");
  // The refused one was added to the world before its receiver failed; the
  // next message was handled, and the failure shown once.
  EXPECT_NE(CharList->GetChar(kFailingId), nullptr);
  EXPECT_TRUE(frm->ErrorBoxVisible());
  EXPECT_NE(frm->ErrorBoxText().find("id=10 name=SM_SHOW class=std::runtime_error text=nearby list refused"),
            std::string::npos)
      << frm->ErrorBoxText();

  // The answers as the server took them: 13 bytes, count + 1, value kept.
  std::vector<std::string> answers;
  for (const test_server::ClientMessage& m : server.Received(1))
    if (m.Id() == CM_NETSTATE) answers.push_back(m.body.substr(0, 9));
  EXPECT_EQ(answers, (std::vector<std::string>{Body(CM_NETSTATE).Int(8).Int(99), Body(CM_NETSTATE).Int(10).Int(100)}));
}

}  // namespace
