// The bottom bar and the stage strip on a real window: the main form's frame
// puts the bar along the bottom edge with its chat rows and the strip's
// countdown at the top centre, and both reach the screen.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "character/frm_bottom.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "pastimes/frm_stage_challenge.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/input_event.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"

namespace {

// The colours below are compared as the 15-bit colours presented.
uint16_t Rgb(uint16_t c) { return c; }

TEST(BottomBarWindow, BarAndStripReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("bar_window");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    {
      TfrmHistory history;
      history.FormCreate();
      frmHistory = &history;
      TFrmBottom bar;
      bar.FormCreate();
      FrmBottom = &bar;
      bar.AddChat(platform::CpText("[외침] 홍길동 : 안녕하세요"), KwRGB(31, 31, 0), 0);
      bar.AddChat(platform::CpText("공지 사항"), KwRGB(31, 31, 31), kChatNoticeBackColour);
      bar.Show();
      TFrmStageChallenge strip;
      strip.FormCreate();
      FrmStageChallenge = &strip;
      GameTick = GetGameTick();
      strip.StartBloodWarTimer(600);
      OwnCharX = 120;
      OwnCharY = 88;
      test_support::RunWindowFrames(form, 60);
      EXPECT_EQ(bar.LbPos->GetCaption(), "120:88");
      std::vector<uint32_t> px;
      int w = 0, h = 0;
      ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
      EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/bottom_bar.png",
                                                   px, w, h));
      ASSERT_EQ(w, 800);
      ASSERT_EQ(h, 600);
      auto at = [&](int x, int y) { return test_support::PresentedTo555(px[static_cast<size_t>(y) * w + x]); };
      const int top = 600 - 117;
      // The notice row (third) on its grey, the right end of the first row
      // on the row colour for background 0.
      EXPECT_EQ(at(146 + 470, top + 56 + 7), Rgb(kChatNoticeBackColour));
      EXPECT_EQ(at(146 + 470, top + 28 + 7), Rgb(ColorToKwColor(1842204)));
      // Yellow text in the second row.
      int yellow = 0;
      for (int y = top + 42; y < top + 56; ++y)
        for (int x = 146; x < 146 + 200; ++x) yellow += at(x, y) == Rgb(KwRGB(31, 31, 0));
      EXPECT_GT(yellow, 10);
      // The strip's white countdown near the top centre.
      int white = 0;
      for (int y = strip.Top(); y < strip.Top() + strip.Height(); ++y)
        for (int x = strip.Left(); x < strip.Left() + strip.Width(); ++x)
          white += at(x, y) == Rgb(KwRGB(31, 31, 31));
      EXPECT_GT(white, 20);
      FrmStageChallenge = nullptr;
      FrmBottom = nullptr;
      frmHistory = nullptr;
    }
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

}  // namespace
