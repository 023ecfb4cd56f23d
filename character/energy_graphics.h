// The energy-grade indicator above the middle of the bottom bar: one
// animation per grade, advanced and drawn by the main form's frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class TKwImage;

struct TEnergyFrameRange {
  int32_t FirstFrame;
  int32_t Frames;
};

// First frame and frame count of a grade; 0 and unknown grades are the
// still row 75 .. 79.
TEnergyFrameRange EnergyFrameRange(int32_t grade);

class TenergyGraphicsclass {
 public:
  TenergyGraphicsclass();

  void SetGrade(int32_t g);
  // Steps the animation when more than 15 ticks passed since the last step.
  void UpdateAnimation(int32_t tick);
  // The current frame with its top-left corner at (378, 467).
  void Draw(TKwImage* surface) const;

  uint8_t Graded = 0;
  int32_t LastStepTick = 0;
  int32_t Grade = 0;
  int32_t Frame = 0;
  int32_t FirstFrame = 0;
  std::string GradeName;
  TKwImage* Image = nullptr;  // the current frame picture; none at first

  // Frame pictures by number (the energy image library; null outside it).
  // Until a library is given there is no picture to draw.
  std::function<TKwImage*(int32_t)> GetEnergyImage;

 private:
  TKwImage* FrameImage(int32_t frame) const {
    return GetEnergyImage ? GetEnergyImage(frame) : nullptr;
  }
};

extern TenergyGraphicsclass* energyGraphicsclass;
