// The automation tools window on a real window: the main form's frame paints
// it over the bottom bar at the top left of the play area, the selected tab
// shows its disabled picture and ticked boxes show the tick. The refill and
// the attack pages are kept as screenshots.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "character/frm_bottom.h"
#include "engine/file_pgk.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "platform/input_event.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/window_main_form.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/tools_art.h"

namespace {

TEST(GameToolsWindow, RefillAndAttackPagesReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("game_tools_window");
  const std::string dir = folder.Path().string();
  ASSERT_TRUE(fixtures::PackEntries(tools_art::ArchivePictures(), folder.Outside().string() + "/stage",
                                    dir + "/bmp.pgk"));
  ASSERT_TRUE(tools_art::WriteLoosePictures(dir));
  ASSERT_TRUE(animation_tables::WriteActionTables(dir));
  ASSERT_TRUE(scene_art::WriteIconLibraries(dir));
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
    {
      TfrmHistory history;
      history.FormCreate();
      frmHistory = &history;
      TFrmBottom bar;
      bar.FormCreate();
      FrmBottom = &bar;
      bar.Show();
      TFrmGameToolsNew tools;
      tools.FormCreate();
      form.FrameWindows.FrmGameToolsNew = &tools;
      AutomationSettings.KwCheckBox_Energy = true;
      tools.ShowModel();
      tools.Show();

      std::vector<uint32_t> px;
      int w = 0, h = 0;
      auto frames = [&](const std::string& png) {
        for (int i = 0; i < 20; ++i) {
          platform::PollInputEvents([&form](const platform::InputEvent& ev) { form.WndProc(ev); });
          form.Timer2_dxTimer();
          SDL_Delay(5);
        }
        ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
        EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + png, px, w, h));
      };
      auto at = [&](int x, int y) { return test_support::PresentedTo555(px[static_cast<size_t>(y) * w + x]); };
      // The tick's mark at (5, 8) inside a box; a tab's face near its left end.
      auto tickAt = [&](int boxX, int boxY) { return at(boxX + 5, 56 + boxY + 8); };
      auto tabFace = [&](int tabX) { return at(tabX + 2, 38 + 2); };

      frames("game_tools_refill.png");
      ASSERT_EQ(w, 800);
      EXPECT_EQ(tabFace(13), tools_art::SelectedTabColor());  // the refill tab, disabled
      EXPECT_NE(tabFace(177), tools_art::SelectedTabColor());
      EXPECT_EQ(tickAt(24, 7), tools_art::TickColor());         // energy ticked
      EXPECT_NE(tickAt(24, 31), tools_art::TickColor());        // inner power not

      bar.SupportPoints = 1000;
      tools.TabClick(TFrmGameToolsNew::PageAttack);
      ASSERT_EQ(tools.SelectedPage(), TFrmGameToolsNew::PageAttack);
      frames("game_tools_attack.png");
      EXPECT_EQ(tabFace(177), tools_art::SelectedTabColor());
      EXPECT_NE(tabFace(13), tools_art::SelectedTabColor());
      EXPECT_EQ(tickAt(25, 72), tools_art::TickColor());   // the nearest-target mode
      EXPECT_NE(tickAt(75, 72), tools_art::TickColor());
      EXPECT_NE(tickAt(24, 7), tools_art::TickColor());    // the refill page is hidden

      form.FrameWindows.FrmGameToolsNew = nullptr;
      FrmBottom = nullptr;
      frmHistory = nullptr;
    }
    KwFormNeighbours = TKwFormNeighbours{};
    delete BmpPgk;
    BmpPgk = nullptr;
    form.FormClose();
    form.FormDestroy();
    FrmM = nullptr;
  }
  AutomationSettings = TAutomationSettings{};
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

}  // namespace
