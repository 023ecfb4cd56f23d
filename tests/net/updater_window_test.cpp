// The patcher window on a real window under Xvfb, with the demo folder's
// generated pictures, after the check against a listening port: the
// screenshot shows the framed gradient, the banner with the service's name,
// "Connected" and "Terminated.", the full olive gauge, the status line and
// the run button disabled while the countdown runs. The screenshot goes to
// CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/frm_updater.h"
#include "platform/event_loop.h"
#include "platform/fixed_window.h"
#include "tests/support/loopback_port.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/updater_art.h"

namespace {

uint16_t To555(uint32_t px) {
  auto ch = [](uint32_t v) { return static_cast<uint16_t>((v * 31 + 127) / 255); };
  return static_cast<uint16_t>((ch((px >> 16) & 255) << 10) | (ch((px >> 8) & 255) << 5) |
                               ch(px & 255));
}

TEST(UpdaterWindow, AfterTheCheckShowsItsArtStateGaugeAndStatus) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("updater_window");
  ASSERT_TRUE(updater_art::WriteUpdaterArt(folder.Path().string()));
  folder.Write("Balance.ini", "[ver]\r\nver=260702\r\n");
  bool ownFont = false;
  if (!KwFontClass) {
    KwFontClass = new TKwFontClass();
    ownFont = true;
  }
  test_support::LoopbackPort server;  // a port that listens
  ASSERT_TRUE(server.Ok());

  platform::EventLoop& loop = platform::EventLoop::Main();
  auto window = std::make_unique<platform::SdlFixedWindow>();
  platform::SdlFixedWindow* sdl = window.get();
  window->Open("updater", TFrmUpdater::kWidth, TFrmUpdater::kHeight);
  window->AttachTo(loop);
  auto form = std::make_unique<TFrmUpdater>(std::vector<std::string>{}, std::move(window), loop);
  form->ServerEndpoints = ParseServerEndpointTable("", "127.0.0.1:" + std::to_string(server.Number()));
  form->EndApplication = [] {};
  form->FormShow();
  for (int i = 0; i < 2000 && form->Label4->Caption() != "Terminated."; ++i) loop.RunOnce(5);
  for (int i = 0; i < 20; ++i) loop.RunOnce(5);  // the window events of the first show
  form->Repaint();
  ASSERT_EQ(form->Label3->Caption(), "Connected");
  ASSERT_EQ(form->Label4->Caption(), "Terminated.");
  ASSERT_EQ(form->CountdownLeft, 5);

  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(sdl->ReadPixels(px, w, h)) << SDL_GetError();
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/updater_window.png", px, w, h));
  ASSERT_EQ(w, 294);
  ASSERT_EQ(h, 206);
  const uint32_t flags = SDL_GetWindowFlags(SDL_GetWindowFromID(sdl->WindowId()));
  EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
  EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);

  auto at = [&](int x, int y) { return To555(px[static_cast<size_t>(y) * w + x] & 0xFFFFFF); };
  auto countIn = [&](int x0, int y0, int x1, int y1, auto pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  };
  const uint16_t white = KwRGB(31, 31, 31);
  auto isWhite = [&](uint16_t c) { return c == white; };
  // The framed gradient, corner to corner.
  EXPECT_EQ(at(0, 0), updater_art::FrameColor());
  EXPECT_EQ(at(293, 205), updater_art::FrameColor());
  EXPECT_EQ(at(290, 5), updater_art::BackgroundTop());
  EXPECT_EQ(at(290, 203), updater_art::BackgroundBottom());
  // The banner at 10,10 with the name drawn in.
  EXPECT_EQ(at(11, 11), updater_art::BannerLeft());
  EXPECT_GT(countIn(10, 10, 284, 64, [&](uint16_t c) { return c == updater_art::BannerText(); }), 60);
  // "Connected" and "Terminated." in white.
  EXPECT_GT(countIn(14, 102, 134, 115, isWhite), 20);
  EXPECT_GT(countIn(150, 102, 280, 115, isWhite), 20);
  // The gauge full from end to end in olive.
  const uint16_t olive = KwRGB(16, 16, 0);
  EXPECT_EQ(countIn(10, 134, 284, 146, [&](uint16_t c) { return c == olive; }), 274 * 12);
  // The status line's text, and the run button's disabled plate.
  EXPECT_GT(countIn(6, 189, 288, 202, isWhite), 40);
  EXPECT_EQ(at(208, 159), KwRGB(7, 7, 8));

  form.reset();
  if (ownFont) {
    delete KwFontClass;
    KwFontClass = nullptr;
  }
  SDL_Quit();
}

}  // namespace
