/*
 * Appends item and martial-art records to a TNetMessage field by field, in the order the wire
 * expects. WriteItem and WriteMagic use the codec's own appends for plain fields and fall back on
 * AddRaw, through AddDouble and AddBuffer, for doubles and blocks. WriteItem sends its value
 * blocks through WriteAttributeSet, which packs them behind a two-byte mask. Optional parts follow
 * the flag or count that announces them, so the order of the calls is the format itself.
 */
#include "tests/support/wire_record_writer.h"

#include <cstring>

namespace wire_fixture {

namespace {

void AddRaw(TNetMessage& msg, const void* data, size_t n) {
  // An append that would pass the capacity adds nothing and leaves Size as it was.
  if (msg.Size + n > static_cast<size_t>(kNetMessageCapacity)) return;
  std::memcpy(msg.Data + msg.Size, data, n);
  msg.Size = static_cast<uint16_t>(msg.Size + n);
}

// Reads a value by its byte offset, so the two tables in WriteAttributeSet can name fields; each
// must be four bytes wide.
int32_t Get(const TItemLifeValues& b, size_t offset) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&b) + offset, sizeof v);
  return v;
}

}  // namespace

void AddDouble(TNetMessage& msg, double value) { AddRaw(msg, &value, sizeof value); }

void AddBuffer(TNetMessage& msg, const void* data, uint16_t length) {
  MsgAddWord(msg, static_cast<int16_t>(length));
  AddRaw(msg, data, length);
}

void WriteAttributeSet(TNetMessage& msg, const TItemLifeValues& b) {
  const size_t m1[8] = {offsetof(TItemLifeValues, DamageBody), offsetof(TItemLifeValues, DamageHead),
                        offsetof(TItemLifeValues, DamageArm),  offsetof(TItemLifeValues, DamageLeg),
                        offsetof(TItemLifeValues, ArmorBody),  offsetof(TItemLifeValues, ArmorHead),
                        offsetof(TItemLifeValues, ArmorArm),   offsetof(TItemLifeValues, ArmorLeg)};
  // Bit 3 has no entry here, which is why the bit number is stored and not taken from the index.
  const struct {
    int bit;
    size_t offset;
  } m2[5] = {{0, offsetof(TItemLifeValues, AttackSpeed)},
             {1, offsetof(TItemLifeValues, Avoid)},
             {2, offsetof(TItemLifeValues, Recovery)},
             {4, offsetof(TItemLifeValues, Accuracy)},
             {5, offsetof(TItemLifeValues, KeepPosture)}};
  uint8_t masks[2] = {0, 0};
  for (int k = 0; k < 8; ++k)
    if (Get(b, m1[k]) != 0) masks[0] |= static_cast<uint8_t>(1u << k);
  for (const auto& f : m2)
    if (Get(b, f.offset) != 0) masks[1] |= static_cast<uint8_t>(1u << f.bit);
  // The mask goes out with its own length word. With AttackSpeed 5 and KeepPosture 7 alone, the
  // set is the word 2, the bytes 0 and 0x21, then the words 5 and 7. A set of zeros ends after the
  // mask.
  AddBuffer(msg, masks, 2);
  for (int k = 0; k < 8; ++k)
    if (masks[0] & (1u << k)) MsgAddWord(msg, static_cast<int16_t>(Get(b, m1[k])));
  for (const auto& f : m2)
    if (masks[1] & (1u << f.bit)) MsgAddWord(msg, static_cast<int16_t>(Get(b, f.offset)));
}

