// The main form's message hook steps of play (the gourd widget, the mouse
// activity report, the shop dialogs' keys, Print Screen), and the quest
// guide and gourd drawn into the back buffer with their hit test and click.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/mouse_capture.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/quest_guide.h"
#include "tests/shell/quest_guide_fixture.h"
#include "tests/support/animation_tables.h"
#include "tests/support/demo_world.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_wire.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/input_events.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::CpText;
// Window number put on the events these tests build. It matches the fake presenter's window, so
// the form treats the events as its own.
constexpr uint32_t kWin = 1;

// Packs red into the low byte, green into the second and blue into the third before converting, so
// Rgb(0x20, 0x40, 0x60) converts 0x604020. Expected colours therefore lose the same low bits as
// the drawn ones, and a 16-bit pixel can be compared for equality.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return ColorToRGB555(r | g << 8 | b << 16); }

// Narrows each int to one byte of the message. Zero bytes are kept, because the string grows by
// push_back and not from a terminated literal.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(char(v));
  return s;
}

// Copies the value's four bytes as they lie in memory, which on a little-endian host puts the low
// byte first: 310 becomes 36 01 00 00 in hex.
std::string Le32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// SetUp only prepares files. The form is built by Create, which the test calls itself, so that a
// test can first choose what FormCreate will find in the program folder. The folder is the first
// member and so is destroyed last, after the objects that may read from it.
struct GuideFixture : ::testing::Test {
  test_support::ScratchProgramFolder folder{"guide"};
  test_support::ScopedFakeGlyphFont font;
  std::unique_ptr<test_support::SentDataCapture> wire;
  FakeQuestWindow quests;
  std::unique_ptr<TFrmM> frm;
  std::vector<std::string> traces;
  // Has an effect only when set before Create, which writes the pictures ahead of FormCreate.
  bool writeGourdPictures = false;

