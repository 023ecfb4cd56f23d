#include "engine/kw_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/kw_font.h"
#include "engine/paint_label.h"
#include "platform/text_raster.h"
#include "platform/form_layout.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/fake_text_raster.h"

namespace {

using platform::Form;
using platform::Layout;
using platform::MouseButton;

enum Pic : uint16_t { kUp = 1, kDown = 2, kMouse = 3, kOff = 4, kNone = 0 };

struct ButtonWin : ::testing::Test {
  Form form;
  TKwForm* kw = nullptr;
  TKwButton* btn = nullptr;
  std::unique_ptr<TKwImage> target = fixtures::SolidImage(64, 32, 9);

  void SetUp() override {
    Layout lay(form, "F", 0, 0, 64, 32);
    kw = lay.Add<TKwForm>("KwForm");
    btn = lay.Add<TKwButton>("Btn", 4, 4, 10, 10);
    lay.Done();
    btn->SetKDXForm(kw);
    form.Show();
  }
  // The colour drawn at the button's place by a full rebuild.
  uint16_t Shown() {
    kw->Changed();
    kw->PaintTo(target.get());
    return target->Bits[5 * target->Width + 5];
  }
  void Give(bool up, bool down, bool mouse, bool off) {
    btn->AssignUpImage(up ? fixtures::SolidImage(8, 6, kUp).get() : nullptr);
    btn->AssignDownImage(down ? fixtures::SolidImage(8, 6, kDown).get() : nullptr);
    btn->AssignMouseImage(mouse ? fixtures::SolidImage(8, 6, kMouse).get() : nullptr);
    btn->AssignNotEnabledImage(off ? fixtures::SolidImage(8, 6, kOff).get() : nullptr);
  }
};

TEST_F(ButtonWin, PictureChoiceTable) {
  struct Row {
    bool up, down, mouse, off;  // pictures present
    bool enabled, pressed, over;
    uint16_t shown;
  };
  const Row rows[] = {
      {true, true, true, true, true, false, false, kUp},
      {true, true, true, true, true, true, false, kDown},
      {true, true, true, true, true, false, true, kMouse},
      {true, true, true, true, true, true, true, kDown},  // pressed beats hover
      {true, true, true, true, false, true, true, kOff},  // disabled beats all
      {true, false, false, false, true, true, false, kUp},  // only up: every state
      {true, false, false, false, true, false, true, kUp},
      {true, false, false, false, false, false, false, kUp},
      {false, true, true, true, true, false, false, 0},  // no up picture: none drawn
      {false, true, false, false, true, false, true, 0},  // hover missing, up missing
  };
  for (const Row& r : rows) {
    Give(r.up, r.down, r.mouse, r.off);
    btn->SetEnabled(r.enabled);
    btn->PressedLook = r.pressed;
    btn->MouseOver = r.over;
    EXPECT_EQ(Shown(), r.shown) << r.up << r.down << r.mouse << r.off << " e" << r.enabled
                                << " p" << r.pressed << " o" << r.over;
  }
}

TEST_F(ButtonWin, MouseLookTableAndDirtyMarks) {
  Give(true, true, true, true);
  int clicks = 0;
  btn->OnClick = [&](platform::Control*) { ++clicks; };
  auto clean = [&] { kw->Dirty = false; };
  clean();
  btn->MouseEnter();
  EXPECT_TRUE(btn->MouseOver);
  EXPECT_TRUE(kw->Dirty);
  clean();
  btn->MouseDown(MouseButton::Left, platform::kLeftButton, 2, 2);
  EXPECT_TRUE(btn->Tracking && btn->PressedLook && btn->PaintedDown);
  EXPECT_TRUE(kw->Dirty);
  clean();
  btn->MouseMove(platform::kLeftButton, 8, 6);  // both ends inclusive: still inside
  EXPECT_TRUE(btn->PressedLook);
  btn->MouseMove(platform::kLeftButton, 9, 6);
  EXPECT_FALSE(btn->PressedLook);
  EXPECT_FALSE(btn->PaintedDown);
  EXPECT_FALSE(kw->Dirty);  // moves do not mark the form
  btn->MouseUp(MouseButton::Left, 0, 9, 6);
  EXPECT_FALSE(btn->Tracking || btn->PressedLook);
  EXPECT_TRUE(kw->Dirty);
  EXPECT_EQ(clicks, 0);  // the button never clicks by itself
  btn->MouseLeave();
  EXPECT_FALSE(btn->MouseOver);
  EXPECT_EQ(Shown(), kUp);
  // A right press changes nothing.
  btn->MouseDown(MouseButton::Right, platform::kRightButton, 1, 1);
  EXPECT_FALSE(btn->PressedLook);
}

TEST_F(ButtonWin, SetDownHoldsThroughPressAndRelease) {
  Give(true, true, false, false);
  int downs = 0;
  btn->OnMouseDown = [&](platform::Control*, MouseButton, platform::ShiftState, int, int) { ++downs; };
  btn->SetDown(true);
  btn->MouseDown(MouseButton::Left, 0, 1, 1);
  btn->MouseUp(MouseButton::Left, 0, 1, 1);
  EXPECT_EQ(downs, 1);  // host events still fire
  EXPECT_TRUE(btn->PressedLook);
  EXPECT_FALSE(btn->Tracking);
  EXPECT_EQ(Shown(), kDown);
  btn->SetDown(false);
  EXPECT_EQ(Shown(), kUp);
}

TEST_F(ButtonWin, AssignSetsSizeAndNoneKeepsItWithoutRedraw) {
  btn->AssignUpImage(fixtures::SolidImage(20, 7, kUp).get());
  EXPECT_EQ(btn->Width(), 20);
  EXPECT_EQ(btn->Height(), 7);
  EXPECT_TRUE(kw->Dirty);
  kw->Dirty = false;
  btn->AssignUpImage(nullptr);
  EXPECT_EQ(btn->Width(), 20);
  EXPECT_FALSE(kw->Dirty);
  EXPECT_EQ(btn->UpKwImage, nullptr);
  // Host pictures: the last one given in Loaded's order decides the size.
  TKwButton b2(&form);
  b2.UpImage = fixtures::SolidImage(12, 3, kUp);
  b2.ImageMouse = fixtures::SolidImage(16, 5, kMouse);
  b2.Loaded();
  EXPECT_EQ(b2.Width(), 16);
  ASSERT_NE(b2.UpKwImage, nullptr);
  ASSERT_NE(b2.MouseKwImage, nullptr);
  EXPECT_EQ(b2.DownKwImage, nullptr);
  // The stored copy is the button's own.
  auto pic = fixtures::SolidImage(4, 4, kDown);
  btn->AssignDownImage(pic.get());
  pic->Clear(0);
  btn->PressedLook = true;
  EXPECT_EQ(btn->DownKwImage->Bits[0], kDown);
}

TEST_F(ButtonWin, CaptionColourAndPlace) {
  btn->SetBounds(0, 0, 41, 10);
  btn->FontColor = 0x12347FFFu;  // low 16 bits
  struct Row {
    uint32_t sel;
    bool over, enabled;
    uint16_t color;
  };
  const Row rows[] = {
      {31, false, true, 0x7FFF}, {31, true, true, 31},
      {0, true, true, 0x7FFF},   // no hover colour: unchanged on hover
      {31, false, false, 0x7FFF},  // disabled keeps the text colour
  };
  for (const Row& r : rows) {
    btn->FontSelColor = r.sel;
    btn->MouseOver = r.over;
    btn->SetEnabled(r.enabled);
    EXPECT_EQ(btn->CaptionColor(), r.color) << r.sel << r.over << r.enabled;
  }
  struct Place {
    platform::Alignment a;
    int textWidth, x;
  };
  const Place places[] = {
      {platform::Alignment::Left, 20, 0},   {platform::Alignment::Right, 20, 21},
      {platform::Alignment::Center, 20, 10},  // 21 / 2 toward zero
      {platform::Alignment::Center, 60, 0},   // never left of the button
      {platform::Alignment::Right, 60, 0},
  };
  for (const Place& p : places) {
    btn->alignment = p.a;
    EXPECT_EQ(btn->CaptionX(p.textWidth), p.x) << p.textWidth;
  }
}

TEST_F(ButtonWin, SetCaptionDrawsAtOnceWithoutMarkingDirty) {
  Give(true, false, true, false);
  btn->MouseOver = true;
  kw->Changed();
  kw->PaintTo(target.get());
  kw->Surface->Clear(0);
  btn->SetCaption("OK");
  EXPECT_EQ(btn->GetCaption(), "OK");
  EXPECT_FALSE(btn->MouseOver);
  EXPECT_FALSE(kw->Dirty);
  // Drawn into the surface straight away, with the look it now has.
  EXPECT_EQ(kw->Surface->Bits[5 * kw->Surface->Width + 5], kUp);
}

// The caption reaches the surface through the glyph cache (fixed-metric
// raster: "OK" is 12 pixels wide, each glyph framed by a one-pixel border).
TEST_F(ButtonWin, CaptionIsDrawnCentredInItsColourOverThePicture) {
  platform::ScopedFakeTextRaster fake;
  TKwFontClass font;
  TKwFontClass* saved = KwFontClass;
  KwFontClass = &font;
  btn->AssignUpImage(fixtures::SolidImage(40, 20, kUp).get());
  btn->alignment = platform::Alignment::Center;
  btn->FontColor = 0x7FFF;
  btn->FontSelColor = 31;
  btn->TextOffsetY = 3;
  kw->Dirty = false;
  btn->SetCaption("OK");
  // Drawn into the surface at once, without a rebuild.
  EXPECT_FALSE(kw->Dirty);
  EXPECT_EQ(kw->Surface->GetPixel(18, 7), 0x7FFF);
  kw->Changed();
  kw->PaintTo(target.get());
  // Button at (4, 4), text x = (40 - 12) / 2 = 14, y = 3: the glyph's top
  // left frame pixel lands at (18, 7).
  EXPECT_EQ(target->GetPixel(18, 7), 0x7FFF);
  EXPECT_EQ(target->GetPixel(17, 7), kUp);
  btn->MouseEnter();  // hover colour
  kw->PaintTo(target.get());
  EXPECT_EQ(target->GetPixel(18, 7), 31);
  KwFontClass = saved;
}

TEST_F(ButtonWin, SetKDXFormMarksOldAndNewForm) {
  Form other;
  TKwForm kw2(&other);
  kw->Dirty = false;
  btn->SetKDXForm(&kw2);
  EXPECT_TRUE(kw->Dirty);
  EXPECT_TRUE(kw2.Dirty);
}

TEST_F(ButtonWin, DrawGuardStopsNestedButtonDraws) {
  Give(true, false, false, false);
  kw->Changed();
  kw->PaintTo(target.get());
  kw->Surface->Clear(0);
  ButtonDrawDepth = 1;
  btn->KdxDraw();
  EXPECT_EQ(kw->Surface->Bits[5 * kw->Surface->Width + 5], 0);
  ButtonDrawDepth = 0;
  btn->KdxDraw();
  EXPECT_EQ(kw->Surface->Bits[5 * kw->Surface->Width + 5], kUp);
  EXPECT_EQ(ButtonDrawDepth, 0);
}

TEST_F(ButtonWin, HiddenOrFormlessButtonDrawsNothing) {
  Give(true, false, false, false);
  btn->Hide();
  EXPECT_EQ(Shown(), 0);
  btn->Show();
  btn->SetKDXForm(nullptr);
  EXPECT_EQ(Shown(), 0);
}

TEST(PaintLabel, PaintCallsOwnerOnlyAndMouseStillArrives) {
  Form form;
  TPaintLabel label(&form);
  label.SetCaption("never drawn");
  label.Paint();  // no handler: nothing happens
  int paints = 0, downs = 0;
  label.OnPaint = [&](platform::Control* s) { paints += s == &label; };
  label.OnMouseDown = [&](platform::Control*, MouseButton, platform::ShiftState, int, int) { ++downs; };
  label.Paint();
  label.MouseDown(MouseButton::Left, 0, 3, 3);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(downs, 1);
}

}  // namespace

