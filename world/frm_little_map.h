// The radar: a 160 x 150 window at the top right of the play view. It
// renders the ground, map objects and roofs around the own character at
// full size, scales the picture to a height of 150, crops its middle, puts
// the characters' dots on it and covers it with its frame. It refreshes
// once a second while visible and renders the terrain again only after the
// own cell or the range changed. Two buttons switch between the near range
// (30 x 22 cells each side) and the far range (60 x 44); a third closes it.
//
// The terrain is drawn as the full-size picture scaled by nearest
// neighbour, but only the pixels the scale keeps are drawn, straight into
// the scaled picture (RenderRadarTerrainFull is the full picture, to
// compare with). The scaled terrain and the work picture are kept and
// reused from one refresh to the next.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/kw_game_window.h"
#include "engine/kw_image.h"
#include "platform/entry.h"
#include "platform/event_loop.h"

class TKwButton;
class TKwILabel;

struct TLittleMapEntries {
  // The world container's dots: one per character, on an image covering
  // w x h cells around the own one.
  platform::Entry<void(TKwImage& image, int32_t w, int32_t h)> PaintRadarDots;
};
extern TLittleMapEntries LittleMapEntries;

// The range in cells each side of the own cell.
extern int32_t RadarRangeX, RadarRangeY;

// Nearest-neighbour scaling into a picture that is kept: the pixels
// TKwImage::Resize would give, without a new buffer when the size stays.
void ScaleNearestInto(const TKwImage& src, TKwImage& dst, int32_t w, int32_t h);

// The terrain around the own cell at full size: RadarRangeX * 64 by
// RadarRangeY * 48 pixels, a cell (x, y) at ((x - OwnCharX + RadarRangeX)
// * 32, (y - OwnCharY + RadarRangeY) * 24) plus its picture's offset.
void RenderRadarTerrainFull(TKwImage& full, int32_t tick);

class TFrmLittleMap : public TKwGameWindow {
 public:
  static constexpr int32_t kWidth = 160, kHeight = 150;
  static constexpr uint32_t kTimerInterval = 1000;

  explicit TFrmLittleMap(platform::EventLoop& loop);
  ~TFrmLittleMap() override;

  void FormCreate();
  void FormDestroy();

  TKwILabel* KwILabel_littlemap = nullptr;
  TKwButton* KwButton_Small = nullptr;
  TKwButton* KwButton_Big = nullptr;
  TKwButton* KwButton_Close = nullptr;
  platform::TimerId Timer1 = 0;

  int32_t LastX = 0, LastY = 0;
  std::unique_ptr<TKwImage> TerrainImage;
  std::unique_ptr<TKwImage> FrameImage;

  void Timer1Timer();
  void KwButton_BigClick();
  void KwButton_SmallClick();
  void KwButton_CloseClick();
  void KwFormKdxPaint(TKwImage* image);

  void Refresh(int32_t tick);
  void RenderTerrain(int32_t tick);

  // Terrain renders so far (tests and benchmarks).
  int32_t RenderCount() const { return renders_; }
  // The picture last given to the result label.
  const TKwImage& Shown() const { return shown_; }
  // The full size the last render stood for.
  int32_t RenderWidth = 0, RenderHeight = 0;

 private:
  void Layout();

  struct TCanvasHolder;
  platform::EventLoop& loop_;
  std::unique_ptr<TCanvasHolder> sampler_;
  TKwImage work_, shown_;
  int32_t renders_ = 0;
};

extern TFrmLittleMap* FrmLittleMap;
void CreateFrmLittleMap();
void DestroyFrmLittleMap();