  // A failed ASSERT here makes the framework skip the test body, so no form is built over a
  // half-filled folder. TearDown still runs then, with wire and frm null, and resetting those is
  // harmless.
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    animation_tables::WriteActionTables(folder.Path().string());
  }
  // The order matters: pictures first, then the form and the global FrmM, then FormCreate. The
  // send capture is made after FormCreate, so Sent holds only what the test itself causes. The
  // globals are set last, which gives each test a player in play, an unfolded guide and a hidden
  // gourd whatever ran before.
  void Create() {
    if (writeGourdPictures) {
      std::filesystem::create_directories(folder.Path() / "UI" / "prestige_gourd");
      for (int i = 0; i < 5; ++i) {
        fixtures::BmpPicture p;
        p.width = 67;
        p.height = 164;
        // Each stage gets its own flat colour, lighter by 8 per channel. Stage 0 is 0x204060 and
        // stage 4 is 0x204060 + 4 * 0x080808 = 0x406080, so one pixel is enough to tell which
        // picture was drawn.
        p.pixels.assign(size_t(67 * 164), 0x00204060u + uint32_t(i) * 0x080808u);
        const std::vector<uint8_t> bytes = fixtures::WriteBmp(p);
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the file is complete before FormCreate runs.
        std::ofstream(folder.Path() / "UI" / "prestige_gourd" / ("gourd_" + std::to_string(i) + ".bmp"),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
    }
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    // Trace lines are kept so that a test can check the wording of the last one. The lambda holds
    // the fixture pointer, which stays valid because the form is destroyed in TearDown.
    frm->Trace = [this](const std::string& s) { traces.push_back(s); };
    frm->FormCreate();
    wire = std::make_unique<test_support::SentDataCapture>();
    // A nonzero id counts as being in play. Tests set it to 0 to check that drawing and reporting
    // stop.
    OwnCharId = 77;
    QuestGuideHidden = 0;
    WeeklyEventJoinedKey.clear();
    SetPrestigeGourd(0, 0);
  }
  // Dialogs and the send capture go while the form still exists, and FrmM is cleared only after
  // the form is gone. The rest are globals that outlive the fixture and would otherwise carry one
  // test's hover, gourd or active state into the next.
  void TearDown() override {
    FreeAllConfirmDialogs();
    wire.reset();
    frm.reset();
    FrmM = nullptr;
    OwnCharId = 0;
    MouseTileX = MouseTileY = HoverCharId = HoverItemId = 0;
    SetPrestigeGourd(0, 0);
    AppActive = 0;
    // Tests install a lambda that refers to a local variable of the test body, so the clock must
    // be dropped before anything calls it again.
    QuestGuideClock = nullptr;
  }
  // Returns a copy of the messages, so a size or list taken earlier does not change when more is
  // sent.
  std::vector<std::string> Sent() const { return wire->Messages(); }
  // Calls the message hook directly. The result is the hook's own answer, true when it took the
  // event.
  bool Feed(const platform::InputEvent& e) { return frm->AppMessage(e); }
  bool Down(int x, int y, uint8_t b = platform::kButtonLeft) {
    return Feed(input_events::Button(kWin, true, x, y, b));
  }
  bool Up(int x, int y, uint8_t b = platform::kButtonLeft) {
    return Feed(input_events::Button(kWin, false, x, y, b));
  }
  // The held button travels in the motion event itself. A move that should continue a drag must
  // pass left = true, since a move without it ends the drag.
  bool Move(int x, int y, bool left) {
    return Feed(input_events::Motion(kWin, x, y, left ? platform::ShiftState(platform::kLeftButton) : platform::ShiftState(0)));
  }
  uint16_t Pixel(int x, int y) const { return frm->BackBuffer->Pixel(x, y); }
};

// ---- Gourd widget ----------------------------------------------------------

TEST_F(GuideFixture, GourdWidgetByEventSequences) {
  // The gourd starts at 4, 238 and is 67 by 164, so a press at 10, 250 lands 6 right and 12 down
  // inside it, while x = 100 lies beyond its right edge at 71. A release counts as a click when
  // the pointer stayed near the press, and a click claims only at a value of 10000.
  Create();
  const std::string claim = Bytes({CM_QUEST, 35});
  struct Case {
    const char* name;
    int32_t value;
    std::function<void(GuideFixture&)> run;
    bool claimed;
    int32_t x, y;  // where the gourd ends
  } cases[] = {
      {"click on a full gourd", 10000, [](GuideFixture& f) {
         f.Down(10, 250);
         f.Up(10, 250);
       }, true, 4, 238},
      {"click short of full", 9999, [](GuideFixture& f) {
         f.Down(10, 250);
         f.Up(10, 250);
       }, false, 4, 238},
      // Each step moves at most 1 px: the distance from the press decides.
      {"slow drag of a full gourd", 10000, [](GuideFixture& f) {
         f.Down(10, 250);
         // Ten steps of 1 px add up to 10 px from the press, so the gourd ends at 4 + 10 = 14 and
         // nothing is claimed. A check of the step size alone would take this for a click.
         for (int x = 11; x <= 20; ++x) f.Move(x, 250, true);
         f.Up(20, 250);
       }, false, 14, 238},
      {"a drag of 2 px is still a click", 10000, [](GuideFixture& f) {
         f.Down(10, 250);
         // The gourd follows by 2 px on each axis, to 6, 240, and the release still claims: moving
         // and clicking do not exclude each other.
         f.Move(12, 252, true);
         f.Up(12, 252);
       }, true, 6, 240},
      {"dragged past the right and bottom edges", 0, [](GuideFixture& f) {
         f.Down(10, 250);
         // Unlimited, the gourd would go to 4 + 890 = 894 and 238 + 450 = 688. It stops at 733,
         // which is the 800 px surface less its width of 67, and at 336, which keeps its lower
         // edge at 336 + 164 = 500.
         f.Move(900, 700, true);
         f.Up(900, 700);
       }, false, 733, 336},
      {"dragged past the left and top edges", 0, [](GuideFixture& f) {
         f.Down(10, 250);
         // Unlimited, this would give 4 - 60 = -56 and 238 - 300 = -62. Both are held at 0.
         f.Move(-50, -50, true);
         f.Up(-50, -50);
       }, false, 0, 0},
      {"presses outside", 10000, [](GuideFixture& f) {
         f.Down(100, 250);
         f.Up(100, 250);
       }, false, 4, 238},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one form, so the place, the value and the saved X are put back before each
    // run. The -1 is a value no case ends at, so an untouched setting can be told from a saved 0.
    frm->GourdX = 4;
    frm->GourdY = 238;
    SetPrestigeGourd(1, c.value);
    ClientIni->WriteInteger("PRESTIGE_GOURD", "X", -1);
    GameTick += 1000;  // past any send interval
    const size_t before = Sent().size();
    c.run(*this);
    const std::vector<std::string> sent = Sent();
    // The size check comes first so that back() is not called on an empty list, and so that a
    // claim left from an earlier case does not count again.
    EXPECT_EQ(sent.size() > before && sent.back() == claim, c.claimed);
    EXPECT_EQ(frm->GourdX, c.x);
    EXPECT_EQ(frm->GourdY, c.y);
    // Whatever the path, the sequence must leave no drag and no capture behind, or later mouse
    // input would still go to the gourd.
    EXPECT_FALSE(frm->GourdDragging);
    EXPECT_EQ(platform::MouseCapture(), nullptr);
    // Every drag's end is saved.
    const bool dragged = std::string(c.name) != "presses outside";
    // The name dragged covers plain clicks too: a press and release on the gourd saves its place
    // even when it did not move. Only the press outside leaves the -1.
    EXPECT_EQ(ClientIni->ReadInteger("PRESTIGE_GOURD", "X", 0), dragged ? c.x : -1);
  }
}

TEST_F(GuideFixture, WhatTheGourdTakes) {
  Create();
  using K = TFrmM::GourdEvent;
  // GourdMouse is called directly here, so the result shows which events the widget takes and
  // which it leaves to others. The value of 500 is short of full, which keeps the claim out of it.
  SetPrestigeGourd(1, 500);
  EXPECT_FALSE(frm->GourdMouse(K::LeftDown, 100, 250)) << "outside";
  EXPECT_FALSE(frm->GourdMouse(K::LeftUp, 10, 250)) << "a release without a drag";
  EXPECT_FALSE(frm->GourdMouse(K::RightUp, 10, 250)) << "a right release without its press";
  EXPECT_FALSE(frm->GourdMouse(K::Other, 10, 250));
  EXPECT_TRUE(frm->GourdMouse(K::Move, 10, 250)) << "hover";
  EXPECT_FALSE(frm->GourdMouse(K::Move, 300, 250));
  EXPECT_TRUE(frm->GourdMouse(K::LeftDown, 10, 250));
  // GourdMouse is given no button state, so the held button has to be set on the form by hand.
  // Without it the next move would end the drag, as a move with no button does.
  frm->HeldMouseButtons = platform::kLeftButton;
  EXPECT_TRUE(frm->GourdMouse(K::Move, 300, 250)) << "a drag takes moves anywhere";
  EXPECT_TRUE(frm->GourdMouse(K::LeftUp, 300, 250));
  frm->HeldMouseButtons = 0;
  SetPrestigeGourd(0, 500);
  // The drag has carried the gourd to 4 + (300 - 10) = 294, so the press is placed relative to its
  // present position. It would hit if the gourd were shown.
  EXPECT_FALSE(frm->GourdMouse(K::LeftDown, frm->GourdX + 1, frm->GourdY + 1)) << "hidden";
}

TEST_F(GuideFixture, GourdRightClickMoveWithoutButtonAndHidden) {
  Create();
  SetPrestigeGourd(1, 500);
  frm->GourdX = 100;
  frm->GourdY = 100;
  // A right click puts it back at 4, 238 and saves that place.
  Down(110, 120, platform::kButtonRight);
  EXPECT_EQ(frm->GourdX, 4);
  EXPECT_EQ(frm->GourdY, 238);
  EXPECT_EQ(ClientIni->ReadInteger("PRESTIGE_GOURD", "X", -1), 4);
  EXPECT_EQ(ClientIni->ReadInteger("PRESTIGE_GOURD", "Y", -1), 238);
  // The press has already sent the gourd back to 4, 238, so this release at 110, 120 is no longer
  // over it. It must still clear the flag that the press set.
  Up(110, 120, platform::kButtonRight);
  EXPECT_FALSE(frm->GourdRightDown);

  // A move without the button ends the drag and frees the capture.
  Down(10, 250);
  // The main form itself holds the mouse during a drag, which is how moves outside the gourd still
  // reach it.
  EXPECT_EQ(platform::MouseCapture(), static_cast<platform::Control*>(frm.get()));
  Move(40, 250, false);
  EXPECT_FALSE(frm->GourdDragging);
  EXPECT_EQ(platform::MouseCapture(), nullptr);
  EXPECT_EQ(frm->GourdX, 4) << "the move that ended it did not move it";

  // A hidden gourd takes nothing.
  SetPrestigeGourd(0, 10000);
  Down(10, 250);
  Up(10, 250);
  // The value was full, so a visible gourd would have claimed on that click. Only its being hidden
  // keeps the list empty.
  EXPECT_TRUE(Sent().empty());
}

// ---- Activity report ---------------------------------------------------------

TEST_F(GuideFixture, ActivityReportInPlayOnly) {
  Create();
  MouseTileX = 11, MouseTileY = 12, HoverCharId = 13, HoverItemId = 14;
  // Nothing happened: nothing is sent, the record stays.
  frm->MouseActivity[0] = 321;
  // The timer handler is called by hand, so a report goes exactly when the test asks for one.
  frm->Time1TimerTimer();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(frm->MouseActivity[0], 321);

  // From here one move, one left press, one right press and two releases are counted. The position
  // is that of the last event, 310, 410.
  Move(100, 200, false);
  Move(900, 200, false);  // outside the client: not counted
  Down(300, 400);
  Up(300, 400);
  Down(300, 400, platform::kButtonRight);
  Up(310, 410, platform::kButtonRight);
  // The play area's presses ran the world's hit test (nothing there); what
  // lies under the mouse when the report goes is what it sends.
  HoverCharId = 13, HoverItemId = 14;
  frm->Time1TimerTimer();
  ASSERT_EQ(Sent().size(), 1u);
  // The message is one code byte and ten 32-bit numbers: x, y, left presses, right presses, moves,
  // releases, tile x, tile y, character and item. That makes 1 + 10 * 4 = 41 bytes, and one byte
  // less is rejected by the reader below.
  const std::string want = Bytes({CM_MOUSEEVENT}) + Le32(310) + Le32(410) + Le32(1) + Le32(1) + Le32(1) +
                           Le32(2) + Le32(11) + Le32(12) + Le32(13) + Le32(14);
  EXPECT_EQ(Sent()[0], want);
  ASSERT_EQ(want.size(), 41u);
  // The demo server reads it back field by field.
  EXPECT_EQ(demo_world::DescribeMouseEvent(Sent()[0]),
            "CM_MOUSEEVENT x=310 y=410 l=1 r=1 m=1 u=2 tile=11,12 char=13 item=14");
  EXPECT_EQ(demo_world::DescribeMouseEvent(Sent()[0].substr(0, 40)), "CM_MOUSEEVENT bad length 40");
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces.back(), "CM_MOUSEEVENT send ok x=310 y=410 l=1 r=1 m=1 u=2");
  // A report that went out clears the whole record, so the next one counts from zero. The extra
  // parentheses keep the comma in the template arguments from splitting the macro's arguments.
  EXPECT_EQ(frm->MouseActivity, (std::array<int32_t, 10>{}));

  // A refused send says so.
  Move(5, 6, false);
  // With no logon form the send fails. The pointer is restored straight after the timer call,
  // because TearDown does not do it.
  TFrmLogOn* saved = FrmLogOn;
  FrmLogOn = nullptr;
  frm->Time1TimerTimer();
  FrmLogOn = saved;
  EXPECT_EQ(traces.back(), "CM_MOUSEEVENT send fail x=5 y=6 l=0 r=0 m=1 u=0");

  // Out of play the counts are dropped at the next tick.
  OwnCharId = 0;
  Move(7, 8, false);
  frm->Time1TimerTimer();
  // Still the single message from before: neither the refused report nor the one made out of play
  // reached the wire.
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(frm->MouseActivity, (std::array<int32_t, 10>{}));
}

