// The character state end to end over real sockets on 127.0.0.1: after the
// gate login the loopback test server sends the demo character, the
// attribute window at the end of the dispatch chain fills the stores, each
// new item name is asked once and the server's answers fill the item texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "character/item_text.h"
#include "character/magic_list.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/demo_character.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"

namespace {

using test_server::Body;
using test_server::Port;
using test_server::Script;

constexpr int32_t kYid = 515151;

class AttribLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    folder.Write("addr.txt", "Main,10.9.8.7,7000,Alpha\r\n");
    ClientIni = new platform::IniFile(".\\ClientIni.ini");
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
    TcItemListClass::ForgetItemTextRequests();
    form = std::make_unique<TFrmLogOn>(loop);
    previous = FrmLogOn;
    FrmLogOn = form.get();
    form->BalanceEndpointHost = "127.0.0.1";
    form->BalanceEndpointPort = server.BalancePort();
    form->Login.arguments = [] { return std::vector<std::string>{}; };
    form->hooks.showModalBox = [](const std::string&, const std::string&) {};
    form->hooks.closeMainForm = [] {};
    form->FormCreate();
    attrib.FormCreate();
    form->Entries.attribMessageProcess = [this](TNetMessage& m) { attrib.MessageProcess(m); };
    ctl = static_cast<TLoginControlState*>(form->Controls());
  }
  void TearDown() override {
    form.reset();
    FrmLogOn = previous;
    attrib.FormDestroy();
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    delete ClientIni;
    ClientIni = nullptr;
    GameTick = 0;
  }
  bool Drive(const std::function<bool()>& done, uint32_t maxMs = 30000) {
    for (uint32_t t = 0; t < maxMs && !done(); t += 10) {
      clock->Advance(10);
      GameTick = static_cast<int32_t>(platform::NowMs() / 10);
      for (int i = 0; i < 2; ++i) loop.RunOnce(1);
    }
    return done();
  }

  test_support::ScratchProgramFolder folder{"attrib_live"};
  platform::ScopedFakeClock clock{100000};
  test_server::TestServer server;
  platform::EventLoop loop;
  std::unique_ptr<TFrmLogOn> form;
  TFrmAttrib attrib;
  TFrmLogOn* previous = nullptr;
  TLoginControlState* ctl = nullptr;
};

TEST_F(AttribLive, DemoCharacterArrivesAfterTheGateLogin) {
  Script balance;
  balance.Expect(CM_LOGIN);
  balance.Send(Body(SM_CONNECTTHRU).ShortStr("0.0.0.0", 20).Int(server.GatePort()).Int(kYid));
  server.Queue(Port::kBalance, balance);
  Script gate;
  gate.Expect(CM_IDPASS);
  gate.Send(Body(SM_WINDOW).Byte(1).Byte(0));
  gate.Send(Body(SM_WINDOW).Byte(3).Byte(1));
  demo_character::AppendCharacter(gate);
  server.Queue(Port::kGate, gate);

  form->ShowLogin();
  ASSERT_TRUE(Drive([&] { return form->LoginState == 300 && !form->LoginTimerEnabled(); }));
  ctl->edits[TLoginControls::kEdID].text = "player1";
  ctl->edits[TLoginControls::kEdPass].text = "secret99";
  uint16_t enter = 13;
  form->EdPassKeyDown(enter);
  const std::vector<std::string> names = demo_character::ItemNames();
  ASSERT_TRUE(Drive([&] { return ItemTextClass->Count() == int32_t(names.size()) && server.ScriptsDone(); }));

  const demo_character::Character& demo = demo_character::Demo();
  for (const auto& it : demo.bag) {
    const TItemRecord* got = HaveItemClass->GetItemPointer(it.slot);
    EXPECT_EQ(got->Name.Get(), it.record.Name.Get());
    EXPECT_EQ(int32_t(got->Count), int32_t(it.record.Count));
  }
  for (const auto& it : demo.wear) EXPECT_EQ(WearItemClass->WearList.GetItemPointer(it.slot)->Name.Get(), it.record.Name.Get());
  EXPECT_EQ(HaveMagicClass->MagicList.GetMagicPointer(0)->Name.Get(), demo.arts[2].record.Name.Get());
  EXPECT_EQ(attrib.CashBalance(), demo.balance);
  for (const std::string& name : names) EXPECT_EQ(ItemTextClass->GetText(name), demo_character::ItemText(name).replace(name.size(), 1, "\r\n"));
  // Each name asked once on the gate connection.
  std::vector<std::string> asked;
  for (const auto& m : server.Received(1))
    if (m.Id() == CM_ITEMTEXT) asked.push_back(m.body.substr(2));
  EXPECT_EQ(asked, names);
}

}  // namespace
