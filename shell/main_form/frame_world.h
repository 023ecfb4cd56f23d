// The world's part of every frame: the characters and effects advance,
// the camera holds on the own character after a new map, and the ground,
// the scene, the roofs, the grey of a dead own character, the labels, the
// weather and the image-cache purge go into the back buffer in their
// order. The frame (frm_m_loop's Timer2_dx1Timer) calls the functions
// below at their places.
//
// The steps are virtual so that a test can record their order; the
// program runs TFrameWorld's own.
#pragma once
#include <cstdint>

class TFrmM;

class TFrameWorld {
 public:
  virtual ~TFrameWorld() = default;
  virtual void Update(int32_t tick);
  virtual void PlaceCamera(int32_t tick);
  virtual void PaintGround();
  virtual void DrawAreaEffects(TFrmM& form);
  virtual void PaintScene(int32_t tick);
  virtual void UpdateEffects(int32_t tick);
  virtual void PaintRoofs(int32_t tick);
  virtual void Greyscale(int32_t rows);
  virtual void PaintLabels(int32_t tick);
  virtual void AnimateWeather();
  virtual void PurgeCaches(int32_t tick);
};

// The steps in force: the program's own unless a test set others (not
// owned; nullptr restores the program's).
TFrameWorld& FrameWorldSteps();
void SetFrameWorldSteps(TFrameWorld* steps);

namespace frame_world {

// While nothing can be drawn the world still moves on.
void UpdateOnly(int32_t tick);
// The characters' update and the camera, before anything is painted.
void Update(int32_t tick);
// Ground, area effects, scene, effects, roofs, grey and labels; with the
// play view hidden (no bottom bar yet) only the effects advance.
void Paint(TFrmM& form, bool playShown, int32_t tick);
// After the windows-only clear, over whatever is shown.
void Weather();
// Frees the pictures the caches have not used for a while.
void PurgeCaches(int32_t tick);

}  // namespace frame_world
