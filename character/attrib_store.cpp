/*
 * Decodes the server's attribute messages into the player's own values or into the Stats of
 * UserWearItemClass. MessageProcess picks the layout by the id byte, checks the size before any
 * field is read, and hands the body to readers that walk it from byte 1. The own and the viewed
 * form of a message share a reader, so a layout change touches both. Own values then go out
 * through callbacks and CharacterEntries, viewed ones end in RefreshUserWear.
 */
#include "character/attrib_store.h"

#include <algorithm>
#include <string>

#include "character/character_entries.h"
#include "character/item_list.h"
#include "net/message_catalogue.h"
#include "net/packet_log.h"
#include "platform/codepage.h"

TcAttribClass* AttribClass = nullptr;

namespace {

// Full sizes of the fixed layouts (id byte included).
constexpr int32_t kAttribBaseSize = 31;
// The id byte and 24 words: 1 + 24 * 2.
constexpr int32_t kAttribValuesSize = 49;
// The id byte and 17 words: 1 + 17 * 2.
constexpr int32_t kLifeDataSize = 35;
// One word less than SM_LifeData, 1 + 16 * 2: the viewed form ends before ExpGainPercent.
constexpr int32_t kLifeDataWearSize = 33;
// The id byte, the sub-code byte and a four-byte integer.
constexpr int32_t kAttribUpdateSize = 6;

// True means the message was logged and the caller must return without reading it. Longer messages
// pass, their tail unread.
bool DropShort(const TNetMessage& msg, int32_t least) {
  if (msg.Size >= least) return false;
  WriteLoginTrace(LogFormat("CLIENT FAttrib short message dropped: id=%d size=%d", msg.Data[0], int(msg.Size)));
  return true;
}

// SM_ATTRIBBASE and its viewed-player form: the wear form keeps only the
// age and the five maxima.
void ReadAttribBase(const TNetMessage& msg, TAttribValues& v, bool own) {
  int32_t pos = 1;
  v.Age = MsgGetWord(msg, pos);
  // Read for the viewed form too, since each read moves pos on to the next field.
  const int32_t energy = MsgGetInteger(msg, pos);
  v.EnergyMax = MsgGetInteger(msg, pos);
  int32_t* const current[] = {&v.InPower, &v.OutPower, &v.Magic, &v.Life};
  int32_t* const maximum[] = {&v.InPowerMax, &v.OutPowerMax, &v.MagicMax, &v.LifeMax};
  int32_t cur[4];
  // Current and maximum alternate on the wire. The current ones wait in cur until it is known
  // whose message this is.
  for (int i = 0; i < 4; ++i) {
    cur[i] = MsgGetWord(msg, pos);
    *maximum[i] = MsgGetWord(msg, pos);
  }
  if (!own) return;
  v.Energy = energy;
  for (int i = 0; i < 4; ++i) *current[i] = cur[i];
}

// The 24 words of SM_ATTRIB_VALUES; word n at bytes 2n-1 .. 2n.
void ReadValueWords(const TNetMessage& msg, int32_t (&w)[25]) {
  int32_t pos = 1;
  // Word numbers start at 1, so slot 0 is only filler; word 3 sits at bytes 5 and 6.
  w[0] = 0;
  for (int n = 1; n <= 24; ++n) w[n] = MsgGetWord(msg, pos);
}

// Stores the words both forms share. Word 7 and words 12 to 17 are not stored, and 18 upwards are
// left to the caller.
void StoreCharacterWords(const int32_t (&w)[25], TAttribValues& v) {
  v.Light = w[1];
  v.Dark = w[2];
  v.MagicMax = w[3];
  v.Talent = w[4];
  v.Good = w[5];
  v.Bad = w[6];
  v.Adaptive = w[8];
  v.Revival = w[9];
  v.Immunity = w[10];
  v.Virtue = w[11];
}

// Life values in the order of TItemLifeValues, `count` words.
void ReadLifeWords(const TNetMessage& msg, TItemLifeValues& life, int count) {
  using L = TItemLifeValues;
  // The table order is the wire order. A count of 16 stops before ExpGainPercent, and count must
  // not exceed 17.
  static constexpr int32_t L::*kFields[17] = {
      &L::DamageBody, &L::DamageHead, &L::DamageArm, &L::DamageLeg, &L::Value5,      &L::ArmorBody,
      &L::ArmorHead,  &L::ArmorArm,   &L::ArmorLeg,  &L::Value10,   &L::AttackSpeed, &L::Avoid,
      &L::Recovery,   &L::Value14,    &L::Accuracy,  &L::KeepPosture, &L::ExpGainPercent};
  int32_t pos = 1;
  for (int i = 0; i < count; ++i) life.*kFields[i] = MsgGetWord(msg, pos);
}

void RefreshUserWear() { CallEntry(CharacterEntries.RefreshUserWear); }

}  // namespace

