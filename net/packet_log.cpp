#include "net/packet_log.h"

#include <cstdio>

std::string LogSafeText(std::string_view text) {
  std::string out;
  const size_t n = text.size() < 64 ? text.size() : 64;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > n) out += "...";
  return out;
}
