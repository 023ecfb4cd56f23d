/*
 * Shows the energy grade as an animated orb and lets the player ask for another grade. Clicks on
 * either hot spot only send a request; the grade itself changes when MessageProcess reads one from
 * the server and hands it to SetGrade. SetGrade and UpdateAnimation choose the frame number and
 * keep its picture in Image, which Draw paints without choosing anything itself.
 */
#include "character/energy_graphics.h"

#include "character/frm_bottom.h"
#include "engine/kw_color.h"
#include "engine/paint_label.h"
#include "engine/kw_image.h"
#include "net/frm_log_on.h"
#include "platform/codepage.h"
#include "shell/game_hint.h"

TenergyGraphicsclass* energyGraphicsclass = nullptr;

// Grades 1 to 11 have five frames each, laid end to end: grade 3 gives (3 - 1) * 5 = 10, so frames
// 10 to 14. Grade 11 ends at 54 and grade 12 goes on at 55.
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

TenergyGraphicsclass::TenergyGraphicsclass(platform::WinControl* mainForm, platform::WinControl* bar) {
  AttachMainForm(mainForm);
  if (bar) BarHotSpot = MakeHotSpot(bar, -18);
  Image = nullptr;
  // GetEnergyImage is not set yet at this point, so Image stays null until a later SetGrade or
  // animation step fetches a picture.
  SetGrade(0);
  Graded = 0;
}

TenergyGraphicsclass::~TenergyGraphicsclass() {
  // The hint remembers its owner by address, so it is cleared before that hot spot is deleted. A
  // hint of another owner is left alone.
  if (GameHint && (GameHint->Owner() == MainHotSpot || GameHint->Owner() == BarHotSpot)) GameHint->Clear();
  delete MainHotSpot;
  delete BarHotSpot;
}

// The hot spots belong to this object, not to the windows they sit on: a
// window going first only takes them off its child list.
TPaintLabel* TenergyGraphicsclass::MakeHotSpot(platform::WinControl* owner, int top) {
  auto* spot = new TPaintLabel(nullptr);
  spot->Name = "EnergyHotSpot";
  spot->SetParent(owner);
  spot->SetBounds(382, top, 36, 36);
  // The handlers capture this, so the hot spots must not outlive the object; the destructor
  // deletes both.
  spot->OnMouseDown = [this](platform::Control*, platform::MouseButton b, platform::ShiftState, int, int) {
    MouseDown(b);
  };
  spot->OnMouseMove = [this](platform::Control*, platform::ShiftState, int, int) { ShowHint(); };
  spot->OnMouseLeave = [](platform::Control*) {
    if (GameHint) GameHint->Clear();
  };
  return spot;
}

void TenergyGraphicsclass::AttachMainForm(platform::WinControl* mainForm) {
  if (!mainForm || MainHotSpot) return;
  MainHotSpot = MakeHotSpot(mainForm, 465);
}

void TenergyGraphicsclass::BringToFront() {
  if (MainHotSpot) MainHotSpot->BringToFront();
  if (BarHotSpot) BarHotSpot->BringToFront();
}

void TenergyGraphicsclass::MouseDown(platform::MouseButton button) {
  if (button == platform::MouseButton::Left) RequestRaise();
  else if (button == platform::MouseButton::Right) RequestLower();
}

void TenergyGraphicsclass::RequestRaise() {
  const uint8_t msg[2] = {5, 1};
  if (FrmLogOn) FrmLogOn->SendData(2, msg);
}

void TenergyGraphicsclass::RequestLower() {
  const uint8_t msg[2] = {5, 2};
  if (FrmLogOn) FrmLogOn->SendData(2, msg);
}

void TenergyGraphicsclass::ShowHint() {
  if (!GameHint) return;
  // The main form's hot spot is named as owner even when the mouse is over the bar's one.
  const void* owner = MainHotSpot ? static_cast<const void*>(MainHotSpot) : this;
  GameHint->SetHint(owner, Graded == 0 ? platform::CpText("높이거나 낮히려면 클릭") : GradeName);
}

void TenergyGraphicsclass::MessageProcess(const TNetMessage& msg) {
  // Reading starts at 1, behind the message id. The sub byte, the grade and its name follow in
  // that order.
  int32_t pos = 1;
  if (MsgGetByte(msg, pos) != 3) return;
  const int32_t grade = MsgGetByte(msg, pos);
  GradeName = MsgGetString(msg, pos);
  const uint16_t olive = KwRGB(11, 11, 3);
  auto chat = [&](const std::string& line) {
    if (FrmBottom) FrmBottom->AddChat(line, olive, 0);
  };
  if (grade == 0) {
    Graded = 0;
    chat(platform::CpText("가장 낮은 원기 상태"));
  } else {
    Graded = 1;
    chat(platform::CpText("원기등급:") + GradeName);
    // Of the grades with their own frames only 22 passes this test, and it gets a second chat
    // line.
    if (grade > 21) chat(platform::CpText("가장 높은 원기상태:") + GradeName);
  }
  SetGrade(grade);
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
    // Grade 2 runs over frames 5 to 9: the step to 10 meets 5 + 5 and goes back to 5.
    if (Frame >= FirstFrame + EnergyFrameRange(Grade).Frames) Frame = FirstFrame;
    Image = FrameImage(Frame);
  }
}

void TenergyGraphicsclass::Draw(TKwImage* surface) const {
  if (!surface || !Image) return;
  // The orb's frames are drawn whole: their black corners are part of the
  // picture, not a transparent key.
  surface->DrawImage(Image, 378, 467, false);
}
