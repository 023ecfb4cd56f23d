/*
 * Fills a SocketAddress from a host and a port, either by parsing numeric text or by asking the
 * resolver. Both functions reset out first, and a failure leaves it empty with family 0.
 */
#include "platform/socket_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

namespace platform {

bool NumericSocketAddress(const std::string& host, uint16_t port, SocketAddress& out) {
  out = SocketAddress{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out.addr);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    out.len = sizeof(sockaddr_in);
    out.family = AF_INET;
    return true;
  }
  // The same storage is viewed as IPv6 next, so it starts from zero again.
  out = SocketAddress{};
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.addr);
  if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    out.len = sizeof(sockaddr_in6);
    out.family = AF_INET6;
    return true;
  }
  out = SocketAddress{};
  return false;
}

bool LookUpSocketAddress(const std::string& host, uint16_t port, SocketAddress& out) {
  out = SocketAddress{};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
  if (rc == 0 && res && res->ai_addrlen <= sizeof out.addr) {
    std::memcpy(&out.addr, res->ai_addr, res->ai_addrlen);
    out.len = res->ai_addrlen;
    out.family = res->ai_family;
    // The lookup was given no service name, so the port is still unset; htons stores 80 as the
    // bytes 0x00 0x50.
    if (out.family == AF_INET) reinterpret_cast<sockaddr_in*>(&out.addr)->sin_port = htons(port);
    if (out.family == AF_INET6) reinterpret_cast<sockaddr_in6*>(&out.addr)->sin6_port = htons(port);
    // The return value is judged by family, so an address of another kind is wiped and counts as
    // not found.
    if (out.family != AF_INET && out.family != AF_INET6) out = SocketAddress{};
  }
  if (res) freeaddrinfo(res);
  return out.family != 0;
}

}  // namespace platform
