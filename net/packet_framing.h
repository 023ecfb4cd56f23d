// Packets between the client and the game server, and the enciphered byte
// stream they travel in. On the wire (little-endian):
//   [u16 PacketSize][i32 Sequence][u8 Kind][u8 Flag][PacketSize - 8 payload]
// PacketSize counts the whole packet, header included. Each direction's
// stream, headers included, runs through its own TPacketCipher from the
// start of the connection.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "net/byte_ring.h"
#include "net/packet_cipher.h"

enum : uint8_t {
  PACKET_CLIENTDATA = 7,    // [u16 length][body]; Sequence = last server sequence
  PACKET_SERVERDATA = 8,    // [u16 length][body]
  PACKET_SERVERDATAEX = 9,  // handled as PACKET_SERVERDATA
  PACKET_PING = 10,         // no payload; Sequence = the ping counter
};

inline constexpr int32_t kPacketHeaderSize = 8;
inline constexpr int32_t kMaxPacketSize = 65535;
// The largest payload whose PacketSize still fits 16 bits.
inline constexpr int32_t kMaxPacketPayload = kMaxPacketSize - kPacketHeaderSize;
// A data packet's payload is [u16 length][body]: its body starts here.
inline constexpr int32_t kDataBodyOffset = kPacketHeaderSize + 2;

// A received packet's header as the connection reads it.
struct TPacketHead {
  int32_t Size = 0;  // PacketSize
  int32_t Sequence = 0;
  uint8_t Kind = 0;
  uint8_t Flag = 0;
  // Data packets: the length word of the payload; -1 for other kinds and
  // for a data packet too short to hold it.
  int32_t BodyLength = -1;

  bool IsData() const { return Kind == PACKET_SERVERDATA || Kind == PACKET_SERVERDATAEX; }
  // A data packet whose length word agrees with its size (a body whose
  // length disagrees is never handed on).
  bool BodyWhole() const { return IsData() && BodyLength >= 0 && Size == BodyLength + kDataBodyOffset; }
};

// The socket's send operation: writes up to count bytes, returns how many it
// took (negative counts as 0).
using TSendBufFn = std::function<int32_t(const uint8_t* data, int32_t count)>;

class TNewPacketSender {
 public:
  // size <= 0 means 65535. The cipher is scheduled with `key`.
  TNewPacketSender(std::string name, TSendBufFn socket, int32_t size, uint32_t key);
  // As above with the build's cipher key.
  TNewPacketSender(std::string name, TSendBufFn socket, int32_t size);
  virtual ~TNewPacketSender();
  TNewPacketSender(const TNewPacketSender&) = delete;
  TNewPacketSender& operator=(const TNewPacketSender&) = delete;

  // Frames, enciphers and buffers one packet. Refused (false) when the
  // payload length is outside 0..kMaxPacketPayload, or when SendBuffer has
  // not room for the whole packet (then a log line is written). A refused
  // packet touches neither the keystream nor the bytes already buffered, so
  // the stream the server follows stays whole.
  bool PutPacket(int32_t sequence, uint8_t kind, int32_t payloadLength, const void* payload,
                 uint8_t flag = 0);
  // Writes at most `most` (capped at 65535) buffered bytes in one send, if
  // Writable. A short write clears Writable. Returns the bytes taken.
  int32_t Flush(int32_t most);
  void SetWritable(bool writable) { writable_ = writable; }
  bool Writable() const { return writable_; }
  void Clear();

  const std::string& Name() const { return name_; }
  const TBuffer& SendBuffer() const { return sendBuffer_; }

 private:
  std::string name_;
  TSendBufFn socket_;
  TBuffer sendBuffer_;
  TPacketCipher cipher_;
  bool writable_ = false;
  std::unique_ptr<uint8_t[]> work_;  // kMaxPacketSize bytes
};

class TNewPacketReceiver {
 public:
  // size <= 0 means 16384: room for that many uncut bytes and as many in cut
  // frames.
  TNewPacketReceiver(std::string name, int32_t size, uint32_t key);
  TNewPacketReceiver(std::string name, int32_t size);
  virtual ~TNewPacketReceiver();
  TNewPacketReceiver(const TNewPacketReceiver&) = delete;
  TNewPacketReceiver& operator=(const TNewPacketReceiver&) = delete;

  // Deciphers the bytes into ReceiveBuffer, leaving `bytes` as they came.
  // False for length <= 0, or when ReceiveBuffer has no room: then the
  // bytes are deciphered in place all the same (the keystream follows
  // arrival order), a log line is written and ReceiveBuffer is emptied.
  bool PutData(uint8_t* bytes, int32_t length);
  // The socket's way in, without a staging copy: ReceiveSpace is the free
  // room of ReceiveBuffer at its write position (empty when full; after a
  // commit that reached the ring's end, the room past its wrap), and
  // CommitReceived deciphers the first `length` bytes read into it in place
  // and buffers them. False when length is outside 1..that room.
  std::span<uint8_t> ReceiveSpace() { return ring_.WritableSpan(); }
  bool CommitReceived(int32_t length);
  // Cuts every whole packet in ReceiveBuffer into the frame queue. A frame
  // the queue cannot take yet stays in ReceiveBuffer (cutting resumes when
  // GetPacket makes room). Returns false once a PacketSize of 0 to 7 was
  // seen: such a stream cannot be framed again, cutting stops for good and
  // the connection is expected to log and close.
  bool CutPackets();
  // The oldest whole packet, header included, into a destination of at least
  // 65535 bytes; *length, when given, receives its size.
  bool GetPacket(uint8_t* destination, int32_t* length = nullptr);
  // Takes the oldest packet the way the connection reads it: its header into
  // `head` and, for a whole data packet (head.BodyWhole()), its body straight
  // into `body`, which has room for `capacity` bytes (a longer body is cut
  // to that). Nothing else of the packet is copied. False when none is there.
  bool TakePacket(TPacketHead& head, uint8_t* body, int32_t capacity);
  // The oldest whole packet, header included, without a copy: a view into
  // the ring (into scratch, of 65535 bytes, only when the packet wraps the
  // ring's end), valid until the next call that changes the receiver. Empty
  // when none. DropPacket then drops it.
  std::span<const uint8_t> FrontPacket(uint8_t* scratch) const { return ring_.Front(scratch); }
  bool DropPacket();
  int32_t Count() const { return ring_.Count(); }
  void Clear();

  // Set once a PacketSize below the header size arrived; BadPacketSize tells
  // which (0..7).
  bool StreamBroken() const { return broken_; }
  int32_t BadPacketSize() const { return badSize_; }

  const std::string& Name() const { return name_; }
  // The received bytes: Used and Free count the uncut ones, as a ring of
  // `size` bytes would; the frames cut from them stay in place.
  const TReceiveRing& ReceiveBuffer() const { return ring_; }

 private:
  std::string name_;
  TReceiveRing ring_;
  TPacketCipher cipher_;
  bool broken_ = false;
  int32_t badSize_ = 0;
};
