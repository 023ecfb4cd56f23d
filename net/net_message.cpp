/*
 * Builds and takes apart message bodies held in a fixed buffer. Numbers and length bytes are
 * appended through AppendRaw, which checks the room and advances Size; reads move the caller's
 * cursor and fetch bytes through TakeBytes. The capacity decides whether a field can be read, Size
 * which of its bytes are real and which come out as zero.
 */
#include "net/net_message.h"

#include <algorithm>
#include <bit>

namespace {

// Size can hold 65535, one more than Data has, so it is capped before it bounds a copy.
inline int32_t UsedSize(const TNetMessage& msg) {
  return std::min<int32_t>(msg.Size, kNetMessageCapacity);
}

// Copies k bytes starting at p; bytes at and past Size come out as zero.
// The caller has checked 0 <= p and p + k <= capacity.
inline void TakeBytes(const TNetMessage& msg, int32_t p, int32_t k, void* out) {
  // With Size 5, p 3 and k 4, two bytes are copied and two zeroed; with p 9 the difference is -4,
  // clamped to 0, and all four are zeroed.
  const int32_t avail = std::clamp(UsedSize(msg) - p, 0, k);
  auto* o = static_cast<uint8_t*>(out);
  if (avail) std::memcpy(o, msg.Data + p, static_cast<size_t>(avail));
  if (avail < k) std::memset(o + avail, 0, static_cast<size_t>(k - avail));
}

inline bool CursorValid(int32_t p) { return p >= 0 && p <= kNetMessageCapacity; }

template <typename T>
inline bool AppendRaw(TNetMessage& msg, T value) {
  // Widened to 32 bits so the sum cannot wrap: at Size 65532 a four-byte field gives 65536 and is
  // refused, a two-byte one just fits.
  const int32_t l = msg.Size;
  if (l + static_cast<int32_t>(sizeof(T)) > kNetMessageCapacity) return false;
  std::memcpy(msg.Data + l, &value, sizeof(T));  // host is little-endian
  msg.Size = static_cast<uint16_t>(l + static_cast<int32_t>(sizeof(T)));
  return true;
}

template <typename T>
inline T ReadFixed(const TNetMessage& msg, int32_t& pos) {
  const int32_t p = pos;
  constexpr int32_t k = sizeof(T);
  // A refused read leaves the cursor unmoved. Testing p first also keeps p + k from overflowing.
  if (!CursorValid(p) || p + k > kNetMessageCapacity) return T{};
  T v;
  TakeBytes(msg, p, k, &v);
  pos = p + k;
  return v;
}

std::string TakeText(const TNetMessage& msg, int32_t p, int32_t n) {
  std::string s(static_cast<size_t>(n), '\0');
  TakeBytes(msg, p, n, s.data());
  return s;
}

}  // namespace

static_assert(std::endian::native == std::endian::little, "wire numbers are copied as host numbers");

void MsgAddByte(TNetMessage& msg, uint8_t value) { AppendRaw(msg, value); }
void MsgAddWord(TNetMessage& msg, int16_t value) { AppendRaw(msg, value); }
void MsgAddInteger(TNetMessage& msg, int32_t value) { AppendRaw(msg, value); }

void MsgAddString(TNetMessage& msg, std::string_view text) {
  const size_t n = text.size() > 255 ? 0 : text.size();
  if (!AppendRaw(msg, static_cast<uint8_t>(n))) return;
  const int32_t l = msg.Size;
  if (n > 0 && l + static_cast<int32_t>(n) <= kNetMessageCapacity) {
    std::memcpy(msg.Data + l, text.data(), n);
    msg.Size = static_cast<uint16_t>(l + static_cast<int32_t>(n));
  }
}

int32_t MsgGetByte(const TNetMessage& msg, int32_t& pos) { return ReadFixed<uint8_t>(msg, pos); }
int32_t MsgGetWord(const TNetMessage& msg, int32_t& pos) { return ReadFixed<uint16_t>(msg, pos); }
int32_t MsgGetInteger(const TNetMessage& msg, int32_t& pos) { return ReadFixed<int32_t>(msg, pos); }
double MsgGetDouble(const TNetMessage& msg, int32_t& pos) { return ReadFixed<double>(msg, pos); }

std::string MsgGetString(const TNetMessage& msg, int32_t& pos) {
  const int32_t p = pos;
  if (!CursorValid(p) || p + 1 > kNetMessageCapacity) return {};
  uint8_t n;
  TakeBytes(msg, p, 1, &n);
  pos = p + 1;
  // A text crossing the capacity leaves the cursor just past its length byte; one that only passes
  // Size is returned at full length, padded with NULs.
  if (n == 0 || p + 1 + n > kNetMessageCapacity) return {};
  pos = p + 1 + n;
  return TakeText(msg, p + 1, n);
}

std::string MsgGetWordString(const TNetMessage& msg, int32_t& pos) {
  if (!CursorValid(pos)) return {};
  // At cursor 65533 the word does not fit: MsgGetWord gives 0 without moving, and the test below
  // returns empty.
  const int32_t n = MsgGetWord(msg, pos);
  const int32_t p = pos;
  if (n <= 0 || p + n > kNetMessageCapacity) return {};
  pos = p + n;
  return TakeText(msg, p, n);
}

int32_t MsgGetBuffer(const TNetMessage& msg, int32_t& pos, void* dest, int32_t capacity) {
  if (!CursorValid(pos)) return 0;
  const int32_t n = MsgGetWord(msg, pos);
  const int32_t p = pos;
  if (n <= 0 || n > capacity || p + n > kNetMessageCapacity || dest == nullptr) return 0;
  TakeBytes(msg, p, n, dest);
  pos = p + n;
  return n;
}

void MsgAssign(TNetMessage& msg, const void* body, int32_t length) {
  const int32_t n = body ? std::clamp(length, 0, kNetMessageCapacity) : 0;
  // Runs before the tail is zeroed, and as a move, so body may point into msg.Data itself.
  if (n) std::memmove(msg.Data, body, static_cast<size_t>(n));
  MsgAssignInPlace(msg, n);
}

void MsgAssignInPlace(TNetMessage& msg, int32_t length) {
  const int32_t n = std::clamp(length, 0, kNetMessageCapacity);
  std::memset(msg.Data + n, 0, static_cast<size_t>(kNetMessageCapacity - n));
  msg.Size = static_cast<uint16_t>(n);
}

void MsgClear(TNetMessage& msg) { MsgAssign(msg, nullptr, 0); }
