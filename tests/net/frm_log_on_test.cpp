// The connection's own logic on virtual time, with the packet sender and
// receiver wired to an in-memory socket: the rate limit, the pump (size
// check, ping echo, ignored kinds, the dispatcher's stop, nesting and a
// disconnect inside a handler), the flush cadence, the disconnect and error
// paths, and the trace and pump logs.
#include "net/frm_log_on.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "engine/console.h"
#include "engine/game_tick.h"
#include "net/message_catalogue.h"
#include "net/packet_cipher.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tests/support/fake_wire.h"
#include "tests/net/connection_harness.h"
#include "tests/support/test_server.h"
#include "tests/support/text_shape.h"
#include "engine/kw_check_box.h"
#include "tests/support/fake_clock.h"

namespace {

using conn_test::Le32;
using conn_test::ReadLe32;
using test_server::Body;
using test_server::DataPacket;
using test_server::RawPacket;

using test_support::StartsWithShape;

using test_support::WirePacket;

// The shared far end, with delivery checked where it happens.
class FakeWire : public test_support::FakeWire {
 public:
  // ASSERT_TRUE needs a function returning void, and it leaves only this function: after a failed
  // delivery the test is marked failed but its body runs on.
  void Deliver(TFrmLogOn& form, std::string plain) {
    ASSERT_TRUE(test_support::FakeWire::Deliver(form, std::move(plain)));
  }
};

// Each test starts with no connection: a test that needs one calls wire.Install(form) itself.
// Visible = true puts the form in its login phase, so a disconnect shows no fatal box unless the
// test sets Visible to false first.
class FrmLogOnTest : public ::testing::Test {
 protected:
  // GameTick and the ping values are globals that outlive a test, so they are set here rather than
  // trusted to be zero. One tick stands for 10 ms.
  FrmLogOnTest() {
    GameTick = 1000;
    PingCounter = 0;
    PingSentTime = 0;
    PingLatency = 0;
    form.Visible = true;
    // The default dispatcher copies each body by pointer and length, so zero bytes inside it are
    // kept, and returns true to let the run go on. Tests about stopping, nesting or disconnecting
    // replace it with their own.
    form.MessageHandler = [this](TNetMessage& m) {
      dispatched.emplace_back(reinterpret_cast<const char*>(m.Data), m.Size);
      return true;
    };
  }
  ~FrmLogOnTest() override { GameTick = 0; }

  // The first byte of the body is the message id, which picks the interval and the LastSendTick
  // entry to check.
  bool Send(const std::string& body) {
    return form.SendData(static_cast<int32_t>(body.size()), body.data());
  }

