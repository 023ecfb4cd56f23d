// The inventory and equipment window: its paging and locked slots, the
// extension question, the key bindings of slots drawn empty, the captions
// and status texts, the messages its wear, look and inventory labels send,
// and the pictures it composes.
#include "character/frm_wear_item.h"

#include <gtest/gtest.h>

#include "tests/support/attrib_art.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/frm_char_attrib.h"
#include "character/item_list.h"
#include "character/key_table.h"
#include "character/wear_pictures.h"
#include "character/window_codes.h"
#include "engine/client_state.h"
#include "engine/drag_item.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/game_tick.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "shell/click_state.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/person_bat.h"
#include "shell/window_registry.h"
#include "character/attrib_store.h"
#include "tests/support/demo_character.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_wire.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/char_list.h"
#include "world/zim_class.h"

namespace {

using platform::CpText;

// Builds a record from zeroes, so fields not named here, such as Colour and ExtraByte, stay 0
// unless a test sets them. ViewName falls back to Name when none is given, and Shape is 3 for each
// item made here.
TItemRecord Item(const std::string& name, uint8_t kind = 1, int32_t count = 1, const std::string& viewName = "") {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(CpText(name.c_str()));
  r.ViewName.Set(viewName.empty() ? CpText(name.c_str()) : CpText(viewName.c_str()));
  r.Kind = kind;
  r.Count = count;
  r.Shape = 3;
  return r;
}

// Turns a list of numbers into raw message bytes. Each value is cut to one char, so wider numbers
// have to go through U16.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(char(v));
  return s;
}

// Low byte first, as the messages carry their slots and lengths: 45 becomes 2D 00 and 108 becomes
// 6C 00.
std::string U16(int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF}); }
// The length is passed explicitly because a string built from a literal of zero bytes would end at
// the first one.
std::string Zeros(int n) { return std::string(size_t(n), '\0'); }

// Puts a character window and an item window behind the global pointers, captures what they send,
// and resets the globals afterwards. Tests move GameTick by hand, so two calls without Later()
// between them happen at the same instant.
class WearItemTest : public ::testing::Test {
 protected:
  WearItemTest() {
    GameTick = 100000;
    if (!DragItem) CreateDragItem();
    *DragItem = TDragItem();
    // The character window is created and published before the item window, and the destructor
    // destroys them in the opposite order.
    attrib.FormCreate();
    FrmAttrib = &attrib;
    window.FormCreate();
    FrmWearItem = &window;
    // Reads mouseX and mouseY at the moment of the call, so a test may move the mouse at any time.
    // It holds this fixture's address, which is why the destructor has to clear it.
    DialogEntries.MouseSurfacePoint = [this](int& x, int& y) {
      x = mouseX;
      y = mouseY;
    };
  }
  ~WearItemTest() override {
    FreeAllConfirmDialogs();
    window.FormDestroy();
    attrib.FormDestroy();
    FrmWearItem = nullptr;
    FrmAttrib = nullptr;
    // Tests fill these entries with lambdas that refer to their own locals or to the fixture.
    // Emptying the table keeps a later test from calling into objects that are gone.
    CharacterEntries = TCharacterEntries{};
    DialogEntries.MouseSurfacePoint = nullptr;
    KwFormNeighbours = TKwFormNeighbours{};
    HoverKeySlot = -1;
    HoverCaption.clear();
    HoverCaptionUntil = 0;
    GameTick = 0;
  }
  // What went out with one message id, in order.
  std::vector<std::string> Sent(uint8_t id) const {
    std::vector<std::string> out;
    // The first byte of a message is its id. The cast to uint8_t matters for ids above 127, which
    // a signed char would turn negative.
    for (const std::string& m : sent.Messages())
      if (!m.empty() && uint8_t(m[0]) == id) out.push_back(m);
    return out;
  }
  // Past every send interval.
  void Later() { GameTick += 100; }
  TKwILabel* Bag(int i) { return window.ItemLabels[size_t(i)]; }
  // Fills the shared DragItem as if an item had been picked up from that window and slot. No mouse
  // events are involved, so the drag-over and drop handlers can be called directly.
  void Drag(int window_, int slot) {
    FillSlotDrag(*DragItem, slot, window_);
  }

  // Members are destroyed in reverse order, so the scratch folder and the capture of sent data
  // outlive both windows.
  test_support::ScratchProgramFolder folder{"wear_item"};
  test_support::SentDataCapture sent;
  TFrmAttrib attrib;
  TFrmWearItem window;
  int mouseX = 100, mouseY = 100;
};

// ---- Paging and locked slots ------------------------------------------------

TEST_F(WearItemTest, PagingClampsToRowsAndRedrawsOnlyOnAChange) {
  // A page starts on a multiple of five and no later than 30, since 30 of the 60 slots are shown
  // at once. So 33 and -7 are clamped to 30 and 0, while 12 and 14 both round down to 10. Asking
  // for 14 from 10 therefore changes nothing and must not redraw.
  struct Case {
    int from, to, first;
    bool redraw;
  } cases[] = {{0, 33, 30, true}, {30, -7, 0, true}, {0, -5, 0, false}, {0, 12, 10, true}, {10, 14, 10, false}};
  for (const Case& c : cases) {
    window.FirstSlot = c.from;
    const int before = window.PageRedraws;
    window.SetHaveItemPage(c.to);
    EXPECT_EQ(window.FirstSlot, c.first) << c.to;
    EXPECT_EQ(window.PageRedraws != before, c.redraw) << c.from << " -> " << c.to;
  }
  window.FirstSlot = 10;
  // One wheel notch is 120. A negative delta scrolls down by one row of five slots, a positive one
  // scrolls back up.
  window.WMMouseWheel(-120);
  EXPECT_EQ(window.FirstSlot, 15);
  window.WMMouseWheel(120);
  EXPECT_EQ(window.FirstSlot, 10);
}

TEST_F(WearItemTest, SlotsPastTheOpenedOnesAreLockedAndUseNothing) {
  HaveItemClass->SetItem(45, Item("물약"));
  window.SetHaveItemPage(30);
  // Label i stands for slot FirstSlot + i, kept in its Tag. With no extension slots opened, the
  // whole second page carries the "extend the window" hint.
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(Bag(i)->Tag, 30 + i);
    EXPECT_EQ(Bag(i)->Hint, CpText("아이템창 확장")) << i;
  }
  // Slot 45 does hold an item, so it is the lock alone that keeps the use from being sent.
  window.UseHaveItem(45);
  EXPECT_TRUE(Sent(CM_DBLCLICK).empty());
  // The first 30 slots are open from the start and 20 more are opened here, which makes 0 to 49
  // usable. Slot 45 is label 15 on this page and loses its hint without the page being turned.
  window.SetHaveItemExtendOpen(20);
  EXPECT_FALSE(window.HaveItemSlotLocked(45));
  EXPECT_TRUE(Bag(15)->Hint.empty());
  window.UseHaveItem(45);
  EXPECT_EQ(Sent(CM_DBLCLICK), std::vector<std::string>{Bytes({7, 1, 0, 0, 0, 0, 0}) + U16(45)});
  // The count is clamped to the 30 extension slots that exist, so a value too large cannot open
  // slots past 59.
  window.SetHaveItemExtendOpen(99);
  EXPECT_EQ(window.ExtendOpen, 30);
  // Outside the bag, an empty slot and within the send interval: nothing.
  window.UseHaveItem(60);
  window.UseHaveItem(-1);
  window.UseHaveItem(46);
  // Slot 45 is open and filled, but GameTick has not moved since its last use, so the repeat is
  // dropped.
  window.UseHaveItem(45);
  EXPECT_EQ(Sent(CM_DBLCLICK).size(), 1u);
}

