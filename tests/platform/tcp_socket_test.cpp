// The non-blocking client socket against a plain listening socket on
// 127.0.0.1: event order, the write event after connect and after a short
// write, the end of the stream, failures, Close from inside a handler, and
// name resolution off the loop's thread.
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace {

// Owns the listening descriptor and at most one accepted peer, and closes both when it goes out of
// scope. Its calls block the same thread that turns the loop, so a test waits for the client's own
// connect event before it calls Accept().
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int small = 4096;
    // A small receive window lets a client that nobody reads from fill up after few bytes. It is
    // set before listen() so that it is in place for every connection the kernel completes.
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);  // accepted sockets inherit it
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    socklen_t len = sizeof a;
    // sin_port was left at 0, so bind() let the kernel pick a free port; this reads the number
    // back for the client to use.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() {
    if (peer_ >= 0) ::close(peer_);
    ::close(fd_);
  }
  uint16_t Port() const { return port_; }
  // peer_ holds one descriptor, so call this once per listener. It takes a connection the kernel
  // has already completed from the queue, which is why the client can report its connect first.
  int Accept() {
    peer_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return peer_;
  }
  void ClosePeer() {
    ::close(peer_);
    // The destructor tests for this value, so the descriptor is not closed a second time.
    peer_ = -1;
  }
  int Peer() const { return peer_; }

 private:
  int fd_ = -1;
  int peer_ = -1;
  uint16_t port_ = 0;
};

// Turns the loop until done() or the turn budget runs out.
bool Turn(platform::EventLoop& loop, const std::function<bool()>& done, int turns = 4000) {
  // done() is asked before each turn, so a condition that already holds costs no turn. It may run
  // thousands of times, and one caller also drains a socket in it.
  for (int i = 0; i < turns && !done(); ++i) loop.RunOnce(5);
  // Asked once more so that a condition met by the very last turn still counts.
  return done();
}

// Writes the socket's events down as words, in the order they arrive. The handlers keep a pointer
// to this object, so it must stay where it is once Attach() has run.
struct Recorder {
  std::vector<std::string> events;
  void Attach(platform::TcpSocket& s) {
    s.OnConnect = [this] { events.push_back("connect"); };
    s.OnDisconnect = [this] { events.push_back("disconnect"); };
    s.OnRead = [this] { events.push_back("read"); };
    s.OnWrite = [this] { events.push_back("write"); };
    // Any non-zero code becomes "error 1", so the tests do not depend on which errno the kernel
    // gives.
    s.OnError = [this](int& code) { events.push_back("error " + std::to_string(code != 0)); };
  }
  bool Has(const std::string& e) const {
    for (auto& x : events)
      if (x == e) return true;
    return false;
  }
};

TEST(TcpSocket, ConnectThenWriteThenReadThenPeerCloseEndsInDisconnect) {
  platform::EventLoop loop;
  Listener listener;
  platform::TcpSocket sock(loop);
  Recorder rec;
  rec.Attach(sock);
  std::string got;
  // Replaces the handler that Attach() set, so it has to come after that call; it records the
  // event itself to keep the order complete.
  sock.OnRead = [&] {
    rec.events.push_back("read");
    char buf[64];
    int n = sock.ReceiveBuf(buf, sizeof buf);
    // A result of 0 or below adds nothing, so the read that meets the end of the stream leaves the
    // text as it was.
    got.append(buf, n > 0 ? n : 0);
  };
  sock.Host = "127.0.0.1";
  sock.Port = listener.Port();
  sock.Open();
  EXPECT_TRUE(sock.Active());
  EXPECT_TRUE(rec.events.empty()) << "no event runs inside Open()";
  // The write event is the later of the two that a connect brings, so waiting for it lets the
  // count of exactly two below hold.
  ASSERT_TRUE(Turn(loop, [&] { return rec.Has("write"); }));
  ASSERT_GE(listener.Accept(), 0);
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0], "connect");
  EXPECT_EQ(rec.events[1], "write");
  EXPECT_TRUE(sock.SetNoDelay(true));

  ASSERT_EQ(::send(listener.Peer(), "hello", 5, 0), 5);
  // Compares the whole text because TCP may deliver the five bytes in more than one read.
  ASSERT_TRUE(Turn(loop, [&] { return got == "hello"; }));
  listener.ClosePeer();
  ASSERT_TRUE(Turn(loop, [&] { return rec.Has("disconnect"); }));
  EXPECT_FALSE(sock.Active());
  EXPECT_EQ(sock.Handle(), -1);
  EXPECT_FALSE(rec.Has("error 1"));
}

