// The quest guide over a test log and the prestige gourd, drawn by the main
// form's frame once play has begun, on a real window: saved as screenshots
// (the drawn gourd, then the stage pictures of the demo folder) and probed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "platform/codepage.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/quest_guide.h"
#include "shell/window_registry.h"
#include "tests/shell/quest_guide_fixture.h"
#include "tests/support/animation_tables.h"
#include "tests/support/gourd_art.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"

namespace {

using platform::CpText;

// A 15-bit colour as the window shows it: each channel moved up three bits.
uint32_t Shown(uint16_t c) { return ((c >> 10) & 31) << 19 | ((c >> 5) & 31) << 11 | (c & 31) << 3; }
// Puts red in the lowest byte, the order ColorToRGB555 is given here; the 15-bit result then goes
// through Shown to be compared with a pixel.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return ColorToRGB555(r | g << 8 | b << 16); }

// Runs one whole pass: data files, font and quest log first, then the form, its frames and the
// probes, and last the globals set back for the next pass. It returns void because the ASSERT
// macros leave with a plain return.
void DrawAndProbe(bool stagePictures, const char* png) {
  test_support::ScratchProgramFolder folder(stagePictures ? "guide_window_pictures" : "guide_window");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  if (stagePictures) ASSERT_TRUE(gourd_art::WriteGourdPictures(folder.Path().string()));
  KwFontClass = new TKwFontClass();
  FakeQuestWindow quests;
  {
    TQuestdatalist main = Quest(7, 0, CpText("마을의 위기"));
    TQuestdatalist sub = Quest(7, 1, CpText("촌장의 부탁"));
    sub.Request = CpText("늑대 퇴치 [5]");
    sub.Step = 3;
    TQuestdatalist hunt = Quest(12, 1, CpText("사냥"));
    hunt.CountType = 1, hunt.ItemName = CpText("들개"), hunt.Have = 10, hunt.Need = 10;
    TQuestdatalist herbs = Quest(13, 1, CpText("약초 모으기"));
    // Count kind 2 reads the bag, so this line shows 2 of 5 from the entry set below.
    herbs.CountType = 2, herbs.ItemName = CpText("약초"), herbs.Need = 5;
    TQuestdatalist daily = Quest(1000, 2, CpText("일일 임무"));
    daily.Need = 3, daily.Have = 1;
    quests.Set({main, sub, hunt, herbs, daily});
    quests.bag[CpText("약초")] = 2;
    quests.rows = 5;
    quests.selectedRow = 0;
  }
  // Weekday 4 at 21:55 lies inside the weekly event's offer, 21:50 to 21:59, so the offer line is
  // drawn.
  TLocalClockTime now{2026, 12, 24, 4, 21, 55};
  QuestGuideClock = [&now] { return now; };
  {
    // This scope ends before the font is deleted and the clock reset, so the form is gone before
    // the things it uses.
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    test_support::ScopedPlayBar play;
    OwnCharId = 5;
    // A stage is 2500 wide: 6000 falls in stage 2, whose picture is probed below, and 10000 is the
    // full gourd at stage 4.
    SetPrestigeGourd(1, stagePictures ? 6000 : 10000);
    form.GourdX = 600;
    form.GourdY = 200;

    GameTick = GetGameTick();
    for (int i = 0; i < 20; ++i) {
      form.Timer2_dxTimer();
      SDL_Delay(10);
    }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
    EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + png, px, w, h));
    ASSERT_EQ(w, 800);
    // Drops the top byte, so only the colour is compared.
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    // Counts the pixels of one exact colour; the right and bottom edges are not included.
    auto count = [&](int x0, int y0, int x1, int y1, uint16_t c) {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += at(x, y) == Shown(c);
      return n;
    };
    // The toggle, the selected first line, the done hunt line and the
    // event offer under the five lines.
    EXPECT_GT(count(18, 34, 80, 48, Rgb(235, 190, 70)), 20);
    EXPECT_GT(count(18, 50, 300, 64, Rgb(235, 190, 70)), 20);
    // Lines are 16 apart from y 50: the hunt is the third, at 50 + 2 * 16 = 82, and the offer
    // follows five lines, at 50 + 5 * 16 = 130.
    EXPECT_GT(count(18, 82, 300, 96, Rgb(245, 205, 90)), 20);
    EXPECT_GT(count(18, 130, 200, 144, Rgb(255, 210, 90)), 20);
    if (stagePictures) {
      // Stage 2's picture with its value strip.
      EXPECT_EQ(at(600 + 6, 200 + 159), 0u);
      // The colour to look for is taken from the picture itself, so the probe follows the art if
      // it changes.
      EXPECT_GT(count(600, 200, 667, 340, gourd_art::GourdPicture(2).GetPixel(33, 100)), 10);
    } else {
      EXPECT_EQ(at(600, 200), Shown(Rgb(92, 72, 38)));
      EXPECT_EQ(at(600 + 27, 200 + 100), Shown(Rgb(58, 224, 86)));
      EXPECT_GT(count(663, 258, 780, 272, Rgb(255, 220, 91)), 20) << "the full gourd's words";
    }
    KwFormNeighbours = TKwFormNeighbours{};
    form.FormClose();
    form.FormDestroy();
    // The form is destroyed at the end of this scope, so the global must not keep pointing to it.
    FrmM = nullptr;
  }
  OwnCharId = 0;
  SetPrestigeGourd(0, 0);
  QuestGuideClock = nullptr;
  delete KwFontClass;
  KwFontClass = nullptr;
  GameTick = 0;
}

TEST(QuestGuideWindow, GuideAndDrawnGourd) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  DrawAndProbe(false, "quest_guide.png");
  DrawAndProbe(true, "quest_guide_pictures.png");
  SDL_Quit();
}

}  // namespace