  // Members are built in this order and destroyed in reverse. The fake clock must already stand at
  // 50000 when the loop and form are built, and the loop must come before the form that is
  // constructed from it.
  conn_test::ScratchProgramDir dir;
  platform::ScopedFakeClock clock{50000};
  platform::EventLoop loop;
  TFrmLogOn form{loop};
  FakeWire wire;
  std::vector<std::string> dispatched;
};

// --- rate limit -------------------------------------------------------------

TEST_F(FrmLogOnTest, SayIsRefusedInsideItsIntervalAndAcceptedAfterIt) {
  wire.Install(form);
  const std::string say = Body(50).Str("hi");
  EXPECT_TRUE(Send(say));
  GameTick = 1005;  // 50 ms later
  EXPECT_FALSE(Send(say));
  // The wait counts from the last accepted send. Had the refusal at 1005 moved the stamp, only 5
  // ticks would have passed at 1010 and the next send would be refused too.
  EXPECT_EQ(LastSendTick[50], 1000) << "a refused send leaves the stamp alone";
  GameTick = 1010;  // 100 ms after the first
  EXPECT_TRUE(Send(say));
  EXPECT_EQ(wire.Packets().size(), 2u);
}

// Every id 0..255 waits exactly the interval the catalogue gives it (the
// default for ids it does not list): refused one tick before, taken at it.
TEST_F(FrmLogOnTest, EachIdWaitsExactlyItsInterval) {
  wire.Install(form);
  int32_t t = 5000;
  for (int id = 0; id < 256; ++id) {
    SCOPED_TRACE(id);
    // Ids missing from kSendIntervals keep the default; a listed one overrides it.
    int32_t interval = message_catalogue::kDefaultSendInterval;
    for (const auto& iv : message_catalogue::kSendIntervals) {
      if (iv.id == id) interval = iv.interval;
    }
    const std::string msg(1, static_cast<char>(id));
    GameTick = t;
    ASSERT_TRUE(Send(msg));
    // With an interval of 10 the second try is at t+9 and must fail, and the third at t+10 must
    // pass. With an interval of 0 there is no earlier tick to test, so max() keeps the try at t,
    // where it must be taken.
    GameTick = t + std::max(interval - 1, 0);
    // CanSend is asked first because it leaves no stamp. An accepted Send would stamp the id and
    // could change the answer.
    EXPECT_EQ(form.CanSend(id), interval == 0);
    EXPECT_EQ(Send(msg), interval == 0);
    GameTick = t + interval;
    EXPECT_TRUE(form.CanSend(id));
    EXPECT_TRUE(Send(msg));
    t += 1000;
  }
}

TEST_F(FrmLogOnTest, ZeroIntervalIdIsTakenTwiceInOneTick) {
  wire.Install(form);
  // Id 37 has no interval. Other tests use it whenever they send several messages in one tick and
  // don't want the rate limit to interfere.
  const std::string mouse = Body(37).Int(1);
  EXPECT_TRUE(Send(mouse));
  EXPECT_TRUE(Send(mouse));
  EXPECT_EQ(wire.Packets().size(), 2u);
}

TEST_F(FrmLogOnTest, SendWithoutConnectionStampsSoTheIdIsRefusedRightAfterConnecting) {
  const std::string hit = Body(51).Int(3);
  // With no connection the message is dropped, yet the call returns true and stamps the id. The
  // repeat after Install is still at tick 1000, so it falls inside the interval and is refused.
  EXPECT_TRUE(Send(hit));
  EXPECT_EQ(LastSendTick[51], 1000);
  wire.Install(form);
  EXPECT_FALSE(Send(hit));
  EXPECT_TRUE(wire.clientBytes.empty());
}

TEST_F(FrmLogOnTest, CanSendHasNoEffectAndAllowsIdsOutsideTheTable) {
  EXPECT_TRUE(form.CanSend(50));
  EXPECT_TRUE(form.CanSend(50));
  EXPECT_EQ(LastSendTick[50], 0);
  // The stamp table covers ids 0 to 255. Just outside either end the answer is a plain yes.
  EXPECT_TRUE(form.CanSend(-1));
  EXPECT_TRUE(form.CanSend(256));
  wire.Install(form);
  // The earlier CanSend calls left no stamp, so the first real send in the same tick is still
  // accepted.
  EXPECT_TRUE(Send(Body(50).Str("x")));
}

TEST_F(FrmLogOnTest, LengthsThatCannotBeFramedAreRefused) {
  wire.Install(form);
  // The limit is 65525 bytes: the 10 bytes of framing bring that to 65535, the most a 16-bit size
  // can hold. One byte more, 65526, is refused and logged.
  std::string big(TFrmLogOn::kMaxSendLength + 1, '\0');
  big[0] = 37;
  EXPECT_FALSE(form.SendData(static_cast<int32_t>(big.size()), big.data()));
  // An empty message has no id byte and is refused as well.
  EXPECT_FALSE(form.SendData(0, big.data()));
  big.pop_back();
  // 65535 bytes at 1024 a write take 64 writes, the first made by SendData itself, so the 80 ticks
  // allowed below are enough.
  EXPECT_TRUE(form.SendData(static_cast<int32_t>(big.size()), big.data()));
  // The largest message fills the 16-bit size exactly; the rest drains on pump ticks.
  for (int i = 0; i < 80 && form.PacketSender->SendBuffer().Used() > 0; ++i) form.timerProcessTimer();
  auto packets = wire.Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].size, 65535);
  EXPECT_NE(dir.PumpLog().find("SendData refused length=65526"), std::string::npos);
}

