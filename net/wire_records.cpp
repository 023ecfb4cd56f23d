/*
 * Decodes item and magic records from a message into packed structs. The fields carry no tags:
 * each read moves the shared position on, so the order and width of the reads are the format
 * itself, and one read too many or too few shifts everything after it. Flags, masks and the item
 * kind, read earlier, decide which later fields are present. Both record readers zero the struct
 * first, so an absent field stays 0; the attribute reader writes only the fields its masks name
 * and relies on that.
 */
#include "net/wire_records.h"

#include <cstring>

namespace {

// Fields of a block are set through their offsets: the record is packed, so
// pointers to its members could be misaligned.
inline void SetField(TItemLifeValues& block, size_t offset, int32_t value) {
  std::memcpy(reinterpret_cast<uint8_t*>(&block) + offset, &value, sizeof value);
}

}  // namespace

void ReadItemAttributeSet(const TNetMessage& msg, int32_t& pos, TItemLifeValues& block) {
  uint8_t masks[2] = {0, 0};  // a mask the buffer does not supply counts as 0
  // Both masks come before the first value, so they are read together.
  MsgGetBuffer(msg, pos, masks, 2);
  static constexpr size_t kMask1Fields[8] = {
      offsetof(TItemLifeValues, DamageBody), offsetof(TItemLifeValues, DamageHead),
      offsetof(TItemLifeValues, DamageArm),  offsetof(TItemLifeValues, DamageLeg),
      offsetof(TItemLifeValues, ArmorBody),  offsetof(TItemLifeValues, ArmorHead),
      offsetof(TItemLifeValues, ArmorArm),   offsetof(TItemLifeValues, ArmorLeg)};
  // Values follow in bit order, lowest first, and a clear bit takes no bytes. A first mask of 0x05
  // means two words: DamageBody, then DamageArm.
  for (int bit = 0; bit < 8; ++bit)
    if (masks[0] & (1u << bit)) SetField(block, kMask1Fields[bit], MsgGetWord(msg, pos));
  // Mask2 bits 3, 6 and 7 carry nothing; these values are signed words.
  static constexpr struct {
    int bit;
    size_t offset;
  } kMask2Fields[5] = {{0, offsetof(TItemLifeValues, AttackSpeed)},
                       {1, offsetof(TItemLifeValues, Avoid)},
                       {2, offsetof(TItemLifeValues, Recovery)},
                       {4, offsetof(TItemLifeValues, Accuracy)},
                       {5, offsetof(TItemLifeValues, KeepPosture)}};
  // The cast through 16 bits restores the sign: a word of 65531 becomes -5. The values of the
  // first mask are stored without this step.
  for (const auto& f : kMask2Fields)
    if (masks[1] & (1u << f.bit))
      SetField(block, f.offset, static_cast<int16_t>(static_cast<uint16_t>(MsgGetWord(msg, pos))));
}

