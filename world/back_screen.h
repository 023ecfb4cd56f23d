// The back buffer of the play view: the one TBackScreen (global BackScreen)
// owns the 800 x 600 picture the scene is painted into and the camera that
// maps world pixels onto it:
//   screen x = world x + ViewWidth div 2 - CameraX
//   screen y = world y + ViewHeight div 2 - CameraY
// World draws take world pixels and add the image's own offset (Px, Py).
#pragma once
#include <cstdint>

#include "engine/kw_image.h"

class TBackScreen {
 public:
  static constexpr int32_t kWidth = 800, kHeight = 600;
  // Pure blue in sprite and map-object art darkens what lies beneath.
  static constexpr uint16_t kShadowKey = 31;

  TBackScreen();
  virtual ~TBackScreen() = default;
  TBackScreen(const TBackScreen&) = delete;
  TBackScreen& operator=(const TBackScreen&) = delete;

  // The world pixel shown at the centre of the view.
  int32_t CameraX = 400, CameraY = 241;
  // The play view: 800 wide, or less while the equipment window stands at
  // the right edge; 483 high, above the bottom bar.
  int32_t ViewWidth = kWidth;
  int32_t ViewHeight = 483;
  // 800 x 600, 0 = black.
  TKwImage BackBuffer;

  void Clear() { BackBuffer.Clear(0); }
  void SetCamera(int32_t x, int32_t y) {
    CameraX = x;
    CameraY = y;
  }
  int32_t ScreenX(int32_t worldX) const { return worldX + ViewWidth / 2 - CameraX; }
  int32_t ScreenY(int32_t worldY) const { return worldY + ViewHeight / 2 - CameraY; }

  // Skipped when the image lies wholly outside the view; otherwise colour 0
  // is skipped, the shadow key halves the back buffer beneath and every other
  // pixel is copied.
  void DrawImage(const TKwImage* image, int32_t x, int32_t y);
  // Copied as it is (colour 0 skipped only when transparent), clipped to the
  // back buffer; the map's ground is drawn opaque.
  void DrawImagePlain(const TKwImage* image, int32_t x, int32_t y, bool transparent);
};

extern TBackScreen* BackScreen;
