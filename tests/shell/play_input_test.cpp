// The play area's mouse: clicks and the deferred click record, double-click
// attacks, the right button, drags from and drops onto the world, both
// through the handlers and through routed input events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/frm_wear_item_user.h"
#include "character/item_list.h"
#include "character/key_table.h"
#include "character/window_codes.h"
#include "engine/drag_item.h"
#include "tests/shell/play_world_fixture.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/input_events.h"
#include "world/grid_geometry.h"

namespace {

using namespace play_world;
using platform::CpText;

constexpr uint32_t kWin = 1;

// The expected bytes come from BuildClickRecord itself, so a comparison checks the chosen shift,
// id, direction and moment, not an independently written byte layout. The window argument is fixed
// at 3 for these play area clicks.
std::string Click(uint8_t shift, int32_t id, int dir) {
  const TClickRecord r = BuildClickRecord(CM_CLICK, 3, shift, id, uint16_t(dir));
  return std::string(r.begin(), r.end());
}
// Spelled out by hand: the message byte, a 32-bit zero, then the tile as two 16-bit values.
std::string Ground(int x, int y) { return Bytes({CM_CLICKGROUND}) + W32(0) + W16(x) + W16(y); }

// Holds one own character and one monster, item and object around it, so that a test can point the
// mouse at each kind of thing. Tests either write the hover ids with Hover and call the form's
// handlers directly, or send events through Feed and let the form find the hovered thing from the
// pixel position. TakeSent then gives what went out since it was last called.
class PlayInput : public PlayWorld {
 protected:
  // The base SetUp has to run first, because CharList and the form are used right after it. The
  // mouse tile (8, 5) lies due east of the own character at (5, 5), which is why the expected
  // clicks and swings below carry direction 2, whatever thing is hovered.
  void SetUp() override {
    PlayWorld::SetUp();
    AddOwn(5, 5, 0);
    monster = Add(500, 3, 7, 5, 0, "wolf");
    item = CharList->AddItem("herb", 2, 600, 6, 6, 1, 0);
    object = CharList->SetDynamicObject("rock", 700, 6, 4, 1, 0, 0, 0, {});
    object->Visible = true;
    // The mouse rests over tile (8, 5).
    PlayMouseX = PointX(8);
    PlayMouseY = PointY(5);
  }
  // Writes all three ids each time, so nothing stays hovered from an earlier step; 0 means nothing
  // of that kind. No hit test runs here, so combinations can be set that the positions on the map
  // would not give.
  void Hover(int32_t c, int32_t i, int32_t o) {
    HoverCharId = c;
    HoverItemId = i;
    HoverObjectId = o;
  }
  // What goes out at once, and what the frame sends ten ticks later (one
  // tick early: nothing).
  struct Out {
    std::vector<std::string> now, deferred;
  };
  // Clicks, then steps the frame's sender to 9 and 10 ticks after the click. The check at 9 ticks
  // runs for each caller, so a record that leaves too early fails even where no deferred click is
  // expected. GameTick is 10 higher on return.
  Out ClickAndWait() {
    Out out;
    frm->PaintLabelClick();
    out.now = TakeSent();
    GameTick += 9;
    frm->SendPendingClick();
    EXPECT_TRUE(TakeSent().empty());
    GameTick += 1;
    frm->SendPendingClick();
    out.deferred = TakeSent();
    return out;
  }
  bool Feed(const platform::InputEvent& e) { return frm->AppMessage(e); }

