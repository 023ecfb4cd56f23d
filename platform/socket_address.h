// A host and port as a socket address: the one lookup the TCP client and the
// connection test share. Private to the platform layer.
#pragma once
#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace platform {

struct SocketAddress {
  sockaddr_storage addr{};
  socklen_t len = 0;
  int family = 0;  // 0: none
};

// A dotted IPv4 or a textual IPv6 address: true and `out` filled.
bool NumericSocketAddress(const std::string& host, uint16_t port, SocketAddress& out);
// The first address a name lookup gives (blocks while it asks); false when
// the name does not resolve.
bool LookUpSocketAddress(const std::string& host, uint16_t port, SocketAddress& out);

}  // namespace platform
