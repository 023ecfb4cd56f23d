// The whole login over real sockets on 127.0.0.1 against the loopback test
// server, on virtual time: the server choice connects to the balance port,
// the typed account goes out in CM_LOGIN, the hand-over moves the client to
// the gate with fresh keystreams, CM_IDPASS follows, and the gate drives the
// windows and streams a table. Variants: an endpoint nobody listens on, a
// refused and an "already logged in" answer, the server's close, a server
// that never answers, and hand-overs that break.
//
// The edits are filled through the window's own entry points (the headless
// control state and the Enter key of the password edit).
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_stream.h"
#include "tests/support/test_server.h"
#include "tests/support/fake_clock.h"

namespace {

using platform::CpText;
using test_server::Body;
using test_server::Chunks;
using test_server::Port;
using test_server::Script;
using test_server::TestServer;

constexpr int32_t kYid = 424242;

// A loopback port nobody listens on (bound once, then released).
uint16_t FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

std::string ConnectThru(const std::string& host, int32_t port, int32_t yid) {
  return Body(SM_CONNECTTHRU).ShortStr(host, 20).Int(port).Int(yid);
}

std::string LoginBody(const std::string& id, const std::string& pass,
                      const std::string& monsterBook = "") {
  return Body(CM_LOGIN).Str(id).Str(pass).Int(260702).Str(monsterBook).Str("").Str("").Str("");
}

std::string IdPassBody(const std::string& id, const std::string& pass, int32_t yid) {
  return Body(CM_IDPASS).ShortStr(id, 20).ShortStr(pass, 20).Int(yid);
}

// The gate's side of the login the tests type: player1's id and password
// with the hand-over's number.
Script PlayerOnTheGate() {
  Script gate;
  gate.Expect(CM_IDPASS, [](const std::string& b) { return b == IdPassBody("player1", "secret99", kYid); });
  return gate;
}

class LoginLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    folder.Write("addr.txt", "Main,10.9.8.7,7000,Alpha\r\nMain,10.9.8.7,7001,Beta\r\n");
    ClientIni = new platform::IniFile(".\\ClientIni.ini");
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
    form = std::make_unique<TFrmLogOn>(loop);
    form->BalanceEndpointHost = "127.0.0.1";
    form->BalanceEndpointPort = server.BalancePort();
    form->Login.arguments = [] { return std::vector<std::string>{}; };
    form->hooks.showModalBox = [this](const std::string& m, const std::string& c) {
      boxes.push_back(platform::ToUtf8(m) + "|" + c);
    };
    form->hooks.closeMainForm = [this] { ++mainFormClosed; };
    form->Entries.selCharShowSelect = [this] { ++selectionShown; };
    form->FormCreate();
    ctl = static_cast<TLoginControlState*>(form->Controls());
  }
  void TearDown() override {
    form.reset();
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    delete ClientIni;
    ClientIni = nullptr;
    GameTick = 0;
  }

  // One step of virtual time, then `turns` real loop turns of at most 1 ms.
  void Step(uint32_t ms, int turns) {
    clock->Advance(ms);
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
    for (int i = 0; i < turns; ++i) {
      loop.RunOnce(turns > 1 ? 1 : 0);
      Watch();
    }
  }
  // Virtual time in 10 ms steps until done() or maxMs of virtual time; every
  // step leaves the network a little real time.
  bool Drive(const std::function<bool()>& done, uint32_t maxMs = 30000, int turns = 2) {
    for (uint32_t t = 0; t < maxMs && !done(); t += 10) Step(10, turns);
    return done();
  }
  // Records each change of the login state with the tick it was seen at.
  void Watch() {
    if (form->LoginState != lastState) {
      changes.push_back({GameTick.load(), lastState, form->LoginState});
      lastState = form->LoginState;
    }
    if (infos.empty() || infos.back() != Info()) infos.push_back(Info());
  }
  std::vector<int32_t> TicksOf(int from, int to) const {
    std::vector<int32_t> out;
    for (auto& c : changes) {
      if (c.from == from && c.to == to) out.push_back(c.tick);
    }
    return out;
  }
  std::string Info() const { return platform::ToUtf8(ctl->info); }
  void TypeAndEnter(const std::string& id, const std::string& pass) {
    ctl->edits[TLoginControls::kEdID].text = id;
    ctl->edits[TLoginControls::kEdPass].text = pass;
    uint16_t enter = 13;
    form->EdPassKeyDown(enter);
  }
  void ReachLoginReady() {
    form->ShowLogin();
    ASSERT_TRUE(Drive([&] { return form->LoginState == 300 && !form->LoginTimerEnabled(); }));
  }
  std::string AllLogs() const {
    std::string all;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder.Path() / "Log", ec)) {
      all += folder.Read("Log/" + e.path().filename().string());
    }
    return all;
  }

  struct Change {
    int32_t tick;
    int from, to;
  };
  test_support::ScratchProgramFolder folder{"login_live"};
  platform::ScopedFakeClock clock{100000};
  TestServer server;
  platform::EventLoop loop;
  std::unique_ptr<TFrmLogOn> form;
  TLoginControlState* ctl = nullptr;
  std::vector<std::string> boxes;
  int mainFormClosed = 0;
  int selectionShown = 0;
  int lastState = 0;
  std::vector<Change> changes;
  std::vector<std::string> infos;  // the info line's texts in the order shown
};