TEST_F(FrmLogOnTest, FullSendRingReportsTheLostMessage) {
  wire.Install(form);
  wire.accept = 0;  // the socket takes nothing
  // Each message takes 60010 bytes of the ring, its 60000 plus 10 of framing.
  std::string msg(60000, 'm');
  msg[0] = 37;
  int accepted = 0;
  bool refused = false;
  // The cap of 40 only keeps the loop finite if no send is ever refused.
  for (int i = 0; i < 40 && !refused; ++i) {
    if (Send(msg)) ++accepted;
    else refused = true;
  }
  EXPECT_TRUE(refused);
  // Integer division counts whole messages: one that doesn't fit completely is refused and no part
  // of it is queued. A partial one would spoil the packet count at the end.
  EXPECT_EQ(accepted, TFrmLogOn::kRingSize / 60010);
  // What was queued still goes out whole and in order once the socket takes bytes.
  wire.accept = INT_MAX;
  // After the socket has refused bytes the sender stays idle until a write event, so raising
  // accept alone would not restart it.
  form.sckConnectWrite();
  for (int i = 0; i < 2000 && form.PacketSender->SendBuffer().Used() > 0; ++i) form.timerProcessTimer();
  EXPECT_EQ(static_cast<int>(wire.Packets().size()), accepted);
}

// --- what the client sends ----------------------------------------------------

TEST_F(FrmLogOnTest, ClientDataEchoesTheLastDispatchedServerSequence) {
  wire.Install(form);
  GameTick = 2000;
  ASSERT_TRUE(Send(Body(37).Int(0)));
  // The pump below dispatches this packet, and its sequence 77 is what the next client packet must
  // carry. The first one went out before any dispatch and so carries 0.
  wire.Deliver(form, DataPacket(Body(1), 77));
  // A malformed packet's sequence is not taken.
  wire.Deliver(form, RawPacket(20, 90, 8, 0, std::string("\x0c\x00", 2) + std::string(10, 'z')));
  form.timerProcessTimer();
  ASSERT_TRUE(Send(Body(37).Int(1)));
  auto packets = wire.Packets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].seq, 0);
  EXPECT_EQ(packets[1].seq, 77);
  for (auto& p : packets) {
    EXPECT_EQ(p.kind, 7);
    EXPECT_EQ(p.flag, 0);
    // The size counts the whole packet: 8 bytes of header, the 2-byte length word and the body.
    EXPECT_EQ(p.size, static_cast<int>(p.body.size()) + 10);
  }
  EXPECT_EQ(packets[1].body, std::string(Body(37).Int(1)));
}

TEST_F(FrmLogOnTest, PumpWritesAtMost1024BytesEachTick) {
  wire.Install(form);
  std::string msg(4000, 'q');
  msg[0] = 37;
  ASSERT_TRUE(Send(msg));
  // Send makes the first write itself, without waiting for a timer tick.
  EXPECT_EQ(wire.writes, std::vector<int>{1024});
  // The 5 ms timer drains the rest, 1024 bytes a tick.
  for (int i = 0; i < 4; ++i) {
    clock->Advance(TFrmLogOn::kPumpIntervalMs);
    loop.RunOnce(0);
  }
  // 4000 bytes plus 10 of framing make 4010: three writes of 1024 and a last one of 938. The loop
  // ran four ticks where three were needed, so this also shows that an empty buffer causes no
  // write.
  EXPECT_EQ(wire.writes, (std::vector<int>{1024, 1024, 1024, 4010 - 3 * 1024}));
  ASSERT_EQ(wire.Packets().size(), 1u);
  EXPECT_EQ(wire.Packets()[0].body, msg);
}

TEST_F(FrmLogOnTest, ShortWriteWaitsForTheWriteEventThenResumesInOrder) {
  wire.Install(form);
  wire.accept = 100;
  std::string a(1500, 'a'), b(700, 'b');
  a[0] = 37;
  b[0] = 37;
  ASSERT_TRUE(Send(a));
  ASSERT_TRUE(Send(b));
  // The socket took 100 bytes of the first message and then stopped. The second Send only queues
  // behind it and doesn't try the socket again.
  EXPECT_EQ(wire.clientBytes.size(), 100u);
  form.timerProcessTimer();
  EXPECT_EQ(wire.clientBytes.size(), 100u) << "no write until the socket says it takes bytes";
  wire.accept = INT_MAX;
  form.sckConnectWrite();
  // The two packets are 1510 and 710 bytes, 2220 together. With 100 already out, 2120 remain,
  // which three writes of 1024 cover.
  for (int i = 0; i < 5; ++i) form.timerProcessTimer();
  auto packets = wire.Packets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].body, a);
  EXPECT_EQ(packets[1].body, b);
}