  TCharClass* monster = nullptr;
  TItemClass* item = nullptr;
  TDynamicObject* object = nullptr;
};

// ---- Click ----------------------------------------------------------------------

TEST_F(PlayInput, ClickTableOfHoveredThingsAndModifiers) {
  const uint8_t S = platform::kShift, C = platform::kCtrl, A = platform::kAlt;
  // A swing is a hit record with target id 0, in the direction of the mouse.
  const std::string swing = Hit(2, 0);
  // A row lists the hovered ids and the keys, then what must go out at once and what ten ticks
  // later. The two lists are separate because one click can give both: Alt on an item sends the
  // ground record now and the click later.
  struct Case {
    const char* what;
    int32_t c, i, o;
    uint8_t keys;
    std::vector<std::string> now, deferred;
  } cases[] = {
      {"nothing", 0, 0, 0, 0, {}, {}},
      {"a character: towards it", 500, 0, 0, 0, {}, {Click(0, 500, 2)}},
      {"an item", 0, 600, 0, 0, {}, {Click(0, 600, 2)}},
      {"an object", 0, 0, 700, 0, {}, {Click(0, 700, 2)}},
      {"item and character: the item", 500, 600, 0, 0, {}, {Click(0, 600, 2)}},
      {"all three: the object", 500, 600, 700, 0, {}, {Click(0, 700, 2)}},
      {"shift on nothing swings", 0, 0, 0, S, {swing}, {}},
      {"ctrl on an item swings", 0, 600, 0, C, {swing}, {}},
      {"shift on a character: nothing", 500, 0, 0, S, {}, {}},
      {"shift on an object: nothing", 0, 0, 700, S, {}, {}},
      {"alt on nothing: the ground", 0, 0, 0, A, {Ground(8, 5)}, {}},
      {"alt on an item: the ground, then the click", 0, 600, 0, A, {Ground(8, 5)}, {Click(A, 600, 2)}},
      {"alt on a character: its name taken", 500, 0, 0, A, {}, {Click(A, 500, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A row takes 110 ticks, 10 in ClickAndWait and 100 at the end of the loop, which is less than
    // the 200 ticks between swings. Without this reset the Ctrl row would be refused because the
    // Shift row had just swung.
    frm->LastHitTick = 0;
    // Cleared for each row, so that a name found afterwards can only come from that row's click.
    AutomationSettings.KwEdit_targetname.clear();
    Hover(c.c, c.i, c.o);
    KeyShiftState = c.keys;
    const Out out = ClickAndWait();
    EXPECT_EQ(out.now, c.now);
    EXPECT_EQ(out.deferred, c.deferred);
    // Only Alt on a character fills the target name; Alt on the ground or on an item has to leave
    // it empty.
    EXPECT_EQ(AutomationSettings.KwEdit_targetname, (c.keys == A && c.c) ? "wolf" : "");
    GameTick += 100;
  }
}

// The wait must be longer than 200 ticks, not equal to it. After the swing at 1000 the click at
// 1200 is still refused and the one at 1250 goes through; 1450 is again exactly 200 later and
// gives nothing.
TEST_F(PlayInput, TheSwingAtNothingComesAtMostEvery200Ticks) {
  KeyShiftState = platform::kShift;
  std::vector<int32_t> swings;
  for (int32_t t = 1000; t <= 1450; t += 50) {
    GameTick = t;
    frm->PaintLabelClick();
    if (!TakeSent().empty()) swings.push_back(t);
  }
  EXPECT_EQ(swings, (std::vector<int32_t>{1000, 1250}));
}

// With these three options on, a click on a character chooses it as the automatic target and may
// hit at once, and the deferred click is not sent. The monster stands two cells away at first,
// then four; a distance of exactly three is not tried.
TEST_F(PlayInput, TheToolsAttackModeTakesTheClickedCharacterWithinThreeCells) {
  AutomationSettings.KwCheckBox_target3 = true;
  AutomationSettings.KwCheckBox_autoHIt = true;
  AutomationSettings.KwCheckBox_Hit_not_Shift = true;
  Hover(500, 0, 0);
  Out out = ClickAndWait();
  EXPECT_EQ(out.now, std::vector<std::string>{Hit(2, 500)});
  EXPECT_TRUE(out.deferred.empty());
  EXPECT_EQ(frm->AutoHuntTargetId, 500);
  // Four cells away: chosen, not hit.
  monster->X = 9;
  // The first click left 500 here, so it is cleared to show that the second click chooses the
  // target again even though it is out of reach.
  frm->AutoHuntTargetId = 0;
  GameTick += 100;
  out = ClickAndWait();
  EXPECT_TRUE(out.now.empty());
  EXPECT_EQ(frm->AutoHuntTargetId, 500);
  // Nothing under the mouse: nothing at all.
  Hover(0, 600, 0);
  // Item 600 is hovered here, which outside this mode gives a deferred click. With the options on,
  // neither step sends anything.
  out = ClickAndWait();
  EXPECT_TRUE(out.now.empty() && out.deferred.empty());
}

// The click is made at tick 1000 and is due at 1010, but the last click record is put at 1005. At
// 1010 and 1014 only 5 and 9 ticks have passed since then, so the record is kept; at 1015 the
// interval of 10 is over and it goes out. A refused record must stay pending, or the player's
// click would be lost.
TEST_F(PlayInput, AClickRecordWaitsWhileItsIntervalRefusesIt) {
  Hover(0, 600, 0);
  frm->PaintLabelClick();
  GameTick += 10;
  LastSendTick[CM_CLICK] = GameTick - 5;  // the automatic pick-up just clicked
  frm->SendPendingClick();
  EXPECT_TRUE(TakeSent().empty());
  GameTick += 4;
  frm->SendPendingClick();
  EXPECT_TRUE(TakeSent().empty());
  GameTick += 1;
  frm->SendPendingClick();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Click(0, 600, 2)});
  // Fifty ticks are well past the interval, so silence here shows that the record was dropped
  // after sending and is not just being refused again.
  GameTick += 50;
  frm->SendPendingClick();
  EXPECT_TRUE(TakeSent().empty()) << "sent once";
}

TEST_F(PlayInput, AClickOnABoothVisitsItAndNothingElse) {
  std::string visited;
  // The callback writes to a local by reference, so it must not be called after this test body has
  // ended.
  frm->PlayCalls.SendVisitBooth = [&](const std::string& name) { visited = name; };
  // The flag is set on the monster, so the visit depends on the open booth and not on the
  // character being a player.
  monster->BoothOpen = 1;
  Hover(500, 0, 0);
  const Out out = ClickAndWait();
  EXPECT_EQ(visited, "wolf");
  EXPECT_TRUE(out.now.empty() && out.deferred.empty());
}

// ---- Double click ----------------------------------------------------------------

TEST_F(PlayInput, DoubleClickAttackTable) {
  const uint8_t S = platform::kShift, C = platform::kCtrl;
  TCharClass* player = Add(501, 1, 6, 5, 0, "rival");
  TCharClass* npc = Add(502, 4, 5, 6, 0, "elder");
  // Shift is enough for monsters and npcs, while the option that replaces Shift counts for
  // monsters only. A player needs Ctrl, the option that replaces Ctrl, or the latch together with
  // posture 1. Posture 3 refuses even with Shift and both options on.
  struct Case {
    const char* what;
    uint8_t posture;
    int32_t target;
    uint8_t keys;
    bool hitNotShift, hitNotCtrl;
    uint8_t latch;
    bool hit;
  } cases[] = {
      {"monster, plain", 0, 500, 0, false, false, 0, false},
      {"monster, option", 0, 500, 0, true, false, 0, true},
      {"monster, shift", 0, 500, S, false, false, 0, true},
      {"monster, posture 1", 1, 500, 0, false, false, 0, true},
      {"npc, option only counts monsters", 0, 502, 0, true, false, 0, false},
      {"npc, shift", 0, 502, S, false, false, 0, true},
      {"player, plain", 0, 501, 0, false, false, 0, false},
      {"player, shift is not enough", 0, 501, S, true, false, 0, false},
      {"player, ctrl", 0, 501, C, false, false, 0, true},
      {"player, option", 0, 501, 0, false, true, 0, true},
      {"player, latched in posture 1", 1, 501, 0, false, false, 1, true},
      {"player, latch lost outside posture 1", 0, 501, 0, false, false, 1, false},
      {"dead: nothing", 3, 500, S, true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Own()->Feature.Posture = c.posture;
    AutomationSettings.KwCheckBox_Hit_not_Shift = c.hitNotShift;
    AutomationSettings.KwCheckBox_Hit_not_Ctrl = c.hitNotCtrl;
    frm->PlayerAttackLatch = c.latch;
    KeyShiftState = c.keys;
    Hover(c.target, 0, 0);
    // Hits must be 20 ticks apart, so each row starts well after the one before; otherwise a
    // refused hit could be mistaken for the rule under test.
    GameTick += 100;
    frm->PaintLabelDblClick();
    const TCharClass* target = CharList->GetChar(c.target);
    // The targets stand on different sides of (5, 5), so the expected direction is worked out for
    // each row from the target's own cell.
    const int dir = GetDirectionByAngle(5, 5, target->X, target->Y);
    EXPECT_EQ(TakeSent(), c.hit ? std::vector<std::string>{Hit(dir, c.target)} : std::vector<std::string>{});
    // A hit on the player sets the latch, which lets later double clicks in posture 1 go on
    // without Ctrl. Hits on the monster or the npc must leave it at 0. Rows without a hit say
    // nothing about the latch.
    if (c.hit) EXPECT_EQ(frm->PlayerAttackLatch, c.target == 501 ? 1 : 0);
  }
  (void)player;
  (void)npc;
}

TEST_F(PlayInput, DoubleClicksOnThingsTheSpacingAndTheStop) {
  const uint8_t S = platform::kShift;
  TItemClass* crate = CharList->AddItem("crate", 6, 601, 4, 5, 1, 0);
  TItemClass* coin = CharList->AddItem("coin", 1, 602, 4, 6, 1, 0);
  // The option that replaces Shift works for objects but not for items: the plain row for kind 6
  // has it on and still expects no hit. Of the item kinds tried, 2 and 6 can be hit with Shift and
  // 1 cannot.
  struct Case {
    const char* what;
    int32_t i, o;
    uint8_t keys;
    bool hitNotShift;
    int32_t hit;
  } cases[] = {
      {"object, plain", 0, 700, 0, false, 0},
      {"object, option", 0, 700, 0, true, 700},
      {"object, shift", 0, 700, S, false, 700},
      {"item kind 2, shift", 600, 0, S, false, 600},
      {"item kind 6, shift", 601, 0, S, false, 601},
      {"item kind 6, plain", 601, 0, 0, true, 0},
      {"item kind 1, shift", 602, 0, S, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutomationSettings.KwCheckBox_Hit_not_Shift = c.hitNotShift;
    KeyShiftState = c.keys;
    Hover(0, c.i, c.o);
    GameTick += 100;
    frm->PaintLabelDblClick();
    const std::vector<std::string> sent = TakeSent();
    if (c.hit) {
      ASSERT_EQ(sent.size(), 1u);
      // The target id begins at the fourth byte of a hit record. The bytes before it, the
      // direction among them, are left out of this comparison.
      EXPECT_EQ(sent[0].substr(3), W32(c.hit));
    } else {
      EXPECT_TRUE(sent.empty());
    }
  }
  // Hits 20 ticks apart at the least.
  KeyShiftState = S;
  Hover(0, 0, 700);
  GameTick += 100;
  frm->PaintLabelDblClick();
  // The second double click comes 19 ticks after the hit and sends nothing, so the count stays at
  // one. One tick more makes 20, and the refused attempt in between has not restarted the wait.
  GameTick += 19;
  frm->PaintLabelDblClick();
  EXPECT_EQ(TakeSent().size(), 1u);
  GameTick += 1;
  frm->PaintLabelDblClick();
  EXPECT_EQ(TakeSent().size(), 1u);
  // With Shift the automatic attack goes on; without, it stops.
  frm->AutoHuntTargetId = 500;
  frm->PaintLabelDblClick();
  EXPECT_EQ(frm->AutoHuntTargetId, 500);
  KeyShiftState = 0;
  // The stop does not depend on a hit: without Shift the object is not attacked here, and the
  // automatic target is cleared all the same.
  frm->PaintLabelDblClick();
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  (void)crate;
  (void)coin;
}

TEST_F(PlayInput, ADoubleClickOnAListedHoverAreaSendsItsIdAndTheTile) {
  CharList->hoverAreas.Add("well", 1, 900, 8, 5, 1, 1);
  Hover(0, 0, 0);
  // Hover does not touch this fourth hover id, so it is set by hand after the other three have
  // been cleared.
  HoverVirtualObjectId = 900;
  frm->PaintLabelDblClick();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Bytes({CM_DBLCLICKVIRTUALOBJECT}) + W32(900) + W16(8) + W16(5)});
  HoverVirtualObjectId = 901;  // not listed (any more)
  frm->PaintLabelDblClick();
  EXPECT_TRUE(TakeSent().empty());
}

// ---- Drop ----------------------------------------------------------------------------

TEST_F(PlayInput, DropsOntoThePlayArea) {
  TcItemListClass bag(60);
  TItemRecord* locked = bag.GetItemPointer(4);
  // The flag is set in slot 4 only, the slot that the two inventory drops below use as their
  // source.
  locked->NoDiscard = 1;
  // The global points at a local bag from here on, so it has to be null again before the test
  // returns.
  HaveItemClass = &bag;
  MouseTileX = 9;
  MouseTileY = 7;
  // Calls the handler with mouse position (0, 0). The target tile in the expected records is (9,
  // 7), so it must come from MouseTileX and MouseTileY and not from these arguments.
  auto drop = [&](int window, int32_t slot, uint32_t id, int16_t x, int16_t y) {
    TDragItem d;
    d.SourceWindow = window;
    d.SourceSlot = slot;
    d.SourceId = id;
    d.X = x;
    d.Y = y;
    frm->PaintLabelDragDrop(&d, 0, 0);
    return TakeSent();
  };
  // The message byte, the source window and a 3, then the source id, the target id, the source
  // tile, the target tile, the slot and a zero.
  auto dragDrop = [](int window, uint32_t id, int32_t target, int sx, int sy, int slot) {
    return Bytes({CM_DRAGDROP, window, 3}) + W32(int32_t(id)) + W32(target) + W16(sx) + W16(sy) + W16(9) +
           W16(7) + W16(slot) + W16(0);
  };
  // Over item, character and object: the character.
  Hover(500, 600, 700);
  // The order differs from a click, where the object wins over the item and the character. A drag
  // from window 3 is named by its id and source tile, and its slot 5 goes out as 0; the inventory
  // drop further down sends its real slot 4.
  EXPECT_EQ(drop(3, 5, 600, 6, 6), std::vector<std::string>{dragDrop(3, 600, 500, 6, 6, 0)});
  // An undiscardable inventory item: not on the ground, onto a character.
  Hover(0, 0, 0);
  GameTick += 100;
  EXPECT_TRUE(drop(1, 4, 0, 0, 0).empty());
  EXPECT_EQ(bar->LbChat.back().Text, CpText("바닥에 놓을 수 없는 아이템 입니다"));
  Hover(500, 0, 0);
  EXPECT_EQ(drop(1, 4, 0, 0, 0), std::vector<std::string>{dragDrop(1, 0, 500, 0, 0, 4)});
  // A shortcut key is unbound, nothing sent.
  TKeyClass keys;
  keys.SetKey(2, 1, 2, 3);
  ShortcutKeyClass = &keys;
  EXPECT_TRUE(drop(28, 2, 0, 0, 0).empty());
  // The unary plus turns the field into an int, so that it is compared and printed as a number.
  EXPECT_EQ(+keys.GetKey(2)->Bound, 0);
  ShortcutKeyClass = nullptr;
  // Anything else is ignored.
  EXPECT_TRUE(drop(2, 1, 0, 0, 0).empty());
  HaveItemClass = nullptr;
}

// ---- Right button --------------------------------------------------------------------

TEST_F(PlayInput, RightPressWithAltOnAPlayerViewsItsEquipmentElseWalks) {
  platform::ScopedFakeClipboard clipboard;
  AutomationSettings.Checkskin = true;  // characters are hit by their box
  TCharClass* player = Add(501, 1, 9, 7, 0, "rival");
  // The middle of tile (9, 7) with cells of 32 by 24 pixels: 9 * 32 + 16 = 304 and 7 * 24 + 12 =
  // 180. The presses below use these same pixels, so they fall inside the character's box.
  player->PixelX = 9 * 32 + 16;
  player->PixelY = 7 * 24 + 12;
  monster->PixelX = 7 * 32 + 16;
  monster->PixelY = 5 * 24 + 12;
  monster->Feature.Humanoid = 1;  // drawn from layers: hit by its box too
  TfrmWearItemUser viewer;
  // Starts at an id that nobody here has, so that 501 can only come from the press.
  viewer.ViewedCharId = 9;
  frmWearItemUser = &viewer;
  TfrmHistory history;
  frmHistory = &history;
  frm->AutoHuntTargetId = 500;

  KeyShiftState = platform::kAlt;
  frm->PaintLabelMouseDown(platform::MouseButton::Right, 0, player->PixelX, player->PixelY);
  EXPECT_EQ(HoverCharId, 501);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Bytes({CM_WEARITEMUSER, 1}) + W32(501)});
  EXPECT_EQ(viewer.ViewedCharId, 501);
  EXPECT_EQ(clipboard.text, "rival");
  EXPECT_EQ(frm->RightButtonWalk, 0);
  // The right press ends the automatic attack even when it opens a view and starts no walk.
  EXPECT_EQ(frm->AutoHuntTargetId, 0);