// The layout builder on a window of the kit, written the way game windows
// write theirs: one line per row of the window's layout table.
namespace {

class TFrmSample : public platform::Form {
 public:
  TKwForm* KwForm = nullptr;
  platform::WinControl* Panel1 = nullptr;
  TKwButton* BtnOk = nullptr;
  TKwButton* BtnClose = nullptr;
};

void BuildFrmSample(TFrmSample& f) {
  Layout lay(f, "FrmSample", 100, 80, 240, 160);
  f.KwForm = lay.Add<TKwForm>("KwForm");
  f.Panel1 = lay.Add<platform::WinControl>("Panel1", 10, 30, 220, 100);
  f.BtnOk = lay.In(f.Panel1).Add<TKwButton>("BtnOk", 20, 60, 60, 24);
  f.BtnClose = lay.In(nullptr).Add<TKwButton>("BtnClose", 220, 4, 16, 16);
  lay.Done();
  for (TKwButton* b : {f.BtnOk, f.BtnClose}) b->SetKDXForm(f.KwForm);
  f.BtnOk->Tag = 3;
}

TEST(Layout, SampleWindowBuildsInTableOrderAndDraws) {
  TFrmSample f;
  BuildFrmSample(f);
  const char* order[] = {"KwForm", "Panel1", "BtnOk", "BtnClose"};
  ASSERT_EQ(f.ComponentCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.Components(i)->Name, order[i]);
  EXPECT_EQ(f.KwForm->Surface->Width, 240);  // Loaded ran after the builder
  f.BtnOk->AssignUpImage(fixtures::SolidImage(60, 24, kUp).get());
  f.BtnClose->AssignUpImage(fixtures::SolidImage(16, 16, kMouse).get());
  f.Show();
  auto back = fixtures::SolidImage(400, 300, 0);
  f.KwForm->PaintTo(back.get());
  // BtnOk sits on the panel: window (100, 80) + panel (10, 30) + (20, 60).
  EXPECT_EQ(back->GetPixel(130, 170), kUp);
  EXPECT_EQ(back->GetPixel(129, 170), 0);
  EXPECT_EQ(back->GetPixel(100 + 220, 80 + 4), kMouse);
}

}  // namespace