// --- the pump -----------------------------------------------------------------

// PacketSize 20 carries [u16 length] and ten body bytes.
std::string Packet20(uint16_t length) {
  // The length word is little-endian, so 10 becomes 0A 00. The packet really holds 20 - 8 - 2 = 10
  // body bytes, so 10 is the one argument that agrees with the size.
  std::string payload(2, '\0');
  payload[0] = static_cast<char>(length & 0xFF);
  payload[1] = static_cast<char>(length >> 8);
  payload += std::string(1, '\x05') + std::string(9, 'b');
  return RawPacket(20, 3, 8, 0, payload);
}

TEST_F(FrmLogOnTest, SizeCheckDispatchesMatchingPackets) {
  wire.Install(form);
  wire.Deliver(form, Packet20(10));
  wire.Deliver(form, DataPacket(Body(6).Int(9), 5, 9));
  form.timerProcessTimer();
  ASSERT_EQ(dispatched.size(), 2u);
  // The handler sees the body alone, starting at the id byte, with the header and length word
  // already removed.
  EXPECT_EQ(dispatched[0], std::string(1, '\x05') + std::string(9, 'b'));
  EXPECT_EQ(dispatched[1], std::string(Body(6).Int(9)));
  EXPECT_EQ(dir.PumpLog(), "");
}

// A data packet whose length word disagrees with its size, or that is too
// short to hold the word (8 or 9 bytes), means client and server no longer
// agree on the framing; under the stream cipher nothing after it can be
// read. What came before is dispatched, one line is logged, nothing after it
// is dispatched and the connection is closed.
TEST_F(FrmLogOnTest, DataPacketThatDisagreesWithItsSizeClosesTheStream) {
  struct Row {
    std::string packet;
    const char* line;
  };
  // The first two rows claim 12 and 11 bytes where 10 are present. The last two have no room for
  // the length word and are logged as nSize=0; the single payload byte 0x01 is not read as half a
  // length.
  const Row rows[] = {
      {Packet20(12), "PacketReceiver 长度错误:PacketSize=20 nSize=12\r\n"},
      {Packet20(11), "PacketReceiver 长度错误:PacketSize=20 nSize=11\r\n"},
      {RawPacket(8, 4, 9, 0, ""), "PacketReceiver 长度错误:PacketSize=8 nSize=0\r\n"},
      {RawPacket(9, 4, 8, 0, "\x01"), "PacketReceiver 长度错误:PacketSize=9 nSize=0\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // All rows share one scratch folder and the log keeps growing, so each row looks only at what
    // was added after this point.
    const size_t before = dir.PumpLog().size();
    dispatched.clear();
    // The previous row closed its connection, so each row needs a fresh wire and a new Install.
    wire = FakeWire();
    wire.Install(form);
    wire.Deliver(form, DataPacket(Body(6).Int(1), 1));
    wire.Deliver(form, r.packet);
    // This packet is well formed, but it comes after the bad one and must not be dispatched,
    // either in this run or in the second one below.
    wire.Deliver(form, DataPacket(Body(6).Int(2), 2));
    form.timerProcessTimer();
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0], std::string(Body(6).Int(1)));
    const std::string log = dir.PumpLog().substr(before);
    EXPECT_NE(log.find(r.line), std::string::npos) << log;
    // The first and last match being at the same place means the error appears exactly once.
    EXPECT_EQ(log.find("长度错误"), log.rfind("长度错误")) << "one line: " << log;
    EXPECT_TRUE(StartsWithShape(log, "[dddd-dd-dd dd:dd:dd]PacketReceiver ")) << log;
    form.timerProcessTimer();
    EXPECT_EQ(dispatched.size(), 1u);
  }
}

TEST_F(FrmLogOnTest, UnknownKindsArePassedOver) {
  wire.Install(form);
  wire.Deliver(form, DataPacket(Body(1), 1));
  // The kind is looked at before any length check. Read as a length word, "ab" would be 25185 and
  // would close the stream, but a kind that is not known is skipped by its packet size alone.
  wire.Deliver(form, RawPacket(12, 0, 42, 0, "abcd"));
  wire.Deliver(form, RawPacket(8, 0, 7, 0, ""));  // a client kind coming back
  wire.Deliver(form, DataPacket(Body(2), 2));
  form.timerProcessTimer();
  EXPECT_EQ(dispatched, (std::vector<std::string>{"\x01", "\x02"}));
  EXPECT_EQ(dir.PumpLog(), "");
}