TEST_F(LoginLive, BalanceLoginHandOverGateLoginWindowsAndTable) {
  folder.Write("MonsterBookBase.cur", "MonsterBookBase_3.sdb\r\n");
  folder.Write("MonsterBookBase_3.sdb", "old");
  Script balance;
  balance.Expect(CM_LOGIN, [](const std::string& b) {
    return b == LoginBody("player1", "secret99", "MonsterBookBase_3.sdb");
  });
  balance.Send(ConnectThru("0.0.0.0", server.GatePort(), kYid));
  server.Queue(Port::kBalance, balance);
  Script gate = PlayerOnTheGate();
  gate.Send(Body(SM_WINDOW).Byte(1).Byte(0));
  gate.Send(Body(SM_WINDOW).Byte(3).Byte(1));
  gate.SendMany(table_stream::StreamBodies(SM_MonsterBookBase, "MonsterBookBase_4.sdb",
                                           std::string(9000, 'x')),
                Chunks::Random(97, 5));
  server.Queue(Port::kGate, gate);

  ReachLoginReady();
  EXPECT_EQ(Info(), "연결 성공.");
  EXPECT_TRUE(ctl->edits[0].enabled && ctl->edits[1].enabled && ctl->loginEnabled);
  EXPECT_EQ(ctl->edits[0].paint, TLoginControls::kBlack);
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(ClientIni->ReadString("CLIENT", "serverhead", ""), "Main");
  EXPECT_EQ(ClientIni->ReadString("CLIENT", "servername", ""), "Alpha");

  TypeAndEnter("player1", "secret99");
  ASSERT_EQ(form->LoginState, 1);
  ASSERT_TRUE(Drive([&] { return selectionShown == 1 && folder.Read("MonsterBookBase.cur") != "" &&
                                 folder.Read("MonsterBookBase.cur").find("_4") != std::string::npos; }));
  EXPECT_EQ(form->LoginState, 100);
  Step(200, 2);
  EXPECT_FALSE(form->LoginTimerEnabled()) << "state 100 stops the timer";
  EXPECT_FALSE(form->Visible) << "SM_WINDOW 1 0 hides the login window";
  EXPECT_EQ(server.Connections(), 2);
  EXPECT_TRUE(server.ClientClosed(0)) << "the client ends the balance connection itself";
  EXPECT_EQ(form->sckConnect.Host, "127.0.0.1") << "0.0.0.0 means the balance server's host";
  EXPECT_EQ(form->sckConnect.Port, server.GatePort());
  EXPECT_EQ(Info(), "로딩완료…");
  EXPECT_EQ(TFrmLogOn::CurrentTableFile("MonsterBookBase"), "MonsterBookBase_4.sdb");
  EXPECT_FALSE(folder.Exists("MonsterBookBase_3.sdb"));
  EXPECT_EQ(folder.Read("MonsterBookBase_4.sdb"), std::string(9000, 'x'));
  // Exactly one login message on each connection.
  int logins = 0, idpass = 0;
  for (auto& m : server.Received(0)) logins += m.Id() == CM_LOGIN;
  for (auto& m : server.Received(1)) idpass += m.Id() == CM_IDPASS;
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(idpass, 1);
  const std::string logs = AllLogs();
  EXPECT_NE(logs.find("loginstate 11 open gate 127.0.0.1:" + std::to_string(server.GatePort())),
            std::string::npos);
  EXPECT_NE(logs.find("SM_CONNECTTHRU gate=127.0.0.1:"), std::string::npos);
  EXPECT_EQ(logs.find("secret99"), std::string::npos) << "the password is never logged";
}

