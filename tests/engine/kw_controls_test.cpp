// Check box, gauge, progress bar, panel and the combo box's closed face.
#include <gtest/gtest.h>

#include "engine/kw_check_box.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_gauge.h"
#include "engine/kw_panel.h"
#include "kw_kit_fixture.h"

namespace {

using platform::MouseButton;

struct ControlsWin : KitWindow {};

TEST_F(ControlsWin, GaugeFillTable) {
  // System colours: red in the low byte.
  const uint32_t fore = 0x0000F8, back = 0xF80000;
  const uint16_t F = ColorToKwColor(fore), B = ColorToKwColor(back);
  TKwGauge* g = Add<TKwGauge>(0, 0, 40, 4);
  g->SetForeColor(fore);
  g->SetBackColor(back);
  struct Row {
    int min, max, progress;
    int filled;  // columns in ForeColor
  };
  const Row rows[] = {
      {0, 100, 0, 0},     // empty: back colour only, no sliver
      {0, 100, 50, 20},
      {10, 110, 100, 40}, // progress = max - min: filled across
      {0, 100, 250, 40},  // above: the whole gauge, clipped
      {5, 5, 3, 0},       // empty range
      {0, 0, 3, 0},
      {0, 100, -4, 0},
      {0, 100, 2, 0},     // 0.8 pixels truncates to 0, which counts as empty
  };
  for (const Row& r : rows) {
    g->SetMinValue(r.min);
    g->SetMaxValue(r.max);
    g->SetProgress(r.progress);
    Paint();
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(At(x, 2), x < r.filled ? F : B) << r.min << " " << r.max << " " << r.progress << " x " << x;
  }
}

TEST_F(ControlsWin, ProgressBarCutsThePictureAndSurvivesAnEmptyRange) {
  TKwProgressBar* bar = Add<TKwProgressBar>(0, 0, 0, 0);
  auto back = SolidImage(20, 6, KwRGB(0, 0, 9));
  auto front = SolidImage(20, 3, KwRGB(9, 0, 0));
  bar->SetBackPicture(back.get());
  bar->SetPicture(front.get());
  EXPECT_EQ(bar->Width(), 20);
  EXPECT_EQ(bar->Height(), 3);  // the last picture given decides the size
  struct Row {
    int min, max, value, filled;
  };
  const Row rows[] = {
      {0, 100, 50, 10}, {0, 8, 1, 2},  // 2.5 rounds half to even
      {0, 8, 3, 8},     // 7.5 rounds to 8
      {0, 100, 0, 0},   {7, 7, 5, 0},  // Max = Min: the back picture alone
      {0, 10, 30, 20},  // past the end: the whole picture, no more
  };
  for (const Row& r : rows) {
    bar->SetMinValue(r.min);
    bar->SetMaxValue(r.max);
    bar->SetValue(r.value);
    EXPECT_EQ(bar->FilledWidth() >= r.filled, true);
    Paint();  // the setters do not mark the form: the redraw shows it
    for (int x = 0; x < 20; ++x)
      for (int y : {0, 5})  // stretched over the back picture's 6 rows
        ASSERT_EQ(At(x, y), x < r.filled ? KwRGB(9, 0, 0) : KwRGB(0, 0, 9))
            << r.min << " " << r.max << " " << r.value << " x " << x << " y " << y;
  }
}

TEST_F(ControlsWin, CheckBoxFlipsOncePerPressOfAnyButton) {
  TKwCheckBox* box = Add<TKwCheckBox>(4, 4, 0, 0);
  auto on = SolidImage(8, 8, 11), off = SolidImage(8, 8, 12), dis = SolidImage(8, 8, 13);
  box->AssignCheckedImage(on.get());
  box->AssignUncheckedImage(off.get());
  EXPECT_EQ(box->Width(), 8);
  std::vector<bool> seenAtClick;
  box->OnClick = [&](platform::Control*) { seenAtClick.push_back(box->Checked); };
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    box->MouseDown(b, 0, 1, 1);
    box->MouseUp(b, 0, 1, 1);
    box->Click();
  }
  EXPECT_EQ(seenAtClick, (std::vector<bool>{true, false, true}));
  Paint();
  EXPECT_EQ(At(5, 5), 11);
  box->SetChecked(false);  // no event
  EXPECT_EQ(seenAtClick.size(), 3u);
  // Disabled: no flip; the disabled picture, or nothing without one.
  box->SetEnabled(false);
  box->MouseDown(MouseButton::Left, 0, 1, 1);
  EXPECT_FALSE(box->Checked);
  Paint();
  EXPECT_EQ(At(5, 5), 0);
  box->AssignDisabledImage(dis.get());
  Paint();
  EXPECT_EQ(At(5, 5), 13);
}

TEST_F(ControlsWin, PanelColourPictureAndCaption) {
  kw->Color = KwRGB(3, 3, 3);
  TKwPanel* panel = Add<TKwPanel>(10, 10, 40, 30);
  Paint();
  EXPECT_EQ(At(30, 30), KwRGB(3, 3, 3));  // black panel: invisible
  panel->SetCaption("a");
  Paint();
  EXPECT_EQ(At(10, 12), KwRGB(31, 31, 31));  // caption at the top-left corner
  panel->Color = 0x00F800;                   // green, as a system colour
  Paint();
  EXPECT_EQ(At(30, 30), KwRGB(0, 31, 0));
  auto pic = SolidImage(8, 8, KwRGB(5, 0, 0));
  panel->SetPicture(pic.get());
  Paint();
  EXPECT_EQ(At(10, 13), KwRGB(31, 31, 31));  // caption over the picture
  EXPECT_EQ(At(16, 16), KwRGB(5, 0, 0));
  EXPECT_EQ(At(30, 30), KwRGB(3, 3, 3));     // the picture, not the colour
  // A hidden panel hides what sits on it.
  TKwCheckBox* inside = Add<TKwCheckBox>(20, 0, 0, 0, panel);
  auto on = SolidImage(4, 4, 77);
  inside->AssignUncheckedImage(on.get());
  Paint();
  EXPECT_EQ(At(31, 11), 77);
  panel->Hide();
  Paint();
  EXPECT_EQ(At(31, 11), KwRGB(3, 3, 3));
}

TEST_F(ControlsWin, ComboFaceArrowAndText) {
  kw->Color = KwRGB(3, 3, 3);
  TKwComboBox* combo = Add<TKwComboBox>(10, 10, 60, 16);
  combo->Items = {"ab", "cd"};
  Paint();
  EXPECT_EQ(At(12, 15), KwRGB(3, 3, 3));  // empty text: nothing
  combo->SetItemIndex(1);
  Paint();
  EXPECT_EQ(At(12, 15), KwRGB(31, 31, 31));  // text at (2, 2) in white
  EXPECT_EQ(At(65, 15), KwRGB(3, 3, 3));     // no picture: no arrow
  auto arrow = SolidImage(8, 16, KwRGB(0, 0, 20));
  combo->SetPicture(arrow.get());
  Paint();
  EXPECT_EQ(At(65, 15), KwRGB(0, 0, 20));  // at the right edge
  EXPECT_EQ(At(61, 15), KwRGB(3, 3, 3));
}

}  // namespace