TEST_F(FrmLogOnTest, DispatcherStopLeavesTheRestForTheNextRun) {
  wire.Install(form);
  for (int i = 1; i <= 3; ++i) wire.Deliver(form, DataPacket(Body(static_cast<uint8_t>(i)), i));
  bool stopOnce = true;
  // Records every message but returns false for the first, which ends that run.
  form.MessageHandler = [&](TNetMessage& m) {
    dispatched.emplace_back(reinterpret_cast<const char*>(m.Data), m.Size);
    bool go = !stopOnce;
    stopOnce = false;
    return go;
  };
  form.timerProcessTimer();
  EXPECT_EQ(dispatched.size(), 1u);
  // The message that stopped the run has been used up. Just the two after it remain, and the next
  // run starts with the second.
  EXPECT_EQ(form.PacketReceiver->Count(), 2);
  form.timerProcessTimer();
  EXPECT_EQ(dispatched, (std::vector<std::string>{"\x01", "\x02", "\x03"}));
}

TEST_F(FrmLogOnTest, PacketsArrivingDuringARunWaitForTheNextOne) {
  wire.Install(form);
  wire.Deliver(form, DataPacket(Body(1), 1));
  wire.Deliver(form, DataPacket(Body(2), 2));
  form.MessageHandler = [&](TNetMessage& m) {
    dispatched.emplace_back(reinterpret_cast<const char*>(m.Data), m.Size);
    // The third packet reaches the receiver while the first is being handled. The run still ends
    // after the two that were there when it began, so a handler that causes new arrivals can't
    // keep one run going.
    if (m.Data[0] == 1) wire.Deliver(form, DataPacket(Body(3), 3));
    return true;
  };
  form.timerProcessTimer();
  EXPECT_EQ(dispatched, (std::vector<std::string>{"\x01", "\x02"}));
  form.timerProcessTimer();
  EXPECT_EQ(dispatched.back(), "\x03");
}

TEST_F(FrmLogOnTest, NestedPumpReturnsAndNothingIsLostOrReordered) {
  wire.Install(form);
  for (int i = 1; i <= 4; ++i) wire.Deliver(form, DataPacket(Body(static_cast<uint8_t>(i)), i));
  std::string reply(3000, 'r');
  reply[0] = 37;
  form.MessageHandler = [&](TNetMessage& m) {
    dispatched.emplace_back(reinterpret_cast<const char*>(m.Data), m.Size);
    if (m.Data[0] == 2) {
      // A modal box: its nested loop runs the timers and socket events.
      EXPECT_TRUE(Send(reply));
      // Each pass enters the pump through the timer and by a direct call while the outer run is
      // still inside this handler. The reply is 3010 bytes and Send writes the first 1024, so
      // these nested calls must write the rest.
      for (int i = 0; i < 5; ++i) {
        clock->Advance(TFrmLogOn::kPumpIntervalMs);
        loop.RunOnce(0);
        form.timerProcessTimer();
      }
      form.sckConnectRead();  // a read event too (nothing to read here)
    }
    return true;
  };
  form.timerProcessTimer();
  EXPECT_EQ(dispatched, (std::vector<std::string>{"\x01", "\x02", "\x03", "\x04"}));
  // The nested calls kept the send side going.
  ASSERT_EQ(wire.Packets().size(), 1u);
  EXPECT_EQ(wire.Packets()[0].body, reply);
  // The echoed sequence is updated before the handler is called. If that came after it, the reply
  // would carry 1.
  EXPECT_EQ(wire.Packets()[0].seq, 2) << "sent while handling the second packet";
}

