// Every MsgGet routine on arbitrary messages and cursors. The first bytes
// pick the message size and a script of reads; the rest is the body.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>

#include "net/net_message.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto msg = std::make_unique<TNetMessage>();
  if (size < 4) return 0;
  const size_t script = 1 + data[0] % 32;
  if (size < 1 + script) return 0;
  const uint8_t* ops = data + 1;
  const uint8_t* body = data + 1 + script;
  const size_t bodyLen = size - 1 - script;
  // Bodies are short; placing them at the end of the buffer (the first op's top bit)
  // brings the capacity edge within reach.
  const bool atEnd = ops[0] & 0x80;
  MsgClear(*msg);
  if (atEnd) {
    const size_t n = std::min<size_t>(bodyLen, kNetMessageCapacity);
    std::memcpy(msg->Data + kNetMessageCapacity - n, body, n);
    msg->Size = kNetMessageCapacity;
  } else {
    MsgAssign(*msg, body, static_cast<int32_t>(bodyLen));
  }
  int32_t pos = atEnd ? kNetMessageCapacity - static_cast<int32_t>(std::min<size_t>(bodyLen, 64)) : 0;
  if ((ops[0] & 0x60) == 0x60) pos = (ops[0] & 1) ? -1 : 65535;
  uint8_t dest[300];
  for (size_t k = 0; k < script; ++k) {
    const int32_t before = pos;
    const bool valid = before >= 0 && before <= kNetMessageCapacity;
    switch (ops[k] % 7) {
      case 0: {
        const int32_t v = MsgGetByte(*msg, pos);
        Check(v >= 0 && v <= 255);
        break;
      }
      case 1: {
        const int32_t v = MsgGetWord(*msg, pos);
        Check(v >= 0 && v <= 65535);
        break;
      }
      case 2:
        MsgGetInteger(*msg, pos);
        break;
      case 3:
        MsgGetDouble(*msg, pos);
        break;
      case 4: {
        const auto s = MsgGetString(*msg, pos);
        Check(s.size() <= 255);
        break;
      }
      case 5: {
        const auto s = MsgGetWordString(*msg, pos);
        Check(s.size() <= 65535);
        break;
      }
      case 6: {
        const int32_t cap = ops[k] % 300;
        const int32_t n = MsgGetBuffer(*msg, pos, dest, cap);
        Check(n >= 0 && n <= cap);
        break;
      }
    }
    if (valid) {
      Check(pos >= before && pos <= kNetMessageCapacity);
    } else {
      Check(pos == before);
    }
  }
  return 0;
}