TEST_F(WearItemTest, TheExtensionQuestionNamesItsPriceOncePerGesture) {
  // Opens slots 30 to 39, so slot 55 below is still locked.
  window.SetHaveItemExtendOpen(10);
  window.SetHaveItemPage(30);
  TKwILabel* locked = Bag(25);  // slot 55
  const size_t before = OpenConfirmDialogs().size();
  window.KwILabelItem1Click(locked);
  // A double click arrives as a click followed by a double click. Both handlers can ask the
  // question, so the second call at the same tick must not open another dialog.
  window.KwILabelItem1DblClick(locked);
  ASSERT_EQ(OpenConfirmDialogs().size(), before + 1);
  TfrmConfirmDialog* d = OpenConfirmDialogs().back();
  EXPECT_EQ(d->DialogKind, 36);
  EXPECT_EQ(d->lblText->GetCaption(), CpText("아이템창 확장을 위해 110원보가 소모됩니다."));
  // Ten ticks later the double click counts as a new gesture and asks again, even though the first
  // dialog is still open.
  GameTick += 10;
  window.KwILabelItem1DblClick(locked);
  EXPECT_EQ(OpenConfirmDialogs().size(), before + 2);
  window.SendHaveItemExtendRequest();
  EXPECT_EQ(Sent(CM_CLICK), std::vector<std::string>{Bytes({6, 1, 0, 30, 0, 0, 0, 30, 0})});
}

TEST_F(WearItemTest, DialogPlacementKeepsInsideTheClientArea) {
  // The dialog is 200 by 200 in an area of 800 by 600. Its right edge lines up with the label's
  // and its top lies 4 below it: right 300 gives left 100, bottom 100 gives top 104. Left is held
  // between 0 and 600. At bottom 580 it would end at 784, so it goes above instead: 580 - 200 - 4
  // = 376.
  struct Case {
    int right, bottom, left, top;
  } below[] = {{300, 100, 100, 104}, {50, 100, 0, 104}, {900, 100, 600, 104}, {300, 580, 100, 376}};
  for (const Case& c : below) {
    int l = 0, t = 0;
    PlaceBelowLabel(l, t, 200, 200, c.right, c.bottom, 800, 600);
    EXPECT_EQ(l, c.left) << c.right;
    EXPECT_EQ(t, c.top) << c.bottom;
  }
  // The dialog stands 8 right of and 8 below the point. At x 750 it would pass the right edge, so
  // left becomes 800 - 200 = 600. At y 550 it would pass the bottom, so it flips above the point:
  // 550 - 200 - 8 = 342.
  struct Near {
    int px, py, left, top;
  } near[] = {{100, 100, 108, 108}, {750, 100, 600, 108}, {100, 550, 108, 342}, {10, 150, 18, 158}};
  for (const Near& c : near) {
    int l = 0, t = 0;
    PlaceNearPoint(l, t, 200, 200, c.px, c.py, 800, 600);
    EXPECT_EQ(l, c.left) << c.px;
    EXPECT_EQ(t, c.top) << c.py;
  }
}

TEST_F(WearItemTest, ASlotDrawnEmptyOnTheShownPageLosesItsKeys) {
  HaveItemClass->SetItem(2, Item("a"));
  HaveItemClass->SetItem(40, Item("b"));
  window.SetHaveItemExtendOpen(30);
  // The last argument is the bag slot. Slot 2 is bound in both key tables, so that clearing has to
  // reach each of them.
  FKeyClass->SetKey(0, 1, 1, 2);
  ShortcutKeyClass->SetKey(1, 2, 1, 2);
  FKeyClass->SetKey(2, 1, 1, 40);
  // Slot 40 lies on the other page: its binding stays until it is drawn.
  HaveItemClass->GetItemPointer(40)->Name.Set("");
  HaveItemClass->GetItemPointer(40)->ViewName.Set("");
  HaveItemClass->GetItemPointer(2)->Name.Set("");
  HaveItemClass->GetItemPointer(2)->ViewName.Set("");
  // The records were blanked in place, which leaves the bindings alone. Drawing the slot is what
  // finds it empty and releases its keys in both tables.
  window.DrawHaveItemSlot(2);
  EXPECT_EQ(FKeyClass->GetKey(0)->Bound, 0);
  EXPECT_EQ(ShortcutKeyClass->GetKey(1)->Bound, 0);
  EXPECT_EQ(FKeyClass->GetKey(2)->Bound, 1);
  // Turning the page draws slot 40 for the first time since it was emptied, and only then is its
  // key released.
  window.SetHaveItemPage(30);
  EXPECT_EQ(FKeyClass->GetKey(2)->Bound, 0);
}

TEST_F(WearItemTest, FKeyMarksFollowTheirBagSlot) {
  // The two entries join the chain by hand: a changed key reaches OnFKeyChanged of the character
  // window, and the resulting mark comes back to this window's SetKeyMark, which puts it on the
  // label of the slot.
  CharacterEntries.SetKeyMark = [this](int32_t slot, const TKwImage* mark) { window.SetKeyMark(slot, mark); };
  CharacterEntries.FKeyChanged = [](int32_t k, TKeySlot* s) { FrmAttrib->OnFKeyChanged(k, s); };
  // The key marks are function images 10 .. 17.
  TKwImageLib* savedFunc = FuncImageLib;
  // The library lives only as long as this test, so FuncImageLib must point back to the saved one
  // before the function ends.
  TKwImageLib marks;
  for (const TKwImage& im : attrib_art::FuncImages()) marks.AddImage(&im);
  FuncImageLib = &marks;
  FKeyClass->SetKey(1, 1, 1, 2);
  EXPECT_NE(Bag(2)->CornerImage, nullptr);
  FKeyClass->SetKey(1, 1, 1, 4);  // moved: the old slot loses its mark first
  EXPECT_EQ(Bag(2)->CornerImage, nullptr);
  EXPECT_NE(Bag(4)->CornerImage, nullptr);
  FKeyClass->SetKey(2, 1, 1, 40);  // not on the shown page: no label
  FKeyClass->ClearKey(1);
  EXPECT_EQ(Bag(4)->CornerImage, nullptr);
  FuncImageLib = savedFunc;
}

