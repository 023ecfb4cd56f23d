// The attribute values of a character, as the attribute messages carry
// them. Values the server sends in hundredths stay in hundredths.
#pragma once
#include <cstdint>

#include "net/wire_records.h"

struct TAttribValues {
  int32_t Age = 0;  // hundredths
  // The five pools (hundredths): current, then maximum.
  int32_t Energy = 0, InPower = 0, OutPower = 0, Magic = 0, Life = 0;
  int32_t EnergyMax = 0, InPowerMax = 0, OutPowerMax = 0, MagicMax = 0, LifeMax = 0;
  int32_t Head = 0, Arm = 0, Leg = 0;
  int32_t HeadMax = 0, ArmMax = 0, LegMax = 0;
  // Character values, hundredths.
  int32_t Light = 0, Dark = 0, Talent = 0, Good = 0, Bad = 0;
  int32_t Adaptive = 0, Revival = 0, Immunity = 0, Virtue = 0;
  int32_t Honour = 0;
  int32_t AddablePoints = 0;  // state points still to distribute
  TItemLifeValues LifeValues{};
};
