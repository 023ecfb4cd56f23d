/*
 * Replaces a connection window's socket with a callback, so that what the client writes lands
 * deciphered in one growing string, which is cut into packets only when a test asks. Traffic the
 * other way is enciphered and put straight into the receiver, with a separate cipher object for
 * each direction.
 */
#include "tests/support/fake_wire.h"

#include <algorithm>
#include <cstring>

namespace test_support {

namespace {
int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
}
}  // namespace

void FakeWire::Install(TFrmLogOn& form) {
  // The callback keeps this pointer, so the wire must outlive the sender.
  form.PacketSender = std::make_unique<TNewPacketSender>(
      "Sender",
      [this](const uint8_t* data, int32_t count) {
        writes.push_back(count);
        int taken = std::min(count, accept);
        std::string s(reinterpret_cast<const char*>(data), taken);
        // Only the accepted bytes pass through the cipher, which keeps it in step with the count
        // returned after a short write.
        fromClient_.Apply(reinterpret_cast<uint8_t*>(s.data()), s.size());
        clientBytes += s;
        return taken;
      },
      TFrmLogOn::kRingSize);
  form.PacketSender->SetWritable(true);
  form.PacketReceiver = std::make_unique<TNewPacketReceiver>("Receiver", TFrmLogOn::kRingSize);
}

bool FakeWire::Deliver(TFrmLogOn& form, std::string plain) {
  toClient_.Apply(reinterpret_cast<uint8_t*>(plain.data()), plain.size());
  return form.PacketReceiver->PutData(reinterpret_cast<uint8_t*>(plain.data()), static_cast<int32_t>(plain.size()));
}

std::vector<WirePacket> FakeWire::Packets() const {
  std::vector<WirePacket> out;
  size_t at = 0;
  const auto* b = reinterpret_cast<const uint8_t*>(clientBytes.data());
  while (at + 8 <= clientBytes.size()) {
    int size = b[at] | (b[at + 1] << 8);
    // A size below 8 could stop the walk from advancing, so it ends it.
    if (size < 8 || at + size > clientBytes.size()) break;
    // Sequence at 2, kind at 6, flag at 7; a client-data packet of size 15 has 5 body bytes from
    // offset 10.
    WirePacket p{size, ReadLe32(b + at + 2), b[at + 6], b[at + 7], {}};
    if (p.kind == 7 && size >= 10) p.body = clientBytes.substr(at + 10, size - 10);
    out.push_back(p);
    at += size;
  }
  return out;
}

std::vector<std::string> FakeWire::Messages() const {
  std::vector<std::string> out;
  for (const WirePacket& p : Packets())
    if (p.kind == 7) out.push_back(p.body);
  return out;
}

SentDataCapture::SentDataCapture() : form_(std::make_unique<TFrmLogOn>(loop_)) {
  std::memcpy(savedTicks_, LastSendTick, sizeof savedTicks_);
  // Long enough ago for every interval, whatever GameTick a test sets.
  std::fill(std::begin(LastSendTick), std::end(LastSendTick), INT32_MIN / 2);
  wire_.Install(*form_);
  previous_ = FrmLogOn;
  FrmLogOn = form_.get();
}

SentDataCapture::~SentDataCapture() {
  FrmLogOn = previous_;
  // Destroyed by hand while the wire its sender points to still exists; member order alone would
  // end the wire first.
  form_.reset();
  std::memcpy(LastSendTick, savedTicks_, sizeof savedTicks_);
}

}  // namespace test_support
