// The banners on a real window, drawn by the main form's frame once play
// has begun: the loading banner over a title card with its title, the
// dungeon chooser, and every area-effect shape over the ground. Saved as
// screenshots and probed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "platform/presenter.h"
#include "shell/area_effects.h"
#include "shell/main_form/banners.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/demo_banners.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "world/back_screen.h"

namespace {

uint32_t Shown(uint16_t c) { return ((c >> 10) & 31) << 19 | ((c >> 5) & 31) << 11 | (c & 31) << 3; }
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return ColorToRGB555(r | g << 8 | b << 16); }

struct Shot {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint32_t At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF; }
  int Count(int x0, int y0, int x1, int y1, uint16_t c) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == Shown(c);
    return n;
  }
};

Shot Frames(TFrmM& form, platform::SdlPresenter* presenter, const char* png) {
  for (int i = 0; i < 8; ++i) {
    form.Timer2_dxTimer();
    SDL_Delay(10);
  }
  Shot s;
  EXPECT_TRUE(presenter->ReadPixels(s.px, s.w, s.h)) << SDL_GetError();
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + png, s.px, s.w, s.h));
  return s;
}

TEST(BannersWindow, LoadingBannerChooserAndEveryShape) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("banners_window");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  ASSERT_TRUE(demo_banners::WriteMapIntroCards(folder.Path().string()));
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    test_support::ScopedPlayBar play;
    OwnCharId = 5;
    GameTick = GetGameTick();

    // The banner over the card of id 203 with its title and description.
    LoadMapIntro(form.MapIntroImage, 203);
    SetLoadingText("Loading", 60000);
    Shot s = Frames(form, presenter, "loading_banner.png");
    EXPECT_EQ(s.At(10, 10), Shown(form.MapIntroImage->GetPixel(10, 10))) << "the card, unkeyed";
    EXPECT_GT(s.Count(0, 600 - 118, 800, 600 - 100, Rgb(255, 220, 120)), 30) << "the title";
    EXPECT_GT(s.Count(0, 600 - 100, 800, 600 - 60, Rgb(235, 230, 210)), 30) << "the description";

    // The chooser over card 210.
    form.BeginDungeonChoice(5);
    DungeonChoiceHover = 2;
    s = Frames(form, presenter, "dungeon_chooser.png");
    EXPECT_GT(s.Count(0, 305, 800, 330, Rgb(255, 220, 120)), 30) << "the title";
    EXPECT_GT(s.Count(400, 425, 700, 530, Rgb(255, 245, 120)), 30) << "the hovered box's texts";
    EXPECT_GT(s.Count(100, 425, 400, 530, Rgb(235, 230, 210)), 30) << "the other box's texts";
    form.EndDungeonChoice(false);
    ClearLoadingText();

    // Every shape, centred on the camera's cell, over a grey ground.
    BackScreen->SetCamera(50 * 32 + 16, 50 * 24 + 12);
    const struct {
      uint8_t shape;
      uint16_t cx, cy, x2, y2, r;
    } shapes[] = {{0, 42, 45, 0, 0, 2},  {1, 47, 44, 52, 46, 0}, {2, 56, 45, 0, 0, 2},
                  {3, 43, 52, 45, 54, 0}, {4, 50, 52, 52, 54, 0}, {5, 57, 52, 0, 0, 1},
                  {6, 44, 58, 0, 0, 2},  {8, 55, 58, 0, 0, 2}};
    uint16_t key = 1;
    for (const auto& e : shapes) {
      const std::string body = demo_banners::AreaEffectBody(1, e.shape, key++, e.cx, e.cy, e.x2, e.y2, e.r, 60000);
      ApplyAreaEffectMessage(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    }
    // The frame paints the effects over the scene; with no scene yet the
    // test lays a grey ground under them each frame.
    for (int i = 0; i < 8; ++i) {
      BackScreen->BackBuffer.Clear(MakeRGB555(12, 12, 12));
      form.Timer2_dxTimer();
      SDL_Delay(10);
    }
    Shot g;
    ASSERT_TRUE(presenter->ReadPixels(g.px, g.w, g.h));
    EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/area_effects.png", g.px, g.w, g.h));
    auto cellCentre = [&](int cx, int cy) {
      return std::pair<int, int>{BackScreen->ViewWidth / 2 + 32 * cx + 16 - BackScreen->CameraX,
                                 BackScreen->ViewHeight / 2 + 24 * cy + 12 - BackScreen->CameraY};
    };
    const uint32_t grey = Shown(MakeRGB555(12, 12, 12));
    {
      auto [x, y] = cellCentre(42, 45);  // red disc: red rises, blue falls
      const uint32_t p = g.At(x, y);
      EXPECT_GT((p >> 16) & 0xFF, (grey >> 16) & 0xFF);
      EXPECT_LT(p & 0xFF, grey & 0xFF);
    }
    {
      auto [x, y] = cellCentre(57, 52);  // blue disc
      const uint32_t p = g.At(x, y);
      EXPECT_GT(p & 0xFF, grey & 0xFF);
      EXPECT_LT((p >> 16) & 0xFF, grey & 0xFF);
    }
    {
      auto [x, y] = cellCentre(60, 60);  // no effect there
      EXPECT_EQ(g.At(x, y), grey);
    }
    KwFormNeighbours = TKwFormNeighbours{};
    form.FormClose();
    form.FormDestroy();
    FrmM = nullptr;
  }
  ClearAreaEffects();
  OwnCharId = 0;
  delete KwFontClass;
  KwFontClass = nullptr;
  GameTick = 0;
  SDL_Quit();
}

}  // namespace
