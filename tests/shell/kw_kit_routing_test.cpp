// The combo box's drop-down through the main form's routing: it opens on a
// press, lies on top of every window, holds the mouse capture, chooses on a
// release over a row, closes on a press outside without a choice, and
// answers the keys through the focus dispatch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/paint_label.h"
#include "platform/form_layout.h"
#include "platform/mouse_capture.h"
#include "platform/presenter.h"
#include "platform/text_raster.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_text_raster.h"

namespace {

using Msg = TSurfaceMouseMessage;

struct KitRouting : ::testing::Test {
  platform::ScopedFakeTextRaster raster;  // rows of 12 + 2 pixels
  TKwFontClass* savedFont = nullptr;
  std::unique_ptr<TFrmM> frm;
  platform::Form win, other;
  TKwForm* kw = nullptr;
  TKwForm* kwOther = nullptr;
  TKwComboBox* combo = nullptr;
  int changes = 0;
  int playPresses = 0;

  void SetUp() override {
    savedFont = KwFontClass;
    KwFontClass = new TKwFontClass;
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    frm->SetDisplayMode(0);
    frm->PaintLabel->OnMouseDown = [this](platform::Control*, platform::MouseButton, platform::ShiftState, int,
                                          int) { ++playPresses; };
    platform::Layout lay(win, "Win", 100, 100, 200, 150);
    kw = lay.Add<TKwForm>("KwForm");
    combo = lay.Add<TKwComboBox>("Combo", 10, 10, 80, 16);
    lay.Done();
    combo->SetKDXForm(kw);
    combo->Items = {"a", "b", "c", "d", "e"};
    combo->SetItemIndex(0);
    combo->OnChange = [this](platform::Control*) { ++changes; };
    // A second window that overlaps where the list drops down.
    platform::Layout lay2(other, "Other", 100, 130, 200, 100);
    kwOther = lay2.Add<TKwForm>("KwForm");
    lay2.Done();
    win.Show();
    other.Show();
    frm->AddKwForm(&win, kw);
    frm->AddKwForm(&other, kwOther);
    frm->BringKwFormToFront(&other, kwOther);
  }
  void TearDown() override {
    combo->CloseUp();
    KwFormNeighbours = {};
    for (TKwFormEntry* e : frm->Registry.KwFormList) delete e;
    frm->Registry.KwFormList.clear();
    FrmM = nullptr;
    frm.reset();
    win.Hide();
    delete KwFontClass;
    KwFontClass = savedFont;
  }
  void Send(Msg::Kind k, int x, int y, platform::ShiftState s = 0) {
    Msg m;
    m.kind = k;
    m.clientX = x;
    m.clientY = y;
    m.shift = s;
    frm->RouteSurfaceMouse(m);
  }
  void Click(int x, int y) {
    Send(Msg::Move, x, y);
    Send(Msg::LeftDown, x, y, platform::kLeftButton);
    Send(Msg::LeftUp, x, y);
  }
  // Row r of the list (it drops below the face: y 126 .. 197).
  static int RowY(int r) { return 126 + 1 + r * 14 + 5; }
};

TEST_F(KitRouting, OpensOnTopChoosesOnReleaseAndCloses) {
  Click(115, 115);  // press and release on the face
  ASSERT_TRUE(combo->DroppedDown());
  KwComboPopup* popup = combo->Popup();
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(frm->Registry.KwFormList[0]->Form, popup);  // above the window brought up last
  EXPECT_EQ(platform::MouseCapture(), popup);
  EXPECT_EQ(popup->Left(), 110);
  EXPECT_EQ(popup->Top(), 126);
  EXPECT_EQ(popup->Lit, 0);
  // Moving over the rows lights them; the window beneath gets nothing.
  Send(Msg::Move, 130, RowY(2));
  EXPECT_EQ(popup->Lit, 2);
  Send(Msg::LeftDown, 130, RowY(2), platform::kLeftButton);
  Send(Msg::LeftUp, 130, RowY(2));
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "c");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(platform::MouseCapture(), nullptr);
  for (TKwFormEntry* e : frm->Registry.KwFormList) EXPECT_NE(e->Form, popup);
  // The same item again is no change.
  Click(115, 115);
  Send(Msg::Move, 130, RowY(2));
  Send(Msg::LeftDown, 130, RowY(2), platform::kLeftButton);
  Send(Msg::LeftUp, 130, RowY(2));
  EXPECT_EQ(changes, 1);
}

TEST_F(KitRouting, OpenListClosesWhenItsWindowHides) {
  // A window closed by a key while its list is down: the list must not stay
  // on top of everything holding the mouse for a window no longer shown.
  Click(115, 115);
  ASSERT_TRUE(combo->DroppedDown());
  KwComboPopup* popup = combo->Popup();
  win.Hide();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(platform::MouseCapture(), nullptr);
  for (TKwFormEntry* e : frm->Registry.KwFormList) EXPECT_NE(e->Form, popup);
  // A press where the list lay reaches what is there now; no choice is made.
  Send(Msg::Move, 130, RowY(4));
  Send(Msg::LeftDown, 130, RowY(4), platform::kLeftButton);
  Send(Msg::LeftUp, 130, RowY(4));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(combo->ItemIndex(), 0);
  // Focus moving to another control closes it too.
  win.Show();
  Click(115, 115);
  ASSERT_TRUE(combo->DroppedDown());
  platform::ActivateForm(&other);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(platform::MouseCapture(), nullptr);
}

