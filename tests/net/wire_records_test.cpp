/*
 * Checks that item, attribute and magic records read from a TNetMessage match what was put in,
 * byte for byte. Most tests fill a record, let the wire_fixture writer encode it, read it back
 * through a cursor, and compare both the record and where the cursor stopped. Other tests assemble
 * the bytes by hand to reach short, oversized or unusual input. Targets are often filled with junk
 * first, so a byte the reader leaves unset shows up in the comparison.
 */
#include "net/wire_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/wire_record_writer.h"

namespace {

using wire_fixture::AddBuffer;

std::unique_ptr<TNetMessage> NewMsg() { return std::make_unique<TNetMessage>(); }

// Reads a field by its byte offset, so the layout is tested and not just the member names. Width 8
// is taken as a double times 1000 (45000.25 gives 45000250), width 4 as signed, and narrower
// widths as unsigned, so 0xBEEF gives 48879.
template <typename T>
int64_t At(const T& rec, size_t offset, size_t width) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&rec);
  if (width == 8) {
    double d;
    std::memcpy(&d, raw + offset, 8);
    return static_cast<int64_t>(d * 1000);
  }
  uint32_t v = 0;
  // memcpy copes with unaligned offsets such as 313. Narrow fields land in the low bytes of the
  // zeroed v, which holds on a little-endian machine only.
  std::memcpy(&v, raw + offset, width);
  return width == 4 ? static_cast<int32_t>(v) : static_cast<int64_t>(v);
}

// Fills the thirteen values that an attribute set can carry. Seeds a hundred apart show when a
// block lands in another's place: DamageBody is 101 for Block(100) and 201 for Block(200). The
// fixed values are the limits of unsigned and signed 16-bit words, since each value travels as one
// word.
TItemLifeValues Block(int seed) {
  TItemLifeValues b{};
  b.DamageBody = seed + 1;
  b.DamageHead = seed + 2;
  b.DamageArm = 65535;
  b.DamageLeg = seed + 4;
  b.ArmorBody = seed + 5;
  b.ArmorHead = seed + 6;
  b.ArmorArm = seed + 7;
  b.ArmorLeg = seed + 8;
  b.AttackSpeed = -(seed + 9);
  b.Avoid = seed + 10;
  b.Recovery = -32768;
  b.Accuracy = 32767;
  b.KeepPosture = seed + 13;
  return b;
}

// An item of a kind that carries the whole equipment part, with the lock, durability and expiry
// flags set so that their optional fields are on the wire too. Tests change single fields of it to
// reach other cases.
TItemRecord FullEquipment() {
  // Starting from zeros matters because the tests compare with memcmp, which also sees the unused
  // tails of the string fields.
  auto r = ZeroFilled<TItemRecord>();
  r.Name.Set("Sword");
  // Eight bytes, two of them above 0x7F; the length byte at offset 838 counts bytes, not
  // characters.
  r.ViewName.Set("\xB0\xCB Shown");
  r.Kind = 6;
  r.Number = 0x01020304;
  r.Sex = 2;
  r.Shape = 0xBEEF;
  r.Colour = 9;
  r.BuyPrice = 1000;
  r.SellPrice = -500;
  r.Count = 77;
  r.Lock = 2;
  r.LockTime = 600;
  r.ExtraFlag = 1;
  r.NoSell = 1;
  r.NoTrade = 2;
  r.NoDiscard = 3;
  r.NoPouch = 4;
  r.HasDurability = 1;
  r.MaxDurability = 5000;
  r.Durability = 4321;
  r.NoRepair = 1;
  r.HasExpiry = 1;
  // This value is exact in binary, so equality checks on it hold.
  r.Expiry = 45000.25;
  r.Category = 4;
  r.ExtraText.Set("extra");
  r.Grade = 11;
  r.ExtraValue = 200;
  r.GradeKind = 10;
  r.ExtraByte = 33;
  r.HasMaxProcessing = 1;
  r.MaxProcessingGrade = 12;
  r.UpgradeLevel = 15;
  // Above 32767, so a sign-extending read would turn it into -25536 in the four-byte field at
  // offset 1077.
  r.ExtraWord = 40000;
  r.DyeAllowed = 1;
  r.Marks = 3;
  r.IsBlueprint = 1;
  const char* materials[4] = {"Iron", "Wood", "Gem", "Silk"};
  for (int k = 0; k < 4; ++k) {
    r.MaterialNames[k].Set(materials[k]);
    r.MaterialCounts[k] = 10 + k;
  }
  r.GradeValue = 123456;
  r.BaseValues = Block(100);
  r.ProcessingValues = Block(200);
  r.AppraisalValues = Block(300);
  r.AppraisalInfoValues = Block(400);
  r.SetId = 7;
  r.SetValues = Block(500);
  r.AppraisalGrade = 3;
  r.AppraisalLines[0].Set("line one");
  r.AppraisalLines[1].Set("line two");
  r.AppraisalLines[2].Set("line three");
  r.CanAddAttribute = 1;
  return r;
}

