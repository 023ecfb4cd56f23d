// The login window as the program makes it (start-up factory, the main form
// on a fake presenter, the main loop), logged in through routed input (input
// events handed to the main form): a click on the id edit, typed text, Enter
// to the password edit, typed text and a Backspace, a click on the login
// button; the loopback server checks both login
// messages and hides the window. Also the window's layout and pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_form.h"
#include "engine/kw_panel.h"
#include "net/frm_log_on.h"
#include "net/frm_log_on_window.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/forms.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/startup.h"
#include "tests/support/animation_tables.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "tests/support/input_events.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scene_art.h"

namespace {

using test_server::Body;
using test_server::Port;
using test_server::Script;
using test_server::TestServer;

// A 5-5-5 pixel value with the unused top bit masked off. The layout test reads it back from the
// painted surface after the picture has been through a 24-bit bitmap file.
constexpr uint16_t kBackColor = 0x1234 & 0x7FFF;

class LoginRoutedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    // One head with one server. The address is a placeholder, since CreateFromStartupTable points
    // the form's balance endpoint at the loopback server.
    folder.Write("addr.txt", "Main,1.1.1.1,1,Alpha\n");
    TKwImage back(800, 600, 0, 0);
    back.Clear(kBackColor);
    const auto bmp = fixtures::WriteBmpOf(back, 24);
    std::filesystem::create_directories(folder.Path() / "UI" / "login");
    folder.Write("UI/login/loginmain.bmp", std::string(bmp.begin(), bmp.end()));
    for (const char* name : {"loginwhite.bmp", "logingray.bmp", "loginred.bmp", "loginblack.bmp"}) {
      TKwImage pic(65, 23, 0, 0);
      // The normal picture is filled with full white and the other three with a dark grey, so one
      // pixel of the button tells which file was loaded as its normal look.
      pic.Clear(std::strcmp(name, "loginwhite.bmp") == 0 ? KwRGB(31, 31, 31) : KwRGB(8, 8, 8));
      const auto b = fixtures::WriteBmpOf(pic, 24);
      folder.Write(std::string("UI/login/") + name, std::string(b.begin(), b.end()));
    }
    SurfaceFirstInit = 1;
    auto p = std::make_unique<platform::FakePresenter>();
    // The main form takes ownership of the presenter in the move below, so a plain pointer is kept
    // for the calls made later.
    presenter = p.get();
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    main = std::make_unique<TFrmM>(std::move(p));
    FrmM = main.get();
    animation_tables::WriteActionTables(folder.Path().string());
    main->FormCreate();
    presenter->Initialize();
    // GameTick counts in steps of 10 ms: the fake clock starts at 50000, which gives tick 5000.
    // Drive keeps the same ratio as it advances the clock.
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
  }
  void TearDown() override {
    // The login window goes before the main form it was made under, and the server is stopped
    // before its list of failures is read.
    DestroyFrmLogOn();
    main->FormDestroy();
    main.reset();
    FrmM = nullptr;
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    GameTick = 0;
  }
  // The start-up factory of the login window, as the window table has it.
  void CreateFromStartupTable() {
    // The window is found by its class name and made through the table's own function. With no
    // matching entry FrmLogOn stays null, and the check after the loop reports it.
    for (const StartupWindow& w : StartupWindows()) {
      if (std::string(w.className) == "TFrmLogOn") {
        ASSERT_NE(w.create, nullptr);
        w.create();
      }
    }
    ASSERT_NE(FrmLogOn, nullptr);
    win = FrmLogOnWindow();
    ASSERT_NE(win, nullptr);
    // These settings must be in place before the first DXDrawInitialize, because that activation
    // already chooses a server and starts connecting. The empty argument list keeps the test
    // runner's own command line out of the login fields.
    FrmLogOn->BalanceEndpointHost = "127.0.0.1";
    FrmLogOn->BalanceEndpointPort = server.BalancePort();
    FrmLogOn->Login.arguments = [] { return std::vector<std::string>{}; };
  }
  // Runs the main loop in fake time until done() holds. The default limit of 30000 ms is 3000
  // steps of 10 ms, with GameTick brought up to date before the loop's two passes so that timers
  // and tick comparisons agree. The condition is asked once more at the end, so success on the
  // last step still counts.
  bool Drive(const std::function<bool()>& done, uint32_t maxMs = 30000) {
    auto& loop = platform::EventLoop::Main();
    for (uint32_t t = 0; t < maxMs && !done(); t += 10) {
      clock->Advance(10);
      GameTick = static_cast<int32_t>(platform::NowMs() / 10);
      loop.RunOnce(1);
      loop.RunOnce(1);
    }
    return done();
  }
  // Input as the main window's events, through the main form's WndProc.
  void Click(int x, int y) {
    main->WndProc(input_events::Motion(0, x, y));
    for (bool down : {true, false}) main->WndProc(input_events::Button(0, down, x, y));
  }
  void Type(const char* utf8) {
    // Typed text arrives as a text event with no key events, so Enter and Backspace have to go
    // through Key.
    main->WndProc(input_events::Text(0, utf8));
  }
  void Key(uint16_t vk) {
    for (bool down : {true, false}) main->WndProc(input_events::Key(0, down, vk));
  }

  test_support::ScratchProgramFolder folder{"login_routed"};
  platform::ScopedFakeClock clock{50000};
  TestServer server;
  std::unique_ptr<TFrmM> main;
  platform::FakePresenter* presenter = nullptr;
  TFrmLogOnWindow* win = nullptr;
};

