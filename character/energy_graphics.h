// The energy-grade indicator above the middle of the bottom bar: one
// animation per grade, advanced and drawn by the main form's frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "net/net_message.h"
#include "platform/forms.h"

class TKwImage;
class TPaintLabel;

struct TEnergyFrameRange {
  int32_t FirstFrame;
  int32_t Frames;
};

// First frame and frame count of a grade; 0 and unknown grades are the
// still row 75 .. 79.
TEnergyFrameRange EnergyFrameRange(int32_t grade);

class TenergyGraphicsclass {
 public:
  // Makes the two hot spots, one on the main form and one on the bar (the
  // same screen place, the bar's reaching above its top edge); either
  // owner may be absent.
  TenergyGraphicsclass(platform::WinControl* mainForm = nullptr, platform::WinControl* bar = nullptr);
  ~TenergyGraphicsclass();
  TenergyGraphicsclass(const TenergyGraphicsclass&) = delete;
  TenergyGraphicsclass& operator=(const TenergyGraphicsclass&) = delete;

  // The main form's hot spot, for a main form made after the bar's object.
  void AttachMainForm(platform::WinControl* mainForm);
  // Both hot spots above their siblings.
  void BringToFront();
  // The bar was shown: nothing to do.
  void Show() {}
  // SM_PowerLevel: sub 3 sets the grade and its name and prints them.
  void MessageProcess(const TNetMessage& msg);
  // Left asks the server to raise the grade, right to lower it.
  void MouseDown(platform::MouseButton button);
  void ShowHint();
  void RequestRaise();
  void RequestLower();

  TPaintLabel* MainHotSpot = nullptr;  // 36 x 36 at (382, 465) of the main form
  TPaintLabel* BarHotSpot = nullptr;   // 36 x 36 at (382, -18) of the bar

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
  TPaintLabel* MakeHotSpot(platform::WinControl* owner, int top);
  TKwImage* FrameImage(int32_t frame) const {
    return GetEnergyImage ? GetEnergyImage(frame) : nullptr;
  }
};

extern TenergyGraphicsclass* energyGraphicsclass;