TEST_F(LoginLive, EndpointWithoutServerRetriesAfterTenSecondsAndSaysSo) {
  form->BalanceEndpointPort = FreePort();
  form->ShowLogin();
  // Three opens: each failed attempt waits out its ten seconds.
  ASSERT_TRUE(Drive([&] { return TicksOf(202, 203).size() >= 3; }, 40000, 1));
  const auto opens = TicksOf(202, 203);
  const auto failures = TicksOf(203, 201);
  ASSERT_GE(failures.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // More than ten seconds after the stamp (TicksToSeconds(1050) is 10),
    // at the first 200 ms tick past it.
    EXPECT_GE(failures[i] - opens[i], 1051);
    EXPECT_LE(failures[i] - opens[i], 1051 + 20);
    // Closed and opened again on the next two ticks.
    EXPECT_LE(opens[i + 1] - failures[i], 2 * 20);
  }
  EXPECT_EQ(form->LoginState, 203);
  // Each refusal ("서버요청중…" from the error event) is followed by the
  // failure text once the time-out has passed.
  int failed = 0;
  for (size_t i = 1; i < infos.size(); ++i) {
    if (infos[i] == "연결실패!!!") {
      ++failed;
      EXPECT_EQ(infos[i - 1], "서버요청중…");
    }
  }
  EXPECT_EQ(failed, 2);
}