// ---- Captions and texts ------------------------------------------------------

TEST_F(WearItemTest, CaptionsShowCountsAndTheBoundHerb) {
  // The count of 3 never shows for this herb: its caption says "unlimited" instead, and its name
  // gets a colour of its own.
  const TItemRecord herb = Item("생약[귀속]", 1, 3);
  EXPECT_EQ(TFrmWearItem::BagCaption(herb), CpText("생약[귀속]:무제한"));
  EXPECT_EQ(TFrmWearItem::ItemNameColor(herb), ColorToKwColor(0x00FFFF));
  const TItemRecord x = Item("X", 1, 1);
  EXPECT_EQ(TFrmWearItem::BagCaption(x), "X:1");
  EXPECT_EQ(TFrmWearItem::ItemNameColor(x), MakeRGB555(31, 31, 31));
  // A worn item shows its count only for kinds 7 and 8.
  EXPECT_EQ(TFrmWearItem::WearCaption(Item("검", 1, 4, "명검")), CpText("명검"));
  EXPECT_EQ(TFrmWearItem::WearCaption(Item("표", 8, 4)), CpText("표:4"));

  HaveItemClass->SetItem(3, herb);
  window.KwILabelItem1MouseMove(Bag(3), 5, 5);
  EXPECT_EQ(HoverCaption, CpText("생약[귀속]:무제한"));
  // The largest 32-bit signed value, so the caption does not run out while the mouse rests on the
  // slot. Leaving the label sets the time back to 0.
  EXPECT_EQ(HoverCaptionUntil, 2147483647);
  EXPECT_EQ(window.LbWindowName->FontColor, ColorToKwColor(0x00FFFF));
  // Slot 3 of the first page gives key code 63, and -1 stands for no slot under the mouse.
  EXPECT_EQ(HoverKeySlot, 63);
  window.KwILabelItem1MouseLeave(Bag(3));
  EXPECT_TRUE(HoverCaption.empty());
  EXPECT_EQ(HoverCaptionUntil, 0);
  EXPECT_EQ(HoverKeySlot, -1);
}

TEST_F(WearItemTest, TheGuildBonusMovesTheMultiplierAndItsBreakdownLine) {
  window.KwILabeltime1->SetCaption(CpText("경험치배율 150%  : 20분"));
  window.ExpBonusText = CpText("기본 : 100%\r\n이벤트 : 50%\r\n");
  // The arguments are the old and the new guild bonus, and the caption moves by their difference:
  // 150 + (30 - 10) = 170. The breakdown shows the new value itself, on a line between the base
  // and the event.
  window.UpdateGuildExpBonus(10, 30);
  EXPECT_EQ(window.KwILabeltime1->GetCaption(), CpText("경험치배율 170%  : 20분"));
  EXPECT_EQ(window.ExpBonusText, CpText("기본 : 100%\r\n문파 : 30%\r\n이벤트 : 50%\r\n"));
  // A new bonus of 0 takes 30 off the multiplier, 170 to 140, and removes the guild line instead
  // of showing it as 0%.
  window.UpdateGuildExpBonus(30, 0);
  EXPECT_EQ(window.KwILabeltime1->GetCaption(), CpText("경험치배율 140%  : 20분"));
  EXPECT_EQ(window.ExpBonusText, CpText("기본 : 100%\r\n이벤트 : 50%\r\n"));
  // Equal old and new values leave the multiplier as it is.
  window.UpdateGuildExpBonus(5, 5);
  EXPECT_EQ(window.KwILabeltime1->GetCaption(), CpText("경험치배율 140%  : 20분"));
  // An empty breakdown starts from the base line; the caption never goes
  // below zero.
  window.ExpBonusText.clear();
  // The difference is 20 - 500 = -480, which would take 140 down to -340, so the caption stops at
  // 0. The rest of the caption, with its minutes, is kept.
  window.UpdateGuildExpBonus(500, 20);
  EXPECT_EQ(window.KwILabeltime1->GetCaption(), CpText("경험치배율 0%  : 20분"));
  EXPECT_EQ(window.ExpBonusText, CpText("기본 : 100%\r\n문파 : 20%\r\n"));
}

TEST_F(WearItemTest, StartTextsBalanceLockAndDrugButton) {
  EXPECT_EQ(window.KwILabel_money2->GetCaption(), CpText("원보(캐쉬) : 0"));
  EXPECT_EQ(window.KwILabeltime2->GetCaption(), CpText("자동은 0  : 0분"));
  window.ShowCashBalance(1234);
  EXPECT_EQ(window.KwILabel_money2->GetCaption(), CpText("원보(캐쉬) : 1234"));
  EXPECT_FALSE(window.KwButtonDrugCancel->Visible());
  // The button is still hidden and no drug time is shown, so this click must send nothing. The
  // check for exactly one message further down covers it.
  window.KwButtonDrugCancelClick();
  window.KwILabeltime3->SetCaption(CpText("약 : 3분"));
  // Visibility follows the text of KwILabeltime3, so the caption has to be set before this call.
  window.UpdateDrugCancelButton();
  EXPECT_TRUE(window.KwButtonDrugCancel->Visible());
  window.KwButtonDrugCancelClick();
  EXPECT_EQ(Sent(CM_WEAROPTION), std::vector<std::string>{Bytes({28, 4})});
  // The same button switches the key lock on and off, and KwButton2 is visible only while the lock
  // is on.
  window.KwButton1Click();
  EXPECT_EQ(window.FKeyLock, 1);
  EXPECT_TRUE(window.KwButton2->Visible());
  window.KwButton1Click();
  EXPECT_EQ(window.FKeyLock, 0);
  EXPECT_FALSE(window.KwButton2->Visible());
}

TEST_F(WearItemTest, GainedHonourGoesToTheBattleBarsLowerRoll) {
  TPersonBat bat;
  // The bars live on this test's stack, so the global pointer is cleared again at the end.
  PersonBat = &bat;
  CharacterEntries.OnHonourGained = [this](int32_t n) { window.OnHonourGained(n); };
  // The gain travels from the attribute store through the OnHonourGained entry to the window,
  // which adds the line to the lower pane.
  AttribClass->OnHonourGain(12);
  ASSERT_FALSE(bat.BottomPane->Items.empty());
  EXPECT_EQ(bat.BottomPane->Items.back()->Text, CpText("获得荣誉") + "12" + CpText("点"));
  EXPECT_EQ(bat.BottomPane->Items.back()->Colour, MakeRGB555(22, 22, 0));
  PersonBat = nullptr;
}

