/*
 * Drives the main form's window registry with made-up surface mouse messages and checks which
 * control receives which event, in what order. Most tests send client points through Send, which
 * enters RouteSurfaceMouse; the watched controls append to one shared log, and Take compares and
 * empties it. Others read the registry's fields for hover, press, drag and cursor directly. Window
 * order, placement and dragging are checked on plain forms with fixed bounds. The form, the drag
 * item and the neighbour table are globals, so set-up and tear-down must stay in step.
 */
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/drag_item.h"
#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "engine/paint_label.h"
#include "platform/form_layout.h"
#include "platform/presenter.h"
#include "tests/support/fake_presenter.h"

namespace {

using platform::Control;
using platform::Form;
using platform::Layout;
using platform::MouseButton;
using platform::ShiftState;
using Msg = TSurfaceMouseMessage;

// Shared by the handlers of all watched controls, so that the order between different controls can
// be checked and not just the order within one.
std::vector<std::string> g_log;

std::string Pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Logs every routed event of a control as "name:event[ x,y]".
void Watch(Control* c) {
  // These assignments replace earlier handlers, so a test that needs its own handler must set it
  // after calling Watch.
  c->OnMouseEnter = [](Control* s) { g_log.push_back(s->Name + ":enter"); };
  c->OnMouseLeave = [](Control* s) { g_log.push_back(s->Name + ":leave"); };
  c->OnMouseMove = [](Control* s, ShiftState, int x, int y) { g_log.push_back(s->Name + ":move " + Pt(x, y)); };
  c->OnMouseDown = [](Control* s, MouseButton b, ShiftState, int x, int y) {
    g_log.push_back(s->Name + (b == MouseButton::Left ? ":down " : ":rdown ") + Pt(x, y));
  };
  c->OnMouseUp = [](Control* s, MouseButton b, ShiftState, int x, int y) {
    g_log.push_back(s->Name + (b == MouseButton::Left ? ":up " : ":rup ") + Pt(x, y));
  };
  c->OnClick = [](Control* s) { g_log.push_back(s->Name + ":click"); };
  c->OnDblClick = [](Control* s) { g_log.push_back(s->Name + ":dblclick"); };
  c->OnDragDrop = [](Control* s, platform::DragObject* o, int x, int y) {
    // Tells the global surface drag object from one that a control supplied itself.
    g_log.push_back(s->Name + ":drop " + Pt(x, y) + (o == DragItem ? " DragItem" : " other"));
  };
  c->OnDragOver = [](Control* s, platform::DragObject*, int, int, platform::DragState, bool& accept) {
    g_log.push_back(s->Name + ":dragover");
    // The play area is asked through this handler before it gets a drop, and a refusal would keep
    // the drop from being delivered.
    accept = true;
  };
  c->OnMouseWheel = [](Control* s, ShiftState, int d, int, int, bool& handled) {
    g_log.push_back(s->Name + ":wheel " + std::to_string(d));
    // No test here sets Tag to 1, so a wheel event stays unhandled and goes on from the control to
    // its window.
    handled = s->Tag == 1;
  };
}

// Two overlapping windows on an 800x600 surface, with win1 on top, plus two forms that serve as
// the bottom bar and the equipment window. Those two stay unknown to the placement code until a
// test enters them in KwFormNeighbours.
struct Registry : ::testing::Test {
  std::unique_ptr<TFrmM> frm;
  Form win1, win2, bottom, wear;
  TKwForm *kw1 = nullptr, *kw2 = nullptr;
  Control *slot = nullptr, *target = nullptr, *off = nullptr;
  platform::WinControl* panel = nullptr;
  Control* inPanel = nullptr;

