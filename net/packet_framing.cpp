#include "net/packet_framing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "build_settings.h"
#include "net/packet_log.h"
#include "platform/log.h"

namespace {

std::string FormatPutFailed(const std::string& name, const char* ring, int32_t held, int32_t input) {
  char line[256];
  std::snprintf(line, sizeof line, "%s%s.Put failed BufferSize=%d, InputSize=%d", name.c_str(), ring,
                held, input);
  return line;
}

}  // namespace

// ---------------------------------------------------------------- sender

TNewPacketSender::TNewPacketSender(std::string name, TSendBufFn socket, int32_t size, uint32_t key)
    : name_(std::move(name)),
      socket_(std::move(socket)),
      sendBuffer_(size <= 0 ? 65535 : size),
      cipher_(key),
      work_(new uint8_t[kMaxPacketSize]) {}

TNewPacketSender::TNewPacketSender(std::string name, TSendBufFn socket, int32_t size)
    : TNewPacketSender(std::move(name), std::move(socket), size, build_settings::kCipherKey) {}

TNewPacketSender::~TNewPacketSender() = default;

bool TNewPacketSender::PutPacket(int32_t sequence, uint8_t kind, int32_t payloadLength,
                                 const void* payload, uint8_t flag) {
  if (payloadLength < 0 || payloadLength > kMaxPacketPayload) return false;
  if (payloadLength > 0 && payload == nullptr) return false;
  const int32_t packetSize = payloadLength + kPacketHeaderSize;
  if (packetSize > sendBuffer_.Free()) {
    // Checked before enciphering: the keystream and the bytes already queued
    // stay as they were, so the stream stays in step with the server.
    platform::LogPacket(name_ + "TNewPacketSender.Log",
                    FormatPutFailed(name_, "SendBuffer", sendBuffer_.Used(), packetSize));
    return false;
  }
  // Framed and enciphered straight into the ring where the packet fits
  // before its end; only a packet that would wrap is made aside first.
  std::span<uint8_t> room = sendBuffer_.WritableSpan();
  const bool inPlace = static_cast<int32_t>(room.size()) >= packetSize;
  uint8_t* w = inPlace ? room.data() : work_.get();
  const uint16_t size16 = static_cast<uint16_t>(packetSize);
  std::memcpy(w, &size16, 2);
  std::memcpy(w + 2, &sequence, 4);
  w[6] = kind;
  w[7] = flag;
  // One pass over the payload: enciphered straight from the caller's bytes.
  cipher_.Apply(w, kPacketHeaderSize);
  if (payloadLength)
    cipher_.Apply(static_cast<const uint8_t*>(payload), w + kPacketHeaderSize, static_cast<size_t>(payloadLength));
  return inPlace ? sendBuffer_.Commit(packetSize) : sendBuffer_.Put(w, packetSize);
}

int32_t TNewPacketSender::Flush(int32_t most) {
  if (!writable_ || sendBuffer_.Used() == 0 || most <= 0 || !socket_) return 0;
  const int32_t n = std::min({sendBuffer_.Used(), most, kMaxPacketSize});
  // Sent from the ring itself unless the bytes wrap its end.
  const uint8_t* w = sendBuffer_.ReadableSpan().data();
  if (static_cast<int32_t>(sendBuffer_.ReadableSpan().size()) < n) {
    sendBuffer_.Peek(work_.get(), n);
    w = work_.get();
  }
  int32_t taken = socket_(w, n);
  taken = std::clamp(taken, 0, n);
  if (taken > 0) sendBuffer_.Skip(taken);
  if (taken < n) writable_ = false;
  return taken;
}

void TNewPacketSender::Clear() { sendBuffer_.Clear(); }

// -------------------------------------------------------------- receiver

TNewPacketReceiver::TNewPacketReceiver(std::string name, int32_t size, uint32_t key)
    : name_(std::move(name)), ring_(size <= 0 ? 16384 : size), cipher_(key) {}

TNewPacketReceiver::TNewPacketReceiver(std::string name, int32_t size)
    : TNewPacketReceiver(std::move(name), size, build_settings::kCipherKey) {}

TNewPacketReceiver::~TNewPacketReceiver() { Clear(); }

bool TNewPacketReceiver::PutData(uint8_t* bytes, int32_t length) {
  if (length <= 0 || bytes == nullptr) return false;
  if (length <= ring_.Free()) {
    // Deciphered on the way into the ring, one pass over the bytes: the
    // room up to the ring's end, then the room past its wrap.
    for (int32_t done = 0; done < length;) {
      const std::span<uint8_t> room = ring_.WritableSpan();
      const int32_t n = std::min(static_cast<int32_t>(room.size()), length - done);
      if (n <= 0) break;  // cannot happen: Free lies in the ring's block
      cipher_.Apply(bytes + done, room.data(), static_cast<size_t>(n));
      ring_.Commit(n);
      done += n;
    }
    return true;
  }
  cipher_.Apply(bytes, static_cast<size_t>(length));
  if (ring_.Put(bytes, length)) return true;
  platform::LogPacket(name_ + "TNewPacketReceiver.Log",
                  FormatPutFailed(name_, "ReceiveBuffer", ring_.Used(), length));
  ring_.ClearUncut();
  return false;
}

bool TNewPacketReceiver::CommitReceived(int32_t length) {
  std::span<uint8_t> room = ring_.WritableSpan();
  if (length <= 0 || static_cast<size_t>(length) > room.size()) return false;
  cipher_.Apply(room.data(), static_cast<size_t>(length));
  return ring_.Commit(length);
}

bool TNewPacketReceiver::CutPackets() {
  while (!broken_ && ring_.Used() >= 2) {
    uint8_t size16[2];
    ring_.Peek(size16, 2);
    const int32_t packetSize = size16[0] | (size16[1] << 8);
    if (packetSize < kPacketHeaderSize) {
      broken_ = true;
      badSize_ = packetSize;
      break;
    }
    if (packetSize > ring_.Used()) break;  // not all there yet
    if (!ring_.Cut(packetSize)) break;     // waits for the pump
  }
  return !broken_;
}

bool TNewPacketReceiver::DropPacket() {
  if (!ring_.Drop()) return false;
  // A frame held back while the queue was full can go in now.
  if (ring_.Used() > 0) CutPackets();
  return true;
}

bool TNewPacketReceiver::GetPacket(uint8_t* destination, int32_t* length) {
  const int32_t n = ring_.FrontLength();
  if (n <= 0) return false;
  ring_.CopyFront(0, destination, n);
  if (length) *length = n;
  return DropPacket();
}

bool TNewPacketReceiver::TakePacket(TPacketHead& head, uint8_t* body, int32_t capacity) {
  head = TPacketHead{};
  uint8_t front[kDataBodyOffset];
  head.Size = ring_.FrontLength();
  if (head.Size <= 0 || !ring_.CopyFront(0, front, std::min(head.Size, kDataBodyOffset))) return false;
  std::memcpy(&head.Sequence, front + 2, 4);
  head.Kind = front[6];
  head.Flag = front[7];
  if (head.IsData() && head.Size >= kDataBodyOffset) head.BodyLength = front[8] | (front[9] << 8);
  if (head.BodyWhole()) {
    const int32_t take = std::clamp(head.Size - kDataBodyOffset, 0, std::max(capacity, 0));
    ring_.CopyFront(kDataBodyOffset, body, take);
  }
  return DropPacket();
}

void TNewPacketReceiver::Clear() { ring_.Clear(); }