std::string GuildExpBonusCaption(const std::string& guildName, int32_t guildLevel, int32_t expGainPercent) {
  const bool realGuild = !guildName.empty() && guildName != platform::CpText("입문") &&
                         guildName != platform::CpText("중립");
  // Guild level 3 gives 30, level 0 gives 10 and level 9 gives 70; without a real guild a percent
  // of 120 gives 100. The product is taken in 64 bits so that a huge level cannot overflow before
  // the clamp.
  const int64_t n = realGuild ? std::clamp<int64_t>(int64_t(guildLevel) * 10, 10, 70)
                              : std::clamp<int64_t>(expGainPercent, 0, 100);
  return platform::CpText("경험치증가 ") + std::to_string(n) + "%";
}

void TcAttribClass::SetHeadMax(int32_t v) {
  HeadMax = v;
  if (OnHeadChange) OnHeadChange(Head, HeadMax);
}

void TcAttribClass::SetArmMax(int32_t v) {
  ArmMax = v;
  if (OnArmChange) OnArmChange(Arm, ArmMax);
}

void TcAttribClass::SetLegMax(int32_t v) {
  LegMax = v;
  if (OnLegChange) OnLegChange(Leg, LegMax);
}

void TcAttribClass::MessageProcess(const TNetMessage& msg) {
  switch (msg.Data[0]) {
    case SM_ATTRIBBASE:
      if (DropShort(msg, kAttribBaseSize)) return;
      ReadAttribBase(msg, *this, true);
      return;
    case SM_ATTRIB_VALUES: {
      if (DropShort(msg, kAttribValuesSize)) return;
      int32_t w[25];
      ReadValueWords(msg, w);
      StoreCharacterWords(w, *this);
      // The current values first: the gauge callbacks of the maxima report
      // them.
      Head = w[21];
      Arm = w[22];
      Leg = w[23];
      AddablePoints = w[24];
      SetHeadMax(w[18]);
      SetArmMax(w[19]);
      SetLegMax(w[20]);
      CallEntry(CharacterEntries.AddableStatePoint, std::to_string(w[24]));
      return;
    }
    case SM_LifeData: {
      if (DropShort(msg, kLifeDataSize)) return;
      // Taken before ReadLifeWords overwrites it, because UpdateGuildExpBonus wants the old and
      // the new percent.
      const int32_t before = LifeValues.ExpGainPercent;
      ReadLifeWords(msg, LifeValues, 17);
      const std::string guild = CallEntry(CharacterEntries.GuildName);
      const int32_t level = CallEntry(CharacterEntries.GuildLevel);
      CallEntry(CharacterEntries.SetGuildExpBonusCaption,
                GuildExpBonusCaption(guild, level, LifeValues.ExpGainPercent));
      CallEntry(CharacterEntries.UpdateGuildExpBonus, before, LifeValues.ExpGainPercent);
      return;
    }
    case SM_ATTRIB_UPDATE: {
      if (DropShort(msg, kAttribUpdateSize)) return;
      int32_t pos = 1;
      const int32_t sub = MsgGetByte(msg, pos);
      const int32_t value = MsgGetInteger(msg, pos);
      // Sub-code 33 replaces the honour, 34 adds to it, and others change nothing.
      if (sub == 33) {
        Honour = value;
        if (OnHonourChange) OnHonourChange(Honour);
      } else if (sub == 34) {
        // Added as unsigned so that an overflow wraps instead of being undefined. From 500 a value
        // of 20 reports 520 as the total, then 20 as the gain.
        Honour = int32_t(uint32_t(Honour) + uint32_t(value));
        if (OnHonourChange) OnHonourChange(Honour);
        if (OnHonourGain) OnHonourGain(value);
      }
      return;
    }
    case SM_LifeDatawearuser:
      // With no UserWearItemClass the message is dropped before the size check, so without a log
      // line.
      if (!UserWearItemClass || DropShort(msg, kLifeDataWearSize)) return;
      ReadLifeWords(msg, UserWearItemClass->Stats.LifeValues, 16);
      RefreshUserWear();
      return;
    case SM_ATTRIB_VALUESwear: {
      if (!UserWearItemClass || DropShort(msg, kAttribValuesSize)) return;
      int32_t w[25];
      ReadValueWords(msg, w);
      TAttribValues& s = UserWearItemClass->Stats;
      StoreCharacterWords(w, s);
      // Stored directly: Stats has no callbacks, and the gauges belong to the player's own values.
      s.HeadMax = w[18];
      s.ArmMax = w[19];
      s.LegMax = w[20];
      RefreshUserWear();
      return;
    }
    case SM_ATTRIBBASEwear:
      if (!UserWearItemClass || DropShort(msg, kAttribBaseSize)) return;
      ReadAttribBase(msg, UserWearItemClass->Stats, false);
      RefreshUserWear();
      return;
    default:
      return;
  }
}