TEST_F(WearItemTest, ARightPressOnThePreviewTogglesTheStatsWindow) {
  TfrmCharAttrib stats;
  stats.FormCreate();
  frmCharAttrib = &stats;
  stats.Hide();
  // Only the right button toggles: the first press shows the window, the left press between leaves
  // it shown, and the second right press hides it.
  window.LbCharMouseDown(platform::MouseButton::Right);
  EXPECT_TRUE(stats.Visible());
  window.LbCharMouseDown(platform::MouseButton::Left);
  EXPECT_TRUE(stats.Visible());
  window.LbCharMouseDown(platform::MouseButton::Right);
  EXPECT_FALSE(stats.Visible());
  frmCharAttrib = nullptr;
}

TEST_F(WearItemTest, PouchButtonClosesAShownPouchOrAsksForIt) {
  // With no pouch entries set, the pouch does not count as shown, so the click sends a chat
  // command asking for it.
  window.KwButtonssamziClick();
  const std::string command = CpText("@개인쌈지");
  // The length in front of the text counts bytes in the code page, not characters, so it is taken
  // from the converted string.
  EXPECT_EQ(Sent(CM_SAY), std::vector<std::string>{Bytes({50}) + U16(int(command.size())) + command});
  bool shown = true, hidden = false;
  CharacterEntries.PouchVisible = [&] { return shown; };
  CharacterEntries.PouchHide = [&] { hidden = true; };
  // Moves past the send interval so that the second click is free to send its message.
  Later();
  window.KwButtonssamziClick();
  EXPECT_EQ(Sent(CM_SPECIALWINDOW), std::vector<std::string>{Bytes({38, 7, 0, 0, 0}) + Zeros(31)});
  EXPECT_TRUE(hidden);
}

TEST_F(WearItemTest, TheDisplayModeMenuSetsTheModeOrMinimisesAndCloses) {
  EXPECT_FALSE(window.MenuOpen);
  EXPECT_FALSE(window.KwButtonDisplayFull->Visible());
  std::vector<int> modes;
  int minimised = 0;
  CharacterEntries.SetDisplayMode = [&](int32_t m) { modes.push_back(m); };
  CharacterEntries.MinimizeApplication = [&] { ++minimised; };
  for (auto [button, mode] : {std::pair{0, 0}, {1, 1}, {2, 2}}) {
    // The menu has to be opened again on each round because choosing a mode closes it.
    window.KwButtonDisplayModeClick();
    EXPECT_TRUE(window.KwButtonDisplayFull->Visible());
    EXPECT_EQ(window.KwButtonDisplayScale->GetCaption(), CpText("확대모드"));
    window.DisplayModeClick(mode);
    EXPECT_FALSE(window.MenuOpen) << button;
  }
  EXPECT_EQ(modes, (std::vector<int>{0, 1, 2}));
  window.KwButtonDisplayModeClick();
  window.KwButtonDisplayMinimizeClick();
  EXPECT_EQ(minimised, 1);
  EXPECT_FALSE(window.KwButtonDisplayMinimize->Visible());
}

// ---- Equipment pages and labels ------------------------------------------------

TEST_F(WearItemTest, PagesShowTheirSlotsInTheirPlaces) {
  // Page 1 shows wear labels 1 to 4 and 6 to 9 and no look labels. Page 2 shows wear labels 10 to
  // 14 together with look labels 6, 8 and 9. The labels of the other page have to be hidden, not
  // just left in place.
  window.SetWearItemPage(1);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(window.WearLabels[size_t(k)]->Visible(), k < 10 && k != 0 && k != 5) << k;
  for (int k = 0; k < 14; ++k) EXPECT_FALSE(window.LookLabels[size_t(k)]->Visible()) << k;
  EXPECT_EQ(window.WearLabels[9]->Left(), 136);
  EXPECT_EQ(window.WearLabels[9]->Top(), 57);
  window.SetWearItemPage(2);
  EXPECT_EQ(window.WearPage, 2);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(window.WearLabels[size_t(k)]->Visible(), k >= 10) << k;
  for (int k = 0; k < 14; ++k)
    EXPECT_EQ(window.LookLabels[size_t(k)]->Visible(), k == 6 || k == 8 || k == 9) << k;
  EXPECT_EQ(window.LookLabels[8]->Left(), 100);
  EXPECT_EQ(window.LookLabels[8]->Top(), 22);
  EXPECT_EQ(window.WearLabels[14]->Left(), 64);
  // A page number that does not exist falls back to page 1.
  window.SetWearItemPage(7);
  EXPECT_EQ(window.WearPage, 1);
}

TEST_F(WearItemTest, DropsAndDoubleClicksOnTheEquipmentSendTheirBytes) {
  int cancels = 0;
  CharacterEntries.RefineCancelProcess = [&] { ++cancels; };
  // The item comes from bag slot 4 and is dropped on look label 8, which is a place in the worn
  // equipment.
  Drag(kWindowBag, 4);
  EXPECT_TRUE(window.KwILabel0DragOver(DragItem));
  window.KwILabel0DragDrop(window.LookLabels[8]);
  EXPECT_EQ(cancels, 1);
  Later();
  window.KwILabelFD0DblClick(window.LookLabels[8]);
  Later();
  window.KwILabel0DblClick(window.WearLabels[9]);
  // After the id come the source and target windows, 16 zero bytes, then the source and target
  // slots. A drop on look label 8 names target slot 8, but taking an item off the same label names
  // source slot 108, as look slots count from 100 there. Wear label 9 goes out as plain 9. Items
  // taken off name bag slot 0 as their target.
  const std::vector<std::string> expected = {
      Bytes({8, 1, 2}) + Zeros(16) + U16(4) + U16(8),
      Bytes({8, 2, 1}) + Zeros(16) + U16(108) + U16(0),
      Bytes({8, 2, 1}) + Zeros(16) + U16(9) + U16(0),
  };
  EXPECT_EQ(Sent(CM_DRAGDROP), expected);
  // Only inventory items are taken by the equipment.
  for (int from : {2, 3, 7, 28}) {
    Drag(from, 1);
    EXPECT_FALSE(window.KwILabel0DragOver(DragItem)) << from;
  }
}

TEST_F(WearItemTest, WearLabelsUnderTheMartialArtsWindowsTitleStripAreIgnored) {
  platform::Form arts;
  window.Show();
  // Wear label 9 stands at (136, 57) of the panel, the window at 620, 0.
  arts.SetBounds(620 + 136 - 10, 57 + 20, 200, 300);
  arts.Show();
  KwFormNeighbours.FrmNewMagic = &arts;
  // A leftover caption is planted so that its clearing by the ignored double click can be seen.
  HoverCaption = "old";
  EXPECT_TRUE(window.IsOverMagicWindowTop(window.WearLabels[9], 0, 0));
  window.KwILabel0DblClick(window.WearLabels[9]);
  EXPECT_TRUE(Sent(CM_DRAGDROP).empty());
  EXPECT_TRUE(HoverCaption.empty()) << "the hover is cleared instead";
  arts.SetTop(57 + 60);  // the strip reaches 22 below the window's top only
  EXPECT_FALSE(window.IsOverMagicWindowTop(window.WearLabels[9], 0, 0));
  arts.Hide();
  EXPECT_FALSE(window.IsOverMagicWindowTop(window.WearLabels[9], 0, 0));
  // The same double click as before now sends its message, which shows that the covering title
  // strip alone held it back.
  window.KwILabel0DblClick(window.WearLabels[9]);
  EXPECT_EQ(Sent(CM_DRAGDROP).size(), 1u);
}

