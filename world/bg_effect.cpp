/*
 * Starts, stops and looks up effect animations. Start resets the whole object, so a used slot can
 * be restarted without leftovers, and a list entry is found again by the number and cell stored
 * here.
 */
#include "world/bg_effect.h"

#include "engine/game_tick.h"
#include "world/world_caps.h"
#include "world/zim_class.h"

void TBgEffect::Start(int32_t tileX, int32_t tileY, int32_t startFrame, uint8_t overlay, uint8_t mode,
                      int32_t number) {
  Overlay = overlay;
  EffectNumber = number;
  FileName = "_" + std::to_string(number) + ".eft";
  Position = TEffectPositionRecord{};
  if (EffectPositionClass) EffectPositionClass->Get(FileName, Position);
  BlendLevel = Position.OverValue < 0 ? 0 : Position.OverValue;
  FrameTime = Position.Speed <= 0 ? 10 : Position.Speed;
  // Comes after the record's speed on purpose: 28..33 in mode 4 step at 6 whatever the record
  // says.
  if (number >= 28 && number <= 33 && mode == 4) FrameTime = 6;
  Mode = mode;
  TileX = tileX;
  TileY = tileY;
  StartTick = GameTick;
  CenterX = tileX * 32 + 16;
  CenterY = tileY * 24 + 12;
  Frame = startFrame;
  HoldUntil = 0;
  StopFrame = -1;
  // With 0 here, the first tick above FrameTime already shows the start frame.
  LastStep = 0;
  Running = 1;
  Picture = nullptr;
  Lib = ZimClass ? ZimClass->EffectCache.GetLib(FileName, GameTick) : nullptr;
}

void TBgEffect::Stop() {
  Running = 0;
  Picture = nullptr;
}

TBgEffect* TBgEffectList::Add(int32_t tileX, int32_t tileY, uint8_t overlay, uint8_t mode, int32_t number) {
  if (number <= 0) return nullptr;
  while (Count() >= world_caps::kMaxCharEffectList) Items.erase(Items.begin());
  Items.push_back(std::make_unique<TBgEffect>());
  Items.back()->Start(tileX, tileY, 0, overlay, mode, number);
  return Items.back().get();
}

TBgEffect* TBgEffectList::Find(int32_t number, int32_t tileX, int32_t tileY) const {
  // Walks backwards so that the newest of several equal effects wins.
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
    TBgEffect& e = **it;
    if (e.EffectNumber == number && e.TileX == tileX && e.TileY == tileY) return &e;
  }
  return nullptr;
}
