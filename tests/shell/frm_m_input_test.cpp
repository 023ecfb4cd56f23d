// Input events, built by hand, through the main form's own event handling
// (WndProc, as the event loop calls it) to the game windows: what each
// control got, in the unscaled mode and in two scaled client sizes. How the
// window system's events become these is tested with the platform.
#include "shell/main_form/frm_m_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/drag_item.h"
#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/paint_label.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/form_layout.h"
#include "platform/presenter.h"
#include "platform/text_raster.h"
#include "platform/text_input.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/input_events.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_text_raster.h"

namespace {

using platform::Control;
using platform::MouseButton;
using platform::ShiftState;

// Shared by the handlers that Watch installs and by the Slot and Field classes below. The order of
// its entries is the order of the calls, which is what the tests compare.
std::vector<std::string> g_log;

// The letters come in a fixed order whatever the bit values are, so Shift with the left button is
// "[SL]" and no flags at all is "[]".
std::string Flags(ShiftState s) {
  std::string f;
  if (s & platform::kShift) f += 'S';
  if (s & platform::kAlt) f += 'A';
  if (s & platform::kCtrl) f += 'C';
  if (s & platform::kLeftButton) f += 'L';
  if (s & platform::kRightButton) f += 'R';
  if (s & platform::kMiddleButton) f += 'M';
  return "[" + f + "]";
}

std::string Pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The loop variable is unsigned because bytes of code-page text can be 0x80 or more. As signed
// chars they would give negative indexes into the digit table. The letter a becomes "61".
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// The play area's handlers get the client point and map it themselves;
// the log shows the surface point they arrive at.
std::string PlayPt(int x, int y) {
  // ScalePoint changes its arguments in place, here the function's own copies. With a client of
  // 1600x1200, client point 100, 100 becomes surface point 50, 50.
  FrmM->ScalePoint(x, y);
  return Pt(x, y);
}

// Installs a logging handler for each event and names the control by s->Name at the time of the
// call. Pass play = true only for the play area, whose handlers get client points; the windows'
// controls get their own local points, which are logged as they come.
void Watch(Control* c, bool play = false) {
  c->OnMouseEnter = [](Control* s) { g_log.push_back(s->Name + ":enter"); };
  c->OnMouseLeave = [](Control* s) { g_log.push_back(s->Name + ":leave"); };
  c->OnMouseMove = [play](Control* s, ShiftState f, int x, int y) {
    g_log.push_back(s->Name + ":move " + (play ? PlayPt(x, y) : Pt(x, y)) + " " + Flags(f));
  };
  c->OnMouseDown = [play](Control* s, MouseButton b, ShiftState f, int x, int y) {
    // Anything but the left button is logged as a right press. The table expects no control to
    // receive the middle button, so the two cannot be confused there.
    g_log.push_back(s->Name + (b == MouseButton::Left ? ":down " : ":rdown ") +
                    (play ? PlayPt(x, y) : Pt(x, y)) + " " + Flags(f));
  };
  c->OnMouseUp = [play](Control* s, MouseButton b, ShiftState f, int x, int y) {
    g_log.push_back(s->Name + (b == MouseButton::Left ? ":up " : ":rup ") +
                    (play ? PlayPt(x, y) : Pt(x, y)) + " " + Flags(f));
  };
  c->OnClick = [](Control* s) { g_log.push_back(s->Name + ":click"); };
  c->OnDblClick = [](Control* s) { g_log.push_back(s->Name + ":dblclick"); };
  // Compares the dragged object with the global DragItem, so the log tells a drag of the game's
  // own item from any other.
  c->OnDragDrop = [](Control* s, platform::DragObject* o, int x, int y) {
    g_log.push_back(s->Name + ":drop " + Pt(x, y) + (o == DragItem ? " DragItem" : " other"));
  };
  // No expected list contains a dragover entry, so a call to this handler would make a step fail.
  c->OnDragOver = [](Control* s, platform::DragObject*, int, int, platform::DragState, bool& a) {
    g_log.push_back(s->Name + ":dragover");
    a = true;
  };
  // Leaves handled false so that the wheel goes on from the control to its window. That is why a
  // wheel step over the button expects two entries.
  c->OnMouseWheel = [](Control* s, ShiftState, int d, int, int, bool& handled) {
    g_log.push_back(s->Name + ":wheel " + std::to_string(d));
    handled = false;
  };
  c->OnKeyDown = [](Control* s, uint16_t& k, ShiftState f) {
    g_log.push_back(s->Name + ":keydown " + std::to_string(k) + " " + Flags(f));
  };
  c->OnKeyUp = [](Control* s, uint16_t& k, ShiftState f) {
    g_log.push_back(s->Name + ":keyup " + std::to_string(k) + " " + Flags(f));
  };
  // The cast keeps bytes above 127 from being printed as negative numbers.
  c->OnKeyPress = [](Control* s, char& k) {
    g_log.push_back(s->Name + ":keypress " + std::to_string(static_cast<unsigned char>(k)));
  };
  c->OnEnter = [](Control* s) { g_log.push_back(s->Name + ":focus"); };
  c->OnExit = [](Control* s) { g_log.push_back(s->Name + ":unfocus"); };
}

// A slot that starts a surface drag when the routing hands it the (-4,-4)
// move, as the item slots do.
struct Slot : Control {
  using Control::Control;
  // The base call comes first so that the move is logged before the drag begins. The button also
  // receives -4, -4 when it is dragged off, but only this class answers by starting a drag.
  void MouseMove(ShiftState s, int x, int y) override {
    Control::MouseMove(s, x, y);
    if (x == -4 && y == -4) FrmM->Registry.SurfaceDragActive = 1;
  }
};

// A text field: focusable, takes typed text and the composition.
struct Field : Control, platform::TextInputClient {
  // Being focusable is what lets a mouse press give it the keyboard. The button is not made so,
  // and clicking it leaves the focus on the field.
  explicit Field(platform::Component* o) : Control(o) { SetFocusable(true); }
  bool IsEditBox() const override { return true; }
  // Committed text arrives here and unfinished composition in the function below. Both are logged
  // as hex, so the code-page bytes can be compared whatever the source encoding.
  void TextInput(const std::string& b) override { g_log.push_back(Name + ":text " + Hex(b)); }
  void TextComposition(const std::string& b) override {
    g_log.push_back(Name + ":compose " + Hex(b));
  }
};

// ---- Input events as the platform hands them over ------------------------
constexpr uint32_t kWin = 1;  // the fake presenter's window
using platform::InputEvent;
using platform::InputKind;
using platform::kButtonLeft;
using platform::kButtonMiddle;
using platform::kButtonRight;

// The window number can be changed here so that one step can send motion from another window,
// which must be ignored.
InputEvent Motion(int x, int y, platform::ShiftState held = 0, uint32_t window = kWin) {
  return input_events::Motion(window, x, y, held);
}
// A clicks value of 2 marks the press as the second one of a double click.
InputEvent Button(bool down, uint8_t button, int x, int y, uint8_t clicks = 1) {
  return input_events::Button(kWin, down, x, y, button, clicks);
}
InputEvent Wheel(int notches, int x, int y) { return input_events::Wheel(kWin, notches, x, y); }
// The secondary flag tells the keypad's Enter from the main one. The two must give the same log.
InputEvent Key(bool down, uint16_t vk, platform::ShiftState mods = 0, bool secondary = false) {
  return input_events::Key(kWin, down, vk, mods, secondary);
}
InputEvent Text(const char* utf8, bool editing = false) {
  return input_events::Text(kWin, utf8, editing);
}
InputEvent WindowEvent(InputKind what) { return input_events::Window(kWin, what); }

// The keyboard's modifiers while a mouse or text event happened.
struct Mods {
  // The Alt bit does not say which Alt key is down. That is kept apart in leftAlt, because text
  // typed with the left one is dropped.
  platform::ShiftState bits = 0;
  bool leftAlt = false;
};
constexpr Mods kNoMods{};
constexpr Mods kLeftShift{platform::kShift, false};
constexpr Mods kLeftAltCtrl{platform::kAlt | platform::kCtrl, true};
constexpr Mods kLeftAlt{platform::kAlt, true};

// One window with a button, a slot and a field, registered with a real main form. Controls are
// placed relative to the window at 100, 100, so the button at 20, 20 begins at surface point 120,
// 120.
struct InputFixture : ::testing::Test {
  std::unique_ptr<TFrmM> frm;
  platform::Form win;
  Control *btn = nullptr, *slot = nullptr, *field = nullptr;