TEST(ItemRecord, EquipmentRoundTripLandsAtTheFixedOffsets) {
  const TItemRecord original = FullEquipment();
  auto m = NewMsg();
  MsgAddByte(*m, 0x55);  // message id
  wire_fixture::WriteItem(*m, original);
  MsgAddByte(*m, 0xEE);  // what follows the item
  TItemRecord rec;
  // The junk shows that the reader sets every byte of the record, including those no wire field
  // fills.
  std::memset(&rec, 0xCD, sizeof rec);
  int32_t pos = 1;
  ReadItemRecord(*m, pos, rec);
  EXPECT_EQ(std::memcmp(&rec, &original, sizeof rec), 0);
  EXPECT_EQ(pos, m->Size - 1) << "the cursor ends right after the item";

  // The bytes other windows (and the raw copy in a server message) read.
  struct Field {
    size_t offset, width;
    int64_t value;
  };
  // Strings hold a length byte and then their characters: offset 1 is 5 for "Sword". The material
  // names are 21 bytes apart, one length byte and 20 characters. The value blocks are 68 bytes
  // apart from 313 on, with AppraisalInfoValues (401 at 449) ahead of AppraisalValues (301 at
  // 517).
  const Field fields[] = {
      {0, 1, 0},        {1, 1, 5},           {22, 4, 0x01020304}, {26, 4, 3},     {54, 1, 6},
      {313, 4, 101},    {313 + 8, 4, 65535}, {313 + 40, 4, -109}, {381, 4, 201},  {449, 4, 401},
      {517, 4, 301},    {585, 4, 501},       {585 + 48, 4, -32768}, {653, 1, 1},  {765, 4, 0},
      {769, 4, 4},      {838, 1, 8},         {859, 1, 2},         {860, 2, 0xBEEF}, {862, 1, 9},
      {863, 4, 1000},   {867, 4, -500},      {875, 4, 77},        {879, 1, 2},    {880, 2, 600},
      {882, 1, 1},      {883, 1, 1},         {884, 1, 2},         {885, 1, 3},    {886, 1, 4},
      {887, 1, 1},      {888, 8, 45000250},  {900, 1, 11},        {901, 1, 10},   {902, 1, 33},
      {903, 1, 1},      {905, 1, 12},        {906, 1, 1},         {907, 4, 5000}, {911, 4, 4321},
      {915, 2, 15},     {917, 1, 1},         {918, 1, 1},         {992, 1, 3},    {993, 1, 8},
      {1014, 1, 8},     {1035, 1, 10},       {1056, 1, 0},        {1077, 4, 40000}, {1081, 1, 1},
      {1103, 1, 4},     {1124, 1, 4},        {1145, 1, 3},        {1166, 1, 4},   {1187, 4, 10},
      {1191, 4, 11},    {1195, 4, 12},       {1199, 4, 13},       {1207, 4, 123456}, {1211, 4, 200},
      {1215, 1, 5},     {1677, 4, 0},        {1728, 4, 7},
  };
  for (const auto& f : fields) EXPECT_EQ(At(rec, f.offset, f.width), f.value) << "offset " << f.offset;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rec) + 1125, 3), "Woo");
}

