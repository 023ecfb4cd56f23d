// The connection-lost box on a real window: the player is past the login,
// the loopback server closes the connection, and the box appears in the game
// window, drawn by the running frames while its nested loop keeps the pump
// going; a click on its OK through the window system ends the loop with a
// failure status. The screenshot goes to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/presenter.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/startup.h"
#include "tests/support/animation_tables.h"
#include "tests/support/dialog_art.h"
#include "tests/support/login_art.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/test_server.h"

namespace {

TEST(FatalBoxWindow, ConnectionLostBoxIsDrawnInTheGameWindowAndOkEndsWithFailure) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("fatal_box_window");
  const std::string root = folder.Path().string();
  const std::string stage = root + "/stage";
  for (const auto& [name, bytes] : dialog_art::ArchivePictures())
    ASSERT_TRUE(fixtures::WriteBytes(stage + "/" + name, bytes));
  ASSERT_TRUE(fixtures::PackFolder(stage, root + "/bmp.pgk"));
  ASSERT_TRUE(dialog_art::WriteLoosePictures(root));
  ASSERT_TRUE(login_art::WriteLoginArt(root));
  ASSERT_TRUE(scene_art::WriteIconLibraries(root));
  ASSERT_TRUE(animation_tables::WriteActionTables(root));
  folder.Write("addr.txt", "Local,127.0.0.1,3052,Local test server\r\n");

  // The server lets the login connect, then drops the connection once the
  // player is in play.
  test_server::TestServer server;
  ASSERT_TRUE(server.Start());
  std::atomic<bool> inPlay{false};
  test_server::Script balance;
  balance.WaitUntil([&] { return inPlay.load(); }, 30000).Close();
  server.Queue(test_server::Port::kBalance, balance);

  KwFontClass = new TKwFontClass();
  Tfilepgk* const savedBmp = BmpPgk;
  BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
  auto p = std::make_unique<platform::SdlPresenter>();
  platform::SdlPresenter* presenter = p.get();
  auto main = std::make_unique<TFrmM>(std::move(p));
  FrmM = main.get();
  SurfaceFirstInit = 1;
  main->FormCreate();
  presenter->Initialize();
  main->SetDisplayMode(0);
  presenter->Show();
  platform::EventLoop& loop = platform::EventLoop::Main();
  BindFrmMToLoop(*main, loop);
  CreateFrmLogOn();
  FrmLogOn->BalanceEndpointHost = "127.0.0.1";
  FrmLogOn->BalanceEndpointPort = server.BalancePort();
  FrmLogOn->Login.arguments = [] { return std::vector<std::string>{}; };
  CreateFrmcMessageBox();
  FillStartupEntries();
  main->DXDrawInitialize();

  // The probe runs inside the box's nested loop as well: it is not the
  // event that opened the box.
  int ticks = 0, boxTicks = 0;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  int boxLeft = 0, boxTop = 0, okX = 0, okY = 0;
  const platform::TimerId probe = loop.AddTimer(20, [&] {
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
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

  DestroyFrmLogOn();
  main->FormClose();
  main->FormDestroy();
  FrmM = nullptr;
  main.reset();
  delete BmpPgk;
  BmpPgk = savedBmp;
  delete KwFontClass;
  KwFontClass = nullptr;
  server.Stop();
  SDL_Quit();
  GameTick = 0;
}

}  // namespace
