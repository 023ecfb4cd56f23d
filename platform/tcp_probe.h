// Does a server take a TCP connection? The patcher asks before it lets the
// game start. Nothing is sent: the connection is closed as soon as it is
// made.
#pragma once
#include <functional>
#include <string>

namespace platform {

class EventLoop;

// True when a connection to host:port is made within `ms` milliseconds: the
// host is a dotted address or a name (looked up on a thread of its own,
// within the same budget), the connect is non-blocking, and it counts only
// when the socket became writable with no pending error. False for an empty
// host, a port outside 1..65535, a name that does not resolve in time, and
// every error. Blocks the calling thread for at most about `ms`.
bool TestTcpConnect(const std::string& host, int port, int ms);

// The same on a worker thread; `done` runs on `loop`'s thread with the
// answer. The loop must outlive the test (the main loop does).
void TestTcpConnectAsync(EventLoop& loop, const std::string& host, int port, int ms,
                         std::function<void(bool reachable)> done);

}  // namespace platform