TEST_F(FrmLogOnTest, DisconnectInsideAHandlerKeepsThePacketObjectsAliveAndDispatchesWhatWasCut) {
  wire.Install(form);
  for (int i = 1; i <= 3; ++i) wire.Deliver(form, DataPacket(Body(static_cast<uint8_t>(i)), i));
  form.MessageHandler = [&](TNetMessage& m) {
    dispatched.emplace_back(reinterpret_cast<const char*>(m.Data), m.Size);
    if (m.Data[0] == 1) {
      // Both packet objects are gone from the form as soon as this returns, while the run that
      // called the handler still has packets 2 and 3 to dispatch. The run therefore must not reach
      // them through the form's pointers.
      form.sckConnectDisconnect();
      EXPECT_EQ(form.PacketSender, nullptr);
      EXPECT_EQ(form.PacketReceiver, nullptr);
      EXPECT_TRUE(Send(Body(37)));  // not connected: dropped quietly
    }
    return true;
  };
  form.timerProcessTimer();  // under the sanitizer a freed receiver would show here
  EXPECT_EQ(dispatched, (std::vector<std::string>{"\x01", "\x02", "\x03"}));
}

TEST_F(FrmLogOnTest, NewConnectionInsideAHandlerEndsTheOldConnectionsRun) {
  wire.Install(form);
  for (int i = 1; i <= 3; ++i) wire.Deliver(form, DataPacket(Body(static_cast<uint8_t>(i)), i));
  form.MessageHandler = [&](TNetMessage& m) {
    dispatched.emplace_back(reinterpret_cast<const char*>(m.Data), m.Size);
    // A disconnect alone would let the old packets 2 and 3 through, as the previous test shows.
    // Once a new connection exists they belong to the wrong server, so the run ends and the new
    // receiver starts empty.
    form.sckConnectDisconnect();
    form.sckConnectConnect();  // a reconnection to another server
    return true;
  };
  form.timerProcessTimer();
  EXPECT_EQ(dispatched, (std::vector<std::string>{"\x01"}));
  ASSERT_NE(form.PacketReceiver, nullptr);
  EXPECT_EQ(form.PacketReceiver->Count(), 0);
}

// A lost connection past the login ends the program after its box; the
// program's status says it failed (it used to end with status 0).
TEST_F(FrmLogOnTest, FatalBoxEndsTheProgramWithAFailureStatus) {
  std::vector<std::string> shown;
  // Only the box is replaced. With no closeMainForm hook set, closing falls through to the loop's
  // quit request, which is checked below.
  form.hooks.showModalBox = [&](const std::string& m, const std::string&) { shown.push_back(m); };
  form.Visible = false;
  // Clears the quit state first, so that a request seen below can only come from the disconnect.
  loop.ClearQuit();
  form.sckConnectDisconnect();
  EXPECT_EQ(shown, std::vector<std::string>{platform::CpText("서버 연결이 끊어졌습니다")});
  ASSERT_TRUE(loop.QuitRequested());
  EXPECT_NE(loop.QuitCode(), 0);
  loop.ClearQuit();
}

TEST_F(FrmLogOnTest, HeaderShorterThanEightBytesEndsTheStream) {
  // The size includes the 8-byte header, so a smaller one can't be right and gives no way to find
  // where the next packet starts. The valid packet after it is therefore lost with the stream.
  for (int size : {0, 5, 7}) {
    SCOPED_TRACE(size);
    wire = FakeWire();
    wire.Install(form);
    dispatched.clear();
    wire.Deliver(form, DataPacket(Body(1), 1));
    wire.Deliver(form, RawPacket(static_cast<uint16_t>(size), 0, 8, 0, ""));
    wire.Deliver(form, DataPacket(Body(2), 2));
    form.timerProcessTimer();
    EXPECT_EQ(dispatched, (std::vector<std::string>{"\x01"}));
    // The log is shared by the three passes, but the text names the size, so an earlier pass can't
    // satisfy this check.
    EXPECT_NE(dir.PumpLog().find("bad PacketSize=" + std::to_string(size) + "\r\n"),
              std::string::npos);
  }
}

// --- ping ---------------------------------------------------------------------

