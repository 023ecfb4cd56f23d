// The login window on a real window under Xvfb, with the demo folder's
// generated art, connected to the loopback server: the screenshot shows the
// background at 0,0, the frame, the two edit fields, the enabled buttons in
// their normal pictures and the info line's text; a typed password shows as
// asterisks. The screenshot goes to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game_tick.h"
#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "net/frm_log_on.h"
#include "net/frm_log_on_window.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/forms.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/frm_m.h"
#include "tests/support/login_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/test_server.h"
#include "tests/support/scene_art.h"

namespace {

// A presented pixel back in 5-5-5: the frame puts each channel at the top of
// its byte.
uint16_t To555(uint32_t px) {
  auto ch = [](uint32_t v) { return static_cast<uint16_t>(v >> 3); };
  return static_cast<uint16_t>((ch((px >> 16) & 255) << 10) | (ch((px >> 8) & 255) << 5) |
                               ch(px & 255));
}

class LoginWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(login_art::WriteLoginArt(folder.Path().string()));
    folder.Write("addr.txt", "Local,127.0.0.1,3052,Local test server\r\n");
    if (!KwFontClass) {
      KwFontClass = new TKwFontClass();
      ownFont = true;
    }
    auto p = std::make_unique<platform::SdlPresenter>();
    presenter = p.get();
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    main = std::make_unique<TFrmM>(std::move(p));
    FrmM = main.get();
    SurfaceFirstInit = 1;
    main->FormCreate();
    presenter->Initialize();
    main->SetDisplayMode(0);
    presenter->Show();
    CreateFrmLogOn();
    FrmLogOn->BalanceEndpointHost = "127.0.0.1";
    FrmLogOn->BalanceEndpointPort = server.BalancePort();
    FrmLogOn->Login.arguments = [] { return std::vector<std::string>{}; };
    win = FrmLogOnWindow();
    main->DXDrawInitialize();
  }
  void TearDown() override {
    DestroyFrmLogOn();
    main->FormClose();
    main->FormDestroy();
    FrmM = nullptr;
    main.reset();
    if (ownFont) {
      delete KwFontClass;
      KwFontClass = nullptr;
    }
    server.Stop();
    SDL_Quit();
    GameTick = 0;
  }
  // Real time: the loop, the SDL events and a frame, until done() or 10 s.
  bool Run(const std::function<bool()>& done) {
    auto& loop = platform::EventLoop::Main();
    for (int i = 0; i < 2000; ++i) {
      GameTick = static_cast<int32_t>(platform::NowMs() / 10);
      loop.RunOnce(5);
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) main->WndProc(ev);
      main->Timer2_dxTimer();
      if (done() && i > 5) return true;
    }
    return done();
  }
  std::vector<uint32_t> Screenshot(const std::string& name, int& w, int& h) {
    std::vector<uint32_t> px;
    EXPECT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
    EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + name, px, w, h));
    return px;
  }

  test_support::ScratchProgramFolder folder{"login_window"};
  test_server::TestServer server;
  std::unique_ptr<TFrmM> main;
  platform::SdlPresenter* presenter = nullptr;
  TFrmLogOnWindow* win = nullptr;
  bool ownFont = false;
};

TEST_F(LoginWindow, ConnectedLoginWindowShowsItsArtEditsButtonsAndText) {
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(Run([&] { return FrmLogOn->LoginState == 300 && !FrmLogOn->LoginTimerEnabled(); }));
  win->EdPass->SetFocus();
  platform::DispatchTextInput("secret");
  ASSERT_TRUE(Run([] { return true; }));

  int w = 0, h = 0;
  const std::vector<uint32_t> px = Screenshot("login_window.png", w, h);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  auto at = [&](int x, int y) { return To555(px[static_cast<size_t>(y) * w + x] & 0xFFFFFF); };
  // Placed at 0,0 and covering the surface.
  EXPECT_EQ(at(2, 2), login_art::BackgroundColor());
  EXPECT_EQ(at(797, 597), login_art::BackgroundColor());
  EXPECT_EQ(at(290, 260), login_art::FrameColor());
  // Both buttons of the ready window in their normal pictures.
  EXPECT_EQ(at(320, 400), login_art::NormalColor("login"));
  EXPECT_EQ(at(490, 400), login_art::NormalColor("exit"));
  // The edit fields, the password as asterisks; the id field is empty.
  auto brightIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (at(x, y) >> 10) >= 20;
    return n;
  };
  EXPECT_EQ(at(530, 330), login_art::FieldColor());
  EXPECT_EQ(brightIn(395, 321, 534, 337), 0);
  EXPECT_GT(brightIn(395, 360, 534, 376), 10) << "the typed password is drawn masked";
  // The info line's text: "연결 성공." in white over the frame.
  EXPECT_EQ(platform::ToUtf8(win->InfoText()), "연결 성공.");
  EXPECT_GT(brightIn(303, 281, 629, 297), 20);
}

}  // namespace
