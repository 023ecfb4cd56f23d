// The loopback server's own checks, driven by a bare client written here
// (a plain blocking socket and the shared cipher), so the server is known to
// catch what a faulty client would send.
#include "tests/support/test_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "net/packet_cipher.h"

namespace {

using test_server::Body;
using test_server::RawPacket;
using test_server::Script;
using test_server::TestServer;

// Holds one cipher object per direction, both made from the same key, so sending leaves the state
// used for reading alone. Every byte sent goes through tx_ and every byte Read returns through
// rx_, in stream order.
class BareClient {
 public:
  explicit BareClient(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A recv that waits five seconds without data returns an error, so Read gives an empty string
    // instead of hanging the test.
    timeval tv{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The result is stored rather than asserted because ASSERT_ macros return from the function
    // and cannot be used in a constructor.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~BareClient() { ::close(fd_); }
  bool Connected() const { return connected_; }
  // Takes its string by value because Apply enciphers in place; the caller's copy stays plain. The
  // function must return void for ASSERT_EQ, whose failure leaves only this function and not the
  // calling test.
  void SendPlain(std::string plain) {
    tx_.Apply(reinterpret_cast<uint8_t*>(plain.data()), plain.size());
    ASSERT_EQ(::send(fd_, plain.data(), plain.size(), MSG_NOSIGNAL), static_cast<ssize_t>(plain.size()));
  }
  // Wraps the body as the server expects it: 8 header bytes, the body length as two bytes with the
  // low one first, then the body. Body(37).Int(5) is 5 bytes, so the length bytes are 05 00 and
  // the packet size is 15.
  void SendData(const std::string& body, int32_t seq) {
    std::string payload(2, '\0');
    payload[0] = static_cast<char>(body.size() & 0xFF);
    payload[1] = static_cast<char>(body.size() >> 8);
    SendPlain(RawPacket(static_cast<uint16_t>(body.size() + 10), seq, 7, 0, payload + body));
  }
  // Reads exactly n deciphered bytes (empty on time-out or close).
  std::string Read(size_t n) {
    std::string out;
    char buf[4096];
    while (out.size() < n) {
      // The min stops at n, so bytes of a following packet stay in the socket for the next Read.
      ssize_t got = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      // Bytes gathered so far are dropped without passing through rx_, so an empty result ends the
      // useful life of this client's reading side.
      if (got <= 0) return {};
      out.append(buf, got);
    }
    rx_.Apply(reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  TPacketCipher tx_{build_settings::kCipherKey};
  TPacketCipher rx_{build_settings::kCipherKey};
};

// Polls up to 2000 times with 2 ms sleeps, so it gives up after roughly four seconds or more. The
// condition is called again after it has held, so it must be repeatable and free of side effects.
bool WaitFor(const std::function<bool()>& cond) {
  for (int i = 0; i < 2000 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return cond();
}

TEST(TestServer, EchoesPingsAndRecordsWellFormedMessages) {
  TestServer server;
  ASSERT_TRUE(server.Start());
  BareClient c(server.BalancePort());
  ASSERT_TRUE(c.Connected());
  // A ping is a bare header of size 8 and kind 10; the server must return it whole, sequence 41
  // included.
  c.SendPlain(RawPacket(8, 41, 10, 0, ""));
  EXPECT_EQ(c.Read(8), RawPacket(8, 41, 10, 0, ""));
  c.SendData(Body(37).Int(5), 0);
  // send returns before the server has handled the packet, so the count is awaited before
  // Received(0)[0] is indexed.
  ASSERT_TRUE(WaitFor([&] { return server.ReceivedCount(0) == 1; }));
  EXPECT_EQ(server.Received(0)[0].body, std::string(Body(37).Int(5)));
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

TEST(TestServer, ReportsEachProtocolFault) {
  struct Row {
    const char* name;
    std::string packet;
    const char* failure;
  };
  const std::string body = Body(37).Int(1);
  // The explicit length 2 keeps the zero byte; without it the literal would end after 05.
  std::string lenPayload = std::string("\x05\x00", 2) + body;
  // The accepted form would be size 15, kind 7, flag 0 with this payload. In the size row the
  // packet really is 16 bytes long, but its inner length still says 5.
  const Row rows[] = {
      {"flag", RawPacket(15, 0, 7, 1, lenPayload), "client packet flag 1"},
      {"kind", RawPacket(15, 0, 3, 0, lenPayload), "client packet of kind 3"},
      {"size", RawPacket(16, 0, 7, 0, lenPayload + "x"), "does not match its length"},
      {"ping size", RawPacket(9, 1, 10, 0, "x"), "ping packet size 9"},
      {"short header", RawPacket(5, 0, 7, 0, ""), "shorter than a header"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh server for each row makes Failures()[0] belong to that row.
    TestServer server;
    ASSERT_TRUE(server.Start());
    BareClient c(server.BalancePort());
    c.SendPlain(row.packet);
    ASSERT_TRUE(WaitFor([&] { return !server.Failures().empty(); }));
    EXPECT_NE(server.Failures()[0].find(row.failure), std::string::npos) << server.Failures()[0];
  }
}

TEST(TestServer, ChecksTheEchoedSequenceAgainstWhatItSent) {
  TestServer server;
  Script s;
  s.Send(Body(1)).Send(Body(2));
  server.Queue(test_server::Port::kGate, s);
  ASSERT_TRUE(server.Start());
  BareClient c(server.GatePort());
  // Two messages of 8 + 2 + 1 bytes. Reading both first makes sure the server has sent sequence 2
  // before it is echoed.
  ASSERT_EQ(c.Read(22).size(), 22u);
  c.SendData(Body(37), 2);  // fine: the last one sent
  c.SendData(Body(37), 1);  // goes backwards
  c.SendData(Body(37), 3);  // never sent
  ASSERT_TRUE(WaitFor([&] { return server.ReceivedCount(0) == 3; }));
  // All three messages count as received, but two are reported. Echoing 2 raised the lower bound
  // to 2, and 2 is also the last one sent, hence the range 2..2.
  auto f = server.Failures();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NE(f[0].find("sequence 1 outside 2..2"), std::string::npos) << f[0];
  EXPECT_NE(f[1].find("sequence 3 outside"), std::string::npos) << f[1];
}

TEST(TestServer, ExpectFailsOnAMismatchOrAMissedDeadline) {
  TestServer server;
  Script wrong;
  wrong.Expect(37, [](const std::string& b) { return b.size() == 100; });
  Script late;
  // Id 50 with no content check and a deadline of 50 ms; client b sends nothing, so the deadline
  // passes.
  late.Expect(50, {}, 50);
  server.Queue(test_server::Port::kBalance, wrong);
  server.Queue(test_server::Port::kGate, late);
  ASSERT_TRUE(server.Start());
  BareClient a(server.BalancePort());
  BareClient b(server.GatePort());
  a.SendData(Body(36), 0);  // other ids are passed over
  a.SendData(Body(37), 0);
  ASSERT_TRUE(WaitFor([&] { return server.ScriptsDone(); }));
  auto f = server.Failures();
  ASSERT_EQ(f.size(), 2u);
  // The two scripts run on different ports and may fail in either order, so the list is searched
  // instead of indexed.
  EXPECT_NE(std::find_if(f.begin(), f.end(),
                         [](auto& s) { return s.find("id 37 did not match") != std::string::npos; }),
            f.end());
  EXPECT_NE(std::find_if(f.begin(), f.end(),
                         [](auto& s) { return s.find("id 50 not received within 50 ms") != std::string::npos; }),
            f.end());
}

TEST(TestServer, AClientThatOnlyKnocksEndsAQuietScriptWithoutAFailure) {
  // The patcher connects and closes at once; a script waiting for a login
  // then fails unless it was told that this may happen.
  for (bool quiet : {true, false}) {
    SCOPED_TRACE(quiet ? "quiet" : "plain");
    TestServer server;
    Script s;
    if (quiet) s.QuietOnClientClose();
    s.Send(Body(124).Byte(1));
    // The deadline of 60000 ms lies far beyond WaitFor's patience, so only the client's close can
    // end the script in time.
    s.Expect(3, {}, 60000);
    server.Queue(test_server::Port::kBalance, s);
    ASSERT_TRUE(server.Start());
    { BareClient knock(server.BalancePort()); }
    ASSERT_TRUE(WaitFor([&] { return server.ScriptsDone(); }));
    EXPECT_EQ(server.Failures().empty(), quiet);
  }
}

TEST(TestServer, APeriodicSendRunsItsRoundsInOrderBesideTheScript) {
  TestServer server;
  Script s;
  s.Every(5, 3, [](int round) { return std::vector<std::string>{Body(200).Byte(uint8_t(round))}; });
  // The pause holds message 201 back so that all three rounds go out before it.
  s.Pause(1000).Send(Body(201));
  server.Queue(test_server::Port::kGate, s);
  ASSERT_TRUE(server.Start());
  BareClient c(server.GatePort());
  // Each packet: 8 header bytes, the u16 length, the body.
  for (int round = 0; round < 3; ++round) {
    const std::string p = c.Read(12);
    // Checked before substr(10), which throws on a string shorter than 10, as after a time-out.
    ASSERT_EQ(p.size(), 12u);
    EXPECT_EQ(p.substr(10), std::string(Body(200).Byte(uint8_t(round)))) << round;
  }
  const std::string last = c.Read(11);
  ASSERT_EQ(last.size(), 11u);
  EXPECT_EQ(last.substr(10), std::string(Body(201))) << "three rounds, then the script's own message";
}

TEST(TestServer, TheNetStateProbeChecksEachAnswerAgainstItsProbe) {
  TestServer server;
  Script s;
  s.NetStateProbe(5, 2);
  server.Queue(test_server::Port::kGate, s);
  ASSERT_TRUE(server.Start());
  BareClient c(server.GatePort());
  const std::string first = c.Read(19);
  ASSERT_EQ(first.substr(10), std::string(Body(56).Int(7).Int(99)));
  // A right answer raises the first number by one, 7 to 8, and repeats the second, 99.
  c.SendData(Body(54).Int(8).Int(99).Int(1234), 1);
  const std::string second = c.Read(19);
  ASSERT_EQ(second.substr(10), std::string(Body(56).Int(9).Int(100)));
  c.SendData(Body(54).Int(9).Int(100).Int(1234), 2);  // the count not raised
  ASSERT_TRUE(WaitFor([&] { return !server.Failures().empty(); }));
  // Only the first answer counts; the second returned 9 where 10 was due.
  EXPECT_EQ(server.NetStateAnswers(0), 1);
  EXPECT_NE(server.Failures()[0].find("CM_NETSTATE does not answer probe 9"), std::string::npos)
      << server.Failures()[0];
}

}  // namespace
