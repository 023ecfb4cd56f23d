// Test-side encoders of the compact wire form of items and martial arts: the
// inverse of the readers in net/wire_records.h, written from the wire layout
// so tests and the loopback server can build server messages. Value blocks
// carry a mask bit for every non-zero value the wire can hold.
#pragma once
#include <cstdint>

#include "net/net_message.h"
#include "net/wire_records.h"

namespace wire_fixture {

// Raw appends for what the codec does not append itself.
void AddDouble(TNetMessage& msg, double value);
void AddBuffer(TNetMessage& msg, const void* data, uint16_t length);

void WriteAttributeSet(TNetMessage& msg, const TItemLifeValues& block);
// Fields stored wider than they travel (Category, Marks, ExtraValue, SetId,
// MaterialCounts: bytes; ExtraWord: a word) are cut to their wire width.
void WriteItem(TNetMessage& msg, const TItemRecord& rec);
// TrailingByte is written only when withTrailingByte is true.
void WriteMagic(TNetMessage& msg, const TMagicRecord& rec, bool withTrailingByte);

}  // namespace wire_fixture
