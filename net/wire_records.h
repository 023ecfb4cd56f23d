// Items and martial arts as the client holds them. The item record's byte
// layout is part of the protocol (the record travels raw inside some server
// messages), so both records are packed and every offset other code relies
// on is pinned below. Bytes named ReservedNNN belong to fields that other
// windows own or that nothing reads; they stay zero after reading.
//
// The readers unpack the compact wire form (fields of net/net_message.h,
// presence flags and per-kind blocks) into a zero-filled record. None of them
// checks the data: a short message reads as zeros.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/net_message.h"

#pragma pack(push, 1)

// 17 values; Value5, Value10, Value14 and ExpGainPercent never come from the
// wire.
struct TItemLifeValues {
  int32_t DamageBody;
  int32_t DamageHead;
  int32_t DamageArm;
  int32_t DamageLeg;
  int32_t Value5;
  int32_t ArmorBody;
  int32_t ArmorHead;
  int32_t ArmorArm;
  int32_t ArmorLeg;
  int32_t Value10;
  int32_t AttackSpeed;
  int32_t Avoid;
  int32_t Recovery;
  int32_t Value14;
  int32_t Accuracy;
  int32_t KeepPosture;
  int32_t ExpGainPercent;
};

struct TItemRecord {
  uint8_t Reserved0;  // never filled from the wire
  TShortString<20> Name;
  int32_t Number;  // shown in angle brackets; the item hint reads it as its first line's colour
  int32_t Marks;   // check marks after the name
  uint8_t Reserved30[24];
  uint8_t Kind;
  uint8_t Reserved55[258];
  TItemLifeValues BaseValues;
  TItemLifeValues ProcessingValues;
  TItemLifeValues AppraisalInfoValues;
  TItemLifeValues AppraisalValues;
  TItemLifeValues SetValues;
  uint8_t CanAddAttribute;
  uint8_t Reserved654[111];
  int32_t QuestValue;  // set by the quest-item message, not by the reader
  int32_t Category;    // 1 ordinary .. 6 special prop
  uint8_t Reserved773[65];
  TShortString<20> ViewName;
  uint8_t Sex;  // 1 male, 2 female
  uint16_t Shape;
  uint8_t Colour;
  int32_t BuyPrice;
  int32_t SellPrice;
  uint8_t Reserved871[4];
  int32_t Count;
  uint8_t Lock;       // 0 free, 1 locked, 2 unlocking
  uint16_t LockTime;  // minutes until unlocked
  uint8_t ExtraFlag;
  uint8_t NoSell;
  uint8_t NoTrade;
  uint8_t NoDiscard;
  uint8_t NoPouch;
  uint8_t HasExpiry;
  double Expiry;  // days since 1899-12-30, fraction = time of day
  uint8_t Reserved896[4];
  uint8_t Grade;
  uint8_t GradeKind;         // 10 marks graded equipment
  uint8_t ExtraByte;         // the look when worn
  uint8_t HasMaxProcessing;  // whether the item can be processed
  uint8_t Reserved904;       // layout choice: the one free byte before MaxProcessingGrade
  uint8_t MaxProcessingGrade;
  uint8_t HasDurability;
  int32_t MaxDurability;
  int32_t Durability;
  uint16_t UpgradeLevel;
  uint8_t DyeAllowed;
  uint8_t NoRepair;
  uint8_t Reserved919[73];
  uint8_t AppraisalGrade;  // also the number of appraisal lines
  TShortString<20> AppraisalLines[4];
  int32_t ExtraWord;  // a word on the wire
  uint8_t IsBlueprint;
  uint8_t Reserved1082[21];
  TShortString<20> MaterialNames[4];
  int32_t MaterialCounts[4];
  uint8_t Reserved1203[4];
  int32_t GradeValue;
  // Layout choice: ExtraValue and ExtraText follow GradeValue directly.
  int32_t ExtraValue;  // a byte on the wire
  TShortString<20> ExtraText;
  uint8_t Reserved1236[441];
  int32_t ClassValue;  // owned by the windows that show it, not by the reader
  uint8_t Reserved1681[47];
  int32_t SetId;  // positive: SetValues follow on the wire
  uint8_t Reserved1732[30];
};

// Martial art. Only the size is fixed from outside; the order follows the
// wire record, with the derived values placed as documented here:
// EffValues (effective values worked out by the character windows) between
// Kind and Level, TrainingValue after Shape, and the tail kept free.
struct TMagicRecord {
  int32_t Bonus[6];  // a last value of 1 means "treat the level as the highest"
  int32_t Reach;     // cells, ranged arts
  int32_t Id;
  TShortString<20> Name;
  int32_t Kind;
  TItemLifeValues EffValues;  // derived, left 0 by the reader
  int32_t Level;              // hundredths
  int32_t ExtraValueA;        // the level's companion value
  int32_t Shape;
  int32_t TrainingValue;  // derived, left 0 by the reader
  uint8_t TrailingByte;   // only when the message still has bytes left
  int32_t ReadyTime;      // art clock (seconds) before which the art rests
  TItemLifeValues BaseValues;
  int32_t ExtraValuesA[5];   // use costs; the first is the energy need
  int32_t ExtraValuesB[10];  // timed costs, then recovery values
  int32_t ExtraValueB;
  uint16_t ExtraShort;  // low 16 bits of an integer on the wire
  int32_t ExtraValuesC[3];
  TShortString<255> Description;
  uint8_t Reserved548[144];
};