TEST(TcpSocket, ShortWriteArmsOneWriteEventWhenTheKernelTakesBytesAgain) {
  platform::EventLoop loop;
  Listener listener;
  platform::TcpSocket sock(loop);
  Recorder rec;
  rec.Attach(sock);
  sock.Host = "127.0.0.1";
  sock.Port = listener.Port();
  sock.Open();
  ASSERT_TRUE(Turn(loop, [&] { return rec.Has("write"); }));
  ASSERT_GE(listener.Accept(), 0);
  // Drops the write event that followed the connect; one seen from here on can only come from the
  // short write.
  rec.events.clear();
  int small = 16384;
  setsockopt(sock.Handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

  // Fill the kernel until it refuses: the peer reads nothing.
  std::string block(65536, 'x');
  int taken = 0;
  // Stops at the first write the kernel does not take whole, which is what arms the event. taken
  // adds up the accepted bytes, including the part of that last block.
  for (int i = 0; i < 10000; ++i) {
    int n = sock.SendBuf(block.data(), static_cast<int>(block.size()));
    ASSERT_GE(n, 0);
    taken += n;
    if (n < static_cast<int>(block.size())) break;
  }
  for (int i = 0; i < 20; ++i) loop.RunOnce(1);
  EXPECT_FALSE(rec.Has("write")) << "no write event while the kernel is full";

  // The peer drains everything; exactly one write event follows.
  std::vector<char> sink(1 << 16);
  int drained = 0;
  // The condition also does the peer's reading. MSG_DONTWAIT keeps recv() from blocking the thread
  // that must turn the loop, and its -1 on an empty buffer is skipped.
  ASSERT_TRUE(Turn(loop, [&] {
    ssize_t n = ::recv(listener.Peer(), sink.data(), sink.size(), MSG_DONTWAIT);
    if (n > 0) drained += static_cast<int>(n);
    // Both halves are needed: the write event may come while bytes are still in flight, and the
    // byte count must be final before it is compared.
    return drained == taken && rec.Has("write");
  }));
  int writes = 0;
  for (auto& e : rec.events) writes += e == "write";
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(sock.BytesSent(), static_cast<uint64_t>(taken));
}

TEST(TcpSocket, RefusedConnectionReportsAnErrorAndEndsClosed) {
  platform::EventLoop loop;
  uint16_t port;
  {
    Listener gone;  // bound then closed: nothing listens there now
    port = gone.Port();
  }
  platform::TcpSocket sock(loop);
  Recorder rec;
  rec.Attach(sock);
  sock.Host = "127.0.0.1";
  sock.Port = port;
  sock.Open();
  // Waits for the closed state and not for the error, so the checks below see the socket after its
  // handlers are done.
  ASSERT_TRUE(Turn(loop, [&] { return !sock.Active(); }));
  ASSERT_FALSE(rec.events.empty());
  EXPECT_EQ(rec.events.front(), "error 1");
  EXPECT_FALSE(rec.Has("connect"));
  EXPECT_EQ(sock.SendBuf("x", 1), -1);
}

TEST(TcpSocket, CloseFromInsideTheConnectEventStopsFurtherEvents) {
  platform::EventLoop loop;
  Listener listener;
  platform::TcpSocket sock(loop);
  Recorder rec;
  rec.Attach(sock);
  sock.OnConnect = [&] {
    rec.events.push_back("connect");
    sock.Close();
  };
  sock.Host = "127.0.0.1";
  sock.Port = listener.Port();
  sock.Open();
  ASSERT_TRUE(Turn(loop, [&] { return rec.Has("disconnect"); }));
  // Extra turns give a write event left over from the connect the chance to show up before the
  // exact list is compared.
  for (int i = 0; i < 10; ++i) loop.RunOnce(1);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"connect", "disconnect"}));
}