// ---- Keys ------------------------------------------------------------------

TEST_F(GuideFixture, EnterAndEscapeAnswerShopConfirmationsOnly) {
  Create();
  for (int kind : {20, 21, 22, 23}) {
    for (uint16_t key : {uint16_t(13), uint16_t(27)}) {
      // Each kind and key pair gets a fresh dialog, so an answer to one cannot affect the next.
      TfrmConfirmDialog* d = NewConfirmDialog();
      d->ShowDialog(uint8_t(kind), "Herb:2", "q");
      ASSERT_TRUE(d->Visible());
      Feed(input_events::Key(kWin, true, key));
      // Kinds 20 to 22 close on both Enter (13) and Escape (27). Kind 23 is the counter-example
      // and must stay open.
      EXPECT_EQ(d->Visible(), kind == 23) << kind << " " << key;
      // A dialog left open would still be there to receive the next round's key.
      if (d->Visible()) d->CloseDialog();
    }
  }
}

TEST_F(GuideFixture, PrintScreenIsTakenByTheNextHookCallWhileActive) {
  Create();
  int captures = 0;
  frm->BottomBarCalls.CaptureScreen = [&captures] { ++captures; };
  AppActive = 1;
  // 44 is the virtual key number of Print Screen. The hook call that sees the press only remembers
  // it, so no capture is made until another event arrives.
  Feed(input_events::Key(kWin, true, 44));
  EXPECT_EQ(captures, 0);
  Move(300, 300, false);
  EXPECT_EQ(captures, 1);
  Move(301, 300, false);
  // The remembered press is used up by the first capture, so one press gives one picture however
  // many events follow.
  EXPECT_EQ(captures, 1);
  // Inactive: the press waits.
  AppActive = 0;
  Feed(input_events::Key(kWin, true, 44));
  Move(302, 300, false);
  EXPECT_EQ(captures, 1);
  AppActive = 1;
  // The press made while inactive was kept, not lost: the first event after activation takes the
  // picture.
  Move(303, 300, false);
  EXPECT_EQ(captures, 2);
}

