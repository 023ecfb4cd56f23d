// The loopback game server of the local trial: listens on 127.0.0.1 on the
// balance and gate ports, answers pings and prints one line per connection
// and per message id it receives. Runs until interrupted.
//
//   test_server [--balance-port N] [--gate-port N] [--quiet]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "build_settings.h"
#include "tests/support/test_server.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool ParsePort(const char* text, uint16_t& port) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 0 || v > 65535) return false;
  port = static_cast<uint16_t>(v);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  test_server::TestServer::Options options;
  options.balancePort = build_settings::kBalancePort;
  options.gatePort = static_cast<uint16_t>(build_settings::kBalancePort + 1);
  options.verbose = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--balance-port" || arg == "--gate-port") && i + 1 < argc) {
      uint16_t& port = arg == "--balance-port" ? options.balancePort : options.gatePort;
      if (!ParsePort(argv[++i], port)) {
        std::fprintf(stderr, "test_server: bad port %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--quiet") {
      options.verbose = false;
    } else {
      std::fprintf(stderr, "usage: test_server [--balance-port N] [--gate-port N] [--quiet]\n");
      return 2;
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  test_server::TestServer server(options);
  if (!server.Start()) {
    std::fprintf(stderr, "test_server: cannot listen on 127.0.0.1:%u / %u\n", options.balancePort,
                 options.gatePort);
    return 1;
  }
  std::printf("test_server: balance 127.0.0.1:%u, gate 127.0.0.1:%u\n", server.BalancePort(),
              server.GatePort());
  std::fflush(stdout);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server.Stop();
  return 0;
}