  void SetUp() override {
    g_log.clear();
    CreateDragItem();
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    // In mode 0 client and surface points are the same, so the tests can write surface coordinates
    // straight into messages.
    frm->SetDisplayMode(0);
    frm->PaintLabel->Name = "play";
    Watch(frm->PaintLabel);

    // win1 at (100, 100) 200x150: a slot that starts a surface drag when the
    // routing hands it the (-4,-4) move, a drop target, a disabled control
    // and a panel holding one control.
    Layout l1(win1, "win1", 100, 100, 200, 150);
    kw1 = l1.Add<TKwForm>("KwForm");
    slot = l1.Add<Control>("slot", 10, 10, 32, 32);
    target = l1.Add<Control>("target", 60, 10, 32, 32);
    off = l1.Add<Control>("off", 110, 10, 32, 32);
    panel = l1.Add<platform::WinControl>("panel", 10, 60, 100, 60);
    inPanel = l1.In(panel).Add<Control>("inPanel", 5, 5, 20, 20);
    l1.Done();
    for (Control* c : {static_cast<Control*>(&win1), slot, target, off, inPanel}) Watch(c);
    // Disabled but still visible, so it can show that a control which refuses the mouse does not
    // let clicks through to its window.
    off->SetEnabled(false);
    // Has to follow the Watch loop, which would otherwise overwrite this handler. It keeps the
    // same log format and adds the start of a drag.
    slot->OnMouseMove = [this](Control* s, ShiftState sh, int x, int y) {
      g_log.push_back(s->Name + ":move " + Pt(x, y));
      // The point (-4,-4) lies outside the control, so no real move over the slot can produce it.
      // The routing sends it once the pointer has gone far enough with the button held.
      if (x == -4 && y == -4 && (sh & platform::kLeftButton)) {
        DragItem->SourceWindow = 1;
        frm->Registry.SurfaceDragActive = 1;
      }
    };
    win1.Show();
    // win2 overlaps win1's right part, registered later (lower).
    Layout l2(win2, "win2", 250, 100, 100, 100);
    kw2 = l2.Add<TKwForm>("KwForm");
    l2.Done();
    Watch(&win2);
    win2.Show();
    // A window joins below those already registered, so this order puts win1 above win2 where they
    // overlap.
    frm->AddKwForm(&win1, kw1);
    frm->AddKwForm(&win2, kw2);
    // The sizes behind the limits in the placement and drag tests: the bar takes 120 from the
    // height, the equipment window 200 from the width.
    bottom.SetBounds(0, 480, 800, 120);
    wear.SetBounds(600, 0, 200, 400);
    // Drops whatever creating and showing the windows logged, so each test starts with an empty
    // log.
    g_log.clear();
  }
  // The neighbour table is cleared first because it may point at forms local to a test. The member
  // windows are destroyed after this method, when the main form is already gone.
  void TearDown() override {
    KwFormNeighbours = {};
    // The main form frees its registry in FormDestroy, which these tests
    // never reach.
    for (TKwFormEntry* e : frm->Registry.KwFormList) delete e;
    frm->Registry.KwFormList.clear();
    // The global is cleared before the form it points to is freed.
    FrmM = nullptr;
    frm.reset();
    FreeDragItem();
    // Display mode is process-wide, so a test that used mode 1 would otherwise change how the next
    // one maps points.
    CurrentDisplayMode = 0;
    DisplayScaled = 0;
  }
  // Sends one message through the same routing for every kind. The shift state is not derived from
  // the kind: a move with the button held has to pass L itself.
  void Send(Msg::Kind k, int x, int y, ShiftState s = 0, int delta = 0) {
    Msg m;
    m.kind = k;
    m.clientX = x;
    m.clientY = y;
    m.shift = s;
    m.wheelDelta = delta;
    frm->RouteSurfaceMouse(m);
  }
  // Returns the log and empties it, so each comparison covers the events since the last call.
  std::vector<std::string> Take() {
    auto v = g_log;
    g_log.clear();
    return v;
  }
  // Lists the names from the topmost window down.
  std::vector<std::string> Order() const {
    std::vector<std::string> v;
    for (auto* e : frm->Registry.KwFormList) v.push_back(e->Form->Name);
    return v;
  }
};

using Log = std::vector<std::string>;
constexpr ShiftState L = platform::kLeftButton;

// AddKwForm returns the new window's index, here 2 after win1 and win2. Raising a window moves it
// to index 0 and keeps the others in their order. Raising or removing an unregistered window
// changes nothing.
TEST_F(Registry, ZOrder) {
  Form c;
  c.Name = "C";
  EXPECT_EQ(frm->AddKwForm(&c, nullptr), 2);
  EXPECT_EQ(Order(), (Log{"win1", "win2", "C"}));
  frm->BringKwFormToFront(&c, nullptr);
  EXPECT_EQ(Order(), (Log{"C", "win1", "win2"}));
  frm->BringKwFormToFront(&win1, kw1);
  EXPECT_EQ(Order(), (Log{"win1", "C", "win2"}));
  frm->BringKwFormToFront(&win1, kw1);  // already on top
  EXPECT_EQ(Order(), (Log{"win1", "C", "win2"}));
  Form stranger;
  frm->BringKwFormToFront(&stranger, nullptr);
  EXPECT_EQ(Order(), (Log{"win1", "C", "win2"}));
  // Takes the local form out of the list while it is still alive.
  frm->RemoveKwForm(&c, nullptr);
  EXPECT_EQ(Order(), (Log{"win1", "win2"}));
  frm->RemoveKwForm(&stranger, nullptr);
  EXPECT_EQ(Order(), (Log{"win1", "win2"}));
}

// The answer comes from the first visible window below the magic window, not from comparing two
// positions. With the equipment window hidden, win1 is next and the result turns false, though the
// list order is unchanged.
TEST_F(Registry, NewMagicAboveWearItem) {
  Form magic;
  KwFormNeighbours.FrmNewMagic = &magic;
  KwFormNeighbours.FrmWearItem = &wear;
  frm->AddKwForm(&magic, nullptr);
  frm->AddKwForm(&wear, nullptr);
  magic.Show();
  wear.Show();
  frm->BringKwFormToFront(&wear, nullptr);
  frm->BringKwFormToFront(&magic, nullptr);  // magic, wear, win1, win2
  EXPECT_TRUE(frm->Registry.IsNewMagicAboveWearItem());
  wear.Hide();  // first visible after magic is now win1
  EXPECT_FALSE(frm->Registry.IsNewMagicAboveWearItem());
}

// The kinds choose an edge or the centre of the free area. With bar and equipment shown, that area
// is 600 by 450, so a 100x50 form of kind 2 goes to (600 - 100, (450 - 50) / 2) = (500, 200), and
// kind 3 to (250, 400). Unknown kinds such as 6 and -1 leave the form at (7, 9).
TEST_F(Registry, PlaceFormPerKindWithAndWithoutBarAndEquipment) {
  KwFormNeighbours.FrmBottom = &bottom;
  KwFormNeighbours.FrmWearItem = &wear;
  Form f;
  f.SetBounds(7, 9, 100, 50);
  struct Row {
    int mode;
    bool bar, equip;
    int kind, left, top;
  };
  // W = 800 (- 200 equipment), H = 600 (- 120 - 30 bar). Kind 4 always
  // takes both away: (800 - 200 - 100) / 2, (600 - 120 - 50) / 2.
  const Row rows[] = {
      {1, false, false, 0, 0, 275},   {1, false, false, 1, 350, 0},   {1, false, false, 2, 700, 275},
      {1, false, false, 3, 350, 550}, {1, false, false, 4, 250, 215}, {1, false, false, 5, 350, 275},
      {1, true, true, 0, 0, 200},     {1, true, true, 1, 250, 0},     {1, true, true, 2, 500, 200},
      {1, true, true, 3, 250, 400},   {1, true, true, 4, 250, 215},   {1, true, true, 5, 250, 200},
      {1, true, false, 5, 350, 200},  {1, false, true, 5, 250, 275},
      {1, true, true, 6, 7, 9},       {1, false, false, -1, 7, 9},
      // Mode 0 uses the main form's own size (800x600 here: no frame).
      {0, true, false, 2, 700, 200},  {0, false, false, 3, 350, 550},
  };
  for (const Row& r : rows) {
    frm->SetDisplayMode(r.mode);
    ASSERT_EQ(frm->IsScaledMode(), r.mode == 1);
    bottom.SetVisible(r.bar);
    wear.SetVisible(r.equip);
    // Restores the odd starting position, so a form that is not moved cannot pass with the result
    // of the previous row.
    f.SetBounds(7, 9, 100, 50);
    frm->PlaceForm(&f, r.kind);
    EXPECT_EQ(f.Left(), r.left) << "mode " << r.mode << " bar " << r.bar << " equip " << r.equip
                                << " kind " << r.kind;
    EXPECT_EQ(f.Top(), r.top) << "mode " << r.mode << " bar " << r.bar << " equip " << r.equip
                              << " kind " << r.kind;
  }
}

// The form follows the mouse minus the grip point, at most once per 5 ticks, and is then limited
// to the free area. With the grip at (10, 5), mouse (300, 300) gives (290, 295).
TEST_F(Registry, FormDragStepsEveryFiveTicksAndClamps) {
  KwFormNeighbours.FrmBottom = &bottom;
  KwFormNeighbours.FrmWearItem = &wear;
  frm->SetDisplayMode(1);
  Form f;
  f.SetBounds(100, 100, 100, 50);
  frm->StartFormDrag(&f, 10, 5);
  // Fixes the last step at 100. A step that runs moves this to its own tick, so after the step at
  // 105 a call at 108 is too early and 110 is the next to act.
  frm->Registry.LastDragMoveTick = 100;
  struct Row {
    int tick, mouseX, mouseY;
    bool bar, equip;
    int left, top;
  };
  // The bar takes 120 from the height here, without the extra 30 used in PlaceForm: 600 - 120 - 50
  // = 430. At (790, 590) with nothing shown, the form stops at 800 - 100 = 700 and 600 - 50 = 550.
  const Row rows[] = {
      {104, 300, 300, false, false, 100, 100},  // 4 ticks: no step
      {105, 300, 300, false, false, 290, 295},  // 5 ticks: step
      {108, 400, 400, false, false, 290, 295},
      {110, 5, 2, false, false, 0, 0},          // never above or left of 0,0
      {115, 790, 590, false, false, 700, 550},  // right and bottom edges
      {120, 790, 590, true, true, 500, 430},    // stops at the equipment and the bar
  };
  for (const Row& r : rows) {
    frm->Registry.MouseSurfaceX = r.mouseX;
    frm->Registry.MouseSurfaceY = r.mouseY;
    bottom.SetVisible(r.bar);
    wear.SetVisible(r.equip);
    frm->Registry.UpdateFormDrag(r.tick);
    EXPECT_EQ(f.Left(), r.left) << "tick " << r.tick;
    EXPECT_EQ(f.Top(), r.top) << "tick " << r.tick;
  }
  // Larger than the remaining area: may end at a negative position.
  f.SetBounds(0, 0, 700, 500);
  // The far edge wins over the limit at zero: the free area is 600x480, so a 700x500 form ends at
  // (-100, -20).
  frm->Registry.UpdateFormDrag(130);
  EXPECT_EQ(f.Left(), 600 - 700);
  EXPECT_EQ(f.Top(), 480 - 500);
  // A left release anywhere ends the move.
  Send(Msg::LeftUp, 5, 5);
  EXPECT_EQ(frm->Registry.DragForm, nullptr);
}

// One long session, not separate cases: hover, press and drag state carry over from row to row, so
// inserting or moving a row changes what the later ones expect. A press does not update the hover,
// which is why "inPanel:leave" appears only at the first move after two presses on the slot.
TEST_F(Registry, EventOrderStateTable) {
  struct Step {
    // An empty text marks the second half of the action named in the row above.
    const char* what;
    Msg::Kind kind;
    int x, y;
    ShiftState shift;
    // The exact events in order. When a press ends away from its control, that control first gets
    // an up at 0,0, and then the control under the pointer gets the drop, or its own up and click.
    // Coordinates are local to the receiver: surface (115, 115) is (5, 5) in the slot, which
    // starts at (110, 110).
    Log events;
  };
  // Surface = client in mode 0; win1 is at (100, 100): slot (110..141,
  // 110..141), target (160..), off (210..), inPanel (115..134, 165..184).
  const std::vector<Step> steps = {
      {"enter slot", Msg::Move, 115, 115, 0, {"slot:enter", "slot:move 5,5"}},
      {"move on slot", Msg::Move, 116, 115, 0, {"slot:move 6,5"}},
      {"to target", Msg::Move, 165, 115, 0, {"slot:leave", "target:enter", "target:move 5,5"}},
      {"to background", Msg::Move, 105, 105, 0, {"target:leave", "win1:move 5,5"}},
      {"to play area", Msg::Move, 50, 50, 0, {"play:move 50,50"}},
      {"nested panel", Msg::Move, 120, 170, 0, {"inPanel:enter", "inPanel:move 5,5"}},
      {"press slot (hover follows moves only)", Msg::LeftDown, 115, 115, L, {"slot:down 5,5"}},
      {"release slot: click", Msg::LeftUp, 115, 115, 0, {"slot:up 5,5", "slot:click"}},
      {"press slot again", Msg::LeftDown, 115, 115, L, {"slot:down 5,5"}},
      {"10 px away: no drag", Msg::Move, 120, 120, L, {"inPanel:leave", "slot:enter", "slot:move 10,10"}},
      {"11 px away: slot drag starts", Msg::Move, 121, 120, L,
       {"slot:move -4,-4", "slot:leave", "slot:enter", "slot:move 11,10"}},
      {"drop on target", Msg::LeftUp, 165, 115, 0,
       {"slot:up 0,0", "target:drop 5,5 DragItem", "slot:leave"}},
      {"press slot, release on target: target clicks", Msg::LeftDown, 115, 115, L, {"slot:down 5,5"}},
      {"", Msg::LeftUp, 165, 115, 0, {"slot:up 0,0", "target:up 5,5", "target:click"}},
      {"hover slot", Msg::Move, 115, 115, 0, {"slot:enter", "slot:move 5,5"}},
      {"press slot, release outside the window", Msg::LeftDown, 115, 115, L, {"slot:down 5,5"}},
      {"", Msg::LeftUp, 900, 115, 0, {"slot:up 0,0", "slot:leave"}},
      {"press slot, release over play area", Msg::LeftDown, 115, 115, L, {"slot:down 5,5"}},
      {"", Msg::LeftUp, 50, 50, 0, {"slot:up 0,0", "play:up 50,50", "play:click"}},
      {"disabled control swallows clicks", Msg::LeftDown, 215, 115, L, {}},
      {"", Msg::LeftUp, 215, 115, 0, {}},
      {"double click", Msg::LeftDblClick, 115, 115, L, {"slot:dblclick"}},
      {"wheel: control then window", Msg::Wheel, 115, 115, 0, {"slot:wheel -120", "win1:wheel -120"}},
      {"right press slot", Msg::RightDown, 115, 115, platform::kRightButton, {"slot:rdown 5,5"}},
      {"right release on target", Msg::RightUp, 165, 115, 0, {"slot:rup 0,0", "target:rup 5,5"}},
      {"press play area, drag, drop on play area", Msg::LeftDown, 50, 50, L, {"play:down 50,50"}},
      {"", Msg::Move, 80, 80, L, {"play:move 80,80"}},  // no slot drag from the play area
      {"", Msg::LeftUp, 80, 80, 0, {"play:up 80,80", "play:click"}},
      {"background press and release", Msg::LeftDown, 105, 105, L, {"win1:down 5,5"}},
      {"", Msg::LeftUp, 105, 105, 0, {"win1:up 5,5", "win1:click"}},
  };
  // The drag rows count distance as the x and y offsets added together. From the press at (115,
  // 115), (120, 120) is 5 + 5 = 10 and starts nothing, while (121, 120) is 6 + 5 = 11 and makes
  // the slot receive its (-4,-4) move.
  for (const Step& s : steps) {
    // The wheel amount goes out with each message; among the watched handlers only the wheel one
    // logs it.
    Send(s.kind, s.x, s.y, s.shift, -120);
    EXPECT_EQ(Take(), s.events) << s.what << " @" << s.x << "," << s.y;
  }
  // After the last release no press or drag may be left over, or the next message would still go
  // to an old control.
  EXPECT_EQ(frm->Registry.PressedControl, nullptr);
  EXPECT_EQ(frm->Registry.SurfaceDragActive, 0);
}

// The same point gives (160, 10) in win1 and (10, 10) in win2, so the logged coordinates confirm
// which window was used. Hiding the upper window is enough to pass the mouse to the next one; it
// need not be removed.
TEST_F(Registry, TopmostWindowTakesTheMouseAndDragCursorFollows) {
  // (260, 110) lies in both windows: win1 is on top until win2 is raised.
  Send(Msg::Move, 260, 110);
  EXPECT_EQ(Take(), (Log{"win1:move 160,10"}));
  frm->BringKwFormToFront(&win2, kw2);
  Send(Msg::Move, 260, 110);
  EXPECT_EQ(Take(), (Log{"win2:move 10,10"}));
  win2.Hide();
  Send(Msg::Move, 260, 110);
  EXPECT_EQ(Take(), (Log{"win1:move 160,10"}));
  // During a slot drag the cursor stays the drag cursor.
  Send(Msg::LeftDown, 115, 115, L);
  // 15 + 15 = 30 from the press point, well past the drag distance.
  Send(Msg::Move, 130, 130, L);
  EXPECT_EQ(frm->Registry.SurfaceDragActive, 1);
  EXPECT_EQ(frm->Registry.SurfaceCursor, platform::Cursor::Drag);
  Send(Msg::Move, 50, 50, L);
  EXPECT_EQ(frm->Registry.SurfaceCursor, platform::Cursor::Drag);
  Take();
  Send(Msg::LeftUp, 50, 50);  // dropped on the play area
  EXPECT_EQ(Take(), (Log{"slot:up 0,0", "play:dragover", "play:drop 50,50 DragItem"}));
  EXPECT_EQ(frm->Registry.SurfaceCursor, platform::Cursor::Default);
}

// A handler may start a drag with its own object instead of the global DragItem. The routing must
// then treat the surface as dragging, deliver that same object to the drop target and report the
// target to the source.
TEST_F(Registry, ToolkitDragFromAHandlerDropsItsOwnObject) {
  TDragItem mapItem;
  mapItem.SourceWindow = 3;
  Control* endTarget = nullptr;
  // Swaps in the test's object when the drag begins. mapItem is a local, so the drag has to be
  // over before the test returns, which the null check at the end confirms.
  frm->PaintLabel->OnStartDrag = [&](Control*, platform::DragObject*& o) { o = &mapItem; };
  frm->PaintLabel->OnEndDrag = [&](Control*, Control* t, int, int) { endTarget = t; };
  // Replaces the logging handler from SetUp. Movement with the button held starts the drag at
  // once, without the distance the slot needs: the first move covers just 2 + 2.
  frm->PaintLabel->OnMouseMove = [&](Control* s, ShiftState sh, int, int) {
    if (sh & platform::kLeftButton) s->BeginDrag();
  };
  platform::DragObject* dropped = nullptr;
  target->OnDragDrop = [&](Control*, platform::DragObject* o, int, int) { dropped = o; };
  Send(Msg::LeftDown, 50, 50, L);
  Send(Msg::Move, 52, 52, L);  // the play area's own handler begins it
  EXPECT_EQ(platform::ToolkitDragObject(), &mapItem);
  Send(Msg::Move, 165, 115, L);
  EXPECT_EQ(frm->Registry.SurfaceDragActive, 1);
  EXPECT_EQ(frm->Registry.SurfaceCursor, platform::Cursor::Drag);
  Send(Msg::LeftUp, 165, 115);
  EXPECT_EQ(dropped, &mapItem);
  EXPECT_EQ(endTarget, target);
  EXPECT_EQ(platform::ToolkitDragObject(), nullptr);
  EXPECT_EQ(frm->Registry.SurfaceDragActive, 0);
}

TEST_F(Registry, ScaledModeMapsTheClientPoint) {
  frm->SetDisplayMode(1);
  const int cw = frm->ClientW(), ch = frm->ClientH();
  // With a client area no wider than the surface, the mapping could pass without scaling anything.
  ASSERT_GT(cw, 800);
  // The client point of surface (115, 115) in a stretched window.
  Send(Msg::Move, 115 * cw / 800, 115 * ch / 600);
  EXPECT_EQ(frm->Registry.MouseSurfaceX, 115);
  EXPECT_EQ(frm->Registry.MouseSurfaceY, 115);
  EXPECT_EQ(Take(), (Log{"slot:enter", "slot:move 5,5"}));
  // The play area gets the unscaled client point.
  Send(Msg::Move, 100, 100);
  EXPECT_EQ(Take(), (Log{"slot:leave", "play:move 100,100"}));
}

// Follows a button's hover, press and click as the routing causes them, with no direct call into
// the button.
TEST_F(Registry, ButtonLookThroughTheRouting) {
  Layout lay(win2, "win2", 250, 100, 100, 100);
  auto* btn = lay.Add<TKwButton>("btn", 10, 10, 20, 20);
  // Ties the button to win2's KwForm, the one that win2 was registered with.
  btn->SetKDXForm(kw2);
  TKwImage up(20, 20, 0, 0), down(20, 20, 0, 0);
  up.Clear(1);
  // Each image is filled with one value, so the first pixel tells which of the two is chosen: 1
  // for normal, 2 for pressed.
  down.Clear(2);
  btn->AssignUpImage(&up);
  btn->AssignDownImage(&down);
  frm->BringKwFormToFront(&win2, kw2);
  int clicks = 0;
  btn->OnClick = [&](Control*) { ++clicks; };
  Send(Msg::Move, 265, 115);
  EXPECT_TRUE(btn->MouseOver);
  Send(Msg::LeftDown, 265, 115, L);
  EXPECT_EQ(btn->ChosenKwImage()->Bits[0], 2);
  // x = 240 lies left of win2, which starts at 250, so the pointer has left the button's window
  // while the button is still held.
  Send(Msg::Move, 240, 115, L);  // onto win1's background: hover ends
  EXPECT_FALSE(btn->MouseOver);
  Send(Msg::LeftUp, 240, 115);  // released elsewhere: no click, normal look
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(btn->PressedLook);
  EXPECT_EQ(btn->ChosenKwImage()->Bits[0], 1);
  Send(Msg::LeftDown, 265, 115, L);
  Send(Msg::LeftUp, 265, 115);
  EXPECT_EQ(clicks, 1);
}

// The registry keeps plain pointers to the hovered and pressed controls and to the windows. They
// must be cleared both when a window is removed and when a control or window is simply deleted, or
// the next message would use freed memory.
TEST_F(Registry, RemovedOrDestroyedTargetsAreForgotten) {
  auto* temp = new Form;
  Layout lay(*temp, "temp", 400, 300, 50, 50);
  auto* c = lay.Add<Control>("c", 0, 0, 50, 50);
  lay.Done();
  temp->Show();
  frm->AddKwForm(temp, nullptr);
  // Placed away from win1 and win2, so the point (410, 310) can reach no other window.
  frm->BringKwFormToFront(temp, nullptr);
  Send(Msg::Move, 410, 310);
  Send(Msg::LeftDown, 410, 310, L);
  EXPECT_EQ(frm->Registry.HoverControl, c);
  EXPECT_EQ(frm->Registry.PressedControl, c);
  frm->RemoveKwForm(temp, nullptr);
  EXPECT_EQ(frm->Registry.HoverControl, nullptr);
  EXPECT_EQ(frm->Registry.PressedControl, nullptr);
  delete temp;
  // And a control freed while hovered, without any removal.
  auto* lone = new Control(&win1);
  // The parent makes the control part of win1's surface area: at (150, 100) inside a window at
  // (100, 100) it covers (260, 210), which win2 does not reach.
  lone->SetParent(&win1);
  lone->SetBounds(150, 100, 40, 40);
  Send(Msg::Move, 260, 210);
  EXPECT_EQ(frm->Registry.HoverControl, lone);
  delete lone;
  EXPECT_EQ(frm->Registry.HoverControl, nullptr);
  Send(Msg::Move, 50, 50);  // no leave sent to freed memory
  // A window freed while still registered leaves the registry.
  auto* gone = new Form;
  gone->Name = "gone";
  frm->AddKwForm(gone, nullptr);
  EXPECT_EQ(Order(), (Log{"win1", "win2", "gone"}));
  delete gone;
  EXPECT_EQ(Order(), (Log{"win1", "win2"}));
}

// Focus moves when the pressed control is an edit box and stays there when a plain control is
// pressed, so typing can go on while the player clicks elsewhere.
TEST_F(Registry, PressOnEditBoxMovesFocusPressElsewhereKeepsIt) {
  // A minimal edit box: these two answers are what the routing needs for the text cursor and the
  // focus.
  struct Edit : Control {
    using Control::Control;
    bool Focusable() const override { return true; }
    bool IsEditBox() const override { return true; }
  };
  Layout lay(win2, "win2", 250, 100, 100, 100);
  auto* edit = lay.Add<Edit>("edit", 10, 10, 50, 20);
  frm->BringKwFormToFront(&win2, kw2);
  Send(Msg::Move, 265, 115);
  EXPECT_EQ(frm->Registry.SurfaceCursor, platform::Cursor::Text);
  Send(Msg::LeftDown, 265, 115, L);
  Send(Msg::LeftUp, 265, 115);
  EXPECT_EQ(platform::FocusedControl(), edit);
  Send(Msg::LeftDown, 115, 115, L);  // a plain control elsewhere
  Send(Msg::LeftUp, 115, 115);
  EXPECT_EQ(platform::FocusedControl(), edit);
  // Focus is kept outside the fixture, so it is released here before win2 and its edit box are
  // destroyed.
  platform::ActivateForm(nullptr);
}

}  // namespace