#pragma pack(pop)

static_assert(sizeof(TItemLifeValues) == 68);
static_assert(offsetof(TItemLifeValues, Value5) == 16);
static_assert(offsetof(TItemLifeValues, ExpGainPercent) == 64);

static_assert(sizeof(TItemRecord) == 1762);
static_assert(offsetof(TItemRecord, Reserved0) == 0);
static_assert(offsetof(TItemRecord, Name) == 1);
static_assert(offsetof(TItemRecord, Number) == 22);
static_assert(offsetof(TItemRecord, Marks) == 26);
static_assert(offsetof(TItemRecord, Kind) == 54);
static_assert(offsetof(TItemRecord, BaseValues) == 313);
static_assert(offsetof(TItemRecord, ProcessingValues) == 381);
static_assert(offsetof(TItemRecord, AppraisalInfoValues) == 449);
static_assert(offsetof(TItemRecord, AppraisalValues) == 517);
static_assert(offsetof(TItemRecord, SetValues) == 585);
static_assert(offsetof(TItemRecord, CanAddAttribute) == 653);
static_assert(offsetof(TItemRecord, QuestValue) == 765);
static_assert(offsetof(TItemRecord, Category) == 769);
static_assert(offsetof(TItemRecord, ViewName) == 838);
static_assert(offsetof(TItemRecord, Sex) == 859);
static_assert(offsetof(TItemRecord, Shape) == 860);
static_assert(offsetof(TItemRecord, Colour) == 862);
static_assert(offsetof(TItemRecord, BuyPrice) == 863);
static_assert(offsetof(TItemRecord, SellPrice) == 867);
static_assert(offsetof(TItemRecord, Count) == 875);
static_assert(offsetof(TItemRecord, Lock) == 879);
static_assert(offsetof(TItemRecord, LockTime) == 880);
static_assert(offsetof(TItemRecord, ExtraFlag) == 882);
static_assert(offsetof(TItemRecord, NoSell) == 883);
static_assert(offsetof(TItemRecord, NoTrade) == 884);
static_assert(offsetof(TItemRecord, NoDiscard) == 885);
static_assert(offsetof(TItemRecord, NoPouch) == 886);
static_assert(offsetof(TItemRecord, HasExpiry) == 887);
static_assert(offsetof(TItemRecord, Expiry) == 888);
static_assert(offsetof(TItemRecord, Grade) == 900);
static_assert(offsetof(TItemRecord, GradeKind) == 901);
static_assert(offsetof(TItemRecord, ExtraByte) == 902);
static_assert(offsetof(TItemRecord, HasMaxProcessing) == 903);
static_assert(offsetof(TItemRecord, MaxProcessingGrade) == 905);
static_assert(offsetof(TItemRecord, HasDurability) == 906);
static_assert(offsetof(TItemRecord, MaxDurability) == 907);
static_assert(offsetof(TItemRecord, Durability) == 911);
static_assert(offsetof(TItemRecord, UpgradeLevel) == 915);
static_assert(offsetof(TItemRecord, DyeAllowed) == 917);
static_assert(offsetof(TItemRecord, NoRepair) == 918);
static_assert(offsetof(TItemRecord, AppraisalGrade) == 992);
static_assert(offsetof(TItemRecord, AppraisalLines) == 993);
static_assert(offsetof(TItemRecord, AppraisalLines) + 1 * 21 == 1014);
static_assert(offsetof(TItemRecord, AppraisalLines) + 3 * 21 == 1056);
static_assert(offsetof(TItemRecord, ExtraWord) == 1077);
static_assert(offsetof(TItemRecord, IsBlueprint) == 1081);
static_assert(offsetof(TItemRecord, MaterialNames) == 1103);
static_assert(offsetof(TItemRecord, MaterialNames) + 3 * 21 == 1166);
static_assert(offsetof(TItemRecord, MaterialCounts) == 1187);
static_assert(offsetof(TItemRecord, MaterialCounts) + 3 * 4 == 1199);
static_assert(offsetof(TItemRecord, GradeValue) == 1207);
static_assert(offsetof(TItemRecord, ExtraValue) == 1211);
static_assert(offsetof(TItemRecord, ExtraText) == 1215);
static_assert(offsetof(TItemRecord, ClassValue) == 1677);
static_assert(offsetof(TItemRecord, SetId) == 1728);

static_assert(sizeof(TMagicRecord) == 692);
static_assert(offsetof(TMagicRecord, Reach) == 24);
static_assert(offsetof(TMagicRecord, Name) == 32);
static_assert(offsetof(TMagicRecord, EffValues) == 57);
static_assert(offsetof(TMagicRecord, TrailingByte) == 141);
static_assert(offsetof(TMagicRecord, BaseValues) == 146);
static_assert(offsetof(TMagicRecord, ExtraShort) == 278);
static_assert(offsetof(TMagicRecord, Description) == 292);

// Zeroes the record, then reads one item; the cursor ends after it.
void ReadItemRecord(const TNetMessage& msg, int32_t& pos, TItemRecord& rec);
// Zeroes the record, then reads one martial art.
void ReadMagicRecord(const TNetMessage& msg, int32_t& pos, TMagicRecord& rec);
// Reads one value block: a buffer of two mask bytes, then one word per set
// bit. Values whose bit is clear keep what the block held.
void ReadItemAttributeSet(const TNetMessage& msg, int32_t& pos, TItemLifeValues& block);
