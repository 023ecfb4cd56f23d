// SDL events, built by hand, through the main form's own event handling
// (WndProc, as the event loop calls it) to the game windows: what each
// control got, in the unscaled mode and in two scaled client sizes.
#include "shell/frm_m_input.h"

#include <SDL.h>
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
#include "shell/frm_m.h"
#include "tests/support/sdl_events.h"

namespace {

using platform::Control;
using platform::MouseButton;
using platform::ShiftState;

std::vector<std::string> g_log;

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
  FrmM->ScalePoint(x, y);
  return Pt(x, y);
}

void Watch(Control* c, bool play = false) {
  c->OnMouseEnter = [](Control* s) { g_log.push_back(s->Name + ":enter"); };
  c->OnMouseLeave = [](Control* s) { g_log.push_back(s->Name + ":leave"); };
  c->OnMouseMove = [play](Control* s, ShiftState f, int x, int y) {
    g_log.push_back(s->Name + ":move " + (play ? PlayPt(x, y) : Pt(x, y)) + " " + Flags(f));
  };
  c->OnMouseDown = [play](Control* s, MouseButton b, ShiftState f, int x, int y) {
    g_log.push_back(s->Name + (b == MouseButton::Left ? ":down " : ":rdown ") +
                    (play ? PlayPt(x, y) : Pt(x, y)) + " " + Flags(f));
  };
  c->OnMouseUp = [play](Control* s, MouseButton b, ShiftState f, int x, int y) {
    g_log.push_back(s->Name + (b == MouseButton::Left ? ":up " : ":rup ") +
                    (play ? PlayPt(x, y) : Pt(x, y)) + " " + Flags(f));
  };
  c->OnClick = [](Control* s) { g_log.push_back(s->Name + ":click"); };
  c->OnDblClick = [](Control* s) { g_log.push_back(s->Name + ":dblclick"); };
  c->OnDragDrop = [](Control* s, platform::DragObject* o, int x, int y) {
    g_log.push_back(s->Name + ":drop " + Pt(x, y) + (o == DragItem ? " DragItem" : " other"));
  };
  c->OnDragOver = [](Control* s, platform::DragObject*, int, int, platform::DragState, bool& a) {
    g_log.push_back(s->Name + ":dragover");
    a = true;
  };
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
  void MouseMove(ShiftState s, int x, int y) override {
    Control::MouseMove(s, x, y);
    if (x == -4 && y == -4) FrmM->SurfaceDragActive = 1;
  }
};

// A text field: focusable, takes typed text and the composition.
struct Field : Control, platform::TextInputClient {
  explicit Field(platform::Component* o) : Control(o) { SetFocusable(true); }
  bool IsEditBox() const override { return true; }
  void TextInput(const std::string& b) override { g_log.push_back(Name + ":text " + Hex(b)); }
  void TextComposition(const std::string& b) override {
    g_log.push_back(Name + ":compose " + Hex(b));
  }
};

// ---- SDL events as the window system sends them ---------------------------
constexpr Uint32 kWin = 1;  // the fake presenter's window

SDL_Event Motion(int x, int y, Uint32 mask = 0, Uint32 window = kWin) {
  return sdl_events::Motion(window, x, y, mask);
}
SDL_Event Button(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
  return sdl_events::Button(kWin, down, x, y, button, clicks);
}
SDL_Event Wheel(int notches, int x, int y, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = kWin;
  e.wheel.y = notches;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return e;
}
SDL_Event Key(bool down, SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = kWin;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event Text(const char* utf8, bool editing = false) {
  SDL_Event e{};
  e.type = editing ? SDL_TEXTEDITING : SDL_TEXTINPUT;
  if (editing) {
    e.edit.windowID = kWin;
    SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
  } else {
    e.text.windowID = kWin;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  }
  return e;
}
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = kWin;
  e.window.event = what;
  return e;
}

struct InputFixture : ::testing::Test {
  std::unique_ptr<TFrmM> frm;
  platform::Form win;
  Control *btn = nullptr, *slot = nullptr, *field = nullptr;

