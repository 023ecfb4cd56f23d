// One game message body (an id byte followed by fields) and the field
// routines that build and take it apart. The first Size + 2 bytes of a
// TNetMessage are exactly what a data packet carries after its header.
//
// All numbers are little-endian. Appending never grows past the 65534 bytes
// of Data (a field that does not fit is not appended). Reading never raises:
// the cursor counts bytes from Data[0], handlers start at 1, and a field that
// cannot be read gives 0 or empty and leaves the cursor as described below.
//
// Bounds are checked against the capacity of Data (65534). Bytes at and past
// Size always read as zero, whatever the buffer holds there, so a short
// message never yields bytes of an earlier one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline constexpr int32_t kNetMessageCapacity = 65534;

struct TNetMessage {
  uint16_t Size = 0;
  uint8_t Data[kNetMessageCapacity] = {};
};
static_assert(sizeof(TNetMessage) == 65536);
static_assert(offsetof(TNetMessage, Data) == 2);

// Appending (Size starts at 0; the id byte goes first).
void MsgAddByte(TNetMessage& msg, uint8_t value);
void MsgAddWord(TNetMessage& msg, int16_t value);
void MsgAddInteger(TNetMessage& msg, int32_t value);
// A text longer than 255 bytes goes out as an empty string (length 0), not
// cut. When the length byte fits but the text does not, the length byte is
// written alone.
void MsgAddString(TNetMessage& msg, std::string_view text);

// Reading; `pos` is the cursor, moved past what was taken.
int32_t MsgGetByte(const TNetMessage& msg, int32_t& pos);
int32_t MsgGetWord(const TNetMessage& msg, int32_t& pos);  // 0..65535
int32_t MsgGetInteger(const TNetMessage& msg, int32_t& pos);
double MsgGetDouble(const TNetMessage& msg, int32_t& pos);
std::string MsgGetString(const TNetMessage& msg, int32_t& pos);
std::string MsgGetWordString(const TNetMessage& msg, int32_t& pos);
// Copies a u16-length block into dest when 0 < length <= capacity and it lies
// within Data; returns the length copied, else 0 with the cursor just past the
// length word.
int32_t MsgGetBuffer(const TNetMessage& msg, int32_t& pos, void* dest, int32_t capacity);

// Fills a message from a received body: Size becomes the length (capped at 65534),
// the body copied, every byte past it zeroed. A negative length is taken as 0.
void MsgAssign(TNetMessage& msg, const void* body, int32_t length);
// The same for a body already written to Data (the receiver puts it there).
void MsgAssignInPlace(TNetMessage& msg, int32_t length);
// Size 0 and every byte zero.
void MsgClear(TNetMessage& msg);

// Texts inside fixed packed records: string[N] is N + 1 bytes, a length byte
// (0..N) then the text. Setting cuts a longer text to its first N bytes and
// zeroes the unused tail; reading clamps a length byte above N to N, so a
// record from the wire never reads past its field.
#pragma pack(push, 1)
template <size_t N>
struct TShortString {
  static_assert(N >= 1 && N <= 255);
  uint8_t Length;
  char Text[N];

  void Set(std::string_view text) {
    const size_t n = text.size() < N ? text.size() : N;
    Length = static_cast<uint8_t>(n);
    if (n) std::memcpy(Text, text.data(), n);
    std::memset(Text + n, 0, N - n);
  }
  std::string Get() const {
    const size_t n = Length < N ? Length : N;
    return std::string(Text, n);
  }
};
#pragma pack(pop)
static_assert(sizeof(TShortString<20>) == 21);
static_assert(sizeof(TShortString<255>) == 256);

// Answers to the server are built zero-filled: every byte no field fills is
// sent as zero. Use for packed records before setting their fields.
template <typename T>
inline T ZeroFilled() {
  T rec;
  std::memset(static_cast<void*>(&rec), 0, sizeof rec);
  return rec;
}
