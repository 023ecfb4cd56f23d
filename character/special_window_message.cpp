/*
 * Reads single fields out of a server-opened window's message body. Each reader starts from its
 * own fixed offset, so they can be called in any order.
 */
#include "character/special_window_message.h"

#include <algorithm>

int32_t SpecialWindowKind(const TNetMessage& msg) {
  int32_t pos = 1;
  return MsgGetByte(msg, pos);
}

std::string SpecialWindowTitle(const TNetMessage& msg) {
  int32_t pos = kSpecialWindowTitleAt;
  const int32_t n = std::min(MsgGetByte(msg, pos), kSpecialWindowTitleMax);
  std::string out;
  // The read moves pos on, so the loop also stops where the body ends.
  for (int32_t i = 0; i < n && pos < msg.Size; ++i) out += char(MsgGetByte(msg, pos));
  return out;
}

std::string SpecialWindowText(const TNetMessage& msg) {
  int32_t pos = kSpecialWindowTextAt;
  const int32_t n = MsgGetWord(msg, pos);
  // A length past the body gives what the body holds.
  const int32_t have = std::clamp<int32_t>(msg.Size - pos, 0, n);
  return std::string(reinterpret_cast<const char*>(msg.Data) + pos, size_t(have));
}