TEST(ItemRecord, WhatEachKindCarries) {
  struct Case {
    uint8_t kind;
    bool equipment;
    bool oneBlock;
  };
  // Kinds 6, 60 and 100 carry the full equipment part, 38, 39, 59 and 121 one value block, and 7,
  // 35 and 133 neither. The source record is fully filled each time, so a zero below means that
  // the kind left the field out.
  for (const Case c : {Case{6, true, false}, Case{60, true, false}, Case{100, true, false},
                       Case{38, false, true}, Case{39, false, true}, Case{59, false, true},
                       Case{121, false, true}, Case{7, false, false}, Case{35, false, false},
                       Case{133, false, false}}) {
    TItemRecord original = FullEquipment();
    original.Kind = c.kind;
    auto m = NewMsg();
    wire_fixture::WriteItem(*m, original);
    const int32_t itemEnd = m->Size;
    MsgAddByte(*m, 0xEE);
    TItemRecord rec;
    int32_t pos = 0;
    ReadItemRecord(*m, pos, rec);
    EXPECT_EQ(pos, itemEnd) << int(c.kind);
    // The unary plus makes a copy. EXPECT_EQ binds references, and fields of this record can lie
    // at unaligned offsets.
    EXPECT_EQ(+rec.Count, 77);
    EXPECT_EQ(+rec.Category, 4) << "the leading fields are read for every kind";
    EXPECT_EQ(+rec.Expiry, 45000.25);
    EXPECT_EQ(+rec.BaseValues.DamageBody, c.equipment || c.oneBlock ? 101 : 0) << int(c.kind);
    EXPECT_EQ(+rec.ProcessingValues.DamageBody, c.equipment ? 201 : 0) << int(c.kind);
    EXPECT_EQ(+rec.SetId, c.equipment ? 7 : 0);
    EXPECT_EQ(+rec.Marks, c.equipment ? 3 : 0);
    EXPECT_EQ(+rec.CanAddAttribute, c.equipment ? 1 : 0);
  }
  // Kind 38 reads exactly one value block after the category byte.
  TItemRecord potion = ZeroFilled<TItemRecord>();
  potion.Kind = 38;
  potion.Category = 1;
  auto m = NewMsg();
  wire_fixture::WriteItem(*m, potion);
  // The message ends in 02 00 00 00, so Size - 4 is the low byte of the length word.
  EXPECT_EQ(m->Data[m->Size - 4], 2) << "a zero block is its length word and two mask bytes";
}

TEST(ItemRecord, OptionalFieldsAreReadOnlyWhenFlagged) {
  // Lock 0, no durability, no expiry: none of their fields is on the wire.
  auto m = NewMsg();
  // All 25 characters must be consumed although 20 are kept; otherwise the next string would be
  // read from the wrong place.
  MsgAddString(*m, std::string(25, 'N'));  // 25 characters keep their first 20
  MsgAddString(*m, "v");
  MsgAddByte(*m, 1);    // Kind
  MsgAddInteger(*m, 5);  // Number
  MsgAddByte(*m, 1);
  MsgAddWord(*m, 2);
  MsgAddByte(*m, 3);
  MsgAddInteger(*m, 4);
  MsgAddInteger(*m, 5);
  // This is Count, checked as 6 below.
  MsgAddInteger(*m, 6);
  for (int k = 0; k < 6; ++k) MsgAddByte(*m, 0);  // Lock, ExtraFlag, NoSell .. NoPouch
  MsgAddByte(*m, 0);                               // HasDurability
  MsgAddByte(*m, 0);                               // HasExpiry
  // Kind 1 has nothing after the category, so the message ends here. 200 also shows that the byte
  // is read as unsigned.
  MsgAddByte(*m, 200);                             // Category
  TItemRecord rec;
  int32_t pos = 0;
  ReadItemRecord(*m, pos, rec);
  EXPECT_EQ(pos, m->Size);
  EXPECT_EQ(rec.Name.Get(), std::string(20, 'N'));
  EXPECT_EQ(+rec.Category, 200);
  EXPECT_EQ(+rec.Count, 6);
}

TEST(ItemRecord, AppraisalGradeAboveFourReadsFourLines) {
  TItemRecord original = FullEquipment();
  original.AppraisalGrade = 6;
  for (int k = 0; k < 4; ++k) original.AppraisalLines[k].Set("L" + std::to_string(k));
  original.CanAddAttribute = 0;
  auto m = NewMsg();
  wire_fixture::WriteItem(*m, original);
  // The writer ended with four lines and CanAddAttribute; replace that byte
  // by the two further lines the server sends.
  m->Size = static_cast<uint16_t>(m->Size - 1);
  // The literal is split because the f of "fifth" would otherwise be taken as part of the hex
  // escape. The string is six bytes long, so its length byte is 6, the value CanAddAttribute picks
  // up.
  MsgAddString(*m, "\x09" "fifth");
  MsgAddString(*m, "sixth");
  TItemRecord rec;
  int32_t pos = 0;
  ReadItemRecord(*m, pos, rec);
  EXPECT_EQ(+rec.AppraisalGrade, 6);
  EXPECT_EQ(rec.AppraisalLines[3].Get(), "L3");
  EXPECT_EQ(+rec.CanAddAttribute, 6) << "taken from the fifth line's length byte";
}