  void SetUp() override {
    g_log.clear();
    CreateDragItem();
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    // The log uses control names, so the play area needs one before its events can be recognised.
    frm->PaintLabel->Name = "play";
    Watch(frm->PaintLabel, true);
    // A window at (100, 100): a button, a slot and a text field.
    platform::Layout lay(win, "win", 100, 100, 300, 150);
    btn = lay.Add<Control>("btn", 20, 20, 60, 30);
    slot = lay.Add<Slot>("slot", 100, 20, 40, 40);
    field = lay.Add<Field>("field", 20, 80, 150, 24);
    lay.Done();
    for (Control* c : {btn, slot, field}) Watch(c);
    Watch(&win);
    win.Show();
    // Registration is what makes the main form route events to the window. It comes after Show,
    // once the controls exist and are watched.
    frm->AddKwForm(&win, nullptr);
  }
  // Focus is taken away and the window unregistered while the form still exists. The window is a
  // fixture member and outlives the form, so the form must not keep a pointer to it.
  void TearDown() override {
    platform::ActivateForm(nullptr);
    frm->RemoveKwForm(&win, nullptr);
    frm.reset();
    FreeDragItem();
  }
  // Clears the log first, so the result holds only what this one event caused. The return value is
  // a copy and stays as it was after the next call.
  std::vector<std::string> Feed(const InputEvent& e) {
    g_log.clear();
    frm->WndProc(e);
    return g_log;
  }
};

using Log = std::vector<std::string>;

// The display set-ups: mode 0, mode 1 at 1600x1200, mode 1 resized to
// 1200x900.
struct DisplaySetup {
  const char* name;
  int mode, clientW, clientH;
  // Counted per two surface pixels so that the 1200x900 client, 1.5 pixels to one, still has a
  // whole number: 3. The other two set-ups have 2 and 4.
  int k2;  // client pixels per two surface pixels
};

// Found by the test framework through argument lookup, so a failure shows the set-up's name and
// not a dump of its bytes.
void PrintTo(const DisplaySetup& s, std::ostream* os) { *os << s.name; }

class InputTable : public InputFixture, public ::testing::WithParamInterface<DisplaySetup> {};

TEST_P(InputTable, EventsReachTheControlUnderTheMouseAndTheFocusedControl) {
  const DisplaySetup& s = GetParam();
  frm->SetDisplayMode(s.mode);
  frm->DXDraw->SetClientSize(s.clientW, s.clientH);
  // Surface x 150 becomes client 150, 300 or 225 in the three set-ups. Every surface value used in
  // the table is even, so the division leaves no remainder and the expected points are the same in
  // each.
  auto c = [&](int v) { return v * s.k2 / 2; };  // a surface point's client pixel
  const platform::ShiftState L = platform::kLeftButton;
  const std::string han = Hex(platform::CpText("한"));

  // The steps are one continuous session, not separate cases. Hover, held buttons, focus and a
  // running drag carry over from one to the next, so moving, adding or removing a step can change
  // what later ones should expect.
  struct Step {
    const char* what;
    InputEvent ev;
    Mods mods;  // the keyboard's modifiers while a mouse or text event happened
    // In order of arrival. For the slot, a press at 210, 130 and a move to 216, 134 make 6 + 4 =
    // 10 and no drag; 218, 134 makes 8 + 4 = 12 and starts it. The slot then gets -4, -4, is left
    // and entered again, and gets the real point. An empty list means that no watched control may
    // be called.
    Log expect;
  };
  // The button is at surface (120..180, 120..150), the slot at
  // (200..240, 120..160), the field at (120..270, 180..204).
  const Step steps[] = {
      {"enter the button", Motion(c(150), c(130)), kNoMods, {"btn:enter", "btn:move 30,10 []"}},
      {"move on it", Motion(c(160), c(136)), kNoMods, {"btn:move 40,16 []"}},
      {"press", Button(true, kButtonLeft, c(160), c(136)), kNoMods, {"btn:down 40,16 [L]"}},
      {"release inside: click", Button(false, kButtonLeft, c(160), c(136)), kNoMods,
       {"btn:up 40,16 []", "btn:click"}},
      {"second click of a double click", Button(true, kButtonLeft, c(160), c(136), 2), kNoMods,
       {"btn:dblclick"}},
      {"its release", Button(false, kButtonLeft, c(160), c(136)), kNoMods,
       {"btn:up 40,16 []", "btn:click"}},
      {"shift-press", Button(true, kButtonLeft, c(160), c(136)), kLeftShift,
       {"btn:down 40,16 [SL]"}},
      {"alt is not a mouse flag", Motion(c(162), c(136), L), kLeftAltCtrl,
       {"btn:move 42,16 [CL]"}},
      {"drag off and release on the play area", Motion(c(50), c(50), L), kNoMods,
       {"btn:move -4,-4 [L]", "btn:leave", "play:move 50,50 [L]"}},
      {"release: the button ends its press, no click",
       Button(false, kButtonLeft, c(50), c(50)), kNoMods,
       {"btn:up 0,0 []", "play:up 50,50 []", "play:click"}},
      {"both buttons on the play area", Button(true, kButtonLeft, c(50), c(50)), kNoMods,
       {"play:down 50,50 [L]"}},
      {"right press while left held", Button(true, kButtonRight, c(50), c(50)), kNoMods,
       {"play:rdown 50,50 [LR]"}},
      {"left release, right still held", Button(false, kButtonLeft, c(50), c(50)), kNoMods,
       {"play:up 50,50 [R]", "play:click"}},
      {"right release", Button(false, kButtonRight, c(50), c(50)), kNoMods,
       {"play:rup 50,50 []"}},
      {"middle button: nothing takes it", Button(true, kButtonMiddle, c(50), c(50)), kNoMods, {}},
      {"middle release", Button(false, kButtonMiddle, c(50), c(50)), kNoMods, {}},
      {"onto the slot", Motion(c(210), c(130)), kNoMods, {"slot:enter", "slot:move 10,10 []"}},
      {"press the slot", Button(true, kButtonLeft, c(210), c(130)), kNoMods,
       {"slot:down 10,10 [L]"}},
      {"10 pixels: no drag yet", Motion(c(216), c(134), L), kNoMods, {"slot:move 16,14 [L]"}},
      {"12 pixels: the slot's drag starts", Motion(c(218), c(134), L), kNoMods,
       {"slot:move -4,-4 [L]", "slot:leave", "slot:enter", "slot:move 18,14 [L]"}},
      {"carried over the button", Motion(c(150), c(130), L), kNoMods,
       {"slot:leave", "btn:enter", "btn:move 30,10 [L]"}},
      {"dropped on it", Button(false, kButtonLeft, c(150), c(130)), kNoMods,
       {"slot:up 0,0 []", "btn:drop 30,10 DragItem", "btn:leave"}},
      {"wheel up over the button: control, then window", Wheel(1, c(150), c(130)), kNoMods,
       {"btn:wheel 120", "win:wheel 120"}},
      {"wheel down", Wheel(-1, c(150), c(130)), kNoMods,
       {"btn:wheel -120", "win:wheel -120"}},
      {"another window's motion is not ours", Motion(c(150), c(130), 0, 7), kNoMods, {}},
      {"keys with no focus go nowhere", Key(true, 'A'), kNoMods, {}},
      {"the mouse leaves the window", WindowEvent(InputKind::MouseLeft), kNoMods, {}},
      {"back onto the field", Motion(c(130), c(190)), kNoMods, {"field:enter", "field:move 10,10 []"}},
      {"a press moves focus onto the field", Button(true, kButtonLeft, c(130), c(190)), kNoMods,
       {"field:focus", "field:down 10,10 [L]"}},
      {"release", Button(false, kButtonLeft, c(130), c(190)), kNoMods,
       {"field:up 10,10 []", "field:click"}},
      {"a letter key: its number, no key press", Key(true, 'A'), kNoMods, {"field:keydown 65 []"}},
      {"the letter itself comes as text", Text("a"), kNoMods, {"field:text 61"}},
      {"key up", Key(false, 'A'), kNoMods, {"field:keyup 65 []"}},
      {"Korean text in code-page bytes", Text("한"), kNoMods, {"field:text " + han}},
      {"composition", Text("한", true), kNoMods, {"field:compose " + han}},
      {"composition ends", Text("", true), kNoMods, {"field:compose "}},
      {"text typed with left Alt is dropped", Text("x"), kLeftAlt, {}},
      {"Enter: key down and its character", Key(true, 13), kNoMods,
       {"field:keydown 13 []", "field:keypress 13"}},
      {"keypad Enter is Enter", Key(true, 13, 0, true), kNoMods,
       {"field:keydown 13 []", "field:keypress 13"}},
      {"Ctrl+Enter types a line feed", Key(true, 13, platform::kCtrl), kNoMods,
       {"field:keydown 13 [C]", "field:keypress 10"}},
      {"Escape", Key(true, 27), kNoMods, {"field:keydown 27 []", "field:keypress 27"}},
      {"Backspace", Key(true, 8), kNoMods, {"field:keydown 8 []", "field:keypress 8"}},
      {"Alt+Enter: no system character", Key(true, 13, platform::kAlt), kNoMods,
       {"field:keydown 13 [A]"}},
      {"shift+left arrow", Key(true, 37, platform::kShift), kNoMods, {"field:keydown 37 [S]"}},
      {"F12", Key(true, 123), kNoMods, {"field:keydown 123 []"}},
      {"a key with no number", Key(true, 0), kNoMods, {}},
      {"onto the button", Motion(c(150), c(130)), kNoMods,
       {"field:leave", "btn:enter", "btn:move 30,10 []"}},
      {"a click elsewhere keeps the focus", Button(true, kButtonLeft, c(150), c(130)), kNoMods,
       {"btn:down 30,10 [L]"}},
      {"the mouse leaves with a button held: the press goes on",
       WindowEvent(InputKind::MouseLeft), kNoMods, {}},
      {"release back over the button", Button(false, kButtonLeft, c(150), c(130)), kNoMods,
       {"btn:up 30,10 []", "btn:click"}},
      {"keys still go to the field", Key(true, 'B'), kNoMods, {"field:keydown 66 []"}},
      {"the mouse leaves: hover ends", WindowEvent(InputKind::MouseLeft), kNoMods, {"btn:leave"}},
  };
  for (const Step& st : steps) {
    // Key events already carry their modifiers from Key(), as in the Ctrl+Enter step, so they are
    // passed on unchanged. Mouse, text and window events take theirs from the step's mods column.
    const InputEvent ev = st.ev.kind == InputKind::KeyDown || st.ev.kind == InputKind::KeyUp
                              ? st.ev
                              : input_events::WithMods(st.ev, st.mods.bits, st.mods.leftAlt);
    EXPECT_EQ(Feed(ev), st.expect) << s.name << ": " << st.what;
  }
}

// Test names may hold only letters, digits and underscores. The set-up names contain spaces, so
// the index is used instead.
INSTANTIATE_TEST_SUITE_P(Modes, InputTable,
                         ::testing::Values(DisplaySetup{"mode 0", 0, 800, 600, 2},
                                           DisplaySetup{"mode 1", 1, 1600, 1200, 4},
                                           DisplaySetup{"mode 1 resized", 1, 1200, 900, 3}),
                         [](const auto& info) { return std::to_string(info.index); });

// The surface here is half the client size, so 900, 300 becomes 450, 150. Beyond the edges the
// point is held on the surface: x -40 gives 0, and y 2000 would be 1000 but gives 599. The release
// arrives outside too, and must still end the window move and clear the held buttons.
TEST_F(InputFixture, MouseOutsideTheWindowTracksTheSurfacePointAndReleaseEndsAWindowMove) {
  frm->SetDisplayMode(1);
  frm->StartFormDrag(&win, 5, 5);
  frm->WndProc(Motion(900, 300, platform::kLeftButton));
  EXPECT_EQ(frm->Registry.MouseSurfaceX, 450);
  EXPECT_EQ(frm->Registry.MouseSurfaceY, 150);
  frm->WndProc(Motion(-40, 2000, platform::kLeftButton));  // captured, past the edge
  EXPECT_EQ(frm->Registry.MouseSurfaceX, 0);
  EXPECT_EQ(frm->Registry.MouseSurfaceY, 599);
  frm->WndProc(Button(false, kButtonLeft, -40, 2000));
  EXPECT_EQ(frm->Registry.DragForm, nullptr);
  EXPECT_EQ(frm->HeldMouseButtons, 0u);
}

TEST_F(InputFixture, FullScreenDoubleClickAlongTheTopLeavesItLowerDownItIsADoubleClick) {
  frm->SetDisplayMode(2);  // the fake desktop is 1920x1080
  struct Row {
    // Rows 0 to 23 switch the mode and row 24 does not, so the two sides of the limit are both
    // tried.
    int y;
    bool toggles;
  } rows[] = {{0, true}, {23, true}, {24, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    // A round that toggles leaves the form in mode 0, so full screen is set again before each one.
    frm->SetDisplayMode(2);
    int posted = 0;
    frm->OnMessagePosted = [&] { ++posted; };
    g_log.clear();
    frm->WndProc(Button(true, kButtonLeft, 40, r.y, 2));
    // The press itself only posts a message. The mode is still 2 at this point and changes when
    // the posted messages are processed below.
    EXPECT_EQ(posted, r.toggles ? 1 : 0);
    // A press that toggles must not reach the play area as well, or the double click would also
    // act in the game.
    EXPECT_EQ(g_log.empty(), r.toggles);  // a double click on the play area otherwise
    frm->ProcessPostedMessages();
    EXPECT_EQ(CurrentDisplayMode, r.toggles ? 0 : 2);
    // Releases the button so that the next round does not begin with it still held.
    frm->WndProc(Button(false, kButtonLeft, 40, r.y));
  }
  // In the windowed modes the top rows are play area like any other.
  frm->SetDisplayMode(0);
  int posted = 0;
  frm->OnMessagePosted = [&] { ++posted; };
  // Row 5 is inside the strip that switches in full screen, so only the mode can be the reason
  // that nothing is posted.
  frm->WndProc(Button(true, kButtonLeft, 40, 5, 2));
  EXPECT_EQ(posted, 0);
}

// The same path as the running program: the event loop polls the window
// system's queue and hands every event to the main form.
TEST_F(InputFixture, EventsPushedOnTheSystemQueueArriveThroughTheLoop) {
  // The queue must be running before events are pushed, and it is stopped again at the end of the
  // test.
  ASSERT_TRUE(platform::StartEventQueue());
  platform::EventLoop loop;
  BindFrmMToLoop(*frm, loop);
  for (const InputEvent& e : {Motion(150, 130), Button(true, kButtonLeft, 150, 130),
                              Button(false, kButtonLeft, 150, 130)})
    platform::PushInputEvent(e);
  // Drops whatever the set-up logged, such as window activation, so that only the queued events
  // are compared.
  g_log.clear();
  // One pass is enough to deliver all three queued events, in the order they were pushed.
  loop.RunOnce(0);
  EXPECT_EQ(g_log, (Log{"btn:enter", "btn:move 30,10 []", "btn:down 30,10 [L]",
                        "btn:up 30,10 []", "btn:click"}));
  platform::StopEventQueue();
}

// The game's own edit box, typed into through the main form: the letter
// keys and their text arrive once, Backspace edits, Korean text comes in
// code-page bytes, and Enter reaches the edit's key-press handler.
TEST_F(InputFixture, TypingIntoAnEditBoxThroughTheMainForm) {
  platform::ScopedFakeTextRaster raster;
  // The font object is a global, so the old pointer is kept and put back at the end. The inner
  // block makes sure the chat window and its edit box are gone before the temporary font is
  // deleted.
  TKwFontClass* savedFont = KwFontClass;
  KwFontClass = new TKwFontClass;
  {
    platform::Form chat;
    platform::Layout lay(chat, "chat", 100, 400, 300, 40);
    TKwForm* kw = lay.Add<TKwForm>("KwForm");
    auto* edit = lay.Add<TKwEdit>("line", 10, 10, 200, 20);
    lay.Done();
    edit->SetKDXForm(kw);
    std::vector<int> pressed;
    // Records the characters that reach the edit's handler. Only the last one is checked, so the
    // test does not depend on which earlier keys also come through.
    edit->OnKeyPress = [&](Control*, char& k) { pressed.push_back(static_cast<unsigned char>(k)); };
    chat.Show();
    frm->AddKwForm(&chat, kw);
    frm->SetDisplayMode(1);  // a stretched window: the press is in window pixels
    // Client 240, 840 is surface 120, 420, which is 20, 20 inside the chat window and so within
    // the edit box. The press gives it the focus; then a and b are typed, Backspace removes the b,
    // and the Korean letter follows. If key downs also typed letters, the text would hold doubles.
    for (const InputEvent& e :
         {Motion(240, 840), Button(true, kButtonLeft, 240, 840),
          Button(false, kButtonLeft, 240, 840), Key(true, 'A'), Text("a"), Key(false, 'A'),
          Key(true, 'B'), Text("b"), Key(false, 'B'), Key(true, 8),
          Text("한"), Key(true, 13)})
      frm->WndProc(e);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->Text(), "a" + platform::CpText("한"));
    ASSERT_FALSE(pressed.empty());
    EXPECT_EQ(pressed.back(), 13);
    // The chat window is a local and dies at the end of this block, so it has to lose the focus
    // and its registration first.
    platform::ActivateForm(nullptr);
    frm->RemoveKwForm(&chat, kw);
  }
  delete KwFontClass;
  KwFontClass = savedFont;
}

// FormCreate is left out on purpose of the check: what the form holds without it must still be
// released by its destructor.
TEST(InputOwnership, RegistryEntriesAndTheDragItemAreFreedWithoutFormCreate) {
  struct WatchedDragItem : TDragItem {
    // Counts its own destructions through a pointer. The counter and both forms are declared
    // before the main form, so they are still alive when it is destroyed.
    explicit WatchedDragItem(int* freed) : freed_(freed) {}
    ~WatchedDragItem() override { ++*freed_; }
    int* freed_;
  };
  int dragItemsFreed = 0;
  platform::Form a, b;
  auto frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
  frm->AddKwForm(&a, nullptr);
  frm->AddKwForm(&b, nullptr);
  // Fatal on a wrong size, since the next two lines index the list. They also check that the order
  // of registration is kept.
  ASSERT_EQ(frm->Registry.KwFormList.size(), 2u);
  EXPECT_EQ(frm->Registry.KwFormList[0]->Form, &a);
  EXPECT_EQ(frm->Registry.KwFormList[1]->Form, &b);
  // From here the main form owns the object. The test must not delete it, or it would be freed
  // twice.
  frm->MapDragItem = new WatchedDragItem(&dragItemsFreed);
  frm.reset();
  EXPECT_EQ(dragItemsFreed, 1) << "the form frees the drag item it holds, once";
  // The registry entries are plain records; the sanitizer job's leak checker
  // fails this test if the form leaves them behind.
}

}  // namespace