TEST_F(WearItemTest, AWornItemShowsOverTheFrameAndItsEmptySlotGetsItsPicture) {
  TItemRecord sword = Item("검");
  // The store is changed first and the window told afterwards, the same order as for clearing
  // below. The zero-filled record in the second call stands for an empty slot.
  WearItemClass->WearList.SetItem(9, sword);
  window.OnWearItemChanged(9, sword);
  ASSERT_NE(window.WearLabels[9]->BackImage, nullptr);
  EXPECT_TRUE(window.WearLabels[9]->Visible());
  WearItemClass->WearList.ClearItem(9);
  window.OnWearItemChanged(9, ZeroFilled<TItemRecord>());
  // With the item gone the label falls back to the prepared picture for slot 9, so an empty slot
  // is never left without an image.
  ASSERT_NE(window.WearLabels[9]->Image, nullptr);
  EXPECT_EQ(window.WearLabels[9]->Image->Width, window.WearPictures[9].Width);
}

// ---- Inventory slot actions -------------------------------------------------------

TEST_F(WearItemTest, DoubleClickTakesTheFirstRuleThatMatches) {
  // One double click on slot 3 with the given item. The three flags are the answers of the sell
  // shop, gem and job window entries, and calls records which entries were reached and in what
  // order.
  struct Case {
    const char* what;
    TItemRecord item;
    bool sellShop, gem, job;
    std::string sent;   // the one message, empty for none
    std::string calls;  // entries reached
    int dialogKind;
  };
  const std::string use3 = Bytes({7, 1, 0, 0, 0, 0, 0}) + U16(3);
  // The item goes from bag slot 3 to wear slot 12, in the same layout as a drop on the equipment.
  const std::string wear12 = Bytes({8, 1, 2}) + Zeros(16) + U16(3) + U16(12);
  // Several rows satisfy more than one rule, so they pin the order. The first item has kind 61 and
  // all three flags set, yet only the sale happens. An empty slot reaches no entry even with gem
  // and job set. The gem entry is asked before the job window, and only when it declines do the
  // rules by kind and the plain use follow.
  const Case cases[] = {
      {"sell shop, even for kind 61", Item("부적", 61), true, true, true, "", "sell ", 0},
      {"empty slot", ZeroFilled<TItemRecord>(), false, true, true, "", "", 0},
      {"gem", Item("보석"), false, true, true, "", "gem ", 0},
      {"job window", Item("재료", 7), false, false, true, "", "gem job ", 0},
      {"kind 8 to wear slot 12", Item("표창", 8), false, false, false, wear12, "gem cancel ", 0},
      {"kind 61 asks for a text", Item("부적", 61), false, false, false, "", "gem ", 18},
      {"booster asks first", Item("증서", 1, 1, "경험치증가30분"), false, false, false, "", "gem ", 37},
      {"plain use", Item("물약"), false, false, false, use3, "gem ", 0},
  };
  for (const Case& c : cases) {
    // Each round needs a fresh send interval, and the dialogs of the previous round must go so
    // that the kind read below belongs to this one.
    Later();
    FreeAllConfirmDialogs();
    std::string calls;
    CharacterEntries.NpcSellShopOpen = [&] { return c.sellShop; };
    // Nothing was dragged here: the double click itself fills a drag naming window 1 and slot 3,
    // so the shop can treat it like a drop.
    CharacterEntries.NpcSellDrop = [&](platform::Control*, TDragItem* d) {
      calls += "sell ";
      EXPECT_EQ(d->SourceSlot, 3);
      EXPECT_EQ(d->SourceWindow, 1);
    };
    CharacterEntries.RefineUseAsGem = [&](int32_t) {
      calls += "gem ";
      return c.gem;
    };
    CharacterEntries.JobWindowVisible = [&] { return c.job; };
    CharacterEntries.JobWindowDrop = [&](TDragItem*) { calls += "job "; };
    CharacterEntries.RefineCancelProcess = [&] { calls += "cancel "; };
    // The zero-filled record has a name of length 0, which marks the row whose slot must be empty.
    if (c.item.Name.Length) HaveItemClass->SetItem(3, c.item);
    else HaveItemClass->ClearItem(3);
    // The capture keeps the messages of all rounds, so their counts are noted before the click.
    const size_t drops = Sent(CM_DRAGDROP).size(), uses = Sent(CM_DBLCLICK).size();
    window.KwILabelItem1DblClick(Bag(3));
    EXPECT_EQ(calls, c.calls) << c.what;
    std::vector<std::string> now = Sent(CM_DRAGDROP);
    std::vector<std::string> used = Sent(CM_DBLCLICK);
    // Drops the messages of earlier rounds and appends this round's uses to its drag messages. An
    // unexpected extra message of either id then fails the comparison.
    now.erase(now.begin(), now.begin() + long(drops));
    now.insert(now.end(), used.begin() + long(uses), used.end());
    EXPECT_EQ(now, c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent}) << c.what;
    const int kind = OpenConfirmDialogs().empty() ? 0 : OpenConfirmDialogs().back()->DialogKind;
    EXPECT_EQ(kind, c.dialogKind) << c.what;
    // Value1 carries the bag slot through the question, so the answer can still name the item it
    // was asked about.
    if (kind) EXPECT_EQ(OpenConfirmDialogs().back()->Value1, 3) << c.what;
  }
}

TEST_F(WearItemTest, TheBoosterQuestionStandsBesideTheMouse) {
  HaveItemClass->SetItem(3, Item("안락한사냥권"));
  // Ten units from the right and bottom edges, so the dialog fits neither right of nor below the
  // mouse. It is pushed back to end at 800 and flips to stand 8 above the pointer.
  mouseX = 790;
  mouseY = 590;
  window.KwILabelItem1DblClick(Bag(3));
  ASSERT_FALSE(OpenConfirmDialogs().empty());
  TfrmConfirmDialog* d = OpenConfirmDialogs().back();
  EXPECT_EQ(d->DialogKind, 37);
  EXPECT_EQ(d->lblText->GetCaption(), CpText("안락한사냥권 아이템을 사용하시겠습니까?"));
  EXPECT_EQ(d->Left() + d->Width(), 800);
  EXPECT_EQ(d->Top(), 590 - d->Height() - 8);
}