TEST_F(KitRouting, PressOutsideClosesWithoutAChoiceAndIsTakenByTheList) {
  Click(115, 115);
  ASSERT_TRUE(combo->DroppedDown());
  Send(Msg::Move, 500, 500);
  Send(Msg::LeftDown, 500, 500, platform::kLeftButton);
  EXPECT_FALSE(combo->DroppedDown());
  Send(Msg::LeftUp, 500, 500);
  EXPECT_EQ(playPresses, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(combo->ItemIndex(), 0);
  // A press on the face while open closes it too.
  Click(115, 115);
  ASSERT_TRUE(combo->DroppedDown());
  Send(Msg::LeftDown, 115, 115, platform::kLeftButton);
  EXPECT_FALSE(combo->DroppedDown());
  Send(Msg::LeftUp, 115, 115);
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(KitRouting, KeysOpenMoveChooseAndEscape) {
  combo->SetFocus();
  platform::DispatchKeyDown(VK_DOWN, 0);  // closed: the next item at once
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  platform::DispatchKeyDown(VK_DOWN, platform::kAlt);  // Alt+Down opens
  ASSERT_TRUE(combo->DroppedDown());
  platform::DispatchKeyDown(VK_DOWN, 0);
  platform::DispatchKeyDown(VK_DOWN, 0);
  EXPECT_EQ(combo->Popup()->Lit, 3);
  EXPECT_EQ(combo->ItemIndex(), 1);  // nothing chosen while open
  platform::DispatchKeyDown(VK_ESCAPE, 0);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  platform::DispatchKeyDown(VK_F4, 0);
  platform::DispatchKeyDown(VK_END, 0);
  platform::DispatchKeyDown(VK_RETURN, 0);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 4);
  EXPECT_EQ(changes, 2);
}

TEST_F(KitRouting, TheOpenListIsPaintedAboveTheOtherWindows) {
  Click(115, 115);
  Send(Msg::Move, 130, RowY(1));
  TKwImage back(800, 600, 0, 0);
  kwOther->Color = KwRGB(9, 9, 9);
  kwOther->Changed();
  // The frame's order: the lowest window first, the topmost last.
  for (auto it = frm->Registry.KwFormList.rbegin(); it != frm->Registry.KwFormList.rend(); ++it) (*it)->KwForm->PaintTo(&back);
  EXPECT_EQ(back.GetPixel(250, 160), KwRGB(9, 9, 9));         // the other window beside the list
  EXPECT_EQ(back.GetPixel(150, 190), KwRGB(2, 2, 5));         // the list over it
  EXPECT_EQ(back.GetPixel(112, RowY(1)), KwRGB(6, 10, 31));   // the lit row
  EXPECT_EQ(back.GetPixel(113, 126 + 1 + 14 + 1), KwRGB(31, 31, 31));  // its text
}

TEST_F(KitRouting, CaptureKeepsAThumbDragGoingOutsideTheList) {
  // A list at (100, 40) of the window: surface (200, 140), 100 x 66, 50 rows.
  auto* list = new TKwListBox(&win);
  list->SetParent(&win);
  list->SetBounds(100, 40, 100, 66);
  list->SetKDXForm(kw);
  list->Loaded();
  for (int i = 0; i < 50; ++i) list->AddItem("row");
  frm->BringKwFormToFront(&win, kw);
  Send(Msg::Move, 290, 158);
  Send(Msg::LeftDown, 290, 158, platform::kLeftButton);  // the thumb, 2 below its top
  ASSERT_TRUE(list->ThumbHeld);
  Send(Msg::Move, 450, 400, platform::kLeftButton);  // over the play area, far below
  EXPECT_EQ(list->TopIndex, 45);
  Send(Msg::Move, 450, 140, platform::kLeftButton);
  EXPECT_EQ(list->TopIndex, 0);
  Send(Msg::LeftUp, 450, 140);
  EXPECT_FALSE(list->ThumbHeld);
  EXPECT_EQ(platform::MouseCapture(), nullptr);
  EXPECT_EQ(playPresses, 0);
  delete list;
}

TEST_F(KitRouting, ADropOnAnImageLabelOfThePouchGoesToItsHandler) {
  auto* cell = new TKwILabel(&win);
  cell->SetParent(&win);
  cell->SetBounds(150, 100, 32, 32);
  auto* source = new platform::Control(&win);
  source->SetParent(&win);
  source->SetBounds(100, 100, 32, 32);
  platform::DragObject carried;
  source->OnStartDrag = [&](platform::Control*, platform::DragObject*& o) { o = &carried; };
  frm->BringKwFormToFront(&win, kw);
  KwFormNeighbours.FrmDepository = &win;
  platform::Control* dropped = nullptr;
  KwFormNeighbours.ILabelDragDrop = [&](platform::Control* c, platform::DragObject* o, int, int) {
    if (o == &carried) dropped = c;
  };
  source->BeginDrag();
  Send(Msg::Move, 260, 210, platform::kLeftButton);
  Send(Msg::LeftUp, 260, 210);
  EXPECT_EQ(dropped, cell);  // the routing knows the image label without being told
}

}  // namespace