  // On a monster: no view, a walk.
  frm->PaintLabelMouseDown(platform::MouseButton::Right, 0, monster->PixelX, monster->PixelY);
  EXPECT_EQ(HoverCharId, 500);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(frm->RightButtonWalk, 1);
  frm->PaintLabelMouseUp(platform::MouseButton::Right, 0, monster->PixelX, monster->PixelY);
  EXPECT_EQ(frm->RightButtonWalk, 0);
  EXPECT_EQ(viewer.ViewedCharId, 501);
  frmHistory = nullptr;
  frmWearItemUser = nullptr;
}

// ---- Through routed input events --------------------------------------------------------

TEST_F(PlayInput, ADoubleClickGivesOneClickThenTheDoubleClick) {
  const int x = item->PixelX, y = item->PixelY;
  frm->AutoHuntTargetId = 500;
  Feed(input_events::Button(kWin, true, x, y));
  EXPECT_EQ(HoverItemId, 600);
  Feed(input_events::Button(kWin, false, x, y));
  EXPECT_EQ(PendingClickTick, 1000);
  GameTick += 5;
  Feed(input_events::Button(kWin, true, x, y, platform::kButtonLeft, 2));
  EXPECT_EQ(frm->AutoHuntTargetId, 0) << "the double click ran";
  Feed(input_events::Button(kWin, false, x, y));
  EXPECT_EQ(PendingClickTick, 1000) << "the second release raised no second click";
  GameTick += 5;
  frm->SendPendingClick();
  // The direction points at the item's tile (6, 6), since these events really move the mouse there
  // instead of leaving it on the fixture's tile (8, 5).
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Click(0, 600, GetDirectionByAngle(5, 5, 6, 6))});
  // The next plain click is a click again.
  GameTick += 100;
  Feed(input_events::Button(kWin, true, x, y));
  Feed(input_events::Button(kWin, false, x, y));
  EXPECT_EQ(PendingClickTick, GameTick.load());
}