TEST_F(FrmLogOnTest, PingLatencyComesFromTheMatchingEcho) {
  form.SendPing();
  EXPECT_EQ(PingCounter, 0) << "no ping while not connected";
  wire.Install(form);
  form.SendPing();
  EXPECT_EQ(PingCounter, 1);
  EXPECT_EQ(PingSentTime, 50000);
  auto packets = wire.Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].size, 8);
  EXPECT_EQ(packets[0].kind, 10);
  // The new counter value travels as the packet's sequence, and the echo is matched against it. A
  // ping is the bare 8-byte header, with no length word.
  EXPECT_EQ(packets[0].seq, 1);
  EXPECT_EQ(wire.clientBytes.size(), 8u);

  clock->Advance(37);
  // The echo carries sequence 1, equal to PingCounter, so the latency is 50037 - 50000 = 37.
  wire.Deliver(form, RawPacket(8, 1, 10, 0, ""));
  form.timerProcessTimer();
  EXPECT_EQ(PingLatency, 37);

  // Sequence 5 is not the last ping sent, so the earlier 37 is replaced by -1 instead of being
  // kept.
  wire.Deliver(form, RawPacket(8, 5, 10, 0, ""));
  form.timerProcessTimer();
  EXPECT_EQ(PingLatency, -1);

  clock->Advance(100);
  form.SendPing();  // never answered
  form.timerProcessTimer();
  EXPECT_EQ(PingCounter, 2);
  // 50000 + 37 + 100. Sending a ping moves the counter and the time but leaves the latency as it
  // was until an echo arrives.
  EXPECT_EQ(PingSentTime, 50137);
  EXPECT_EQ(PingLatency, -1);
}

TEST_F(FrmLogOnTest, PingTimerFiresEveryFiveSeconds) {
  wire.Install(form);
  for (int step = 0; step < 3; ++step) {
    // Stops one millisecond short of the interval, where the count must not have moved; the next
    // millisecond makes the ping due.
    clock->Advance(TFrmLogOn::kPingIntervalMs - 1);
    loop.RunOnce(0);
    EXPECT_EQ(PingCounter, step);
    clock->Advance(1);
    loop.RunOnce(0);
    EXPECT_EQ(PingCounter, step + 1);
  }
}

// --- disconnect, error, fatal box ---------------------------------------------

struct HookLog {
  // All hooks write to one list, so a test can compare the order of calls across different hooks.
  std::vector<std::string> calls;
  // The hooks keep a pointer to this object, so it must stay alive as long as the form may call
  // them. Box and info texts arrive in the code page and are converted, which lets the tests
  // expect UTF-8 literals.
  void Attach(TFrmLogOn& f) {
    f.hooks.connectionOpened = [this] { calls.push_back("opened"); };
    f.hooks.connectionLost = [this] { calls.push_back("lost"); };
    f.hooks.stopFrameTimer = [this] { calls.push_back("stop frame timer"); };
    f.hooks.showModalBox = [this](const std::string& m, const std::string& c) {
      calls.push_back("box " + platform::ToUtf8(m) + " | " + c);
    };
    f.hooks.openHomePage = [this](const std::string& url) { calls.push_back("home " + url); };
    f.hooks.closeMainForm = [this] { calls.push_back("close main form"); };
    f.hooks.setInfoText = [this](const std::string& t) { calls.push_back("info " + platform::ToUtf8(t)); };
  }
};

TEST_F(FrmLogOnTest, LostConnectionAfterLoginShowsTheBoxAndClosesTheMainForm) {
  HookLog hooks;
  hooks.Attach(form);
  wire.Install(form);
  // This packet is never pumped by the test; the disconnect itself has to dispatch it.
  wire.Deliver(form, DataPacket(Body(9), 1));
  form.Visible = false;
  form.sckConnectDisconnect();
  EXPECT_EQ(dispatched, std::vector<std::string>{"\x09"}) << "what was received is still dispatched";
  EXPECT_EQ(form.PacketSender, nullptr);
  // The frame timer stops before the box opens, and the main form closes only after the box has
  // returned.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"lost", "stop frame timer",
                                                   "box 서버 연결이 끊어졌습니다 | Orvane",
                                                   "close main form"}));
}

TEST_F(FrmLogOnTest, LostConnectionDuringLoginOnlyTellsTheLoginSide) {
  HookLog hooks;
  hooks.Attach(form);
  wire.Install(form);
  // Visible is still true from the fixture, so there is no box and nothing is closed.
  form.sckConnectDisconnect();
  EXPECT_EQ(hooks.calls, std::vector<std::string>{"lost"});
}