void WriteItem(TNetMessage& msg, const TItemRecord& r) {
  MsgAddString(msg, r.Name.Get());
  MsgAddString(msg, r.ViewName.Get());
  MsgAddByte(msg, r.Kind);
  MsgAddInteger(msg, r.Number);
  MsgAddByte(msg, r.Sex);
  MsgAddWord(msg, static_cast<int16_t>(r.Shape));
  MsgAddByte(msg, r.Colour);
  MsgAddInteger(msg, r.BuyPrice);
  MsgAddInteger(msg, r.SellPrice);
  MsgAddInteger(msg, r.Count);
  MsgAddByte(msg, r.Lock);
  if (r.Lock) MsgAddWord(msg, static_cast<int16_t>(r.LockTime));
  MsgAddByte(msg, r.ExtraFlag);
  MsgAddByte(msg, r.NoSell);
  MsgAddByte(msg, r.NoTrade);
  MsgAddByte(msg, r.NoDiscard);
  MsgAddByte(msg, r.NoPouch);
  MsgAddByte(msg, r.HasDurability);
  if (r.HasDurability) {
    MsgAddInteger(msg, r.MaxDurability);
    MsgAddInteger(msg, r.Durability);
    MsgAddByte(msg, r.NoRepair);
  }
  MsgAddByte(msg, r.HasExpiry);
  if (r.HasExpiry) AddDouble(msg, r.Expiry);
  MsgAddByte(msg, static_cast<uint8_t>(r.Category));
  // Only these kinds carry more than the common fields; the second group adds just the base
  // values, and any other kind ends here.
  switch (r.Kind) {
    case 6:
    case 60:
    case 100:
      MsgAddString(msg, r.ExtraText.Get());
      MsgAddByte(msg, r.Grade);
      MsgAddByte(msg, static_cast<uint8_t>(r.ExtraValue));
      MsgAddByte(msg, r.GradeKind);
      MsgAddByte(msg, r.ExtraByte);
      MsgAddByte(msg, r.HasMaxProcessing);
      MsgAddByte(msg, r.MaxProcessingGrade);
      MsgAddWord(msg, static_cast<int16_t>(r.UpgradeLevel));
      MsgAddWord(msg, static_cast<int16_t>(r.ExtraWord));
      MsgAddByte(msg, r.DyeAllowed);
      MsgAddByte(msg, static_cast<uint8_t>(r.Marks));
      MsgAddByte(msg, r.IsBlueprint);
      if (r.IsBlueprint) {
        for (int k = 0; k < 4; ++k) {
          MsgAddString(msg, r.MaterialNames[k].Get());
          MsgAddByte(msg, static_cast<uint8_t>(r.MaterialCounts[k]));
        }
      }
      MsgAddInteger(msg, r.GradeValue);
      WriteAttributeSet(msg, r.BaseValues);
      WriteAttributeSet(msg, r.ProcessingValues);
      WriteAttributeSet(msg, r.AppraisalValues);
      WriteAttributeSet(msg, r.AppraisalInfoValues);
      MsgAddByte(msg, static_cast<uint8_t>(r.SetId));
      // Tested as the byte just written: a SetId of 256 travels as 0 and no set values follow.
      if (static_cast<uint8_t>(r.SetId) > 0) WriteAttributeSet(msg, r.SetValues);
      MsgAddByte(msg, r.AppraisalGrade);
      // At most four lines follow, even when the grade byte is higher.
      for (int k = 0; k < r.AppraisalGrade && k < 4; ++k) MsgAddString(msg, r.AppraisalLines[k].Get());
      MsgAddByte(msg, r.CanAddAttribute);
      break;
    case 38:
    case 39:
    case 59:
    case 121:
      WriteAttributeSet(msg, r.BaseValues);
      break;
    default:
      break;
  }
}

void WriteMagic(TNetMessage& msg, const TMagicRecord& r, bool withTrailingByte) {
  MsgAddInteger(msg, r.Id);
  MsgAddString(msg, r.Name.Get());
  MsgAddInteger(msg, r.Kind);
  MsgAddInteger(msg, r.Level);
  MsgAddInteger(msg, r.ExtraValueA);
  MsgAddInteger(msg, r.Shape);
  for (int k = 0; k < 5; ++k) MsgAddInteger(msg, r.ExtraValuesA[k]);
  MsgAddInteger(msg, r.ReadyTime);
  MsgAddInteger(msg, r.Reach);
  for (int k = 0; k < 10; ++k) MsgAddInteger(msg, r.ExtraValuesB[k]);
  MsgAddInteger(msg, r.ExtraValueB);
  MsgAddInteger(msg, r.ExtraShort);
  for (int k = 0; k < 3; ++k) MsgAddInteger(msg, r.ExtraValuesC[k]);
  for (int k = 0; k < 6; ++k) MsgAddInteger(msg, r.Bonus[k]);
  MsgAddString(msg, r.Description.Get());
  // Here the values go as one block of memory behind a length word, every field included, not as a
  // masked set.
  AddBuffer(msg, &r.BaseValues, sizeof r.BaseValues);
  if (withTrailingByte) MsgAddByte(msg, r.TrailingByte);
}

}  // namespace wire_fixture
