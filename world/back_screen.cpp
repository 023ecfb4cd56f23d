/*
 * Paints world-placed images into the back buffer through the camera, one path darkening by the
 * shadow key, the other copying plainly.
 */
#include "world/back_screen.h"

TBackScreen* BackScreen = nullptr;

TBackScreen::TBackScreen() : BackBuffer(kWidth, kHeight) {}

void TBackScreen::DrawImage(const TKwImage* image, int32_t x, int32_t y) {
  if (!image) return;
  const int32_t left = ScreenX(x) + image->Px, top = ScreenY(y) + image->Py;
  // A 32-wide image at left -32 is skipped; at -31 its last column still counts as visible.
  if (left >= ViewWidth || top >= ViewHeight || left + image->Width <= 0 || top + image->Height <= 0) return;
  BackBuffer.DrawImageRemap(image, left, top, kShadowKey, HalfBrightTable);
}

void TBackScreen::DrawImagePlain(const TKwImage* image, int32_t x, int32_t y, bool transparent) {
  if (!image) return;
  BackBuffer.DrawImage(image, ScreenX(x) + image->Px, ScreenY(y) + image->Py, transparent);
}