TEST_F(LoginRoutedInput, LayoutPicturesAndRegistration) {
  CreateFromStartupTable();
  struct Row {
    platform::Control* c;
    int left, top, width, height;
  };
  const Row rows[] = {
      {win->PnInfo, 303, 281, 326, 16},     {win->BtnLogin, 306, 391, 65, 23},
      {win->BtnNewUser, 392, 391, 65, 23},  {win->BtnExit, 475, 391, 65, 23},
      {win->EdID, 395, 321, 139, 16},       {win->EdPass, 395, 360, 139, 16},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.c->Name);
    EXPECT_EQ(r.c->Left(), r.left);
    EXPECT_EQ(r.c->Top(), r.top);
    EXPECT_EQ(r.c->Width(), r.width);
    EXPECT_EQ(r.c->Height(), r.height);
  }
  EXPECT_EQ(win->ComboBoxHead->Left(), 395);
  EXPECT_EQ(win->ComboBoxServer->Left(), 441);
  // Both boxes stay hidden, yet the server box is already filled from addr.txt.
  EXPECT_FALSE(win->ComboBoxHead->Visible() || win->ComboBoxServer->Visible());
  EXPECT_EQ(win->ComboBoxServer->Items, std::vector<std::string>{"Alpha"});
  EXPECT_EQ(win->Left(), 0);
  EXPECT_EQ(win->Width(), 800);
  EXPECT_EQ(win->Caption(), "TavruneOL");
  EXPECT_EQ(win->EdID->MaxLength(), 12);
  EXPECT_EQ(win->EdPass->MaxLength(), 12);
  EXPECT_EQ(win->EdPass->PasswordChar(), '*');
  EXPECT_EQ(win->EdID->PasswordChar(), 0);
  EXPECT_FALSE(win->BtnLogin->Enabled());
  EXPECT_FALSE(win->BtnNewUser->Enabled());
  EXPECT_EQ(platform::ToUtf8(win->PnInfo->Caption()),
            "연결중…계정이없으시면，누르세요【회원가입】버튼");
  EXPECT_FALSE(win->Visible()) << "hidden until the surface is first ready";
  EXPECT_EQ(main->KwFormOf(win), win->KwForm);
  ASSERT_NE(win->BtnLogin->UpKwImage, nullptr);
  EXPECT_EQ(win->BtnLogin->UpKwImage->GetPixel(3, 3), KwRGB(31, 31, 31)) << "loginwhite.bmp is the normal look";

  main->DXDrawInitialize();
  EXPECT_TRUE(win->Visible());
  EXPECT_EQ(FrmLogOn->LoginState, 200) << "the first activation chooses the server";
  // The form is painted into its own surface, from which the next check reads a pixel that lies
  // clear of the controls listed above.
  win->KwForm->PaintTo(nullptr);
  EXPECT_EQ(win->KwForm->Surface->GetPixel(10, 10), kBackColor) << "loginmain.bmp fills the window";
  main->DXDrawInitialize();  // later initialisations change nothing
  EXPECT_EQ(FrmLogOn->LoginState, 200);
}

TEST_F(LoginRoutedInput, TypedAccountLogsInThroughBothServers) {
  Script balance;
  balance.Expect(CM_LOGIN, [](const std::string& b) {
    return b == std::string(Body(CM_LOGIN).Str("hero77").Str("pw1234").Int(260702).Str("").Str("").Str("").Str(""));
  });
  // The answer hands over the gate's port and the number 99. The client has to repeat that number
  // in its first gate message, which ties the two connections together.
  balance.Send(Body(SM_CONNECTTHRU).ShortStr("0.0.0.0", 20).Int(server.GatePort()).Int(99));
  server.Queue(Port::kBalance, balance);
  Script gate;
  gate.Expect(CM_IDPASS, [](const std::string& b) {
    // The 47 bytes are one leading byte, two text fields of 21 bytes (a length byte and room for
    // 20 characters) at offsets 1 and 22, and a four-byte number at 43, whose low byte comes first
    // and must be 99.
    return b.size() == 47 && b.compare(1, 7, std::string("\x06hero77", 7)) == 0 &&
           b.compare(22, 7, std::string("\x06pw1234", 7)) == 0 && b[43] == 99;
  });
  gate.Send(Body(SM_WINDOW).Byte(1).Byte(0));
  server.Queue(Port::kGate, gate);

  CreateFromStartupTable();
  main->DXDrawInitialize();
  // Reaching state 300 is not enough: the timer tick that handles this state enables the edits and
  // the button and then stops the timer, so the wait covers both.
  ASSERT_TRUE(Drive([&] { return FrmLogOn->LoginState == 300 && !FrmLogOn->LoginTimerEnabled(); }));
  ASSERT_TRUE(win->BtnLogin->Enabled());

  // The point lies inside the edit's rectangle, which spans 395 to 534 across and 321 to 337 down.
  Click(400, 325);  // the id edit
  ASSERT_EQ(platform::FocusedControl(), win->EdID);
  Type("hero77");
  Key(13);  // on to the password
  ASSERT_EQ(platform::FocusedControl(), win->EdPass);
  // One character too many is typed, and the Backspace takes the 5 off again, leaving pw1234.
  Type("pw12345");
  Key(8);
  EXPECT_EQ(win->EdID->Text(), "hero77");
  EXPECT_EQ(win->EdPass->Text(), "pw1234");
  Click(330, 400);  // the login button
  EXPECT_EQ(FrmLogOn->LoginState, 1);
  EXPECT_FALSE(win->EdID->Enabled());

  // The window can be hidden only after the gate's answer, and ScriptsDone confirms that both
  // expected messages came in.
  ASSERT_TRUE(Drive([&] { return !win->Visible() && server.ScriptsDone(); }));
  EXPECT_EQ(FrmLogOn->LoginState, 100);
  // One connection to the balance server and one to the gate: the login goes out on the connection
  // that was opened when the server was chosen.
  EXPECT_EQ(server.Connections(), 2);
}

}  // namespace
