// The connection over real sockets on 127.0.0.1 against the loopback test
// server: bulk traffic cut into odd pieces, a server that stops reading
// while the client sends 5 MB, broken streams, the rate limit as the server
// sees it, a balance-to-gate reconnection, and no secret in any log.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "platform/codepage.h"
#include "tests/net/connection_harness.h"
#include "tests/support/test_server.h"

namespace {

using conn_test::Le32;
using conn_test::TurnUntil;
using test_server::Body;
using test_server::Chunks;
using test_server::Script;
using test_server::TestServer;

constexpr uint8_t kMouse = 37;  // no rate limit
constexpr uint8_t kSay = 50;

int32_t IntAt(const std::string& body, size_t at) {
  if (body.size() < at + 4) return -1;
  return conn_test::ReadLe32(reinterpret_cast<const uint8_t*>(body.data()) + at);
}

class LiveConnection : public ::testing::Test {
 protected:
  explicit LiveConnection(TestServer::Options options = {}) : server(options) {}

  void SetUp() override {
    ASSERT_TRUE(server.Start());
    GameTick = 100000;
    form.Visible = true;
    form.hooks.consoleLog = [this](int category, const std::string& text) {
      EXPECT_EQ(category, 1);
      ++consoleLines;
      if (keepConsole) console.push_back(text);
    };
    form.hooks.showModalBox = [this](const std::string& m, const std::string&) {
      boxes.push_back(platform::ToUtf8(m));
    };
    form.hooks.closeMainForm = [this] { ++mainFormClosed; };
    form.MessageHandler = [this](TNetMessage& m) {
      dispatched.emplace_back(reinterpret_cast<const char*>(m.Data), m.Size);
      if (onMessage) onMessage(dispatched.back());
      return true;
    };
  }
  void TearDown() override {
    form.sckConnect.Close();
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    GameTick = 0;
  }

