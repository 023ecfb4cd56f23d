/*
 * Builds a client message field by field and hands the finished bytes to DialogSend. The
 * constructor writes the id as the first byte, and the chained calls append at the current Size,
 * so the order of the calls is the layout of the message.
 */
#include "shell/dialogs/dialog_messages.h"

#include "engine/text_functions.h"
#include "shell/dialogs/dialog_entries.h"

DialogMessage::DialogMessage(uint8_t id) : msg_(std::make_unique<TNetMessage>()) {
  MsgAddByte(*msg_, id);
}

DialogMessage& DialogMessage::Byte(uint8_t v) {
  MsgAddByte(*msg_, v);
  return *this;
}

DialogMessage& DialogMessage::Word(uint16_t v) {
  // The cast only suits the codec's signed parameter; the 16 bits stay the same, so 65535 goes out
  // as FF FF.
  MsgAddWord(*msg_, static_cast<int16_t>(v));
  return *this;
}

DialogMessage& DialogMessage::Int(int32_t v) {
  MsgAddInteger(*msg_, v);
  return *this;
}

DialogMessage& DialogMessage::String(std::string_view text) {
  MsgAddString(*msg_, text);
  return *this;
}

DialogMessage& DialogMessage::WordString(std::string_view text) {
  TNetMessage& m = *msg_;
  // The space left in the body bounds the write, and Size then grows by what SetWordString
  // reports.
  const size_t room = size_t(kNetMessageCapacity) - m.Size;
  m.Size = static_cast<uint16_t>(m.Size + SetWordString(m.Data + m.Size, room, text));
  return *this;
}

// This adds 21 bytes whatever the text: "abc" gives the length 3, three characters and 17 zeros,
// so later fields keep their offsets.
DialogMessage& DialogMessage::Short20(std::string_view text) {
  const size_t n = text.size() < 20 ? text.size() : 20;
  MsgAddByte(*msg_, static_cast<uint8_t>(n));
  for (size_t i = 0; i < 20; ++i) MsgAddByte(*msg_, i < n ? static_cast<uint8_t>(text[i]) : 0);
  return *this;
}

DialogMessage& DialogMessage::Zeros(int n) {
  for (int i = 0; i < n; ++i) MsgAddByte(*msg_, 0);
  return *this;
}

bool DialogMessage::Send() const { return DialogSend(msg_->Data, msg_->Size); }