TEST_F(GuideFixture, WheelGoesToTheCommandHelpFirst) {
  Create();
  std::vector<int> wheels;
  bool take = true;
  // The stub's answer decides whether the wheel stops here. It refers to the local take, so
  // changing that variable changes the answer without installing a new handler.
  frm->BottomBarCalls.HandleCommandHelpWheel = [&](int16_t d) {
    wheels.push_back(d);
    return take;
  };
  EXPECT_TRUE(Feed(input_events::Wheel(kWin, 1, 100, 100)));
  take = false;
  Feed(input_events::Wheel(kWin, -2, 100, 100));
  // One notch is 120, so -2 notches arrive as -240. The second entry also shows that the help is
  // asked first even when it declines.
  EXPECT_EQ(wheels, (std::vector<int>{120, -240}));
}

// ---- Guide: hit test, click, drawing -------------------------------------------

struct GuideDrawn : GuideFixture {
  // The base SetUp must run first, since Create reads the files it writes. Two quests of the
  // second kind and a one-letter daily offer give a small, known layout.
  void SetUp() override {
    GuideFixture::SetUp();
    Create();
    TQuestdatalist a = Quest(30, 1, "Q0");
    TQuestdatalist b = Quest(31, 1, "Q1");
    quests.Set({a, b});
    quests.dailyOffer = "D";
  }
};

