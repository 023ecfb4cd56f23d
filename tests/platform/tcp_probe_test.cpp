// The connection test the patcher runs before it lets the game start, on
// 127.0.0.1: a listening port, a closed one, a listener whose accept queue
// is full (the connect never completes: false once the budget is spent),
// names, bad input, and the worker-thread form answering on the loop.
#include "platform/tcp_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/event_loop.h"
#include "tests/support/loopback_port.h"

namespace {

using Port = test_support::LoopbackPort;

TEST(TestTcpConnect, ListeningPortAnswersAndClosedPortDoesNot) {
  Port open(8);
  EXPECT_TRUE(platform::TestTcpConnect("127.0.0.1", open.Number(), 2000));
  // A name is looked up (on a thread of its own) within the same budget.
  EXPECT_TRUE(platform::TestTcpConnect("localhost", open.Number(), 2000));

  Port closed(-1);  // bound, never listening: the connect is refused
  const int refused = closed.Number();
  EXPECT_FALSE(platform::TestTcpConnect("127.0.0.1", refused, 2000));
}

TEST(TestTcpConnect, BadInputIsFalseWithoutTrying) {
  Port open(8);
  struct Case {
    const char* host;
    int port;
  } cases[] = {{"", open.Number()}, {"127.0.0.1", 0}, {"127.0.0.1", -5}, {"127.0.0.1", 70000},
               {"no such host.invalid", open.Number()}};
  for (const Case& c : cases) EXPECT_FALSE(platform::TestTcpConnect(c.host, c.port, 500)) << c.host << ":" << c.port;
}

TEST(TestTcpConnect, FullAcceptQueueIsFalseOnceTheBudgetIsSpent) {
  // A listener that never accepts, with the smallest queue: once it holds
  // a connection the kernel drops further handshakes, so a connect stays
  // pending until the test gives up.
  Port full(0);
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(full.Number()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    held.push_back(fd);
  }
  ::usleep(100 * 1000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::TestTcpConnect("127.0.0.1", full.Number(), 300));
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 250) << "a pending connect must be given the whole budget";
  for (int fd : held) ::close(fd);
}

TEST(TestTcpConnect, WorkerThreadFormAnswersOnTheLoop) {
  platform::EventLoop loop;
  Port open(8);
  Port closed(-1);
  std::vector<bool> answers;
  platform::TestTcpConnectAsync(loop, "127.0.0.1", open.Number(), 2000, [&](bool ok) { answers.push_back(ok); });
  platform::TestTcpConnectAsync(loop, "127.0.0.1", closed.Number(), 2000,
                                [&](bool ok) { answers.push_back(ok); });
  for (int i = 0; i < 2000 && answers.size() < 2; ++i) loop.RunOnce(5);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), true), 1);
}

}  // namespace
