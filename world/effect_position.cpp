#include "world/effect_position.h"

#include "engine/file_pgk.h"
#include "engine/string_db.h"
#include "platform/paths.h"

TEffectPositionClass* EffectPositionClass = nullptr;

namespace {
constexpr const char* kTableName = "ZimPosXY.sdb";
}

TEffectPositionClass::TEffectPositionClass() {
  if (SysPgk && SysPgk->IsExist(kTableName)) {
    std::vector<uint8_t> bytes;
    SysPgk->LoadStream(kTableName, bytes);
    LoadFromText(bytes);
  } else if (platform::PathExists(kTableName)) {
    TStringDb db;
    db.LoadFromFile(kTableName);
    Fill(db);
  }
}

TEffectPositionClass::~TEffectPositionClass() {
  Records.Clear();
  Owned.clear();
}

void TEffectPositionClass::LoadFromText(std::span<const uint8_t> text) {
  TStringDb db;
  db.LoadFromStream(text);
  Fill(db);
}

void TEffectPositionClass::Fill(TStringDb& db) {
  for (int i = 0; i < db.Count(); ++i) {
    const std::string key = db.GetIndexName(i);
    // The key map keeps 63 bytes of a key: a longer name could never be
    // found, and its cut form would answer for a shorter name.
    if (key.size() > TStringKeyClass::kMaxKeyLength) continue;
    auto record = std::make_unique<TEffectPositionRecord>();
    // A key already present, or a blank one, is refused by the key map.
    if (!Records.Insert(key, record.get())) continue;
    record->Name = key.substr(0, size_t(world_caps::kEffectNameLength));
    record->OverValue = db.GetFieldValueInteger(key, "OverValue");
    record->Speed = db.GetFieldValueInteger(key, "Speed");
    for (int d = 0; d < 8; ++d) {
      const std::string dir = "Dir" + std::to_string(d);
      record->Dir[size_t(d)].X = db.GetFieldValueInteger(key, dir + "X");
      record->Dir[size_t(d)].Y = db.GetFieldValueInteger(key, dir + "Y");
    }
    Owned.push_back(std::move(record));
  }
}

void TEffectPositionClass::Get(std::string_view name, TEffectPositionRecord& out) const {
  const TEffectPositionRecord* found = Find(name);
  out = found ? *found : TEffectPositionRecord{};
}

const TEffectPositionRecord* TEffectPositionClass::Find(std::string_view name) const {
  return static_cast<const TEffectPositionRecord*>(Records.Select(name));
}
