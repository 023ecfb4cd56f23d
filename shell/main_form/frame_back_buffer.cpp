/*
 * Paints the frame into the picture of the one global BackScreen, which is created on first use
 * and not freed here; null forms and pictures are skipped.
 */
#include "shell/main_form/frame_back_buffer.h"

#include "engine/kw_form.h"

TBackScreen& TFrameBackBuffer::GlobalBackScreen() {
  if (!BackScreen) BackScreen = new TBackScreen();
  return *BackScreen;
}

void TFrameBackBuffer::Clear() { Image.Clear(0); }

void TFrameBackBuffer::FillRect(int left, int top, int right, int bottom, uint16_t color) {
  Image.FillRect(TKwRect{left, top, right, bottom}, color);
}

void TFrameBackBuffer::PaintForm(TKwForm* form) {
  if (form) form->PaintTo(&Image);
}

void TFrameBackBuffer::DrawKeyed(const TKwImage* image, int x, int y) {
  if (image) Image.DrawImageKeyed(image, x, y, true);
}