TEST_F(GuideDrawn, HitTestWalksTheDrawnLayout) {
  // Fixed metrics: "[?] [sub] Q0" is 78 px, its status 48, the toggle 36.
  struct Case {
    int x, y;
    bool hit;
    int32_t code;
  } cases[] = {
      {20, 40, true, -2},  {58, 40, true, -2},  {59, 40, false, -1}, {13, 40, false, -1}, {20, 33, true, -2},
      {20, 32, false, -1}, {20, 49, true, 0},   {382, 60, true, 0},  {383, 60, false, -1}, {13, 60, false, -1},
      {20, 66, true, 0},   {20, 67, true, 1},   {20, 84, true, -3},  {30, 84, true, -3},   {31, 84, false, -1},
      {20, 83, false, -1}, {20, 94, false, -1},
  };
  // The points lie in pairs on both sides of an edge, such as x 58 and 59 for the toggle or 382
  // and 383 for an entry. Codes from 0 up are entries, -2 is the toggle, -3 the daily offer and -1
  // nothing. Row 66 still belongs to entry 0, although the second line's text is drawn from there.
  for (const Case& c : cases) {
    // 99 is no valid code, so a miss has to write -1 and cannot pass by leaving the variable
    // alone.
    int32_t code = 99;
    EXPECT_EQ(frm->QuestGuideHitTest(c.x, c.y, code), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(code, c.code) << c.x << "," << c.y;
  }
  // Folded, only the toggle answers.
  frm->QuestGuideClick(-2);
  EXPECT_EQ(QuestGuideHidden, 1);
  int32_t code = 0;
  EXPECT_TRUE(frm->QuestGuideHitTest(20, 40, code));
  EXPECT_EQ(code, -2);
  EXPECT_FALSE(frm->QuestGuideHitTest(20, 60, code));
  EXPECT_FALSE(frm->QuestGuideHitTest(20, 84, code));
}

TEST_F(GuideDrawn, ClicksByEntryKind) {
  TQuestdatalist mainDone = Quest(1, 0, "Main");
  mainDone.Completable = 1;
  TQuestdatalist dailyDone = Quest(1000, 2, "Daily");
  dailyDone.Completable = 1;
  TQuestdatalist daily = Quest(1000, 2, "Daily");
  TQuestdatalist sub = Quest(5, 1, "Sub");
  TQuestdatalist subDone = Quest(6, 1, "Sub");
  subDone.Completable = 1;
  // The place in this list is the code that gets clicked: 0 finished main, 1 finished daily, 2
  // open daily, 3 open sub, 4 finished sub. Code 9 is past the end and must do nothing.
  quests.Set({mainDone, dailyDone, daily, sub, subDone});
  quests.rows = 5;
  struct Case {
    int32_t code;
    std::vector<std::string> calls;
    bool question;
  } cases[] = {
      {0, {"TryComplete(0)"}, false},
      {1, {"Daily(3)"}, false},
      {2, {}, true},
      {3, {"Refresh", "SelectRow(3)", "ListClick"}, false},
      {4, {"Refresh", "SelectRow(4)", "ListClick"}, false},
      {9, {}, false},
      {-3, {}, true},  // a daily quest is in the log: the reset question
  };
  for (const Case& c : cases) {
    quests.calls.clear();
    // Counted before the click so that only a newly opened question is noticed. It is closed again
    // below to keep the next case's count right.
    const size_t dialogs = OpenConfirmDialogs().size();
    frm->QuestGuideClick(c.code);
    EXPECT_EQ(quests.calls, c.calls) << c.code;
    EXPECT_EQ(OpenConfirmDialogs().size() > dialogs, c.question) << c.code;
    if (c.question) {
      EXPECT_EQ(OpenConfirmDialogs().back()->DialogKind, 41);
      OpenConfirmDialogs().back()->CloseDialog();
    }
  }
  // No row for the entry: the list is rebuilt and nothing selected.
  quests.noRowFor = true;
  quests.calls.clear();
  frm->QuestGuideClick(3);
  EXPECT_EQ(quests.calls, (std::vector<std::string>{"Refresh"}));
  // No daily quest held nor listed: the offer asks for one.
  quests.Set({sub});
  quests.calls.clear();
  frm->QuestGuideClick(-3);
  EXPECT_EQ(quests.calls, (std::vector<std::string>{"Daily(1)"}));
  // The event offer joins and drops the offer for the day.
  TLocalClockTime now{2026, 12, 24, 4, 21, 55};
  // The clock is replaced so that the event offer does not depend on when the test runs. The
  // joined key below is this clock's year, month and day run together, followed by _trade.
  QuestGuideClock = [&now] { return now; };
  frm->QuestGuideClick(-4);
  EXPECT_EQ(Sent().back(), Bytes({CM_QUEST, 33}));
  EXPECT_EQ(WeeklyEventJoinedKey, "20261224_trade");
  EXPECT_EQ(WeeklyEventEntryText(), "");
  // Without a quest window nothing happens.
  QuestWindowEntries = TQuestWindowEntries{};
  // The count is taken after the quest window's entries were emptied, so any message from the next
  // click would show as growth.
  const size_t sent = Sent().size();
  frm->QuestGuideClick(-4);
  EXPECT_EQ(Sent().size(), sent);
}

TEST_F(GuideDrawn, LinesAndOffersInTheirColours) {
  TQuestdatalist mainDone = Quest(1, 0, "Main");
  mainDone.Completable = 1;
  TQuestdatalist open = Quest(5, 1, "Sub");
  // The guide keeps the list's order, so the open sub quest is the first line and the finished
  // main quest the second.
  quests.Set({open, mainDone});
  quests.rows = 2;
  TLocalClockTime now{2026, 12, 24, 4, 21, 55};
  QuestGuideClock = [&now] { return now; };
  frm->BackBuffer->Clear();
  frm->DrawQuestGuide();
  // The fake glyphs frame each cell: a cell's top-left pixel has the colour.
  EXPECT_EQ(Pixel(18, 34), Rgb(235, 190, 70)) << "toggle";
  EXPECT_EQ(Pixel(18, 50), Rgb(215, 170, 45)) << "first line, not selected";
  EXPECT_EQ(Pixel(18, 66), Rgb(245, 205, 90)) << "done main line";
  // A line starts at x = 18 and its status follows after a gap of 6, hence w + 24. The reward
  // starts 8 px after the status: 24 + 8 gives the 32.
  const int w = KwTextWidth("[!] [" + CpText("메인") + "] Main");
  EXPECT_EQ(Pixel(w + 24, 66), Rgb(255, 220, 120)) << "done status";
  const int reward = w + KwTextWidth(CpText("[완료]")) + 32;
  EXPECT_TRUE(Pixel(reward, 66) == Rgb(255, 240, 170) || Pixel(reward + 2, 66) == Rgb(255, 240, 170));
  EXPECT_EQ(Pixel(18, 82), Rgb(255, 210, 90)) << "event offer";
  EXPECT_EQ(Pixel(18, 98), Rgb(150, 150, 150)) << "daily offer under it";

  // The stamped texts have KwTextOut's pixels: the toggle, drawn alone.
  TKwImage expected;
  expected.SetExactSize(800, 600);
  expected.Clear(0);
  // The black copy, one pixel right and down, must be drawn first. In the other order it would
  // cover parts of the coloured text.
  KwTextOut(&expected, 19, 35, 0, CpText("[숨김]"));
  KwTextOut(&expected, 18, 34, Rgb(235, 190, 70), CpText("[숨김]"));
  // The rows stop at 48 so that the first quest line, drawn from y = 50, stays out of the
  // comparison.
  for (int y = 30; y < 49; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(Pixel(x, y), expected.GetPixel(x, y)) << x << "," << y;

  // The selected row's entry is drawn brighter.
  quests.selectedRow = 0;
  frm->BackBuffer->Clear();
  frm->DrawQuestGuide();
  EXPECT_EQ(Pixel(18, 50), Rgb(235, 190, 70));
  // Out of play nothing is drawn.
  OwnCharId = 0;
  frm->BackBuffer->Clear();
  frm->DrawQuestGuide();
  EXPECT_EQ(Pixel(18, 34), 0);
}

// ---- Gourd picture --------------------------------------------------------------

TEST_F(GuideFixture, DrawnGourdFillsWithTheValue) {
  // No pictures were written to the folder, so the gourd is drawn from plain shapes and its liquid
  // level can be read from single pixels.
  Create();
  const int X = frm->GourdX, Y = frm->GourdY;
  struct Case {
    int32_t value;
    bool liquidAtRow100, full;
  } cases[] = {{0, false, false}, {2499, true, false}, {9999, true, false}, {10000, true, true}};
  for (const Case& c : cases) {
    SetPrestigeGourd(1, c.value);
    frm->BackBuffer->Clear();
    frm->DrawGourd();
    // The stage picks the liquid's colour, while the value itself sets the height of the surface.
    const int stage = GourdStage(c.value);
    static const uint8_t kLiquid[5][3] = {{28, 118, 79}, {31, 139, 87}, {34, 161, 93}, {42, 190, 93}, {58, 224, 86}};
    const uint16_t liquid = Rgb(kLiquid[stage][0], kLiquid[stage][1], kLiquid[stage][2]);
    EXPECT_EQ(Pixel(X + 3, Y + 140), Rgb(18, 16, 14)) << c.value;
    EXPECT_EQ(Pixel(X, Y), Rgb(92, 72, 38)) << "frame";
    // Row 100 is glass at value 0. At 2499 the surface is at row 86, so row 100 lies below it and
    // shows liquid.
    EXPECT_EQ(Pixel(X + 27, Y + 100), c.liquidAtRow100 ? liquid : Rgb(22, 65, 53)) << c.value;
    // Above the surface the glass shows: at 2499 the surface is row 86.
    if (c.value == 2499) EXPECT_EQ(Pixel(X + 27, Y + 80), Rgb(22, 65, 53));
    // This bright pixel appears only at 10000. The 9999 case checks that almost full does not
    // light it.
    EXPECT_EQ(Pixel(X + 63, Y + 58) == Rgb(255, 220, 91), c.full) << c.value;
  }
  // Hidden, or out of play: nothing.
  SetPrestigeGourd(0, 10000);
  frm->BackBuffer->Clear();
  frm->DrawGourd();
  EXPECT_EQ(Pixel(X, Y), 0);
}

TEST_F(GuideFixture, StagePictureWithTheValueUnderIt) {
  // Must come before Create, which reads the flag only once.
  writeGourdPictures = true;
  Create();
  const int X = frm->GourdX, Y = frm->GourdY;
  SetPrestigeGourd(1, 2499);
  frm->BackBuffer->Clear();
  frm->DrawGourd();
  EXPECT_EQ(Pixel(X + 1, Y + 1), Rgb(0x20, 0x40, 0x60)) << "stage 0's picture";
  // Row 159 is inside the 164 px picture, so a zero pixel there shows that the text strip is laid
  // over the picture's lower end.
  EXPECT_EQ(Pixel(X + 6, Y + 159), 0) << "the text strip";
  EXPECT_EQ(Pixel(X + 7, Y + 148), Rgb(166, 148, 88)) << "stage 0's text colour";
  SetPrestigeGourd(1, 10000);
  // The buffer is not cleared in between: the new picture has to cover the old one completely,
  // text included.
  frm->DrawGourd();
  EXPECT_EQ(Pixel(X + 1, Y + 1), Rgb(0x40, 0x60, 0x80)) << "stage 4's picture";
  EXPECT_EQ(Pixel(X + 7, Y + 148), Rgb(255, 230, 105));
}

}  // namespace