  void Connect(uint16_t port) {
    form.sckConnect.Host = "127.0.0.1";
    form.sckConnect.Port = port;
    form.sckConnect.Open();
    ASSERT_TRUE(TurnUntil(loop, [&] { return form.PacketSender && form.PacketSender->Writable(); }));
    int nodelay = 0;
    socklen_t len = sizeof nodelay;
    ASSERT_EQ(getsockopt(form.sckConnect.Handle(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &len), 0);
    EXPECT_EQ(nodelay, 1) << "Nagle is off on every connection";
  }
  bool Send(const std::string& body) {
    return form.SendData(static_cast<int32_t>(body.size()), body.data());
  }
  bool ServerDone() {
    return TurnUntil(loop, [&] { return server.ScriptsDone(); });
  }

  conn_test::ScratchProgramDir dir;
  platform::EventLoop loop;
  TestServer server;
  TFrmLogOn form{loop};
  std::vector<std::string> dispatched;
  std::function<void(const std::string&)> onMessage;
  std::vector<std::string> console;
  std::vector<std::string> boxes;
  bool keepConsole = true;
  int consoleLines = 0;
  int mainFormClosed = 0;
};

// --- the server sends 10,000 messages cut into pieces --------------------------

struct ChunkRow {
  const char* name;
  Chunks chunks;
};

class ChunkedStream : public LiveConnection, public ::testing::WithParamInterface<ChunkRow> {};

TEST_P(ChunkedStream, TenThousandMessagesArriveOnceAndInOrder) {
  constexpr int kCount = 10000;
  keepConsole = false;
  std::vector<std::string> bodies;
  for (int i = 0; i < kCount; ++i)
    bodies.push_back(Body(120).Int(i).Str(std::string(i % 17, static_cast<char>('a' + i % 26))));
  Script s;
  s.SendMany(bodies, GetParam().chunks)
      .Expect(kMouse, [](const std::string& b) { return IntAt(b, 1) == kCount; }, 60000);
  server.Queue(test_server::Port::kBalance, s);
  onMessage = [&](const std::string&) {
    if (dispatched.size() == kCount) Send(Body(kMouse).Int(kCount));
  };
  Connect(server.BalancePort());
  ASSERT_TRUE(TurnUntil(loop, [&] { return server.ScriptsDone(); }, 200000));
  ASSERT_EQ(dispatched.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(dispatched[i], bodies[i]) << "message " << i;
  // The reply echoed the sequence of the last message dispatched.
  auto got = server.Received(0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].seq, kCount);
  EXPECT_EQ(form.LastRecvSeq, kCount);
  EXPECT_EQ(dir.PumpLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Chunks, ChunkedStream,
                         ::testing::Values(ChunkRow{"OneByte", Chunks::Fixed(1)},
                                           ChunkRow{"SevenBytes", Chunks::Fixed(7)},
                                           ChunkRow{"Random", Chunks::Random(97, 12345)}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the server stops reading while the client sends 5 MB ------------------------

class SlowReader : public LiveConnection {
 protected:
  static TestServer::Options Small() {
    TestServer::Options o;
    o.receiveBuffer = 16384;
    return o;
  }
  SlowReader() : LiveConnection(Small()) {}
};

TEST_F(SlowReader, FiveMegabytesBackUpIntoTheRingAndArriveWholeInOrder) {
  constexpr int kBody = 1000;
  constexpr int kCount = 5 * 1048576 / kBody + 1;
  std::atomic<bool> resume{false};
  Script s;
  s.StopReading()
      .WaitUntil([&] { return resume.load(); }, 60000)
      .ResumeReading()
      .WaitUntil([&] { return server.ReceivedCount(0) == static_cast<size_t>(kCount); }, 120000);
  server.Queue(test_server::Port::kBalance, s);
  keepConsole = false;
  Connect(server.BalancePort());
  // Keep the kernel's share small so the stall backs up into the client's ring.
  int small = 16384;
  ASSERT_EQ(setsockopt(form.sckConnect.Handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);

  std::string body(kBody, '\0');
  body[0] = static_cast<char>(kMouse);
  int next = 0;
  bool ringFilled = false;
  int largestPumpStep = 0, fullPumpSteps = 0, shortPumpSteps = 0;
  for (int turn = 0; turn < 3000000 && !server.ScriptsDone(); ++turn) {
    const TBuffer& ring = form.PacketSender->SendBuffer();
    if (next < kCount && ring.Free() >= kBody + 10) {
      std::memcpy(&body[1], Le32(next).data(), 4);
      for (int i = 5; i < kBody; ++i) body[i] = static_cast<char>(next * 31 + i);
      ASSERT_TRUE(Send(body)) << "ring had room";
      ++next;
      continue;
    }
    if (next < kCount && !resume) {
      ringFilled = true;  // the client's own ring is full: the stall reached us
      resume = true;
    }
    // One pump tick, then the socket events.
    const int before = ring.Used();
    const bool writable = form.PacketSender->Writable();
    form.timerProcessTimer();
    const int step = before - form.PacketSender->SendBuffer().Used();
    if (writable) {
      largestPumpStep = std::max(largestPumpStep, step);
      // While the socket takes all it is given, a tick moves exactly 1024.
      if (form.PacketSender->Writable() && before >= TFrmLogOn::kFlushBytes) {
        if (step == TFrmLogOn::kFlushBytes) ++fullPumpSteps;
        else ++shortPumpSteps;
      }
    }
    loop.RunOnce(0);
  }
  ASSERT_TRUE(server.ScriptsDone());
  EXPECT_TRUE(ringFilled);
  EXPECT_EQ(next, kCount);
  EXPECT_LE(largestPumpStep, TFrmLogOn::kFlushBytes);
  EXPECT_GT(fullPumpSteps, 100);
  EXPECT_EQ(shortPumpSteps, 0) << "the ring drains at 1024 bytes a tick";
  EXPECT_LE(form.sckConnect.LargestSend(), TFrmLogOn::kFlushBytes);

  auto got = server.Received(0);
  ASSERT_EQ(got.size(), static_cast<size_t>(kCount));
  for (int k = 0; k < kCount; ++k) {
    ASSERT_EQ(IntAt(got[k].body, 1), k);
    ASSERT_EQ(got[k].body.size(), static_cast<size_t>(kBody));
    ASSERT_EQ(got[k].body[kBody - 1], static_cast<char>(k * 31 + kBody - 1));
  }
}

// --- a modal dialog opened by a handler holds the pump ------------------------------

TEST_F(LiveConnection, TrafficDuringAModalDialogWaitsInTheKernelNotLostInOrder) {
  constexpr int kBulk = 3000;  // 3 MB: three times the receive ring
  std::atomic<bool> modalOpen{false};
  std::vector<std::string> bulk;
  for (int i = 0; i < kBulk; ++i) bulk.push_back(Body(130).Int(i).Raw(std::string(995, 'z')));
  Script s;
  // Both packets in one write, so they reach the client in one read: the
  // first handler ends that read's pump run and the second packet waits for
  // the 5 ms timer. Written apart, the second one could arrive in a read of
  // its own and be dispatched by that read event, whose socket is then left
  // out of the poll for as long as the modal runs.
  s.SendMany({Body(1), Body(2)}, Chunks::Whole())
      .WaitUntil([&] { return modalOpen.load(); })
      .SendMany(bulk, Chunks::Whole())
      .Expect(kMouse, [](const std::string& b) { return IntAt(b, 1) == kBulk; }, 60000)
      .Close();
  server.Queue(test_server::Port::kBalance, s);
  keepConsole = false;
  bool pausedInModal = false;
  size_t dispatchedInModal = 0;
  bool inReadEvent = false;
  bool secondFromReadEvent = false;
  auto read = form.sckConnect.OnRead;
  form.sckConnect.OnRead = [&, read] {
    inReadEvent = true;
    read();
    inReadEvent = false;
  };
  form.MessageHandler = [&](TNetMessage& m) {
    dispatched.emplace_back(reinterpret_cast<const char*>(m.Data), m.Size);
    if (m.Data[0] == 1) return false;  // the second packet waits for the 5 ms timer
    if (m.Data[0] == 2 && inReadEvent) {
      // Not the case this test is about: say so rather than hold a modal
      // that no read can reach.
      secondFromReadEvent = true;
      modalOpen = true;
    } else if (m.Data[0] == 2) {
      // A modal box shown from a handler the timer's pump called: the loop
      // keeps turning (reads, timers), the pump stays held.
      const size_t before = dispatched.size();
      modalOpen = true;
      int turns = 0;
      loop.RunUntil([&] {
        if (form.sckConnect.ReadPaused()) pausedInModal = true;
        return (pausedInModal && ++turns > 50) || turns++ > 20000;
      });
      dispatchedInModal = dispatched.size() - before;
    }
    if (m.Data[0] == 130 && IntAt(dispatched.back(), 1) == kBulk - 1) Send(Body(kMouse).Int(kBulk));
    return true;
  };
  Connect(server.BalancePort());
  ASSERT_TRUE(TurnUntil(loop, [&] { return server.ScriptsDone(); }, 40000));
  EXPECT_FALSE(secondFromReadEvent) << "the second packet was dispatched by a read event";
  EXPECT_TRUE(pausedInModal) << "the ring filled while the modal held the pump";
  EXPECT_EQ(dispatchedInModal, 0u);
  ASSERT_EQ(dispatched.size(), static_cast<size_t>(kBulk + 2));
  for (int i = 0; i < kBulk; ++i) ASSERT_EQ(dispatched[i + 2], bulk[i]) << i;
  EXPECT_EQ(dir.AllLogs(), "") << "no overflow, no bad packet";
}

// --- broken streams -----------------------------------------------------------------

struct FaultRow {
  const char* name;
  std::function<void(Script&)> fault;
  bool clientCloses;            // the client ends the connection itself
  bool serverCloses;            // the server ends it
  std::vector<std::string> expect;  // bodies dispatched
  const char* pumpLog;          // a line the pump log must hold ("" = empty log)
};

const std::string kA = Body(101).Int(1).Str("first");
const std::string kB = Body(102).Int(2).Str("second");
const std::string kC = Body(103).Int(3).Str("third");

void PrintTo(const FaultRow& row, std::ostream* os) { *os << row.name; }
void PrintTo(const ChunkRow& row, std::ostream* os) { *os << row.name; }

class Faults : public LiveConnection, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(Faults, ClientLogsAndEndsOrGoesOnCleanly) {
  const FaultRow& row = GetParam();
  form.Visible = false;  // past login: a lost connection ends the program
  Script s;
  s.Send(kA);
  row.fault(s);
  if (!row.serverCloses) {
    s.Send(kC);
    if (!row.clientCloses) s.Expect(kMouse, {}, 10000).Close();
  }
  server.Queue(test_server::Port::kBalance, s);
  onMessage = [&](const std::string& b) {
    if (b == kC) Send(Body(kMouse).Int(0));
  };
  Connect(server.BalancePort());
  ASSERT_TRUE(ServerDone());
  ASSERT_TRUE(TurnUntil(loop, [&] { return !form.sckConnect.Active(); }));
  EXPECT_EQ(dispatched, row.expect);
  EXPECT_EQ(form.PacketSender, nullptr);
  EXPECT_EQ(form.PacketReceiver, nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"서버 연결이 끊어졌습니다"});
  EXPECT_EQ(mainFormClosed, 1);
  if (row.clientCloses) {
    EXPECT_TRUE(TurnUntil(loop, [&] { return server.ClientClosed(0); }));
  }
  const std::string log = dir.PumpLog();
  if (*row.pumpLog == '\0') {
    EXPECT_EQ(log, "");
  } else {
    EXPECT_NE(log.find(row.pumpLog), std::string::npos) << log;
  }
  EXPECT_EQ(console.back(), "========================================sckConnect断开");
}

INSTANTIATE_TEST_SUITE_P(
    Stream, Faults,
    ::testing::Values(
        FaultRow{"CloseMidPacket", [](Script& s) { s.SendHalfThenClose(kB); }, false, true, {kA}, ""},
        FaultRow{"SizeZero", [](Script& s) { s.SendSize(0); }, true, false, {kA},
                 "PacketReceiver bad PacketSize=0\r\n"},
        FaultRow{"SizeFive", [](Script& s) { s.SendSize(5); }, true, false, {kA},
                 "PacketReceiver bad PacketSize=5\r\n"},
        FaultRow{"UnknownKind", [](Script& s) { s.SendUnknownKind(42); }, false, false, {kA, kC},
                 ""},
        // A data header of 9 bytes: no room for the length word.
        FaultRow{"SizeNine", [](Script& s) { s.SendSize(9); }, true, false, {kA},
                 "PacketReceiver 长度错误:PacketSize=9 nSize=0\r\n"},
        FaultRow{"SizeNotLengthPlusTen", [](Script& s) { s.SendBadSize(kB); }, true, false,
                 {kA}, "PacketReceiver 长度错误:PacketSize=23 nSize=12\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- rate limit, ping, reconnection --------------------------------------------------

TEST_F(LiveConnection, SecondSayInsideItsIntervalNeverReachesTheServer) {
  Script s;
  s.Expect(kSay, [](const std::string& b) { return b == std::string(Body(kSay).Str("one")); })
      .Expect(kSay, [](const std::string& b) { return b == std::string(Body(kSay).Str("three")); });
  server.Queue(test_server::Port::kBalance, s);
  Connect(server.BalancePort());
  EXPECT_TRUE(Send(Body(kSay).Str("one")));
  GameTick += 5;
  EXPECT_FALSE(Send(Body(kSay).Str("two")));
  GameTick += 5;
  EXPECT_TRUE(Send(Body(kSay).Str("three")));
  ASSERT_TRUE(ServerDone());
  EXPECT_EQ(server.ReceivedCount(0), 2u);
}

TEST_F(LiveConnection, PingEchoGivesTheLatencyAndAWrongEchoMinusOne) {
  Script s;
  s.WaitUntil([] { return true; });
  server.Queue(test_server::Port::kBalance, s);
  Connect(server.BalancePort());
  PingLatency = -5;
  form.SendPing();
  ASSERT_TRUE(TurnUntil(loop, [&] { return PingLatency >= 0; }));
  EXPECT_EQ(server.PingsAnswered(0), 1);
  form.sckConnect.Close();

  Script wrong;
  wrong.Ping(test_server::PingMode::kWrongSequence);
  server.Queue(test_server::Port::kGate, wrong);
  Connect(server.GatePort());
  ASSERT_TRUE(TurnUntil(loop, [&] { return server.ScriptsDone(); }));
  form.SendPing();
  ASSERT_TRUE(TurnUntil(loop, [&] { return PingLatency == -1; }));
}

TEST_F(LiveConnection, ReconnectionFromAHandlerStartsBothKeystreamsAfresh) {
  Script balance;
  balance.Send(Body(40).Int(7)).Pause(50).Send(Body(41));  // the second is never dispatched
  server.Queue(test_server::Port::kBalance, balance);
  Script gate;
  gate.Expect(kMouse, [](const std::string& b) { return IntAt(b, 1) == 99; })
      .Send(Body(42))
      .Expect(kMouse, [](const std::string& b) { return IntAt(b, 1) == 100; });
  server.Queue(test_server::Port::kGate, gate);
  bool gateOpen = false;
  onMessage = [&](const std::string& b) {
    if (b[0] == 40) {
      // What a redirect does: leave the balance server for the gate.
      form.sckConnect.Close();
      form.sckConnect.Port = server.GatePort();
      form.sckConnect.Open();
      gateOpen = true;
    }
    if (b[0] == 42) Send(Body(kMouse).Int(100));
  };
  Connect(server.BalancePort());
  ASSERT_TRUE(TurnUntil(loop, [&] { return gateOpen && form.PacketSender && form.PacketSender->Writable(); }));
  EXPECT_EQ(form.LastRecvSeq, 1) << "kept across the reconnection";
  EXPECT_TRUE(Send(Body(kMouse).Int(99)));
  ASSERT_TRUE(ServerDone());
  EXPECT_EQ(dispatched.size(), 2u);
  auto got = server.Received(1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].seq, 1);
  EXPECT_EQ(got[1].seq, 1) << "the gate's own first sequence";
}

TEST_F(LiveConnection, NoPasswordOrBodyReachesTheConsoleOrAnyLog) {
  const std::string password = "pw-9f3e-SECRET";
  const std::string secretBody = "BODY-7c1d-SECRET";
  Script s;
  s.Expect(1, [&](const std::string& b) { return b.find(password) != std::string::npos; })
      .Send(Body(60).Str(secretBody))
      .SendBadSize(Body(61).Str(secretBody));
  server.Queue(test_server::Port::kBalance, s);
  Connect(server.BalancePort());
  ASSERT_TRUE(Send(Body(1).Str("account").Str(password)));
  ASSERT_TRUE(ServerDone());
  ASSERT_TRUE(TurnUntil(loop, [&] { return !form.sckConnect.Active(); }));
  WriteLoginTrace("login sent");
  ASSERT_EQ(dispatched.size(), 1u);
  const std::string logs = dir.AllLogs();
  EXPECT_NE(logs.find("login sent"), std::string::npos);
  EXPECT_NE(logs.find("长度错误"), std::string::npos);
  for (const std::string& secret : {password, secretBody}) {
    EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
    for (const std::string& line : console) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  EXPECT_GE(console.size(), 4u);
}

}  // namespace
