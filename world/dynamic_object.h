// A server-placed animated map object (a gate, a destructible structure):
// frames of its object sprite library "x<shape>.zim", played in a loop or
// once, and a health bar the server sets for a while. The world container
// keeps the list, calls the per-tick update and decides what is painted.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "world/world_caps.h"

class TBackScreen;
class TZimClass;

// The cells an object occupies besides its own, as offsets from its cell.
struct TDynamicObjectCells {
  int32_t Count = 0;  // 0 .. kMaxObjectExtraCells
  std::array<int8_t, world_caps::kMaxObjectExtraCells> Dx{}, Dy{};

  // The pairs (dx[i], dy[i]) in order up to the first (0, 0).
  static TDynamicObjectCells FromPairs(const int8_t* dx, const int8_t* dy, int32_t count);
};

class TDynamicObject {
 public:
  // The picture is 300 x 300 before cropping, the object's pixel position
  // at (200, 200) of it.
  static constexpr int32_t kPictureSide = 300;
  static constexpr int32_t kPictureOrigin = 200;
  // Ticks a frame stays, and how long a bar shows after the server set it.
  static constexpr int32_t kFrameTicks = 15;
  static constexpr int32_t kBarTicks = 200;
  // The bar's height over the object's pixel position.
  static constexpr int32_t kBarHeight = 55;
  // The message code that sets the bar.
  static constexpr int32_t kBarMessage = 27;

  enum : uint8_t { kPlayOnce = 0, kLoop = 1 };

  // `zim` gives the sprite cache; without one the picture stays empty.
  explicit TDynamicObject(TZimClass* zim);
  virtual ~TDynamicObject() = default;
  TDynamicObject(const TDynamicObject&) = delete;
  TDynamicObject& operator=(const TDynamicObject&) = delete;

  std::string Name;
  int32_t Id = 0;
  int32_t X = 0, Y = 0;            // cell
  int32_t PixelX = 0, PixelY = 0;  // the cell's centre
  int32_t Shape = 0;               // object sprite library "x<shape>.zim"
  bool Visible = false;
  uint8_t AnimMode = 0;  // kPlayOnce, kLoop; any other draws nothing
  uint16_t StartFrame = 0, EndFrame = 0;
  int32_t CurrentFrame = 0;
  int32_t LastAnimTick = 0;
  TDynamicObjectCells ExtraCells;
  bool BarOn = false;
  int32_t BarTick = 0;
  int32_t BarPercent = 0;
  // The library, loaded on first use and kept until the next Set.
  std::shared_ptr<TKwImageLib> Lib;
  // The current frame drawn at (200, 200) of a 300 x 300 picture, cropped.
  TKwImage Picture;

  // A new or updated object: a looping one starts at a random frame
  // 0 .. start + 4, any other at its start frame; the next update builds
  // the picture; the library is dropped; the object becomes visible.
  void Set(const std::string& name, int32_t id, int32_t x, int32_t y, int32_t shape, uint16_t startFrame,
           uint16_t endFrame, uint8_t mode, const TDynamicObjectCells& cells);
  // A changed animation: stored and the picture built again at once
  // (at GameTick).
  void SetAnim(uint8_t mode, uint16_t startFrame, uint16_t endFrame);
  // Code 27 sets the bar to `value` percent from now; others are ignored.
  void MessageProcess(int32_t code, int32_t value);
  // Stamps the library in the cache, ends a bar older than 200 ticks and
  // moves to the next frame when more than 15 ticks passed since the last.
  void Update(int32_t tick);
  // Draws frame CurrentFrame into a new picture and moves on by one (also
  // for a frame the library lacks); the end of a loop goes back to the
  // start frame, a play-once holds its end frame.
  void RebuildPicture(int32_t tick);

  // The picture at (pixel x - 200, pixel y - 200) with its offsets, and the
  // bar 55 pixels above the pixel position while it is on.
  void Draw(TBackScreen& screen) const;
  // True on a non-zero pixel of the picture so placed (world pixels).
  bool HitTest(int32_t px, int32_t py) const;

  // "x" + shape + ".zim".
  std::string LibraryName() const;

 private:
  TZimClass* FZim;
};
