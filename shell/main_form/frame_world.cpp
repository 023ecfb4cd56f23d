/*
 * Runs the world's share of a frame through a replaceable set of steps: the functions of
 * frame_world fetch the steps in force at each call and run them in a fixed order. Steps that
 * forward to a global world object do nothing while it is null, so a frame can run before the
 * world exists. Update has to come before Paint, because it moves the characters and places the
 * camera that the painting relies on.
 */
#include "shell/main_form/frame_world.h"

#include "engine/client_state.h"
#include "shell/main_form/frm_m.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/map.h"
#include "world/zim_class.h"

namespace {

constexpr uint8_t kDeadPosture = 3;

TFrameWorld* g_steps = nullptr;

TCharClass* OwnCharacter() {
  return CharList && OwnCharId != 0 ? CharList->GetChar(OwnCharId) : nullptr;
}

// Rounds toward minus infinity, where C++ division rounds toward zero: pixel -1 over 32 must give
// cell -1, not 0. One is taken off only when there is a remainder and the signs differ, so -32
// over 32 stays -1.
int32_t FloorDiv(int32_t a, int32_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

TFrameWorld& FrameWorldSteps() {
  static TFrameWorld own;
  return g_steps ? *g_steps : own;
}

void SetFrameWorldSteps(TFrameWorld* steps) { g_steps = steps; }

void TFrameWorld::Update(int32_t tick) {
  if (CharList) CharList->Update(tick);
}

// After a new map the camera holds on the own cell until the character's
// pixel place is known and the pin's time is up; from then on the own
// character's update moves it.
void TFrameWorld::PlaceCamera(int32_t tick) {
  if (!CameraPinned) return;
  const TCharClass* own = OwnCharacter();
  if (own) {
    // While the pin holds it follows the own character's cell, so a move made in the meantime does
    // not leave the camera behind.
    CameraPinX = own->X;
    CameraPinY = own->Y;
  }
  // The centre pixel of a 32 by 24 cell: cell (10, 10) gives 10 * 32 + 16 = 336 and 10 * 24 + 12 =
  // 252.
  const int32_t cx = CameraPinX * 32 + 16, cy = CameraPinY * 24 + 12;
  if (!CameraOffsetKnown && own && CharList) {
    int32_t x = cx, y = cy;
    CharList->GetCharPixelPos(OwnCharId, x, y);
    // A result of (0, 0) counts as no place yet, and the offset is asked for again on the next
    // call.
    if (x != 0 || y != 0) {
      CameraOffsetX = x - cx;
      CameraOffsetY = y - cy;
      CameraOffsetKnown = 1;
    }
  }
  if (CameraOffsetKnown) {
    const int32_t x = cx + CameraOffsetX, y = cy + CameraOffsetY;
    if (BackScreen) BackScreen->SetCamera(x, y);
    if (Map) Map->SetCenter(FloorDiv(x, 32), FloorDiv(y, 24));
  } else {
    if (BackScreen) BackScreen->SetCamera(cx, cy);
    if (Map) Map->SetCenter(CameraPinX, CameraPinY);
  }
  // A pin whose offset is still unknown outlives its end tick.
  if (CameraPinUntil < tick && CameraOffsetKnown) CameraPinned = 0;
}

void TFrameWorld::PaintGround() {
  if (Map) Map->PaintGround();
}

void TFrameWorld::DrawAreaEffects(TFrmM& form) { form.DrawAreaEffects(); }

void TFrameWorld::PaintScene(int32_t tick) {
  if (CharList) CharList->PaintScene(tick);
}

void TFrameWorld::UpdateEffects(int32_t tick) {
  if (CharList) CharList->UpdateEffects(tick);
}

void TFrameWorld::PaintRoofs(int32_t tick) {
  if (Map) Map->PaintRoofs(tick);
}

void TFrameWorld::Greyscale(int32_t rows) {
  if (BackScreen) BackScreen->Greyscale(rows);
}

void TFrameWorld::PaintLabels(int32_t tick) {
  if (CharList) CharList->PaintLabels(tick);
}

void TFrameWorld::AnimateWeather() {
  if (BackScreen) BackScreen->AnimateWeather();
}

void TFrameWorld::PurgeCaches(int32_t tick) {
  if (ZimClass) ZimClass->PurgeCaches(tick);
}

namespace frame_world {

void UpdateOnly(int32_t tick) { FrameWorldSteps().Update(tick); }

void Update(int32_t tick) {
  TFrameWorld& w = FrameWorldSteps();
  w.Update(tick);
  w.PlaceCamera(tick);
}

void Paint(TFrmM& form, bool playShown, int32_t tick) {
  TFrameWorld& w = FrameWorldSteps();
  // Before play the picture is erased for the windows: painting the world
  // first would only cost time.
  if (!playShown) {
    w.UpdateEffects(tick);
    return;
  }
  w.PaintGround();
  w.DrawAreaEffects(form);
  w.PaintScene(tick);
  w.UpdateEffects(tick);
  // Without an own character neither the roofs nor the grey are painted.
  const TCharClass* own = OwnCharacter();
  // Inside a house its roof would hide the player.
  if (own && !(Map && Map->IsUnderRoof(own->X, own->Y))) w.PaintRoofs(tick);
  // The grey comes after the roofs and before the labels, so the labels keep their colours over a
  // grey scene.
  if (own && own->Feature.Posture == kDeadPosture) w.Greyscale(BackScreen ? BackScreen->ViewHeight : 0);
  w.PaintLabels(tick);
}

void Weather() { FrameWorldSteps().AnimateWeather(); }

void PurgeCaches(int32_t tick) { FrameWorldSteps().PurgeCaches(tick); }

}  // namespace frame_world
