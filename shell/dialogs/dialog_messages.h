// The client messages the dialogs send, built with the message codec on a
// zero-filled body: every byte no field fills goes out as zero.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "net/net_message.h"

class DialogMessage {
 public:
  explicit DialogMessage(uint8_t id);
  DialogMessage& Byte(uint8_t v);
  DialogMessage& Word(uint16_t v);
  DialogMessage& Int(int32_t v);
  // A string: a length byte and the bytes.
  DialogMessage& String(std::string_view text);
  // A word string: u16 length (at most 4093) and the bytes.
  DialogMessage& WordString(std::string_view text);
  // string[20]: a length byte and 20 bytes, the text cut to 20 and the rest 0.
  DialogMessage& Short20(std::string_view text);
  // n zero bytes.
  DialogMessage& Zeros(int n);
  const TNetMessage& Message() const { return *msg_; }
  // Through the connection's SendData (the dialog entries).
  bool Send() const;

 private:
  std::unique_ptr<TNetMessage> msg_;
};