// The read event's own read tells a reset and the end of the stream apart
// from data: a reset is reported as an error after the handler returns, and
// a socket with no read handler still sees the peer close.
TEST(TcpSocket, ResetSeenByTheHandlersReadIsAnErrorAndNoHandlerStillSeesTheEnd) {
  platform::EventLoop loop;
  {
    Listener listener;
    platform::TcpSocket sock(loop);
    Recorder rec;
    rec.Attach(sock);
    std::vector<int> reads;
    sock.OnRead = [&] {
      char buf[64];
      // Keeps the result of every read: on a reset the last one is 0, like an end of stream, and
      // only the error event after it tells the two apart.
      reads.push_back(sock.ReceiveBuf(buf, sizeof buf));
      rec.events.push_back("read");
    };
    sock.Host = "127.0.0.1";
    sock.Port = listener.Port();
    sock.Open();
    ASSERT_TRUE(Turn(loop, [&] { return rec.Has("write"); }));
    ASSERT_GE(listener.Accept(), 0);
    // Linger switched on with a time of zero makes close() send a reset instead of an orderly end.
    linger hard{1, 0};  // close with a reset
    setsockopt(listener.Peer(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    listener.ClosePeer();
    ASSERT_TRUE(Turn(loop, [&] { return rec.Has("disconnect"); }));
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back(), 0);
    // Only the last three events are fixed. The connect and write events are already recorded, so
    // the list is long enough to step back from its end.
    const std::vector<std::string> tail(rec.events.end() - 3, rec.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"read", "error 1", "disconnect"}));
  }
  {
    Listener listener;
    platform::TcpSocket sock(loop);
    bool connected = false, disconnected = false;
    sock.OnConnect = [&] { connected = true; };
    sock.OnDisconnect = [&] { disconnected = true; };
    sock.Host = "127.0.0.1";
    sock.Port = listener.Port();
    sock.Open();
    ASSERT_TRUE(Turn(loop, [&] { return connected; }));
    ASSERT_GE(listener.Accept(), 0);
    // These bytes are never read, since no OnRead is set; the socket must still notice the close
    // that lies behind them.
    ASSERT_EQ(::send(listener.Peer(), "unread", 6, 0), 6);
    listener.ClosePeer();
    ASSERT_TRUE(Turn(loop, [&] { return disconnected; }));
    EXPECT_FALSE(sock.Active());
  }
}

TEST(TcpSocket, DestroyingTheSocketInsideItsReadEventIsSafe) {
  platform::EventLoop loop;
  Listener listener;
  auto sock = std::make_unique<platform::TcpSocket>(loop);
  bool connected = false, read = false;
  sock->OnConnect = [&] { connected = true; };
  sock->OnRead = [&] {
    // Set before reset(), because destroying the socket also destroys its OnRead member, and with
    // it the captures this lambda works through.
    read = true;
    sock.reset();
  };
  sock->Host = "127.0.0.1";
  sock->Port = listener.Port();
  sock->Open();
  ASSERT_TRUE(Turn(loop, [&] { return connected; }));
  ASSERT_GE(listener.Accept(), 0);
  ASSERT_EQ(::send(listener.Peer(), "x", 1, 0), 1);
  ASSERT_TRUE(Turn(loop, [&] { return read; }));
  EXPECT_EQ(sock, nullptr);
  // The loop goes on turning after the socket is gone, so anything it still held for that
  // descriptor would be used here.
  for (int i = 0; i < 10; ++i) loop.RunOnce(1);
}

TEST(TcpSocket, HostNamesResolveOffTheLoopThread) {
  platform::EventLoop loop;
  Listener listener;
  platform::TcpSocket sock(loop);
  Recorder rec;
  rec.Attach(sock);
  sock.Host = "localhost";
  sock.Port = listener.Port();
  sock.Open();
  EXPECT_TRUE(rec.events.empty());
  // localhost may resolve to ::1 first where nothing listens; either outcome
  // must arrive as an event on this thread.
  ASSERT_TRUE(Turn(loop, [&] { return rec.Has("connect") || rec.Has("error 1"); }));
}

TEST(TcpSocket, CloseDuringResolutionDropsTheAnswer) {
  platform::EventLoop loop;
  platform::TcpSocket sock(loop);
  Recorder rec;
  rec.Attach(sock);
  sock.Host = "localhost";
  sock.Port = 9;
  sock.Open();
  // No loop turn has run since Open(), so the lookup's answer cannot have been delivered yet; the
  // turns below give a late one time to arrive.
  sock.Close();
  EXPECT_FALSE(sock.Active());
  for (int i = 0; i < 100; ++i) loop.RunOnce(2);
  EXPECT_TRUE(rec.events.empty()) << "no descriptor existed, so no disconnect either";
}

}  // namespace
