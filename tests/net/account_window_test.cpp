// The account window on a real window under Xvfb, with the demo folder's
// generated art: the register page's loose background at 0,0 (found through
// the program folder's resolver from its code-page name), its captioned
// fields, the confirm button enabled in its normal picture, the close
// button, a typed password drawn as asterisks and the status label. The
// screenshot goes to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "net/frm_new_user.h"
#include "net/frm_new_user_window.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/input_event.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/account_art.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/animation_tables.h"

namespace {

TEST(AccountWindow, RegisterPageShowsItsBackgroundFieldsMaskedPasswordAndEnabledConfirm) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder{"account_window"};
  const std::string stage = folder.Path().string() + "/stage";
  ASSERT_TRUE(platform::MakeFolders(stage));
  for (const auto& [name, bytes] : account_art::ArchivePictures())
    ASSERT_TRUE(fixtures::WriteBytes(stage + "/" + name, bytes));
  ASSERT_TRUE(fixtures::PackFolder(stage, folder.Path().string() + "/bmp.pgk"));
  ASSERT_TRUE(account_art::WriteLoosePictures(folder.Path().string()));
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  const bool ownFont = !KwFontClass;
  if (ownFont) KwFontClass = new TKwFontClass();
  {
    auto p = std::make_unique<platform::SdlPresenter>();
    platform::SdlPresenter* presenter = p.get();
    TFrmM main(std::move(p));
    FrmM = &main;
    SurfaceFirstInit = 1;
    main.FormCreate();
    const bool ownPgk = !BmpPgk;
    if (ownPgk) BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
    presenter->Initialize();
    main.SetDisplayMode(0);
    presenter->Show();
    main.DXDrawInitialize();

    TFrmNewUser logic;
    logic.FormCreate();
    AttachFrmNewUserWindow(logic);
    TFrmNewUserWindow* win = FrmNewUserWindow();
    ASSERT_NE(win, nullptr);
    logic.Show();
    logic.Ready = true;
    logic.ConnectionOpened();  // the confirm buttons follow the ready flag
    win->Edits[TFrmNewUser::EditPassWord]->SetFocus();
    platform::DispatchTextInput("secret");
    EXPECT_EQ(logic.EditText(TFrmNewUser::EditPassWord), "secret") << "typing reaches the logic";

    auto& loop = platform::EventLoop::Main();
    for (int i = 0; i < 10; ++i) {
      loop.RunOnce(5);
      platform::PollInputEvents([&](const platform::InputEvent& ev) { main.WndProc(ev); });
      main.Timer2_dxTimer();
    }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
    EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/account_window.png", px, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    using test_support::Blue5;
    using test_support::Green5;
    using test_support::Red5;
    auto at = [&](int x, int y) { return test_support::PresentedTo555(px[static_cast<size_t>(y) * w + x]); };
    auto bright = [](uint16_t c) { return test_support::Bright555(c); };
    auto count = [&](int x0, int y0, int x1, int y1, auto&& pass) {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pass(at(x, y)) ? 1 : 0;
      return n;
    };
    // The page's own background: its frame and title, not the stand-in.
    EXPECT_GT(count(0, 0, 800, 600, [&](uint16_t c) { return c == account_art::FrameColor(); }), 500);
    EXPECT_GT(count(250, 20, 550, 60, bright), 40) << "the page title";
    // The id field is empty and flat; the password field shows asterisks.
    EXPECT_EQ(at(360, 94), account_art::FieldColor());
    EXPECT_EQ(count(222, 83, 369, 105, bright), 0);
    EXPECT_GT(count(222, 119, 369, 141, bright), 10) << "the typed password is drawn masked";
    EXPECT_GT(count(120, 83, 215, 105, bright), 10) << "a caption beside the id field";
    // The confirm button in its normal, green picture; the close button red.
    auto dominant = [&](int x0, int hue) {
      int ch[3] = {0, 0, 0};
      for (int y = 475; y < 492; ++y)
        for (int x = x0 + 3; x < x0 + 8; ++x) {
          ch[0] += Red5(at(x, y));
          ch[1] += Green5(at(x, y));
          ch[2] += Blue5(at(x, y));
        }
      return ch[hue] > ch[(hue + 1) % 3] && ch[hue] > ch[(hue + 2) % 3];
    };
    EXPECT_TRUE(dominant(272, 1)) << "enabled confirm button";
    EXPECT_TRUE(dominant(446, 0)) << "close button";
    EXPECT_GT(count(275, 475, 334, 492, bright), 20) << "the confirm button's caption";
    // The status label, moved 20 pixels right: "연결중..." drawn from x 91.
    EXPECT_EQ(platform::ToUtf8(logic.Pninfo), "연결중...");
    EXPECT_GT(count(91, 555, 200, 571, bright), 10);
    EXPECT_EQ(count(60, 555, 90, 571, bright), 0);

    logic.Hide();
    DetachFrmNewUserWindow();
    if (ownPgk) {
      delete BmpPgk;
      BmpPgk = nullptr;
    }
    main.FormClose();
    main.FormDestroy();
    FrmM = nullptr;
  }
  if (ownFont) {
    delete KwFontClass;
    KwFontClass = nullptr;
  }
  SDL_Quit();
  GameTick = 0;
}

}  // namespace
