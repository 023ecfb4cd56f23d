// Effect animations played from effect libraries ("_<number>.eft") at a
// cell or on a character. A character owns four of them (its body, second,
// third and fourth slot) and a list of further ones; the server fills them
// through its effect messages. The world container steps them every tick
// and draws them after their character.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "world/effect_position.h"

class TBackScreen;

class TBgEffect {
 public:
  TBgEffect() = default;
  virtual ~TBgEffect() = default;
  TBgEffect(const TBgEffect&) = delete;
  TBgEffect& operator=(const TBgEffect&) = delete;

  uint8_t Running = 0;
  int32_t EffectNumber = 0;
  uint8_t Mode = 0;
  int32_t Frame = 0;
  int32_t StopFrame = -1;  // -1 none
  int32_t HoldUntil = 0;   // GameTick
  int32_t TileX = 0, TileY = 0;
  int32_t StartTick = 0;
  int32_t LastStep = 0;
  int32_t CenterX = 0, CenterY = 0;  // world pixels of the cell centre
  uint8_t Overlay = 0;
  int32_t FrameTime = 10;
  int32_t BlendLevel = 0;
  std::string FileName;  // "_<number>.eft"
  TEffectPositionRecord Position;
  // The library as the effect cache handed it out. Held, not borrowed, so
  // that the cache's purge never leaves the effect pointing at a freed entry.
  std::shared_ptr<TKwImageLib> Lib;
  const TKwImage* Picture = nullptr;  // a picture of Lib, or none

  // Starts (or restarts) the effect at the cell from frame `startFrame`,
  // reading its placement record and asking the effect cache for its
  // library.
  void Start(int32_t tileX, int32_t tileY, int32_t startFrame, uint8_t overlay, uint8_t mode, int32_t number);
  void Stop();
  // Once the effect's frame time has passed since its last step: the next
  // frame of its library becomes the picture; past the last frame (or the
  // stop frame) the effect stops. Effect 32 in mode 4 stays running without
  // a picture for kLastFrameHoldTicks first.
  void Tick(int32_t tick);
  // Draws the picture by the effect's mode at its cell or at the owning
  // character's pixel position (cx, cy) facing `direction` (zeros for none).
  void Draw(TBackScreen& screen, int32_t cx, int32_t cy, int32_t direction) const;

  static constexpr int32_t kLastFrameHoldTicks = 50;

  // Where Draw puts the picture, before the image's own offset is added;
  // false when this effect draws nothing. `overlay` tells the draw kind
  // (blend at BlendLevel) from additive.
  bool DrawPosition(int32_t cx, int32_t cy, int32_t direction, int32_t& x, int32_t& y, bool& overlay) const;
};

class TBgEffectList {
 public:
  TBgEffectList() = default;
  virtual ~TBgEffectList() = default;
  TBgEffectList(const TBgEffectList&) = delete;
  TBgEffectList& operator=(const TBgEffectList&) = delete;

  // Oldest first.
  std::vector<std::unique_ptr<TBgEffect>> Items;

  // Starts a new effect at the cell and appends it; refused (none) for
  // effect numbers 0 and below. A list already at the cap of
  // world_caps::kMaxCharEffectList frees its oldest first.
  TBgEffect* Add(int32_t tileX, int32_t tileY, uint8_t overlay, uint8_t mode, int32_t number);
  // The newest effect of that number at that cell, or none.
  TBgEffect* Find(int32_t number, int32_t tileX, int32_t tileY) const;
  void Clear() { Items.clear(); }
  int32_t Count() const { return int32_t(Items.size()); }
  // Drops the oldest effects down to world_caps::kCharEffectListKept, then,
  // newest first, steps the running ones and frees the stopped ones.
  void Tick(int32_t tick);
  // Every effect, oldest first.
  void Draw(TBackScreen& screen, int32_t cx, int32_t cy, int32_t direction) const;
};
