// The client's copy of the player's attribute values, filled by six server
// messages; three viewed-player variants of them fill the Stats of
// UserWearItemClass instead. Head, arm and leg go to the bottom bar's
// gauges, the honour to the inventory window, through the callbacks.
#pragma once
#include <cstdint>
#include <functional>

#include "character/attrib_values.h"
#include "net/net_message.h"

using TGaugeEvent = std::function<void(int32_t current, int32_t maximum)>;
using TValueEvent = std::function<void(int32_t value)>;

class TcAttribClass : public TAttribValues {
 public:
  // Applies SM_ATTRIBBASE, SM_ATTRIB_VALUES, SM_LifeData, SM_ATTRIB_UPDATE
  // and the three viewed-player messages; any other id is ignored, and a
  // message shorter than its layout is dropped with a log line.
  void MessageProcess(const TNetMessage& msg);

  // Store the maximum, then report (current as stored, new maximum).
  void SetHeadMax(int32_t v);
  void SetArmMax(int32_t v);
  void SetLegMax(int32_t v);

  TGaugeEvent OnHeadChange, OnArmChange, OnLegChange;
  TValueEvent OnHonourChange;  // the new total
  TValueEvent OnHonourGain;    // the amount gained
};

extern TcAttribClass* AttribClass;

// The guild window's experience-bonus caption after SM_LifeData: the guild
// level x 10 (10 .. 70) for a real guild, else the experience-gain percent
// (0 .. 100).
std::string GuildExpBonusCaption(const std::string& guildName, int32_t guildLevel, int32_t expGainPercent);
