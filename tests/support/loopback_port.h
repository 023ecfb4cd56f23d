// A TCP socket bound to an ephemeral port on 127.0.0.1 that never accepts:
// listening with `backlog` (its queue fills and stays full), or, with a
// negative backlog, only bound, so connects to it are refused.
#pragma once

namespace test_support {

class LoopbackPort {
 public:
  explicit LoopbackPort(int backlog = 8);
  ~LoopbackPort();
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;

  int Number() const { return port_; }
  bool Ok() const { return port_ > 0; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace test_support
