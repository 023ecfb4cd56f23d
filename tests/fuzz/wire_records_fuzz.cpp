// The item, martial-art and value-block readers on arbitrary messages.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>

#include "net/wire_records.h"
#include "tests/fuzz/fuzz_check.h"

// The first byte picks the reader (mode % 3) and, by its top bit, where the body lies: 0x81 is
// 129, so it runs the item reader at the buffer's end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto msg = std::make_unique<TNetMessage>();
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const uint8_t* body = data + 1;
  const size_t bodyLen = size - 1;
  MsgClear(*msg);
  int32_t pos = 0;
  // pos starts n bytes before the end, so a field longer than what is left would run off Data
  // unless the reader stops. An empty body starts at the capacity itself.
  if (mode & 0x80) {  // the body at the very end of the buffer
    const size_t n = std::min<size_t>(bodyLen, kNetMessageCapacity);
    std::memcpy(msg->Data + kNetMessageCapacity - n, body, n);
    msg->Size = kNetMessageCapacity;
    pos = kNetMessageCapacity - static_cast<int32_t>(n);
  } else {
    MsgAssign(*msg, body, static_cast<int32_t>(bodyLen));
  }
  const int32_t start = pos;
  switch (mode % 3) {
    case 0: {
      TItemRecord rec;
      ReadItemRecord(*msg, pos, rec);
      Check(rec.Name.Length <= 20 && rec.ViewName.Length <= 20 && rec.ExtraText.Length <= 20);
      Check(rec.Reserved0 == 0 && rec.QuestValue == 0 && rec.ClassValue == 0);
      Check(rec.BaseValues.Value5 == 0 && rec.SetValues.ExpGainPercent == 0);
      Check(rec.Category >= 0 && rec.Category <= 255);
      break;
    }
    case 1: {
      TMagicRecord rec;
      ReadMagicRecord(*msg, pos, rec);
      Check(rec.Name.Length <= 20 && rec.TrainingValue == 0);
      break;
    }
    case 2: {
      // b starts zeroed, so the zero checks hold only if the reader leaves those fields alone or
      // writes 0.
      TItemLifeValues b{};
      ReadItemAttributeSet(*msg, pos, b);
      Check(b.Value5 == 0 && b.Value10 == 0 && b.Value14 == 0 && b.ExpGainPercent == 0);
      Check(b.AttackSpeed >= -32768 && b.AttackSpeed <= 32767);
      Check(b.DamageBody >= 0 && b.DamageBody <= 65535);
      break;
    }
  }
  // A reader may consume nothing, but must neither step back nor end past the buffer.
  Check(pos >= start && pos <= kNetMessageCapacity);
  return 0;
}