void ReadItemRecord(const TNetMessage& msg, int32_t& pos, TItemRecord& rec) {
  // Clears values left from an earlier use of the record, which the conditional reads below would
  // otherwise leave standing.
  std::memset(static_cast<void*>(&rec), 0, sizeof rec);
  rec.Name.Set(MsgGetString(msg, pos));
  rec.ViewName.Set(MsgGetString(msg, pos));
  rec.Kind = static_cast<uint8_t>(MsgGetByte(msg, pos));
  rec.Number = MsgGetInteger(msg, pos);
  rec.Sex = static_cast<uint8_t>(MsgGetByte(msg, pos));
  rec.Shape = static_cast<uint16_t>(MsgGetWord(msg, pos));
  rec.Colour = static_cast<uint8_t>(MsgGetByte(msg, pos));
  rec.BuyPrice = MsgGetInteger(msg, pos);
  rec.SellPrice = MsgGetInteger(msg, pos);
  rec.Count = MsgGetInteger(msg, pos);

  rec.Lock = static_cast<uint8_t>(MsgGetByte(msg, pos));
  // The time is in the message only when the lock byte is not 0; reading it regardless would take
  // the bytes of the flags that follow.
  if (rec.Lock != 0) rec.LockTime = static_cast<uint16_t>(MsgGetWord(msg, pos));

  rec.ExtraFlag = static_cast<uint8_t>(MsgGetByte(msg, pos));
  rec.NoSell = static_cast<uint8_t>(MsgGetByte(msg, pos));
  rec.NoTrade = static_cast<uint8_t>(MsgGetByte(msg, pos));
  rec.NoDiscard = static_cast<uint8_t>(MsgGetByte(msg, pos));
  rec.NoPouch = static_cast<uint8_t>(MsgGetByte(msg, pos));

  rec.HasDurability = static_cast<uint8_t>(MsgGetByte(msg, pos));
  // These three fields are sent as a group or not at all; without them the durability values stay
  // 0.
  if (rec.HasDurability != 0) {
    rec.MaxDurability = MsgGetInteger(msg, pos);
    rec.Durability = MsgGetInteger(msg, pos);
    rec.NoRepair = static_cast<uint8_t>(MsgGetByte(msg, pos));
  }

  rec.HasExpiry = static_cast<uint8_t>(MsgGetByte(msg, pos));
  if (rec.HasExpiry != 0) rec.Expiry = MsgGetDouble(msg, pos);

  rec.Category = MsgGetByte(msg, pos);

  // The kind chooses the tail of the record: a long one, a single attribute set, or none. A kind
  // missing from the right group leaves its tail unread, and the next record in the same message
  // would start at the wrong place.
  switch (rec.Kind) {
    case 6:
    case 60:
    case 100: {
      rec.ExtraText.Set(MsgGetString(msg, pos));
      rec.Grade = static_cast<uint8_t>(MsgGetByte(msg, pos));
      rec.ExtraValue = MsgGetByte(msg, pos);
      rec.GradeKind = static_cast<uint8_t>(MsgGetByte(msg, pos));
      rec.ExtraByte = static_cast<uint8_t>(MsgGetByte(msg, pos));
      rec.HasMaxProcessing = static_cast<uint8_t>(MsgGetByte(msg, pos));
      rec.MaxProcessingGrade = static_cast<uint8_t>(MsgGetByte(msg, pos));
      rec.UpgradeLevel = static_cast<uint16_t>(MsgGetWord(msg, pos));
      rec.ExtraWord = MsgGetWord(msg, pos);
      rec.DyeAllowed = static_cast<uint8_t>(MsgGetByte(msg, pos));
      rec.Marks = MsgGetByte(msg, pos);

      rec.IsBlueprint = static_cast<uint8_t>(MsgGetByte(msg, pos));
      if (rec.IsBlueprint != 0) {
        // A blueprint sends all four name and count pairs, so the loop has no count to read.
        for (int k = 0; k < 4; ++k) {
          rec.MaterialNames[k].Set(MsgGetString(msg, pos));
          rec.MaterialCounts[k] = MsgGetByte(msg, pos);
        }
      }
      rec.GradeValue = MsgGetInteger(msg, pos);

      // Wire order differs from record order: appraisal values come before
      // the appraisal information values.
      ReadItemAttributeSet(msg, pos, rec.BaseValues);
      ReadItemAttributeSet(msg, pos, rec.ProcessingValues);
      ReadItemAttributeSet(msg, pos, rec.AppraisalValues);
      ReadItemAttributeSet(msg, pos, rec.AppraisalInfoValues);

      rec.SetId = MsgGetByte(msg, pos);
      // The set's values are sent only for an id above 0.
      if (rec.SetId > 0) ReadItemAttributeSet(msg, pos, rec.SetValues);

      rec.AppraisalGrade = static_cast<uint8_t>(MsgGetByte(msg, pos));
      // The grade is stored as received, but at most four lines are read: grade 2 reads two, grade
      // 6 reads four.
      const int lines = rec.AppraisalGrade < 4 ? rec.AppraisalGrade : 4;
      for (int k = 0; k < lines; ++k) rec.AppraisalLines[k].Set(MsgGetString(msg, pos));

      rec.CanAddAttribute = static_cast<uint8_t>(MsgGetByte(msg, pos));
      break;
    }
    case 38:
    case 39:
    case 59:
    case 121:
      ReadItemAttributeSet(msg, pos, rec.BaseValues);
      break;
    default:
      break;
  }
}

void ReadMagicRecord(const TNetMessage& msg, int32_t& pos, TMagicRecord& rec) {
  // The last field may be missing from the message, and it then keeps the 0 set here.
  std::memset(static_cast<void*>(&rec), 0, sizeof rec);
  rec.Id = MsgGetInteger(msg, pos);
  rec.Name.Set(MsgGetString(msg, pos));
  rec.Kind = MsgGetInteger(msg, pos);
  rec.Level = MsgGetInteger(msg, pos);
  rec.ExtraValueA = MsgGetInteger(msg, pos);
  rec.Shape = MsgGetInteger(msg, pos);
  for (int k = 0; k < 5; ++k) rec.ExtraValuesA[k] = MsgGetInteger(msg, pos);
  rec.ReadyTime = MsgGetInteger(msg, pos);
  rec.Reach = MsgGetInteger(msg, pos);
  for (int k = 0; k < 10; ++k) rec.ExtraValuesB[k] = MsgGetInteger(msg, pos);
  rec.ExtraValueB = MsgGetInteger(msg, pos);
  // A whole integer is taken from the message although only its low 16 bits are kept: 65537 is
  // stored as 1.
  rec.ExtraShort = static_cast<uint16_t>(MsgGetInteger(msg, pos));
  for (int k = 0; k < 3; ++k) rec.ExtraValuesC[k] = MsgGetInteger(msg, pos);
  for (int k = 0; k < 6; ++k) rec.Bonus[k] = MsgGetInteger(msg, pos);
  rec.Description.Set(MsgGetString(msg, pos));
  // Unlike the masked sets of an item, this block is copied as raw bytes, so the size and field
  // order of the struct are part of the message format.
  MsgGetBuffer(msg, pos, &rec.BaseValues, static_cast<int32_t>(sizeof rec.BaseValues));
  // Read only if the message has bytes left, so a message that ends with the block is accepted
  // too.
  if (pos < msg.Size) rec.TrailingByte = static_cast<uint8_t>(MsgGetByte(msg, pos));
}