TEST_F(WearItemTest, DropsOnAnInventorySlotByTheirSource) {
  int cancels = 0;
  CharacterEntries.RefineCancelProcess = [&] { ++cancels; };
  Drag(kWindowBag, 7);
  attrib.ItemLabelDragDrop(Bag(7), DragItem);  // onto its own slot
  Later();
  // Slot 106 is look slot 6, counted from 100, and it is sent unchanged as the source slot.
  Drag(kWindowWear, 106);
  attrib.ItemLabelDragDrop(Bag(12), DragItem);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(Sent(CM_DRAGDROP), (std::vector<std::string>{Bytes({8, 1, 1}) + Zeros(16) + U16(7) + U16(7),
                                                          Bytes({8, 2, 1}) + Zeros(16) + U16(106) + U16(12)}));
  // A pouch item opens the take-out count naming the slot it was dropped on.
  std::vector<int> taken;
  // Stands in for the pouch: whatever slot is asked for holds nine pieces, and returning true says
  // that an item was found.
  CharacterEntries.PouchGetItem = [](int32_t, TItemRecord& r) {
    r = Item("금", 1, 9);
    return true;
  };
  CharacterEntries.PouchShowTakeOutCount = [&](int32_t pouch, int32_t bag, const std::string& name, int32_t max,
                                               int32_t first) {
    taken = {pouch, bag, max, first};
    EXPECT_EQ(name, CpText("금"));
  };
  Drag(kWindowPouch, 33);
  attrib.ItemLabelDragDrop(Bag(12), DragItem);
  // Pouch slot 33, target bag slot 12, at most the 9 pieces the record holds, and a starting count
  // of 1.
  EXPECT_EQ(taken, (std::vector<int>{33, 12, 9, 1}));
  // Inventory slots accept drags from four windows, while the equipment takes them from the bag
  // alone. A null drag is refused as well.
  for (int from : {1, 2, 3, 7}) {
    Drag(from, 0);
    EXPECT_TRUE(TFrmAttrib::KwILabel0DragOver(DragItem)) << from;
  }
  for (int from : {4, 5, 47, 48, 49, 28}) {
    Drag(from, 0);
    EXPECT_FALSE(TFrmAttrib::KwILabel0DragOver(DragItem)) << from;
  }
  EXPECT_FALSE(TFrmAttrib::KwILabel0DragOver(nullptr));
}

TEST_F(WearItemTest, EnteringAnUpperSlotGivesItsKeyCode) {
  window.SetHaveItemExtendOpen(30);
  window.SetHaveItemPage(30);
  window.KwILabelItem1MouseEnter(Bag(15));
  // On the upper page the key code is the slot plus 150: label 15 is slot 45 and gives 195, label
  // 0 is slot 30 and gives 180.
  EXPECT_EQ(HoverKeySlot, 195);
  window.KwILabelItem1MouseEnter(Bag(0));
  EXPECT_EQ(HoverKeySlot, 180);
}

// ---- Pictures ----------------------------------------------------------------------

TKwImage Filled4(uint16_t c) {
  TKwImage img(4, 4);
  img.Clear(c);
  return img;
}

TEST(WearPictures, MergeCopiesOnlyPixelsBeyondTheThreshold) {
  // The difference is the sum over the three channels. Against (10, 10, 10) the pixel (13, 13, 12)
  // is 3 + 3 + 2 = 8 away and is left out, while 9 and more are copied. The target starts out
  // empty and receives the template's pixels everywhere else.
  const TKwImage templ = Filled4(KwRGB(10, 10, 10));
  TKwImage source = templ;
  source.SetPixel(0, 0, KwRGB(13, 13, 12));  // 8: too close
  source.SetPixel(1, 0, KwRGB(13, 13, 13));  // 9
  source.SetPixel(2, 0, KwRGB(0, 10, 10));   // 10
  TKwImage target;
  MergeDifferingPixels(templ, source, target);
  EXPECT_EQ(target.GetPixel(0, 0), KwRGB(10, 10, 10));
  EXPECT_EQ(target.GetPixel(1, 0), KwRGB(13, 13, 13));
  EXPECT_EQ(target.GetPixel(2, 0), KwRGB(0, 10, 10));
  TKwImage other(8, 8);
  // The source is 8 x 8 and the template 4 x 4, so the target must keep its old content of 5.
  TKwImage untouched = Filled4(5);
  MergeDifferingPixels(templ, other, untouched);
  EXPECT_EQ(untouched.GetPixel(0, 0), 5) << "sizes differ: nothing";
}

TEST(WearPictures, StrongEdgesAreMarkedInsideTheMarginOnly) {
  // With a margin of 4 on each side, only columns and rows 4 to 7 of the 12 can be marked.
  TKwImage templ(12, 12);
  templ.Clear(0);
  TKwImage pic(12, 12);
  pic.Clear(KwRGB(31, 0, 0));  // 31 away everywhere
  pic.SetPixel(5, 5, KwRGB(28, 0, 0));  // 28: not strong
  MarkStrongEdges(templ, pic);
  EXPECT_EQ(pic.GetPixel(4, 4), kStrongEdgeColour);
  EXPECT_EQ(pic.GetPixel(7, 7), kStrongEdgeColour);
  EXPECT_EQ(pic.GetPixel(8, 8), KwRGB(31, 0, 0)) << "x < width - 4 only";
  EXPECT_EQ(pic.GetPixel(3, 5), KwRGB(31, 0, 0));
  EXPECT_EQ(pic.GetPixel(5, 5), KwRGB(28, 0, 0));
  // Bit 15 is clear, so the colour stays within the 15 bits that KwRGB fills, five per channel.
  EXPECT_EQ(kStrongEdgeColour & 0x8000, 0);
  EXPECT_EQ(kStrongEdgeColour, KwRGB(3, 2, 8));
}

TEST(WearPictures, GreySilhouettesKeepTransparencyAndTheirGreyRules) {
  // A 4 x 4 icon lands at (2, 2) of an 8 x 8 slot.
  TKwImage icon(4, 4);
  // Pixels not set below stay 0 and so count as transparent. The icon is centred: (8 - 4) / 2 = 2.
  icon.TransparentColor = 0;
  icon.SetPixel(0, 0, KwRGB(31, 31, 31));
  icon.SetPixel(1, 0, KwRGB(6, 6, 6));
  icon.SetPixel(0, 1, KwRGB(31, 0, 0));
  const uint16_t frame = KwRGB(1, 2, 3);
  auto slot = [&] {
    TKwImage img(8, 8);
    img.Clear(frame);
    return img;
  };
  TKwImage dark = slot();
  GreyIconDark(dark, icon);
  // The channels are averaged first, then the grey is divided by 6 with the remainder dropped and
  // raised by 2: 31 gives 5 + 2 = 7, and 6 gives 1 + 2 = 3.
  EXPECT_EQ(dark.GetPixel(2, 2), KwRGB(7, 7, 7));  // 31 div 6 + 2
  EXPECT_EQ(dark.GetPixel(3, 2), KwRGB(3, 3, 3));
  EXPECT_EQ(dark.GetPixel(2, 3), KwRGB(3, 3, 3)) << "mean 10: 10 div 6 + 2";
  EXPECT_EQ(dark.GetPixel(4, 2), frame) << "a transparent pixel shows the frame";
  EXPECT_EQ(dark.GetPixel(1, 1), frame);
  TKwImage light = slot();
  GreyIconLight(light, icon);
  // Red and green are a + 10 and blue is a + 8, which leaves the grey slightly yellow: a = 6 gives
  // (16, 16, 14) and a = 1 gives (11, 11, 9).
  EXPECT_EQ(light.GetPixel(2, 2), KwRGB(16, 16, 14));  // a = 6
  EXPECT_EQ(light.GetPixel(3, 2), KwRGB(11, 11, 9));   // a = 1
  EXPECT_EQ(light.GetPixel(4, 2), frame);
}

