// The login window on a real window under Xvfb, with the demo folder's
// generated art, connected to the loopback server: the screenshot shows the
// painted background at 0,0, the banner, the panel's frame, the captioned
// edit fields, the enabled buttons in their normal pictures with their
// captions and the info line's text; a typed password shows as asterisks. The screenshot goes to CLIENT_ARTEFACT_DIR.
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
#include "platform/input_event.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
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
    animation_tables::WriteActionTables(folder.Path().string());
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
      platform::PollInputEvents([this](const platform::InputEvent& ev) { main->WndProc(ev); });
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
  auto r5 = [](uint16_t c) { return (c >> 10) & 31; };
  auto g5 = [](uint16_t c) { return (c >> 5) & 31; };
  auto b5 = [](uint16_t c) { return c & 31; };
  // Pixels in a rectangle that pass a test.
  auto countIn = [&](const TKwRect& r, auto&& pass) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += pass(at(x, y)) ? 1 : 0;
    return n;
  };
  auto bright = [&](uint16_t c) { return r5(c) + g5(c) + b5(c) >= 66; };
  auto brightIn = [&](int x0, int y0, int x1, int y1) { return countIn({x0, y0, x1, y1}, bright); };
  // A painted background over the whole surface: dark night sky at the
  // top, a warm horizon, a dark lake; many colours, not a flat fill.
  auto lum = [&](int x, int y) { return r5(at(x, y)) + g5(at(x, y)) + b5(at(x, y)); };
  EXPECT_LT(lum(40, 20), lum(40, 340)) << "the sky brightens towards the horizon";
  EXPECT_GT(b5(at(40, 20)), r5(at(40, 20))) << "night blue at the top";
  EXPECT_GT(r5(at(40, 360)), b5(at(40, 360))) << "dusk at the horizon";
  EXPECT_LT(lum(400, 590), lum(40, 340));
  std::vector<bool> seen(32768, false);
  int colours = 0;
  for (uint32_t p : px) {
    const uint16_t c = To555(p & 0xFFFFFF);
    if (!seen[c]) colours += (seen[c] = true);
  }
  EXPECT_GT(colours, 200);
  // The banner with the name, the panel's frame around the info line.
  EXPECT_GT(countIn(login_art::BannerRect(), [&](uint16_t c) { return r5(c) >= 24 && g5(c) >= 18 && b5(c) < 20; }),
            150)
      << "gold letters on the banner";
  const TKwRect panel = login_art::PanelRect();
  EXPECT_EQ(at(panel.Left, 300), login_art::FrameColor());
  EXPECT_EQ(at(panel.Right - 1 - 40, panel.Top), login_art::FrameColor());
  // The three buttons in their normal pictures, each its hue with its
  // caption drawn in.
  struct Button {
    int x;
    int hue;  // 0 red, 1 green, 2 blue
  } buttons[] = {{306, 1}, {392, 2}, {475, 0}};
  for (const Button& b : buttons) {
    const TKwRect r{b.x + 3, 394, b.x + 62, 411};
    int ch[3] = {0, 0, 0};
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Left + 5; ++x) {
        ch[0] += r5(at(x, y));
        ch[1] += g5(at(x, y));
        ch[2] += b5(at(x, y));
      }
    for (int c = 0; c < 3; ++c) {
      if (c == b.hue) continue;
      EXPECT_GT(ch[b.hue], ch[c]) << "button at " << b.x;
    }
    EXPECT_GT(countIn(r, bright), 25) << "caption of the button at " << b.x;
  }
  // Captions for the id and the password beside their fields.
  EXPECT_GT(countIn(login_art::IdCaptionRect(), bright), 20);
  EXPECT_GT(countIn(login_art::PasswordCaptionRect(), bright), 30);
  // The edit fields, the password as asterisks; the id field is empty.
  EXPECT_EQ(at(530, 330), login_art::FieldColor());
  EXPECT_EQ(brightIn(395, 321, 534, 337), 0);
  EXPECT_GT(brightIn(395, 360, 534, 376), 10) << "the typed password is drawn masked";
  // The info line's text: "연결 성공." in white over the frame.
  EXPECT_EQ(platform::ToUtf8(win->InfoText()), "연결 성공.");
  EXPECT_GT(brightIn(303, 281, 629, 297), 20);
}

}  // namespace