TEST_F(FrmLogOnTest, ErrorEventClearsTheCodeAndShowsTheRequestText) {
  HookLog hooks;
  hooks.Attach(form);
  int code = 111;
  // The code is passed by reference, and the handler sets the caller's variable to zero.
  form.sckConnectError(code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(hooks.calls, std::vector<std::string>{"info 서버요청중…"});
}

// Without a hook of its own the form writes its socket events to the console
// window's network category, as UTF-8 (not read as code-page bytes).
TEST_F(FrmLogOnTest, SocketEventLinesReachTheConsoleWhileItsNetworkSwitchIsOn) {
  TFrmConsole console;
  TFrmConsole* const saved = FrmConsole;
  FrmConsole = &console;
  const size_t before = console.Memo1.size();
  form.sckConnectWrite();
  EXPECT_EQ(console.Memo1.size(), before) << "switch off: nothing recorded";
  console.CheckBoxNet->SetChecked(true);
  int code = 104;
  form.sckConnectError(code);
  form.sckConnectWrite();
  // Restored before the first ASSERT below, which would leave the test early and keep the global
  // pointing at a destroyed local console.
  FrmConsole = saved;
  ASSERT_EQ(console.Memo1.size(), before + 2);
  const std::string err = console.Memo1[before];
  const std::string write = console.Memo1[before + 1];
  const std::string tail1 = "[网络]========================================sckConnect错误，ERRORCODE:104";
  const std::string tail2 = "[网络]========================================sckConnect：sckConnectWrite";
  EXPECT_TRUE(StartsWithShape(err, "dddd-dd-dd dd:dd:dd")) << err;
  // min() keeps the start position from wrapping below zero when the line is shorter than the
  // expected tail, so the check fails with a readable mismatch instead of throwing.
  EXPECT_EQ(err.substr(err.size() - std::min(err.size(), tail1.size())), tail1);
  EXPECT_EQ(write.substr(write.size() - std::min(write.size(), tail2.size())), tail2);
}

TEST_F(FrmLogOnTest, ShowFatalAndCloseSteps) {
  HookLog hooks;
  hooks.Attach(form);
  // Empty texts end the call before any step, so even with both flags set neither the home page
  // nor the close happens.
  EXPECT_TRUE(form.ShowFatalAndClose("", "", true, true));
  EXPECT_TRUE(hooks.calls.empty()) << "no texts: nothing is shown";
  EXPECT_TRUE(form.ShowFatalAndClose(platform::CpText("끝"), "Orvane", true, true));
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"box 끝 | Orvane",
                                                   std::string("home ") + build_settings::kHomePage,
                                                   "close main form"}));
}

// --- logs -----------------------------------------------------------------------

TEST_F(FrmLogOnTest, LoginTraceAppendsStampedLinesUnderLog) {
  WriteLoginTrace("first");
  WriteLoginTrace("second line");
  const std::string name = "Log/ClientLoginTrace_" + std::to_string(::getpid()) + ".log";
  ASSERT_TRUE(dir.Exists(name));
  const std::string text = dir.Read(name);
  EXPECT_TRUE(StartsWithShape(text, "dddd-dd-dd dd:dd:dd.ddd first\r\n")) << text;
  // The stamp is 23 characters and a space, so the text starts at 24. The first line ends at 24 +
  // 7 = 31, and the second line's text starts 24 characters after that.
  EXPECT_EQ(text.substr(24, 7), "first\r\n");
  EXPECT_EQ(text.substr(31 + 24), "second line\r\n");
}

TEST(LoginTrace, CreatesTheLogFolderWithItsParentsAndSwallowsFailures) {
  conn_test::ScratchProgramDir dir;
  // Neither a nor b exists yet, so the first trace line has to create both as well as Log.
  const auto nested = dir.Path() / "a" / "b";
  platform::SetProgramDir(nested.string());
  WriteLoginTrace("x");
  EXPECT_TRUE(std::filesystem::exists(nested / "Log" /
                                      ("ClientLoginTrace_" + std::to_string(::getpid()) + ".log")));
  // A file where the folder should be: the line is lost, nothing raises.
  std::filesystem::remove_all(nested / "Log");
  // The temporary stream creates a plain file named Log, which makes the folder impossible to
  // create.
  std::ofstream(nested / "Log") << "not a folder";
  WriteLoginTrace("y");
  platform::SetProgramDir(dir.Path().string());
}

}  // namespace