TEST(WearPictures, AMissingFileLeavesAClearedPicture) {
  test_support::ScratchProgramFolder folder("wear_pictures");
  TKwImage img(32, 32);
  img.Clear(123);
  // A failed load keeps the picture's size but wipes its pixels from 123 to 0, so a caller that
  // ignores the result still has a black image of the expected size.
  EXPECT_FALSE(LoadUiImage(img, ".\\UI\\item\\wear_slot_10_ring.bmp"));
  EXPECT_EQ(img.Width, 32);
  EXPECT_EQ(img.GetPixel(5, 5), 0);
  // The ring slot built without its file: the frame's pixels far from black
  // turn black, then the edge marks apply.
  TKwImage frame(32, 32);
  frame.Clear(KwRGB(20, 20, 20));
  frame.SetPixel(1, 1, KwRGB(2, 2, 2));
  TKwImage ring;
  // The frame's (20, 20, 20) is 60 away from black and gets replaced, while (2, 2, 2) is only 6
  // away and keeps the frame's colour. Of the blackened pixels, the edge step then marks those
  // inside the margin, so (0, 0) stays black.
  MergeDifferingPixels(frame, img, ring);
  MarkStrongEdges(frame, ring);
  EXPECT_EQ(ring.GetPixel(1, 1), KwRGB(2, 2, 2));
  EXPECT_EQ(ring.GetPixel(0, 0), 0);
  EXPECT_EQ(ring.GetPixel(10, 10), kStrongEdgeColour);
  // A file that is there is loaded.
  TKwImage pic(8, 3);
  pic.Clear(KwRGB(9, 9, 9));
  std::filesystem::create_directories(folder.File("UI/item"));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("UI/item/x.bmp"), fixtures::WriteBmpOf(pic)));
  TKwImage loaded(32, 32);
  // The path is relative and written with backslashes, and it is found below the scratch folder.
  // The loaded picture takes the file's size, 8 x 3, in place of 32 x 32.
  EXPECT_TRUE(LoadUiImage(loaded, ".\\UI\\item\\x.bmp"));
  EXPECT_EQ(loaded.Width, 8);
  EXPECT_EQ(loaded.GetPixel(1, 1), KwRGB(9, 9, 9));
}

TEST(WearPictures, TheLookCaptionIsDrawnOnACopy) {
  // Supplies glyphs for the caption. How many pixels they cover is not the point, so the test only
  // asks for more than none in the caption colour.
  test_support::ScopedFakeGlyphFont font;
  TKwImage big(32, 32);
  TKwImage target;
  CopyWithLookCaption(big, target);
  EXPECT_EQ(target.Width, 32);
  int marked = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) marked += target.GetPixel(x, y) == ColorToKwColor(kLookCaptionColour);
  EXPECT_GT(marked, 0);
  EXPECT_EQ(big.GetPixel(16, 16), 0) << "the source stays as it was";
}

// ---- Preview ---------------------------------------------------------------------

// A sprite library whose frame 57 is a 4 x 4 block of colour c at offset
// (px, py); the frames before it are blank.
void WriteSpriteLib(const test_support::ScratchProgramFolder& folder, const std::string& name, uint16_t c, int px,
                    int py) {
  // 58 frames, so that index 57 is the last one.
  std::vector<TKwImage> frames(58, TKwImage(4, 4));
  TKwImage f(4, 4, px, py);
  f.Clear(c);
  frames[57] = f;
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("sprite/" + name), fixtures::WriteZim1(frames)));
}

// Gives each test its own sprite library cache reading from a scratch folder. TearDown puts the
// old pointer back before the members are destroyed, so ZimClass is not left pointing at a freed
// object.
class WearPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    saved = ZimClass;
    zim = std::make_unique<TZimClass>();
    ZimClass = zim.get();
  }
  void TearDown() override { ZimClass = saved; }
  // A library whose frame 57 is one w x h block of colour c at offset (px, py).
  void WriteLib(const std::string& name, uint16_t c, int px, int py) { WriteSpriteLib(folder, name, c, px, py); }
  test_support::ScratchProgramFolder folder{"wear_preview"};
  TZimClass* saved = nullptr;
  std::unique_ptr<TZimClass> zim;
};

TEST_F(WearPreviewTest, LibraryNamesFollowPartSexAndShape) {
  WriteLib("c50.zim", 1, 0, 0);
  WriteLib("o70.zim", 2, 0, 0);
  TCharFeature f{};
  // The file name starts with a letter for the part, counted from a, and the layer's shape
  // follows: part 2 with shape 5 is c50. With SexFlag set the letter moves on by 13, so c becomes
  // p and b becomes o.
  f.Layers[2].Shape = 5;
  f.Layers[1].Shape = 7;
  EXPECT_NE(GetArrImageLib(2, 1, f), nullptr) << "c50.zim";
  EXPECT_EQ(GetArrImageLib(1, 1, f), nullptr) << "b70.zim is not there";
  f.SexFlag = 1;
  EXPECT_EQ(GetArrImageLib(2, 1, f), nullptr) << "p50.zim is not there";
  EXPECT_NE(GetArrImageLib(1, 1, f), nullptr) << "o70.zim";
  EXPECT_EQ(GetArrImageLib(3, 1, f), nullptr);
  // Part numbers 10 and -1 give null, the same answer as a library whose file is absent.
  EXPECT_EQ(GetArrImageLib(10, 1, f), nullptr);
  EXPECT_EQ(GetArrImageLib(-1, 1, f), nullptr);
}