TEST_F(LoginLive, LoginRetriesEveryFiveSecondsWhileTheBalanceServerIsGone) {
  ReachLoginReady();
  server.Stop();  // the balance server goes away
  ASSERT_TRUE(Drive([&] { return !form->sckConnect.Active(); }, 2000));
  EXPECT_TRUE(form->Visible) << "a lost connection during login only waits for the next press";
  EXPECT_EQ(form->LoginState, 300);
  TypeAndEnter("player1", "secret99");
  ASSERT_TRUE(Drive([&] { return TicksOf(2, 3).size() >= 3; }, 30000, 1));
  const auto opens = TicksOf(2, 3);
  const auto retries = TicksOf(3, 1);
  ASSERT_GE(retries.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_GE(retries[i] - opens[i], 550);  // TicksToSeconds(549) is 5
    EXPECT_LE(retries[i] - opens[i], 550 + 20);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LoginLive, RefusedLoginReusesTheConnectionThenAlreadyLoggedInHoldsTheNotice) {
  const std::string refused = CpText("비밀번호가 틀렸습니다");
  Script balance;
  balance.Expect(CM_LOGIN, [](const std::string& b) { return b == LoginBody("player1", "wrong1"); });
  balance.Send(Body(SM_MESSAGE).Word(1).WordStr(refused));
  balance.Expect(CM_LOGIN, [](const std::string& b) { return b == LoginBody("player1", "secret99"); });
  balance.Send(Body(SM_MESSAGE).Word(7).WordStr(""));
  server.Queue(Port::kBalance, balance);

  ReachLoginReady();
  TypeAndEnter("player1", "wrong1");
  ASSERT_TRUE(Drive([&] { return ctl->info == refused; }));
  EXPECT_EQ(form->LoginState, 5);
  EXPECT_TRUE(ctl->edits[0].enabled && ctl->edits[1].enabled);
  EXPECT_EQ(ctl->edits[0].text, "") << "a refusal empties both edits";

  Step(1000, 2);  // CM_LOGIN is sent at most once in 55 ticks
  TypeAndEnter("player1", "secret99");
  ASSERT_TRUE(Drive([&] { return form->AlreadyLoggedIn; }));
  EXPECT_EQ(Info(), "이미 등록된 계정이 있습니다.");
  EXPECT_EQ(platform::ToUtf8(form->NoticeText), "이미 등록된 계정이 있습니다.");
  EXPECT_FALSE(form->LoginSent);
  EXPECT_EQ(form->LoginState, 5);
  EXPECT_EQ(server.Connections(), 1) << "the second press reuses the open balance connection";
}

TEST_F(LoginLive, ServerCloseShowsTheBoxAndClosesTheMainForm) {
  Script balance;
  balance.Expect(CM_LOGIN);
  balance.Send(Body(SM_CLOSE).Word(1));
  server.Queue(Port::kBalance, balance);
  ReachLoginReady();
  TypeAndEnter("player1", "secret99");
  ASSERT_TRUE(Drive([&] { return mainFormClosed == 1; }));
  EXPECT_EQ(boxes, std::vector<std::string>{"접속이 종료 됐습니다.|OrvaneQuenar"});
  EXPECT_FALSE(form->sckConnect.Active());
}

// A server that breaks the framing or names a gate port past 16 bits during
// the login: the first closes the connection with its line, the second is
// refused with its line and the login goes back to its ready state; either
// way the player's next login goes through to the gate, and no box shows.
struct LoginFaultRow {
  const char* name;
  std::function<void(Script&, uint16_t gatePort)> fault;
  bool closes;
  std::function<std::string(uint16_t gatePort)> line;
};
void PrintTo(const LoginFaultRow& row, std::ostream* os) { *os << row.name; }

class LoginFaults : public LoginLive, public ::testing::WithParamInterface<LoginFaultRow> {};

TEST_P(LoginFaults, EndThatLoginWithTheirLineAndTheNextReachesTheGate) {
  const LoginFaultRow& r = GetParam();
  Script balance;
  balance.QuietOnClientClose().Expect(CM_LOGIN);
  r.fault(balance, server.GatePort());
  Script next;
  next.Expect(CM_LOGIN);
  next.Send(ConnectThru("0.0.0.0", server.GatePort(), kYid));
  if (r.closes) {
    server.Queue(Port::kBalance, balance);
    server.Queue(Port::kBalance, next);
  } else {
    for (auto& step : next.steps) balance.steps.push_back(step);
    server.Queue(Port::kBalance, balance);
  }
  Script gate = PlayerOnTheGate();
  server.Queue(Port::kGate, gate);

  ReachLoginReady();
  TypeAndEnter("player1", "secret99");
  const std::string line = r.line(server.GatePort());
  ASSERT_TRUE(Drive([&] { return AllLogs().find(line) != std::string::npos; })) << AllLogs();
  // A close leaves the login waiting for the next press, which opens a new
  // connection; a refusal leaves it ready on the same one.
  if (r.closes) {
    ASSERT_TRUE(Drive([&] { return !form->sckConnect.Active(); }));
    EXPECT_TRUE(Drive([&] { return server.ClientClosed(0); }));
  } else {
    ASSERT_TRUE(Drive([&] { return form->LoginState == 300 && !form->LoginTimerEnabled(); }));
    EXPECT_TRUE(form->sckConnect.Active());
  }
  TypeAndEnter("player1", "secret99");
  ASSERT_TRUE(Drive([&] { return form->LoginState == 100; }));
  EXPECT_EQ(form->sckConnect.Port, server.GatePort());
  EXPECT_EQ(server.Connections(), r.closes ? 3 : 2);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(mainFormClosed, 0);
  EXPECT_TRUE(Drive([&] { return server.ScriptsDone(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Login, LoginFaults,
    ::testing::Values(
        LoginFaultRow{"LengthDisagreesWithTheSize",
                      [](Script& s, uint16_t) { s.SendBadSize(Body(SM_MESSAGE).Str("x")); }, true,
                      [](uint16_t) { return std::string("PacketReceiver 长度错误:PacketSize=14 nSize=3"); }},
        LoginFaultRow{"SizeNine", [](Script& s, uint16_t) { s.SendSize(9); }, true,
                      [](uint16_t) { return std::string("PacketReceiver 长度错误:PacketSize=9 nSize=0"); }},
        LoginFaultRow{"GatePortPast16Bits",
                      [](Script& s, uint16_t gate) { s.Send(ConnectThru("127.0.0.1", 65536 + gate, kYid)); },
                      false,
                      [](uint16_t gate) {
                        return "SM_CONNECTTHRU refused gate=127.0.0.1:" + std::to_string(65536 + gate);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginLive, ServerThatNeverAnswersLeavesTheLoginWaiting) {
  Script balance;
  balance.Expect(CM_LOGIN);
  server.Queue(Port::kBalance, balance);
  ReachLoginReady();
  TypeAndEnter("player1", "secret99");
  ASSERT_TRUE(Drive([&] { return form->LoginState == 5 && server.ScriptsDone(); }));
  for (int i = 0; i < 600; ++i) Step(100, 1);  // one virtual minute
  EXPECT_EQ(form->LoginState, 5);
  EXPECT_EQ(Info(), "로그인정보를 확인중입니다…");
  EXPECT_TRUE(form->sckConnect.Connected());
  EXPECT_EQ(server.Connections(), 1);
  int logins = 0;
  for (auto& m : server.Received(0)) logins += m.Id() == CM_LOGIN;
  EXPECT_EQ(logins, 1) << "nothing is sent again while the server is silent";
}

TEST_F(LoginLive, BalanceThatDisconnectsRightAfterTheHandOverStillLeadsToTheGate) {
  Script balance;
  balance.Expect(CM_LOGIN);
  balance.Send(ConnectThru("127.0.0.1", server.GatePort(), kYid));
  balance.Close();
  server.Queue(Port::kBalance, balance);
  Script gate = PlayerOnTheGate();
  server.Queue(Port::kGate, gate);
  ReachLoginReady();
  TypeAndEnter("player1", "secret99");
  ASSERT_TRUE(Drive([&] { return form->LoginState == 100 && server.ScriptsDone(); }));
  EXPECT_TRUE(boxes.empty()) << "the login window is visible: no box for the lost balance link";
  EXPECT_EQ(server.Connections(), 2);
}

TEST_F(LoginLive, GateThatDoesNotListenIsRetriedEveryFiveSecondsUntilItComes) {
  const uint16_t gatePort = FreePort();
  Script balance;
  balance.Expect(CM_LOGIN);
  balance.Send(ConnectThru("0.0.0.0", gatePort, kYid));
  server.Queue(Port::kBalance, balance);
  ReachLoginReady();
  TypeAndEnter("player1", "secret99");
  ASSERT_TRUE(Drive([&] { return form->LoginState == 12; }));
  ASSERT_TRUE(Drive([&] { return TicksOf(11, 12).size() >= 3; }, 30000, 1));
  // The time-out counts from the close in state 10, not from the open.
  const auto closes = TicksOf(10, 11);
  const auto opens = TicksOf(11, 12);
  const auto retries = TicksOf(12, 10);
  ASSERT_GE(retries.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(opens[i] - closes[i], 20);
    EXPECT_GE(retries[i] - closes[i], 550);
    EXPECT_LE(retries[i] - closes[i], 550 + 20);
    EXPECT_LE(opens[i + 1] - retries[i], 2 * 20);
  }
  // The gate comes up on that port.
  TestServer::Options options;
  options.gatePort = gatePort;
  TestServer gateServer(options);
  ASSERT_TRUE(gateServer.Start());
  Script gate = PlayerOnTheGate();
  gateServer.Queue(Port::kGate, gate);
  ASSERT_TRUE(Drive([&] { return form->LoginState == 100 && gateServer.ScriptsDone(); }, 20000));
  gateServer.Stop();
  EXPECT_EQ(gateServer.Failures(), std::vector<std::string>{});
}

TEST_F(LoginLive, AccountButtonOnTheLocalServerLogsInAsTheOperatorAndSelectsOnTheGate) {
  form->OperatorAccount = "opname";
  form->OperatorServerName = CpText("본섭");
  Script balance;
  balance.Expect(CM_LOGIN, [](const std::string& b) { return b == LoginBody("opname", "opname"); });
  balance.Send(ConnectThru("0.0.0.0", server.GatePort(), kYid));
  server.Queue(Port::kBalance, balance);
  Script gate;
  gate.Expect(CM_SELECTCHAR, [](const std::string& b) {
    return b == std::string(
                    Body(CM_SELECTCHAR).ShortStr(CpText("운영자"), 20).ShortStr(CpText("본섭"), 20).Byte(0));
  });
  server.Queue(Port::kGate, gate);
  ReachLoginReady();
  form->BtnNewUserClick();
  EXPECT_EQ(Info(), "운영자 접속 준비중...");
  EXPECT_TRUE(form->LoginSent);
  ASSERT_TRUE(Drive([&] { return form->LoginState == 100 && server.ScriptsDone(); }));
  EXPECT_FALSE(form->OperatorMode) << "cleared once the selection went out";
  EXPECT_EQ(Info(), "운영자 접속 요청중...");
  for (auto& m : server.Received(1)) EXPECT_NE(m.Id(), CM_IDPASS);
  EXPECT_NE(AllLogs().find("LOCAL ADMIN LOGIN char="), std::string::npos);
}

TEST_F(LoginLive, AccountButtonOnAnotherServerAsksForTheAccountWindow) {
  int accountWindow = 0;
  form->Entries.newUserShow = [&] { ++accountWindow; };
  Script balance;
  balance.Expect(CM_NEWUSERWINDOW, [](const std::string& b) { return b == std::string(1, '\x47'); });
  server.Queue(Port::kBalance, balance);
  ReachLoginReady();
  form->BalanceHost = "10.20.30.40";  // as if the build named a remote balance server
  form->BtnNewUserClick();
  EXPECT_EQ(accountWindow, 1);
  ASSERT_TRUE(Drive([&] { return server.ScriptsDone(); }));
  EXPECT_FALSE(form->OperatorMode);
}

TEST_F(LoginLive, AnotherServerRunsTheConnectStepsAgainOnTheOpenBalanceConnection) {
  ReachLoginReady();
  changes.clear();
  form->ComboBoxServer.Select(1);  // "Beta": the same balance endpoint
  form->ComboBoxServerChange();
  ASSERT_TRUE(Drive([&] { return form->LoginState == 300 && !form->LoginTimerEnabled(); }));
  EXPECT_EQ(TicksOf(201, 203).size(), 1u) << "already connected to the balance server";
  EXPECT_TRUE(TicksOf(201, 202).empty());
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(ClientIni->ReadString("CLIENT", "servername", ""), "Beta");
}

}  // namespace
