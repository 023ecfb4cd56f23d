#include "character/energy_graphics.h"

#include "engine/kw_image.h"

TenergyGraphicsclass* energyGraphicsclass = nullptr;

TEnergyFrameRange EnergyFrameRange(int32_t grade) {
  if (grade >= 1 && grade <= 11) return {(grade - 1) * 5, 5};
  switch (grade) {
    case 12: return {55, 10};
    case 13: return {65, 10};
    case 14: return {76, 9};
    case 15: return {85, 10};
    case 16: return {95, 10};
    case 17: return {105, 10};
    case 18: return {115, 10};
    case 19: return {125, 10};
    case 20: return {135, 10};
    case 21: return {145, 11};
    case 22: return {156, 11};
    default: return {75, 5};
  }
}

TenergyGraphicsclass::TenergyGraphicsclass() {
  SetGrade(0);
  Graded = 0;
}

void TenergyGraphicsclass::SetGrade(int32_t g) {
  Grade = g;
  FirstFrame = EnergyFrameRange(g).FirstFrame;
  Frame = FirstFrame;
  Image = FrameImage(Frame);
}

void TenergyGraphicsclass::UpdateAnimation(int32_t tick) {
  if (tick - LastStepTick <= 15) return;
  LastStepTick = tick;
  if (Grade > 0) {
    Frame += 1;
    if (Frame >= FirstFrame + EnergyFrameRange(Grade).Frames) Frame = FirstFrame;
    Image = FrameImage(Frame);
  }
}

void TenergyGraphicsclass::Draw(TKwImage* surface) const {
  if (!surface || !Image) return;
  surface->DrawImage(Image, 378, 467, true);
}
