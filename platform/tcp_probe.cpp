/*
 * Tests whether a host takes a TCP connection, with one deadline covering both the name lookup and
 * the connect. TestTcpConnect parses a numeric address or calls LookUpWithin, starts a
 * non-blocking connect and polls for as long as MsLeft allows. TestTcpConnectAsync runs the same
 * test on a detached thread and posts the answer to the event loop.
 */
#include "platform/tcp_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/event_loop.h"
#include "platform/socket_address.h"

namespace platform {

namespace {

using Steady = std::chrono::steady_clock;

// A name lookup that may outlast the budget: the thread is left to finish
// on its own and its answer is dropped.
bool LookUpWithin(const std::string& host, uint16_t port, Steady::time_point deadline,
                  SocketAddress& out) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    SocketAddress found;
  };
  // Thread and waiter share ownership, so the state outlives a caller that timed out.
  auto shared = std::make_shared<Shared>();
  std::thread([shared, host, port] {
    SocketAddress found;
    LookUpSocketAddress(host, port, found);
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->found = found;
    shared->done = true;
    shared->cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(shared->mutex);
  // The predicate covers an answer that came before the wait and a wake-up without one. On a
  // timeout out stays as it was.
  if (!shared->cv.wait_until(lock, deadline, [&] { return shared->done; })) return false;
  out = shared->found;
  return out.family != 0;
}

int MsLeft(Steady::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
  // Parts of a millisecond are cut off, and 0 makes poll check once without blocking.
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool TestTcpConnect(const std::string& host, int port, int ms) {
  if (host.empty() || port <= 0 || port > 65535) return false;
  const auto deadline = Steady::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
  const auto p = static_cast<uint16_t>(port);
  SocketAddress address;
  if (!NumericSocketAddress(host, p, address) && !LookUpWithin(host, p, deadline, address)) return false;

  const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.addr), address.len) == 0) {
    ok = true;
  } else if (errno == EINPROGRESS || errno == EALREADY || errno == EWOULDBLOCK) {
    pollfd pfd{fd, POLLOUT, 0};
    int rc;
    do {
      pfd.revents = 0;
      // The time left is worked out anew after each interruption, so signals cannot stretch the
      // budget.
      rc = ::poll(&pfd, 1, MsLeft(deadline));
    } while (rc < 0 && errno == EINTR);
    if (rc > 0) {
      int pending = -1;
      socklen_t len = sizeof pending;
      // poll also returns for a refused connection, so SO_ERROR decides.
      ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &len) == 0 && pending == 0;
    }
  }
  ::close(fd);
  return ok;
}

void TestTcpConnectAsync(EventLoop& loop, const std::string& host, int port, int ms,
                         std::function<void(bool reachable)> done) {
  // host is copied because the caller may have returned by then; mutable lets done be moved on
  // into the posted call.
  std::thread([&loop, host, port, ms, done = std::move(done)]() mutable {
    const bool ok = TestTcpConnect(host, port, ms);
    loop.Post([done = std::move(done), ok] {
      if (done) done(ok);
    });
  }).detach();
}

}  // namespace platform