TEST_F(PlayInput, NinePixelsKeepNoCandidateElevenDragAndTheDropSendsThePressTile) {
  const int x = item->PixelX, y = item->PixelY;
  const platform::ShiftState L = platform::kLeftButton;
  Feed(input_events::Button(kWin, true, x, y));
  EXPECT_EQ(frm->DragCandidateId, 600);
  Feed(input_events::Motion(kWin, x + 9, y, L));
  Feed(input_events::Button(kWin, false, x + 9, y));
  EXPECT_EQ(frm->DragCandidateId, 0);
  EXPECT_EQ(platform::ToolkitDragObject(), nullptr);
  // Drops whatever the first gesture sent, so that the last comparison sees the drag alone.
  TakeSent();

  GameTick += 100;
  // Cleared so that the target tile in the record has to come from the motion events that follow.
  MouseTileX = MouseTileY = 0;
  Feed(input_events::Button(kWin, true, x, y));
  Feed(input_events::Motion(kWin, x + 11, y, L));
  // An ASSERT, because the drop below has no meaning unless the form's own drag item is the one
  // being dragged.
  ASSERT_EQ(platform::ToolkitDragObject(), static_cast<platform::DragObject*>(frm->MapDragItem));
  EXPECT_EQ(frm->DragCandidateId, 0);
  // Dropped on empty ground at tile (12, 12).
  Feed(input_events::Motion(kWin, 400, 300, L));
  // With cells of 32 by 24, 400 / 32 and 300 / 24 are both 12.5, so the release falls in the
  // middle of tile (12, 12). The record names (6, 6) as its source, the tile where the button went
  // down.
  Feed(input_events::Button(kWin, false, 400, 300));
  EXPECT_EQ(platform::ToolkitDragObject(), nullptr);
  EXPECT_EQ(TakeSent(), std::vector<std::string>{Bytes({CM_DRAGDROP, 3, 3}) + W32(600) + W32(0) + W16(6) + W16(6) +
                                                 W16(12) + W16(12) + W16(0) + W16(0)});
}

