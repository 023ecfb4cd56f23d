#include "engine/kw_list_box.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/kw_edit.h"
#include "kw_kit_fixture.h"
#include "platform/mouse_capture.h"

namespace {

using platform::MouseButton;

struct ListWin : KitWindow {
  TKwListBox* list = nullptr;
  int dblClicks = 0;
  // 100 x 66: (66 - 2 * 3) / 12 = 5 visible rows; the bar column is x 84 .. 99.
  void Make(int height, int items) {
    list = Add<TKwListBox>(0, 0, 100, height);
    list->Loaded();
    list->OnDblClick = [this](platform::Control*) { ++dblClicks; };
    for (int i = 0; i < items; ++i) list->AddItem("i" + std::to_string(i));
  }
  void Press(int x, int y) {
    list->MouseDown(MouseButton::Left, platform::kLeftButton, x, y);
    list->MouseUp(MouseButton::Left, 0, x, y);
  }
};

TEST_F(ListWin, AddingSelectsTheFirstItemAndTheViewStaysAtTheTop) {
  Make(66, 0);
  EXPECT_EQ(list->ItemIndex, 0);
  list->AddItem("first");
  EXPECT_EQ(list->ItemIndex, 0);
  for (int i = 0; i < 20; ++i) list->AddItem("more");
  EXPECT_EQ(list->ItemIndex, 0);
  EXPECT_EQ(list->TopIndex, 0);
  EXPECT_EQ(list->VisibleLines, 5);
  // Clear scrolls to the top but keeps the selected index.
  list->SetItemIndex(12);
  EXPECT_EQ(list->TopIndex, 8);
  list->Clear();
  EXPECT_EQ(list->TopIndex, 0);
  EXPECT_EQ(list->ThumbTop, 16);
  EXPECT_EQ(list->ItemIndex, 12);
}

TEST_F(ListWin, ClickBelowTheLastItemSelectsPastTheEnd) {
  Make(66, 2);
  list->MouseMove(0, 10, 44);
  Press(10, 44);  // row 3 of 2 items
  EXPECT_EQ(list->ItemIndex, 3);
  EXPECT_EQ(list->GetItem(list->ItemIndex), "");
  list->DblClick();
  EXPECT_EQ(dblClicks, 0);
  list->MouseMove(0, 10, 20);
  Press(10, 20);
  EXPECT_EQ(list->ItemIndex, 1);
  list->DblClick();
  EXPECT_EQ(dblClicks, 1);
  // Last move outside the item area (on the bar): not passed on.
  list->MouseMove(0, 90, 20);
  list->DblClick();
  EXPECT_EQ(dblClicks, 1);
}

TEST_F(ListWin, WithAllItemsVisibleTheScrollButtonsDoNothing) {
  Make(66, 3);
  list->ThumbTop = 30;
  Press(90, 60);  // the down button
  EXPECT_EQ(list->ItemIndex, 0);
  EXPECT_EQ(list->TopIndex, 0);
  EXPECT_EQ(list->ThumbTop, 16);
  Press(90, 5);
  EXPECT_EQ(list->ItemIndex, 0);
}

TEST_F(ListWin, ScrollButtonsMoveTheSelectionWhenTheListScrolls) {
  Make(66, 50);
  Press(90, 60);
  EXPECT_EQ(list->ItemIndex, 1);
  for (int i = 0; i < 5; ++i) Press(90, 60);
  EXPECT_EQ(list->ItemIndex, 6);
  EXPECT_EQ(list->TopIndex, 2);  // the view follows the selection
  Press(90, 5);
  EXPECT_EQ(list->ItemIndex, 5);
}

TEST_F(ListWin, WheelStepTable) {
  struct Row {
    int height;
    bool inside;
    int delta;
    int want;  // from item 30 of 60
  };
  const Row rows[] = {
      {66, true, -120, 31}, {66, true, 120, 29},  {66, true, 0, 31},
      {258, true, -120, 36}, {258, true, 120, 24},  // 21 rows: 6 per step
      {246, true, -120, 31},                         // 20 rows: 1 per step
      {66, false, -120, 30},                         // mouse not over the list
  };
  for (const Row& r : rows) {
    Make(r.height, 60);
    list->ItemIndex = 30;
    if (r.inside) list->MouseEnter();
    const bool handled = list->MouseWheel(0, r.delta, 10, 10);
    EXPECT_EQ(handled, r.inside);
    EXPECT_EQ(list->ItemIndex, r.want) << r.height << " " << r.delta;
    delete list;
  }
}

TEST_F(ListWin, KeyTable) {
  struct Row {
    uint16_t key;
    int wantIndex, wantTop;
  };
  const Row rows[] = {
      {VK_NEXT, 15, 11}, {VK_PRIOR, 5, 5},  {VK_END, 49, 45}, {VK_HOME, 0, 0},
      {VK_UP, 9, 9},     {VK_LEFT, 9, 9},   {VK_DOWN, 11, 10}, {VK_RIGHT, 11, 10},
  };
  Make(66, 50);
  for (const Row& r : rows) {
    list->ItemIndex = 10;
    list->TopIndex = 10;
    uint16_t k = r.key;
    list->KeyDown(k, 0);
    EXPECT_EQ(list->ItemIndex, r.wantIndex) << r.key;
    EXPECT_EQ(list->TopIndex, r.wantTop) << r.key;
  }
}

TEST_F(ListWin, ScrollTopTable) {
  struct Row {
    int items, t, wantTop, wantThumb;
  };
  // Track = 66 - 3 * 16 = 18 pixels over max(count - 5, 0) rows.
  const Row rows[] = {
      {50, -5, 0, 16}, {50, 3, 3, 17}, {50, 100, 45, 34}, {50, 45, 45, 34}, {3, 2, 0, 16},
  };
  for (const Row& r : rows) {
    Make(66, r.items);
    list->SetScrollTop(r.t);
    EXPECT_EQ(list->TopIndex, r.wantTop) << r.items << " " << r.t;
    EXPECT_EQ(list->ThumbTop, r.wantThumb) << r.items << " " << r.t;
    delete list;
  }
}

TEST_F(ListWin, ThumbDragFollowsTheMouseUnderCapture) {
  Make(66, 50);
  list->MouseDown(MouseButton::Left, platform::kLeftButton, 90, 18);  // thumb 16 .. 31
  EXPECT_TRUE(list->ThumbHeld);
  EXPECT_EQ(ThumbGrabOffset, 2);
  EXPECT_EQ(platform::MouseCapture(), list);
  list->MouseMove(platform::kLeftButton, 90, 40);
  EXPECT_EQ(list->ThumbTop, 34);
  EXPECT_EQ(list->TopIndex, 45);
  list->MouseMove(platform::kLeftButton, 90, 20);
  EXPECT_EQ(list->ThumbTop, 18);
  EXPECT_EQ(list->TopIndex, 0);
  list->MouseUp(MouseButton::Left, 0, 300, 300);
  EXPECT_FALSE(list->ThumbHeld);
  EXPECT_EQ(platform::MouseCapture(), nullptr);
}

TEST_F(ListWin, ThumbDragOnAListWithNoTrackDoesNothing) {
  Make(48, 50);  // 48 - 3 * 16 = 0: no track to divide by
  list->MouseDown(MouseButton::Left, platform::kLeftButton, 90, 17);
  ASSERT_TRUE(list->ThumbHeld);
  list->MouseMove(platform::kLeftButton, 90, 30);
  EXPECT_EQ(list->TopIndex, 0);
  list->MouseUp(MouseButton::Left, 0, 90, 30);
}

TEST_F(ListWin, SelectedItemColours) {
  Make(66, 2);
  const uint16_t red = KwRGB(31, 0, 0);
  list->SetItemColor(0, red, 0);
  list->SetItemColor(1, red, KwRGB(0, 9, 0));
  struct Row {
    uint32_t selColor;
    bool highlight;
    uint16_t wantInk, wantBack;
  };
  const Row rows[] = {
      {255, true, 255, KwRGB(0, 0, 5)},  // selected font colour on SelBackColor
      {31, true, red, KwRGB(0, 0, 5)},   // 31 keeps the item's own colour
      {255, false, red, 0},              // no highlight: the item's own look
  };
  list->SelBackColor = KwRGB(0, 0, 5);
  for (const Row& r : rows) {
    list->FontSelColor = r.selColor;
    list->SelectionHighlight = r.highlight;
    list->DrawItems();
    Paint();
    EXPECT_EQ(At(3, 8), r.wantInk) << r.selColor << r.highlight;   // glyph frame of row 0
    EXPECT_EQ(At(40, 8), r.wantBack) << r.selColor << r.highlight;
    EXPECT_EQ(At(3, 20), red);                 // row 1: its own colour
    EXPECT_EQ(At(40, 20), KwRGB(0, 9, 0));     // on its own back colour
  }
}

TEST_F(ListWin, ScrollPartsNeedTheirHeldPicture) {
  Make(66, 50);
  auto upN = SolidImage(8, 8, 101), upH = SolidImage(8, 8, 102);
  auto thN = SolidImage(8, 8, 103), thH = SolidImage(8, 8, 104);
  auto dnN = SolidImage(8, 8, 105);
  list->SetScrollUpImages(nullptr, upN.get());
  list->SetScrollDownImages(thH.get(), thN.get());  // the thumb's pair
  list->SetScrollTrackImages(nullptr, dnN.get());   // the down button's
  std::vector<TDrawScrollState> states;
  list->OnKdxScrollDraw = [&](TKwImage*, const TKwRect& r, TDrawScrollState s) {
    states.push_back(s);
    EXPECT_EQ(r.Left, 84);
    EXPECT_EQ(r.Right, 100);
  };
  list->DrawItems();
  Paint();
  EXPECT_EQ(At(88, 2), 0);    // up button: normal picture but no held one
  EXPECT_EQ(At(88, 60), 0);   // down button likewise
  EXPECT_EQ(At(88, 17), 103); // thumb at ThumbTop 16, centred: x 88 .. 95
  list->SetScrollUpImages(upH.get(), nullptr);
  list->MouseDown(MouseButton::Left, platform::kLeftButton, 90, 18);
  Paint();
  EXPECT_EQ(At(88, 2), 101);   // with a held picture the normal one shows
  EXPECT_EQ(At(88, 17), 104);  // the thumb is held
  EXPECT_EQ(states.back(), TSS_TrackClick);
  list->MouseUp(MouseButton::Left, 0, 90, 18);
  list->MouseDown(MouseButton::Left, platform::kLeftButton, 90, 5);
  Paint();
  EXPECT_EQ(At(88, 2), 102);
  EXPECT_EQ(states.back(), TSS_TopClick);
  list->MouseUp(MouseButton::Left, 0, 90, 5);
  list->DrawItems();
  EXPECT_EQ(states.back(), TSS_None);
}

TEST_F(ListWin, HoverHintLeaveHookAndWrappedText) {
  Make(66, 10);
  std::vector<int> hints;
  list->OnHint = [&](platform::Control*, int i) { hints.push_back(i); };
  list->MouseEnter();
  list->MouseMove(0, 10, 20);
  EXPECT_EQ(list->HoverIndex, 1);
  EXPECT_EQ(hints, std::vector<int>{1});
  platform::Control* left = nullptr;
  ListBoxLeaveHook = [&](platform::Control* s) { left = s; };
  list->MouseLeave();
  ListBoxLeaveHook = nullptr;
  EXPECT_EQ(left, list);
  EXPECT_FALSE(list->MouseInside);

  // Each glyph counts its width + 1: two per 20 pixels.
  list->SetBounds(0, 0, 20, 66);
  list->SetWrappedText("abcde");
  EXPECT_EQ(list->Items, (std::vector<std::string>{"ab", "cd", "e"}));
  // Narrower than one glyph: one character per line, and it ends.
  list->SetBounds(0, 0, 4, 66);
  list->SetWrappedText("abc");
  EXPECT_EQ(list->Items, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ListWin, RowTextPlacementShadowHoverBoldAndOwnerDraw) {
  // Rows of 20: (66 - 6) / 20 = 3 visible; row 1 starts at surface y 23.
  // A glyph of the test font is a 6 x 12 frame: x 6 of a one-letter item is
  // ink only where the bold copy one pixel right lands, and row 12 only
  // where the shadow one pixel right and down lands.
  Make(66, 0);
  list->ItemHeight = 20;
  list->AddItem("a");
  list->AddItem("b");
  const uint16_t ink = 0x7FFF, shadow = KwRGB(3, 3, 3);
  struct Row {
    uint8_t valign;
    bool emphasis, hoverBold;
    int wantY;  // top of the glyph inside the row
    uint16_t wantBold, wantShadow;
  };
  const Row rows[] = {
      {0, false, false, 0, 0, 0},
      {1, false, false, 4, 0, 0},          // (20 - 12) / 2
      {2, false, false, 8, 0, 0},          // 20 - 12
      {0, true, false, 0, 0, shadow},      // shadow at (1, y + 1)
      {0, false, true, 0, ink, 0},         // hovered row drawn again at (1, y)
      {2, true, true, 8, ink, shadow},
  };
  std::vector<std::pair<int, TDrawItemState>> drawn;
  std::vector<int> fys;
  for (const Row& r : rows) {
    list->TextVAlign = r.valign;
    list->FontEmphasis = r.emphasis;
    list->HoverBold = r.hoverBold;
    list->HoverIndex = -1;
    list->MouseMove(0, 10, 28);  // over row 1
    EXPECT_EQ(list->HoverIndex, 1);
    drawn.clear();
    fys.clear();
    list->OnKdxDrawItem = [&](TKwImage*, int index, const std::string&, const TKwRect&, TDrawItemState st, int fx,
                              int fy) {
      drawn.push_back({index, st});
      EXPECT_EQ(fx, 0);
      fys.push_back(fy);
    };
    list->DrawItems();
    Paint();
    const int top = 23 + r.wantY;
    const std::string what = std::to_string(r.valign) + (r.emphasis ? " shadow" : "") + (r.hoverBold ? " bold" : "");
    EXPECT_EQ(At(3, top), ink) << what;
    EXPECT_EQ(At(3, top - 1), 0) << what;
    EXPECT_EQ(At(3 + 6, top), r.wantBold) << what;
    EXPECT_EQ(At(3 + 3, top + 12), r.wantShadow) << what;
    ASSERT_EQ(drawn.size(), 2u) << what;
    EXPECT_EQ(drawn[0], std::make_pair(0, TIS_Select)) << what;
    EXPECT_EQ(drawn[1], std::make_pair(1, TIS_MouseSelect)) << what;
    EXPECT_EQ(fys, (std::vector<int>{r.wantY, r.wantY})) << what;
  }
}

TEST_F(ListWin, ScrollBarOffsetMovesTheBarWithinTheList) {
  Make(66, 10);
  struct Row {
    int offset, wantLeft;
  };
  const Row rows[] = {{0, 84}, {10, 74}, {-10, 84}, {200, 0}};
  int left = -1;
  list->OnKdxScrollDraw = [&](TKwImage*, const TKwRect& rc, TDrawScrollState) { left = rc.Left; };
  for (const Row& r : rows) {
    list->ScrollBarOffsetX = r.offset;
    left = -1;
    list->DrawItems();
    EXPECT_EQ(left, r.wantLeft) << r.offset;
    EXPECT_EQ(list->BarX(), r.wantLeft) << r.offset;
  }
  // A press on the moved bar's up button scrolls; the old column is items.
  list->ScrollBarOffsetX = 10;
  list->SetItemIndex(5);
  list->MouseDown(MouseButton::Left, platform::kLeftButton, 80, 5);
  list->MouseUp(MouseButton::Left, 0, 80, 5);
  EXPECT_EQ(list->ItemIndex, 4);
}

}  // namespace