  void SetUp() override {
    g_log.clear();
    CreateDragItem();
    SDL_SetModState(KMOD_NONE);
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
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
    frm->AddKwForm(&win, nullptr);
  }
  void TearDown() override {
    platform::ActivateForm(nullptr);
    SDL_SetModState(KMOD_NONE);
    frm->RemoveKwForm(&win, nullptr);
    frm.reset();
    FreeDragItem();
  }
  std::vector<std::string> Feed(const SDL_Event& e) {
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
  int k2;  // client pixels per two surface pixels
};

void PrintTo(const DisplaySetup& s, std::ostream* os) { *os << s.name; }

class InputTable : public InputFixture, public ::testing::WithParamInterface<DisplaySetup> {};

TEST_P(InputTable, EventsReachTheControlUnderTheMouseAndTheFocusedControl) {
  const DisplaySetup& s = GetParam();
  frm->SetDisplayMode(s.mode);
  frm->DXDraw->SetClientSize(s.clientW, s.clientH);
  auto c = [&](int v) { return v * s.k2 / 2; };  // a surface point's client pixel
  const Uint32 L = SDL_BUTTON_LMASK;
  const std::string han = Hex(platform::CpText("한"));

  struct Step {
    const char* what;
    SDL_Event ev;
    Uint16 mods;  // SDL's modifier state while the event is handled
    Log expect;
  };
  // The button is at surface (120..180, 120..150), the slot at
  // (200..240, 120..160), the field at (120..270, 180..204).
  const Step steps[] = {
      {"enter the button", Motion(c(150), c(130)), 0, {"btn:enter", "btn:move 30,10 []"}},
      {"move on it", Motion(c(160), c(136)), 0, {"btn:move 40,16 []"}},
      {"press", Button(true, SDL_BUTTON_LEFT, c(160), c(136)), 0, {"btn:down 40,16 [L]"}},
      {"release inside: click", Button(false, SDL_BUTTON_LEFT, c(160), c(136)), 0,
       {"btn:up 40,16 []", "btn:click"}},
      {"second click of a double click", Button(true, SDL_BUTTON_LEFT, c(160), c(136), 2), 0,
       {"btn:dblclick"}},
      {"its release", Button(false, SDL_BUTTON_LEFT, c(160), c(136)), 0,
       {"btn:up 40,16 []", "btn:click"}},
      {"shift-press", Button(true, SDL_BUTTON_LEFT, c(160), c(136)), KMOD_LSHIFT,
       {"btn:down 40,16 [SL]"}},
      {"alt is not a mouse flag", Motion(c(162), c(136), L), KMOD_LALT | KMOD_LCTRL,
       {"btn:move 42,16 [CL]"}},
      {"drag off and release on the play area", Motion(c(50), c(50), L), 0,
       {"btn:move -4,-4 [L]", "btn:leave", "play:move 50,50 [L]"}},
      {"release: the button ends its press, no click",
       Button(false, SDL_BUTTON_LEFT, c(50), c(50)), 0,
       {"btn:up 0,0 []", "play:up 50,50 []", "play:click"}},
      {"both buttons on the play area", Button(true, SDL_BUTTON_LEFT, c(50), c(50)), 0,
       {"play:down 50,50 [L]"}},
      {"right press while left held", Button(true, SDL_BUTTON_RIGHT, c(50), c(50)), 0,
       {"play:rdown 50,50 [LR]"}},
      {"left release, right still held", Button(false, SDL_BUTTON_LEFT, c(50), c(50)), 0,
       {"play:up 50,50 [R]", "play:click"}},
      {"right release", Button(false, SDL_BUTTON_RIGHT, c(50), c(50)), 0,
       {"play:rup 50,50 []"}},
      {"middle button: nothing takes it", Button(true, SDL_BUTTON_MIDDLE, c(50), c(50)), 0, {}},
      {"middle release", Button(false, SDL_BUTTON_MIDDLE, c(50), c(50)), 0, {}},
      {"onto the slot", Motion(c(210), c(130)), 0, {"slot:enter", "slot:move 10,10 []"}},
      {"press the slot", Button(true, SDL_BUTTON_LEFT, c(210), c(130)), 0,
       {"slot:down 10,10 [L]"}},
      {"10 pixels: no drag yet", Motion(c(216), c(134), L), 0, {"slot:move 16,14 [L]"}},
      {"12 pixels: the slot's drag starts", Motion(c(218), c(134), L), 0,
       {"slot:move -4,-4 [L]", "slot:leave", "slot:enter", "slot:move 18,14 [L]"}},
      {"carried over the button", Motion(c(150), c(130), L), 0,
       {"slot:leave", "btn:enter", "btn:move 30,10 [L]"}},
      {"dropped on it", Button(false, SDL_BUTTON_LEFT, c(150), c(130)), 0,
       {"slot:up 0,0 []", "btn:drop 30,10 DragItem", "btn:leave"}},
      {"wheel up over the button: control, then window", Wheel(1, c(150), c(130)), 0,
       {"btn:wheel 120", "win:wheel 120"}},
      {"wheel down, natural scrolling", Wheel(1, c(150), c(130), true), 0,
       {"btn:wheel -120", "win:wheel -120"}},
      {"another window's motion is not ours", Motion(c(150), c(130), 0, 7), 0, {}},
      {"keys with no focus go nowhere", Key(true, SDLK_a), 0, {}},
      {"the mouse leaves the window", WindowEvent(SDL_WINDOWEVENT_LEAVE), 0, {}},
      {"back onto the field", Motion(c(130), c(190)), 0, {"field:enter", "field:move 10,10 []"}},
      {"a press moves focus onto the field", Button(true, SDL_BUTTON_LEFT, c(130), c(190)), 0,
       {"field:focus", "field:down 10,10 [L]"}},
      {"release", Button(false, SDL_BUTTON_LEFT, c(130), c(190)), 0,
       {"field:up 10,10 []", "field:click"}},
      {"a letter key: its number, no key press", Key(true, SDLK_a), 0, {"field:keydown 65 []"}},
      {"the letter itself comes as text", Text("a"), 0, {"field:text 61"}},
      {"key up", Key(false, SDLK_a), 0, {"field:keyup 65 []"}},
      {"Korean text in code-page bytes", Text("한"), 0, {"field:text " + han}},
      {"composition", Text("한", true), 0, {"field:compose " + han}},
      {"composition ends", Text("", true), 0, {"field:compose "}},
      {"text typed with left Alt is dropped", Text("x"), KMOD_LALT, {}},
      {"Enter: key down and its character", Key(true, SDLK_RETURN), 0,
       {"field:keydown 13 []", "field:keypress 13"}},
      {"keypad Enter is Enter", Key(true, SDLK_KP_ENTER), 0,
       {"field:keydown 13 []", "field:keypress 13"}},
      {"Ctrl+Enter types a line feed", Key(true, SDLK_RETURN, KMOD_LCTRL), 0,
       {"field:keydown 13 [C]", "field:keypress 10"}},
      {"Escape", Key(true, SDLK_ESCAPE), 0, {"field:keydown 27 []", "field:keypress 27"}},
      {"Backspace", Key(true, SDLK_BACKSPACE), 0, {"field:keydown 8 []", "field:keypress 8"}},
      {"Alt+Enter: no system character", Key(true, SDLK_RETURN, KMOD_LALT), 0,
       {"field:keydown 13 [A]"}},
      {"shift+left arrow", Key(true, SDLK_LEFT, KMOD_LSHIFT), 0, {"field:keydown 37 [S]"}},
      {"F12", Key(true, SDLK_F12), 0, {"field:keydown 123 []"}},
      {"a key with no number", Key(true, SDLK_AUDIOPLAY), 0, {}},
      {"onto the button", Motion(c(150), c(130)), 0,
       {"field:leave", "btn:enter", "btn:move 30,10 []"}},
      {"a click elsewhere keeps the focus", Button(true, SDL_BUTTON_LEFT, c(150), c(130)), 0,
       {"btn:down 30,10 [L]"}},
      {"the mouse leaves with a button held: the press goes on",
       WindowEvent(SDL_WINDOWEVENT_LEAVE), 0, {}},
      {"release back over the button", Button(false, SDL_BUTTON_LEFT, c(150), c(130)), 0,
       {"btn:up 30,10 []", "btn:click"}},
      {"keys still go to the field", Key(true, SDLK_b), 0, {"field:keydown 66 []"}},
      {"the mouse leaves: hover ends", WindowEvent(SDL_WINDOWEVENT_LEAVE), 0, {"btn:leave"}},
  };
  for (const Step& st : steps) {
    SDL_SetModState(static_cast<SDL_Keymod>(st.mods));
    EXPECT_EQ(Feed(st.ev), st.expect) << s.name << ": " << st.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, InputTable,
                         ::testing::Values(DisplaySetup{"mode 0", 0, 800, 600, 2},
                                           DisplaySetup{"mode 1", 1, 1600, 1200, 4},
                                           DisplaySetup{"mode 1 resized", 1, 1200, 900, 3}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(InputFixture, MouseOutsideTheWindowTracksTheSurfacePointAndReleaseEndsAWindowMove) {
  frm->SetDisplayMode(1);
  frm->StartFormDrag(&win, 5, 5);
  frm->WndProc(Motion(900, 300, SDL_BUTTON_LMASK));
  EXPECT_EQ(frm->MouseSurfaceX, 450);
  EXPECT_EQ(frm->MouseSurfaceY, 150);
  frm->WndProc(Motion(-40, 2000, SDL_BUTTON_LMASK));  // captured, past the edge
  EXPECT_EQ(frm->MouseSurfaceX, 0);
  EXPECT_EQ(frm->MouseSurfaceY, 599);
  frm->WndProc(Button(false, SDL_BUTTON_LEFT, -40, 2000));
  EXPECT_EQ(frm->DragForm, nullptr);
  EXPECT_EQ(frm->HeldMouseButtons, 0u);
}

TEST_F(InputFixture, FullScreenDoubleClickAlongTheTopLeavesItLowerDownItIsADoubleClick) {
  frm->SetDisplayMode(2);  // the fake desktop is 1920x1080
  struct Row {
    int y;
    bool toggles;
  } rows[] = {{0, true}, {23, true}, {24, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    frm->SetDisplayMode(2);
    int posted = 0;
    frm->OnMessagePosted = [&] { ++posted; };
    g_log.clear();
    frm->WndProc(Button(true, SDL_BUTTON_LEFT, 40, r.y, 2));
    EXPECT_EQ(posted, r.toggles ? 1 : 0);
    EXPECT_EQ(g_log.empty(), r.toggles);  // a double click on the play area otherwise
    frm->ProcessPostedMessages();
    EXPECT_EQ(CurrentDisplayMode, r.toggles ? 0 : 2);
    frm->WndProc(Button(false, SDL_BUTTON_LEFT, 40, r.y));
  }
  // In the windowed modes the top rows are play area like any other.
  frm->SetDisplayMode(0);
  int posted = 0;
  frm->OnMessagePosted = [&] { ++posted; };
  frm->WndProc(Button(true, SDL_BUTTON_LEFT, 40, 5, 2));
  EXPECT_EQ(posted, 0);
}

TEST(InputKeys, VirtualKeyNumbers) {
  struct Row {
    SDL_Keycode sym;
    SDL_Scancode scan;
    uint16_t vk;
  } rows[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},       {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_0, SDL_SCANCODE_0, '0'},       {SDLK_9, SDL_SCANCODE_9, '9'},
      {SDLK_F1, SDL_SCANCODE_F1, 112},     {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32}, {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36},  {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46}, {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17}, {SDLK_LALT, SDL_SCANCODE_LALT, 18},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 101}, {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 44},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186}, {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
      // A non-Latin layout: the key's place gives the letter or digit.
      {0x0444, SDL_SCANCODE_A, 'A'},       {0x0439, SDL_SCANCODE_Q, 'Q'},
      {0x0101, SDL_SCANCODE_2, '2'},
      {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(SdlKeyToVirtualKey(r.sym, r.scan), r.vk) << SDL_GetKeyName(r.sym) << " " << r.sym;
  EXPECT_EQ(SdlModToKeyShift(KMOD_RSHIFT | KMOD_RALT | KMOD_LCTRL),
            platform::kShift | platform::kAlt | platform::kCtrl);
  EXPECT_EQ(SdlModToKeyShift(KMOD_NUM | KMOD_CAPS), 0u);
}

// The same path as the running program: the event loop polls SDL's queue
// and hands every event to the main form.
TEST_F(InputFixture, EventsPushedOnSdlsQueueArriveThroughTheLoop) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  platform::EventLoop loop;
  BindFrmMToLoop(*frm, loop);
  for (SDL_Event e : {Motion(150, 130), Button(true, SDL_BUTTON_LEFT, 150, 130),
                      Button(false, SDL_BUTTON_LEFT, 150, 130)})
    SDL_PushEvent(&e);
  g_log.clear();
  loop.RunOnce(0);
  EXPECT_EQ(g_log, (Log{"btn:enter", "btn:move 30,10 []", "btn:down 30,10 [L]",
                        "btn:up 30,10 []", "btn:click"}));
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The game's own edit box, typed into through the main form: the letter
// keys and their text arrive once, Backspace edits, Korean text comes in
// code-page bytes, and Enter reaches the edit's key-press handler.
TEST_F(InputFixture, TypingIntoAnEditBoxThroughTheMainForm) {
  platform::ScopedFakeTextRaster raster;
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
    edit->OnKeyPress = [&](Control*, char& k) { pressed.push_back(static_cast<unsigned char>(k)); };
    chat.Show();
    frm->AddKwForm(&chat, kw);
    frm->SetDisplayMode(1);  // a stretched window: the press is in window pixels
    for (const SDL_Event& e :
         {Motion(240, 840), Button(true, SDL_BUTTON_LEFT, 240, 840),
          Button(false, SDL_BUTTON_LEFT, 240, 840), Key(true, SDLK_a), Text("a"), Key(false, SDLK_a),
          Key(true, SDLK_b), Text("b"), Key(false, SDLK_b), Key(true, SDLK_BACKSPACE),
          Text("한"), Key(true, SDLK_RETURN)})
      frm->WndProc(e);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->Text(), "a" + platform::CpText("한"));
    ASSERT_FALSE(pressed.empty());
    EXPECT_EQ(pressed.back(), 13);
    platform::ActivateForm(nullptr);
    frm->RemoveKwForm(&chat, kw);
  }
  delete KwFontClass;
  KwFontClass = savedFont;
}

TEST(InputOwnership, RegistryEntriesAndTheDragItemAreFreedWithoutFormCreate) {
  struct WatchedDragItem : TDragItem {
    explicit WatchedDragItem(int* freed) : freed_(freed) {}
    ~WatchedDragItem() override { ++*freed_; }
    int* freed_;
  };
  int dragItemsFreed = 0;
  platform::Form a, b;
  auto frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
  frm->AddKwForm(&a, nullptr);
  frm->AddKwForm(&b, nullptr);
  ASSERT_EQ(frm->KwFormList.size(), 2u);
  EXPECT_EQ(frm->KwFormList[0]->Form, &a);
  EXPECT_EQ(frm->KwFormList[1]->Form, &b);
  frm->MapDragItem = new WatchedDragItem(&dragItemsFreed);
  frm.reset();
  EXPECT_EQ(dragItemsFreed, 1) << "the form frees the drag item it holds, once";
  // The registry entries are plain records; the sanitizer job's leak checker
  // fails this test if the form leaves them behind.
}

}  // namespace
