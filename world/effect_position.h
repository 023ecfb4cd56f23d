// Placement values of the effects, per effect library file name (effects
// name their libraries "<kind>_<n>.eft"): an overlay value, a speed and one
// offset for each of the eight directions. Read once from "ZimPosXY.sdb"
// when the main form is made; an effect without a record uses its defaults.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_maps.h"
#include "engine/string_db.h"
#include "world/world_caps.h"

struct TEffectPositionRecord {
  std::string Name;  // at most kEffectNameLength bytes
  int32_t OverValue = 0;
  int32_t Speed = 0;
  struct TOffset {
    int32_t X = 0, Y = 0;
  };
  std::array<TOffset, 8> Dir{};  // Dir0X, Dir0Y .. Dir7X, Dir7Y
};

class TEffectPositionClass {
 public:
  // Reads "ZimPosXY.sdb" from the system archive when it holds it, else the
  // loose file when there is one; else the class stays empty.
  TEffectPositionClass();
  virtual ~TEffectPositionClass();
  TEffectPositionClass(const TEffectPositionClass&) = delete;
  TEffectPositionClass& operator=(const TEffectPositionClass&) = delete;

  // The records of a table's plain text form; the first record of a key
  // wins. Used by the constructor, tools and fuzzing.
  void LoadFromText(std::span<const uint8_t> text);

  // A copy of the record, all zero when there is none.
  void Get(std::string_view name, TEffectPositionRecord& out) const;
  // The record, or none. Records named with more than 63 bytes (more than
  // the key map keeps) are left out when the table is read.
  const TEffectPositionRecord* Find(std::string_view name) const;
  int Count() const { return Records.Count(); }

 private:
  void Fill(TStringDb& db);

  TStringKeyListClass Records;  // name -> record, owned by Owned
  std::vector<std::unique_ptr<TEffectPositionRecord>> Owned;
};

extern TEffectPositionClass* EffectPositionClass;