TEST_F(WearPreviewTest, PartsAreDrawnLiftedTintedAndSkinToned) {
  WriteLib("a00.zim", KwRGB(20, 12, 8), -10, -20);  // a warm body
  WriteLib("g30.zim", KwRGB(0, 31, 0), 5, 5);       // an outer layer in dye green
  TCharFeature f{};
  f.Layers[6].Shape = 3;
  f.Layers[6].Dye = 2;
  f.Lift = 5;
  TKwImage preview;
  int asked = 0;
  // The callback is asked about 2, the dye set on layer 6. Passing null instead, as the second
  // drawing does, is allowed.
  DrawWearPreview(preview, f, 1, [&](int32_t n) {
    asked = n;
    return 1;
  });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(preview.Width, 160);
  // Lift 5 less the bob 1: y0 = 76.
  EXPECT_EQ(preview.GetPixel(70, 56), KwRGB(20, 12, 8));
  EXPECT_EQ(preview.GetPixel(70, 55), 0);
  EXPECT_NE(preview.GetPixel(85, 81), KwRGB(0, 31, 0)) << "the dye tints the layer";
  EXPECT_NE(preview.GetPixel(85, 81), 0);
  // A skin dye on the body leaves it plain and warms the whole picture.
  f.Layers[0].Dye = 9;
  f.Lift = 0;
  TKwImage toned;
  DrawWearPreview(toned, f, 1, nullptr);
  // Both checks are needed: the first shows that the body was drawn at all, the second that the
  // tone changed its colour.
  EXPECT_NE(toned.GetPixel(70, 60), 0);
  EXPECT_NE(toned.GetPixel(70, 60), KwRGB(20, 12, 8));
}

TEST_F(WearPreviewTest, WornItemsBecomeLayers) {
  TcWearitemClass wear;
  TItemRecord hat = Item("갓");
  // For the preview, ExtraByte becomes the layer's shape and Colour its dye. The item's own Shape,
  // 3 here, is not used.
  hat.ExtraByte = 7;
  hat.Colour = 4;
  wear.WearList.SetItem(8, hat);
  TCharFeature f{};
  // Shapes left from before: layer 8 must be overwritten by the hat, and layer 3, whose wear slot
  // is empty, must be cleared.
  f.Layers[3].Shape = 9;
  f.Layers[8].Shape = 1;
  PutWearLayers(f, wear);
  // The unary plus hands the field over as a plain integer value, for the comparison and for a
  // readable failure message.
  EXPECT_EQ(+f.Layers[8].Shape, 7);
  EXPECT_EQ(+f.Layers[8].Dye, 4);
  EXPECT_EQ(+f.Layers[3].Shape, 0) << "an empty slot removes its layer";
}

// ---- With the demo character and the server's item rules --------------------------

int CountColour(const TKwImage& img, uint16_t c) {
  int n = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) n += img.GetPixel(x, y) == c;
  return n;
}

// Plays a whole session: prepared state messages fill both windows, and each request the window
// sends is answered by the item rules and fed back through MessageProcess. What the window shows
// afterwards comes from those answers.
TEST(WearItemDemo, ADroppedWeaponIsWornAndTheExtensionIsBought) {
  test_support::ScratchProgramFolder folder("wear_item_demo");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  const uint16_t body = KwRGB(20, 12, 8), blade = KwRGB(4, 6, 30);
  WriteSpriteLib(folder, "a00.zim", body, -10, -20);
  // The fifth sword's worn look is 3: the weapon layer's library "j30.zim".
  WriteSpriteLib(folder, "j30.zim", blade, 6, -30);
  auto zim = std::make_unique<TZimClass>();
  TZimClass* savedZim = ZimClass;
  ZimClass = zim.get();
  auto chars = std::make_unique<TCharList>(zim.get());
  TCharList* savedChars = CharList;
  CharList = chars.get();
  TCharFeature look{};
  look.Race = 1;
  // The id 77 matches OwnCharId below, which makes this the player's own character, the one the
  // preview shows.
  chars->AddChar("me", 77, 0, 1, 1, look);
  OwnCharId = 77;
  GameTick = 5000;
  if (!DragItem) CreateDragItem();
  {
    test_support::SentDataCapture sent;
    demo_character::ItemRules rules;
    CreateFrmAttrib();
    CreateFrmWearItem();
    ASSERT_NE(FrmWearItem, nullptr);
    EXPECT_EQ(KwFormNeighbours.FrmWearItem, FrmWearItem);
    for (const std::string& b : demo_character::StateBodies()) {
      static TNetMessage msg;
      MsgAssign(msg, b.data(), int32_t(b.size()));
      FrmAttrib->MessageProcess(msg);
    }
    // Answers every captured message with this id, old ones included. Calling it twice for one id
    // would replay the earlier requests, so each id is answered once here.
    auto answer = [&](uint8_t id) {
      for (const std::string& m : sent.Messages()) {
        if (m.empty() || uint8_t(m[0]) != id) continue;
        for (const std::string& b : rules.Answer(m)) {
          static TNetMessage msg;
          MsgAssign(msg, b.data(), int32_t(b.size()));
          FrmAttrib->MessageProcess(msg);
        }
      }
    };
    TFrmWearItem& w = *FrmWearItem;
    EXPECT_EQ(w.KwILabel_money2->GetCaption(), CpText("원보(캐쉬) : 15000"));
    EXPECT_EQ(w.ExtendOpen, 10);
    w.Show();
    EXPECT_GT(CountColour(w.Preview, body), 0);
    EXPECT_EQ(CountColour(w.Preview, blade), 0);
    ASSERT_NE(w.WearLabels[9]->Image, nullptr) << "the empty weapon slot shows its picture";
    EXPECT_EQ(w.WearLabels[9]->GradeColor, 0);
    ASSERT_NE(w.ItemLabels[4]->Image, nullptr);

    FillSlotDrag(*DragItem, 4, kWindowBag);
    // The drop only sends a request. The sword leaves the bag and appears in the wear slot once
    // the answer has been processed.
    w.KwILabel0DragDrop(w.WearLabels[9]);
    ASSERT_EQ(sent.Messages().empty(), false);
    answer(CM_DRAGDROP);
    EXPECT_EQ(WearItemClass->WearList.GetItemPointer(9)->Name.Get(), CpText("검5"));
    EXPECT_EQ(w.ItemLabels[4]->Image, nullptr) << "the bag slot is empty now";
    ASSERT_NE(w.WearLabels[9]->Image, nullptr);
    EXPECT_NE(w.WearLabels[9]->GradeColor, 0) << "the graded sword glows in its slot";
    EXPECT_EQ(+w.WearFeature.Layers[9].Shape, 3);
    // The blade is one 4 x 4 block, so 16 pixels mean that no other layer covers it and that it is
    // drawn exactly once.
    EXPECT_EQ(CountColour(w.Preview, blade), 16) << "the sword is in the preview";

    GameTick += 100;
    w.SendHaveItemExtendRequest();
    answer(CM_CLICK);
    // One purchase opens a row of five, 10 to 15, and costs the 110 named in the extension
    // question: 15000 - 110 = 14890.
    EXPECT_EQ(w.ExtendOpen, 15);
    EXPECT_EQ(w.KwILabel_money2->GetCaption(), CpText("원보(캐쉬) : 14890"));
    // Both windows go, the item window first, while the character list and sprite cache they draw
    // from are still in place. The old globals are restored only after that.
    DestroyFrmWearItem();
    DestroyFrmAttrib();
  }
  EXPECT_EQ(KwFormNeighbours.FrmWearItem, nullptr);
  OwnCharId = 0;
  GameTick = 0;
  CharList = savedChars;
  ZimClass = savedZim;
}

}  // namespace
