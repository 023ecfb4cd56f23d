// A ground item: what the server lays on a cell, shown by its dyed item
// icon. The world container keeps the list and decides when an item is
// painted, hit and labelled; an item itself has no per-tick work.
//
// A quest entrance on the ground can carry a countdown that alternates
// between an open and a closed stretch; the container draws its text at the
// item.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kw_image.h"

class TBackScreen;
class TZimClass;
struct TNetMessage;

class TItemClass {
 public:
  // The icon picture is 140 x 140 before cropping, its centre the item's
  // pixel position.
  static constexpr int32_t kPictureSide = 140;
  static constexpr int32_t kPictureOrigin = 70;

  // `zim` gives the item icons; without one every picture stays empty.
  explicit TItemClass(TZimClass* zim);
  virtual ~TItemClass() = default;
  TItemClass(const TItemClass&) = delete;
  TItemClass& operator=(const TItemClass&) = delete;

  std::string Name;
  int32_t Id = 0;
  int32_t X = 0, Y = 0;  // cell
  // 2 and 6 are drawn in the scene; 6 also blocks its cell.
  uint8_t Kind = 0;
  int32_t Shape = 0;     // item icon number
  int32_t DyeColor = 0;  // index into the dye table
  int32_t PixelX = 0, PixelY = 0;  // the cell's centre
  // The dyed icon centred on (70, 70) of a 140 x 140 picture, cropped to
  // its content; its offsets say where the crop left it.
  TKwImage Picture;

  // Stores the values, builds the icon picture and clears the countdown.
  void Set(const std::string& name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t shape, int32_t dye);
  // A changed look: stores both and builds the picture again.
  void SetShape(int32_t shape, int32_t dye);
  // A changed name: the word-string at offset 5 of the message.
  void ChangeProperty(const TNetMessage& msg);

  // Starts the countdown: open or closed now, the first switch `firstSecs`
  // from now (0 when negative), then open stretches of `openSecs` and
  // closed ones of `cycleSecs - openSecs`. Only 0 < openSecs < cycleSecs
  // makes it run.
  void SetGateTimer(bool open, int32_t firstSecs, int32_t openSecs, int32_t cycleSecs);
  // While the countdown runs: its text and colour at this moment, the
  // switches since the last call caught up; false (text empty) otherwise.
  bool GetCountdownText(std::string& text, uint16_t& colour);
  bool CountdownActive() const { return FCountdownActive; }
  bool CountdownOpen() const { return FCountdownOpen; }

  // The picture with transparency at (pixel x - 70, pixel y - 70) plus its
  // offsets.
  void Draw(TBackScreen& screen) const;
  // True on a non-zero pixel of the picture so placed (world pixels).
  bool HitTest(int32_t px, int32_t py) const;

 private:
  void BuildPicture();
  // Milliseconds of the monotonic clock since the countdown started, in 64
  // bits: each reading adds the 32-bit counter's step since the last one.
  int64_t CountdownNow();

  TZimClass* FZim;
  bool FCountdownActive = false;
  bool FCountdownOpen = false;
  int32_t FOpenSecs = 0, FCycleSecs = 0;
  int64_t FNextSwitchMs = 0;  // on the countdown's own 64-bit clock
  int64_t FClockMs = 0;
  uint32_t FClockLast = 0;
};