TEST(ItemRecord, ShortMessageReadsAsZerosAndOldContentsAreCleared) {
  auto m = NewMsg();
  MsgAddString(*m, "Only");
  TItemRecord rec;
  std::memset(&rec, 0x5A, sizeof rec);
  int32_t pos = 0;
  ReadItemRecord(*m, pos, rec);
  EXPECT_EQ(rec.Name.Get(), "Only");
  // The expected record is zero apart from the name, so the comparison also proves that the name's
  // unused characters were cleared of 0x5A.
  TItemRecord zero = ZeroFilled<TItemRecord>();
  zero.Name.Set("Only");
  EXPECT_EQ(std::memcmp(&rec, &zero, sizeof rec), 0);
}

// An attribute set is a length word, up to two mask bytes, and one word for each set bit that has
// a value. Words under the first mask are unsigned, those under the second signed.
TEST(ItemAttributeSet, MasksSelectWordsAndSignedness) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t consumed;
    int32_t damageBody, armorLeg, attackSpeed, keepPosture;
  };
  // In the fourth row 0x81 selects bits 0 and 7, giving DamageBody 1 and ArmorLeg 2, and 0x20
  // selects KeepPosture, where FE FF is -2; the cursor ends at 2 + 2 + 6 = 10. A refused length
  // moves the cursor past the length word only, and so does an empty message, which leaves the
  // cursor beyond its end.
  const Case cases[] = {
      {"both masks 0", {2, 0, 0, 0, 0xFF, 0xFF}, 4, 0, 0, 0, 0},
      {"mask1 bit0 0xFFFF unsigned", {2, 0, 0x01, 0, 0xFF, 0xFF}, 6, 65535, 0, 0, 0},
      {"mask2 bit0 0xFFFF signed", {2, 0, 0, 0x01, 0xFF, 0xFF}, 6, 0, 0, -1, 0},
      {"mask1 bit7 and mask2 bit5", {2, 0, 0x81, 0x20, 1, 0, 2, 0, 0xFE, 0xFF}, 10, 1, 2, 0, -2},
      {"mask2 bits 3, 6, 7 carry nothing", {2, 0, 0, 0xC8, 9, 9}, 4, 0, 0, 0, 0},
      {"one mask byte: mask2 is 0", {1, 0, 0x01, 5, 0, 0xFF}, 5, 5, 0, 0, 0},
      {"three mask bytes: refused", {3, 0, 0xFF, 0xFF, 0xFF}, 2, 0, 0, 0, 0},
      {"nothing there", {}, 2, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto m = NewMsg();
    MsgAssign(*m, c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    TItemLifeValues b{};
    int32_t pos = 0;
    ReadItemAttributeSet(*m, pos, b);
    EXPECT_EQ(pos, c.consumed) << c.what;
    EXPECT_EQ(+b.DamageBody, c.damageBody) << c.what;
    EXPECT_EQ(+b.ArmorLeg, c.armorLeg) << c.what;
    EXPECT_EQ(+b.AttackSpeed, c.attackSpeed) << c.what;
    EXPECT_EQ(+b.KeepPosture, c.keepPosture) << c.what;
  }
  // A clear bit keeps what the block held; the four unsent values stay too.
  auto m = NewMsg();
  // Mask 0x02 selects DamageHead alone. ReadItemAttributeSet does not clear the block, so a caller
  // that wants zeros for unsent values must clear it first.
  const std::vector<uint8_t> bytes = {2, 0, 0x02, 0, 7, 0};
  MsgAssign(*m, bytes.data(), 6);
  TItemLifeValues b{};
  b.DamageBody = 42;
  b.Value5 = 5;
  b.ExpGainPercent = 9;
  int32_t pos = 0;
  ReadItemAttributeSet(*m, pos, b);
  EXPECT_EQ(+b.DamageBody, 42);
  EXPECT_EQ(+b.DamageHead, 7);
  EXPECT_EQ(+b.Value5, 5);
  EXPECT_EQ(+b.ExpGainPercent, 9);
}

// A magic record with distinct values in its arrays, so that a shifted or swapped element is
// noticed by the whole-record comparison.
TMagicRecord SampleMagic() {
  auto r = ZeroFilled<TMagicRecord>();
  r.Id = 9001;
  r.Name.Set("Palm");
  r.Kind = 3;
  r.Level = 9999;
  r.ExtraValueA = 12;
  r.Shape = 44;
  for (int k = 0; k < 5; ++k) r.ExtraValuesA[k] = 100 + k;
  r.ReadyTime = 3600;
  r.Reach = 6;
  for (int k = 0; k < 10; ++k) r.ExtraValuesB[k] = -k;
  r.ExtraValueB = 55;
  r.ExtraShort = 0xABCD;
  for (int k = 0; k < 3; ++k) r.ExtraValuesC[k] = 7 * k;
  for (int k = 0; k < 6; ++k) r.Bonus[k] = k + 1;
  // 255 is the longest text that a one-byte length can state.
  r.Description.Set(std::string(255, 'd'));
  r.BaseValues = Block(10);
  r.BaseValues.Value5 = 5;  // the buffer is copied whole, so these come too
  r.BaseValues.ExpGainPercent = 17;
  r.TrailingByte = 1;
  return r;
}

TEST(MagicRecord, RoundTripWithAndWithoutTheTrailingByte) {
  for (bool trailing : {true, false}) {
    TMagicRecord original = SampleMagic();
    auto m = NewMsg();
    MsgAddByte(*m, 0x30);
    wire_fixture::WriteMagic(*m, original, trailing);
    // Without the byte on the wire the field must read as 0, not as the 0x11 the target was filled
    // with.
    if (!trailing) original.TrailingByte = 0;
    TMagicRecord rec;
    std::memset(&rec, 0x11, sizeof rec);
    int32_t pos = 1;
    ReadMagicRecord(*m, pos, rec);
    EXPECT_EQ(std::memcmp(&rec, &original, sizeof rec), 0) << trailing;
    // Holds in both rounds, so a missing trailing byte does not push the cursor past the end,
    // unlike the missing length word of an attribute set.
    EXPECT_EQ(pos, m->Size);
    // The layout differs from the wire order: Reach lies just before Id in memory, though Id is
    // sent first.
    EXPECT_EQ(At(rec, 24, 4), 6);      // Reach
    EXPECT_EQ(At(rec, 28, 4), 9001);   // Id
    EXPECT_EQ(At(rec, 278, 2), 0xABCD);
    EXPECT_EQ(At(rec, 292, 1), 255);  // Description length
  }
}

TEST(MagicRecord, ExtraShortKeepsLow16BitsAndLongBaseBufferIsRefused) {
  auto m = NewMsg();
  MsgAddInteger(*m, 1);        // Id
  MsgAddString(*m, "n");       // Name
  for (int k = 0; k < 4; ++k) MsgAddInteger(*m, 0);  // Kind, Level, ExtraValueA, Shape
  // Five ExtraValuesA, then ReadyTime and Reach, ten ExtraValuesB and ExtraValueB. The counts must
  // match the reader's, or ExtraShort would be taken from another integer.
  for (int k = 0; k < 5 + 2 + 10 + 1; ++k) MsgAddInteger(*m, 0);
  // ExtraShort travels as a full integer, and the record keeps its low half, 0x1234.
  MsgAddInteger(*m, 0x7FFF1234);  // ExtraShort
  for (int k = 0; k < 3 + 6; ++k) MsgAddInteger(*m, 0);
  MsgAddString(*m, "");
  // One byte more than the block holds. The fill 0x22 is recognisable later: had it been copied,
  // DamageBody would be 0x22222222 instead of 0.
  std::vector<uint8_t> big(69, 0x22);
  AddBuffer(*m, big.data(), 69);  // longer than the 68-byte block: not copied
  TMagicRecord rec;
  int32_t pos = 0;
  ReadMagicRecord(*m, pos, rec);
  EXPECT_EQ(+rec.ExtraShort, 0x1234);
  EXPECT_EQ(+rec.BaseValues.DamageBody, 0);
  // The cursor stopped inside the refused block, so a byte is still left.
  EXPECT_EQ(+rec.TrailingByte, 0x22);
}

}  // namespace
