/*
 * Animates one object placed on the map and shows a temporary bar over it. Set stores the
 * placement and drops the library; Update then paces RebuildPicture, which loads the library,
 * draws one frame into Picture and advances the counter. Draw and HitTest use the Picture last
 * built, so after Set they keep the previous one until a rebuild.
 */
#include "world/dynamic_object.h"

#include <algorithm>

#include "engine/game_tick.h"
#include "world/back_screen.h"
#include "world/skin_tone.h"
#include "world/world_random.h"
#include "world/zim_class.h"

TDynamicObjectCells TDynamicObjectCells::FromPairs(const int8_t* dx, const int8_t* dy, int32_t count) {
  TDynamicObjectCells cells;
  count = std::clamp(count, 0, world_caps::kMaxObjectExtraCells);
  for (int32_t i = 0; i < count && (dx[i] != 0 || dy[i] != 0); ++i) {
    cells.Dx[size_t(i)] = dx[i];
    cells.Dy[size_t(i)] = dy[i];
    cells.Count = i + 1;
  }
  return cells;
}

TDynamicObject::TDynamicObject(TZimClass* zim) : FZim(zim) {
  // The skin-colour table of the character pictures, when no constructor
  // before this one has built it.
  EnsureSkinColorTable(zim ? &zim->SpriteCache : nullptr);
}

std::string TDynamicObject::LibraryName() const { return "x" + std::to_string(Shape) + ".zim"; }

void TDynamicObject::Set(const std::string& name, int32_t id, int32_t x, int32_t y, int32_t shape,
                         uint16_t startFrame, uint16_t endFrame, uint8_t mode, const TDynamicObjectCells& cells) {
  Name = name;
  Id = id;
  X = x;
  Y = y;
  PixelX = x * 32 + 16;
  PixelY = y * 24 + 12;
  Shape = shape;
  AnimMode = mode;
  StartFrame = startFrame;
  EndFrame = endFrame;
  ExtraCells = cells;
  // The cells may not come from FromPairs, so the count is held to the array size here too.
  ExtraCells.Count = std::clamp(ExtraCells.Count, 0, world_caps::kMaxObjectExtraCells);
  // The random start can lie outside the range: frames 10 to 12 give 0..14, where 13 and 14 become
  // 10 at the rebuild and 0 to 9 play once on the way up.
  CurrentFrame = mode == kLoop ? Random(int32_t(startFrame) + 5) : startFrame;
  LastAnimTick = 0;
  Lib.reset();
  Visible = true;
}

void TDynamicObject::SetAnim(uint8_t mode, uint16_t startFrame, uint16_t endFrame) {
  AnimMode = mode;
  StartFrame = startFrame;
  EndFrame = endFrame;
  RebuildPicture(GameTick);
}

void TDynamicObject::MessageProcess(int32_t code, int32_t value) {
  if (code != kBarMessage) return;
  BarOn = true;
  BarTick = GameTick;
  BarPercent = value;
}

void TDynamicObject::Update(int32_t tick) {
  if (Lib && FZim) {
    if (TImageFiledata* entry = FZim->SpriteCache.Find(LibraryName())) entry->LastUse = tick;
  }
  if (BarOn && tick - BarTick > kBarTicks) BarOn = false;
  if (tick - LastAnimTick > kFrameTicks) {
    LastAnimTick = tick;
    RebuildPicture(tick);
  }
}

void TDynamicObject::RebuildPicture(int32_t tick) {
  if (!Lib && FZim) Lib = FZim->GetSpriteLib(LibraryName(), tick);
  Picture = TKwImage(kPictureSide, kPictureSide);
  if (AnimMode != kLoop && AnimMode != kPlayOnce) return;
  // Each call ends by adding one, so after end frame 5 the counter is 6: a loop from 2 restarts at
  // 2, a play-once goes back to 5 and redraws it.
  if (EndFrame < CurrentFrame) CurrentFrame = AnimMode == kLoop ? StartFrame : EndFrame;
  if (Lib && CurrentFrame >= 0 && CurrentFrame < Lib->Count()) {
    const TKwImage* frame = Lib->Images(CurrentFrame);
    Picture.DrawImage(frame, kPictureOrigin + frame->Px, kPictureOrigin + frame->Py, true);
  }
  Picture.CropToContent();
  ++CurrentFrame;
}

void TDynamicObject::Draw(TBackScreen& screen) const {
  screen.DrawImage(&Picture, PixelX - kPictureOrigin, PixelY - kPictureOrigin);
  if (BarOn) screen.DrawRedBar(PixelX, PixelY, kBarHeight, BarPercent);
}

bool TDynamicObject::HitTest(int32_t px, int32_t py) const {
  // With PixelX 336 and Px 180 the left edge is 316, so px 320 reads column 4.
  const int32_t left = PixelX - kPictureOrigin + Picture.Px, top = PixelY - kPictureOrigin + Picture.Py;
  return Picture.GetPixel(px - left, py - top) != 0;
}