TEST_F(PlayInput, MovingOverThingsSetsTheCaption) {
  item->Name = "herb";
  Feed(input_events::Motion(kWin, item->PixelX, item->PixelY));
  EXPECT_EQ(HoverCaption, "herb");
  // Nothing under the mouse: cleared once its time has passed.
  HoverCaptionUntil = GameTick + 50;
  // Leaving the item does not clear the caption at once. This motion comes before
  // HoverCaptionUntil and keeps it; the same motion 51 ticks later, one past the limit, clears it.
  Feed(input_events::Motion(kWin, 700, 400));
  EXPECT_EQ(HoverCaption, "herb");
  GameTick += 51;
  Feed(input_events::Motion(kWin, 700, 400));
  EXPECT_EQ(HoverCaption, "");
  // A character's name is cut at its first ";".
  AutomationSettings.Checkskin = true;
  monster->Name = "wolf;pack";
  monster->Feature.Humanoid = 1;
  monster->PixelX = 7 * 32 + 16;
  monster->PixelY = 5 * 24 + 12;
  Feed(input_events::Motion(kWin, monster->PixelX, monster->PixelY));
  EXPECT_EQ(HoverCaption, "wolf");
  // Both are globals, so they are emptied here to keep the caption from reaching the next test.
  HoverCaption.clear();
  HoverCaptionUntil = 0;
}

}  // namespace
