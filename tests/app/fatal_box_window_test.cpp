// The connection-lost box on a real window: the player is past the login,
// the loopback server closes the connection, and the box appears in the game
// window, drawn by the running frames while its nested loop keeps the pump
// going; a click on its OK through the window system ends the loop with a
// failure status. The screenshot goes to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/kw_button.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "tests/app/game_window_rig.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/test_server.h"

namespace {

TEST(FatalBoxWindow, ConnectionLostBoxIsDrawnInTheGameWindowAndOkEndsWithFailure) {
  struct QuitWindowSystem {
    ~QuitWindowSystem() { SDL_Quit(); }
  } quitAfterTheRig;
  GameWindowRig rig("fatal_box_window");
  // The server lets the login connect, then drops the connection once the
  // player is in play.
  test_server::TestServer server;
  ASSERT_TRUE(server.Start());
  std::atomic<bool> inPlay{false};
  test_server::Script balance;
  balance.WaitUntil([&] { return inPlay.load(); }, 30000).Close();
  server.Queue(test_server::Port::kBalance, balance);

  rig.Start(server.BalancePort());
  platform::EventLoop& loop = rig.loop;
  platform::SdlPresenter* presenter = rig.presenter;

  // The probe runs inside the box's nested loop as well: it is not the
  // event that opened the box.
  int ticks = 0, boxTicks = 0;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  int boxLeft = 0, boxTop = 0, okX = 0, okY = 0;
  const platform::TimerId probe = loop.AddTimer(20, [&] {
    GameWindowRig::Tick();
    if (++ticks > 1500) loop.Quit(99);  // the box never came or never went
    if (!inPlay && FrmLogOn->LoginState == TFrmLogOn::kBalanceReady && !FrmLogOn->LoginTimerEnabled()) {
      FrmLogOn->HideLogin();
      inPlay = true;
    }
    if (!FrmcMessageBox->ModalRunning()) return;
    if (++boxTicks < 15) return;
    if (boxTicks == 15) {
      presenter->ReadPixels(px, w, h);
      boxLeft = FrmcMessageBox->Left();
      boxTop = FrmcMessageBox->Top();
      okX = boxLeft + FrmcMessageBox->KwButtonOK->Left() + FrmcMessageBox->KwButtonOK->Width() / 2;
      okY = boxTop + FrmcMessageBox->KwButtonOK->Top() + FrmcMessageBox->KwButtonOK->Height() / 2;
      // The player's click on OK, through the window system.
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = presenter->WindowId();
      e.motion.x = okX;
      e.motion.y = okY;
      SDL_PushEvent(&e);
      e = SDL_Event{};
      e.button.windowID = presenter->WindowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      e.button.x = okX;
      e.button.y = okY;
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        e.type = type;
        SDL_PushEvent(&e);
      }
    }
  });
  const int code = loop.Run();
  loop.RemoveTimer(probe);
  loop.ClearQuit();

  EXPECT_EQ(code, 1) << "OK on the fatal box ends the program as a failure";
  EXPECT_TRUE(inPlay);
  EXPECT_FALSE(FrmcMessageBox->ModalRunning());
  EXPECT_EQ(FrmcMessageBox->KwLabelText0->GetCaption(), platform::CpText("서버 연결이 끊어졌습니다"));
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/fatal_box.png", px, w, h));
  auto at = [&](int x, int y) { return test_support::PresentedTo555(px[static_cast<size_t>(y) * w + x]); };
  // The box's own back picture at its place, the OK picture in the middle
  // of its bottom row, no Cancel picture where the question box has one.
  const TKwImage* back = FrmcMessageBox->KwForm->BackImage.get();
  ASSERT_NE(back, nullptr);
  ASSERT_FALSE(back->IsEmpty());
  EXPECT_EQ(at(boxLeft + 8, boxTop + 8), back->Row(8)[8]);
  EXPECT_EQ(at(okX - 20, okY), dialog_art::OkColor());
  EXPECT_NE(at(boxLeft + 147 + 5, boxTop + 109 + 5), dialog_art::CancelColor());
  // The message's letters in the box's cyan on its text row.
  const TKwLabel* text = FrmcMessageBox->KwLabelText0;
  int letters = 0;
  for (int y = boxTop + text->Top(); y < boxTop + text->Top() + text->Height(); ++y)
    for (int x = boxLeft + text->Left(); x < boxLeft + text->Left() + text->Width(); ++x)
      letters += at(x, y) == ColorToKwColor(0xFFFF00);
  EXPECT_GT(letters, 30);
  // Outside the box the login window no longer shows: the play area is black.
  EXPECT_EQ(px[5 * 800 + 5] & 0xFFFFFF, 0u);

  server.Stop();
}

}  // namespace
