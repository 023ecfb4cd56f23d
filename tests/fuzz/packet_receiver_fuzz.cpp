// The packet receiver fed arbitrary plain streams in arbitrary pieces. The
// input is enciphered with the receiver's own key first, so the fuzzer steers
// the deciphered framing rather than noise.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "net/packet_cipher.h"
#include "net/packet_framing.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_check.h"

namespace {
constexpr uint32_t kKey = 0x1234ABCD;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = [] {
    // Overflow log lines must not pile up on disk over millions of runs: a
    // program folder under a plain file makes every log write fail, and the
    // failure is swallowed, which is the path under test.
    platform::SetProgramDir("/dev/null/packet_receiver_fuzz");
    return true;
  }();
  (void)init;
  if (size < 2) return 0;
  const int32_t ringSize = 64 + (data[0] % 8) * 2048;  // small rings reach the overflow path
  const uint8_t chunkSeed = data[1];
  std::vector<uint8_t> stream(data + 2, data + size);
  TPacketCipher enc(kKey);
  enc.Apply(stream.data(), stream.size());

  TNewPacketReceiver r("Fuzz", ringSize, kKey);
  std::vector<uint8_t> packet(65535);
  size_t at = 0;
  uint32_t step = chunkSeed | 1u;
  while (at < stream.size()) {
    const size_t n = std::min<size_t>(1 + step % 97, stream.size() - at);
    step = step * 1103515245u + 12345u;
    std::span<uint8_t> room = r.ReceiveSpace();
    if ((step & 2) && !room.empty()) {
      // The socket's way in: straight into the ring's free room, no more.
      const size_t m = std::min(n, room.size());
      std::memcpy(room.data(), stream.data() + at, m);
      Check(r.CommitReceived(static_cast<int32_t>(m)));
      at += m;
    } else {
      std::vector<uint8_t> piece(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n));
      r.PutData(piece.data(), static_cast<int32_t>(n));
      at += n;
    }
    const bool ok = r.CutPackets();
    Check(ok == !r.StreamBroken());
    if (r.StreamBroken()) Check(r.BadPacketSize() >= 0 && r.BadPacketSize() < kPacketHeaderSize);
    Check(r.Count() >= 0 && r.Count() <= TPacketBuffer::kMaxFrames);
    // Drain some of the time, so the queue also fills up.
    if ((step & 5) == 1) {
      int32_t len = 0;
      while (r.GetPacket(packet.data(), &len)) {
        Check(len >= kPacketHeaderSize && len <= kMaxPacketSize);
        Check((packet[0] | packet[1] << 8) == len);
      }
    } else if (step & 1) {
      // The connection's way out: the head parsed, a whole data body copied.
      TPacketHead head;
      while (r.TakePacket(head, packet.data(), static_cast<int32_t>(packet.size()))) {
        Check(head.Size >= kPacketHeaderSize && head.Size <= kMaxPacketSize);
        Check(head.BodyLength >= -1 && head.BodyLength <= 65535);
        if (head.BodyWhole()) Check(head.BodyLength == head.Size - kDataBodyOffset);
        if (!head.IsData()) Check(head.BodyLength == -1);
      }
    }
    Check(r.ReceiveBuffer().Used() >= 0 && r.ReceiveBuffer().Used() <= ringSize);
  }
  r.Clear();
  Check(r.Count() == 0 && r.ReceiveBuffer().Used() == 0);
  return 0;
}
