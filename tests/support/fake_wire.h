// The far end of an in-memory game connection, for tests of what the client
// sends: installed on a TFrmLogOn in place of its socket, it deciphers every
// byte the client writes and can put enciphered packets into the client's
// receiver. SentDataCapture wraps one around the global FrmLogOn so that
// any code calling FrmLogOn->SendData can be checked byte for byte.
#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "net/frm_log_on.h"
#include "net/packet_cipher.h"
#include "platform/event_loop.h"

namespace test_support {

struct WirePacket {
  int size;
  int32_t seq;
  int kind;
  int flag;
  std::string body;  // client data: the message bytes after the u16 length
};

class FakeWire {
 public:
  void Install(TFrmLogOn& form);
  // Enciphers plain packet bytes and puts them into the client's receiver;
  // false when the receiver refused them.
  bool Deliver(TFrmLogOn& form, std::string plain);
  // What the client wrote, cut into packets (a torn tail is left out).
  std::vector<WirePacket> Packets() const;
  // The message bodies of the client-data packets, in order.
  std::vector<std::string> Messages() const;

  int accept = INT_MAX;  // bytes the socket takes per call
  std::vector<int> writes;
  std::string clientBytes;

 private:
  TPacketCipher toClient_{build_settings::kCipherKey};
  TPacketCipher fromClient_{build_settings::kCipherKey};
};

// A connection window of its own made the global FrmLogOn, with a FakeWire
// in place of the socket and every send interval's clock reset, for as long
// as the object lives.
class SentDataCapture {
 public:
  SentDataCapture();
  ~SentDataCapture();
  SentDataCapture(const SentDataCapture&) = delete;
  SentDataCapture& operator=(const SentDataCapture&) = delete;

  std::vector<std::string> Messages() const { return wire_.Messages(); }
  TFrmLogOn& Form() { return *form_; }
  // Puts plain packet bytes into the connection's receiver, as if the
  // server had sent them; nothing is dispatched until the pump runs.
  bool Deliver(std::string plain) { return wire_.Deliver(*form_, std::move(plain)); }

 private:
  platform::EventLoop loop_;
  std::unique_ptr<TFrmLogOn> form_;
  FakeWire wire_;
  TFrmLogOn* previous_ = nullptr;
  int32_t savedTicks_[256];
};

}  // namespace test_support
