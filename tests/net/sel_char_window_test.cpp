// The character selection window on a real window under Xvfb, with the
// demo folder's generated art and the demo server's two characters: two
// portraits drawn from layer libraries of known colours, the frame on slot
// 1, its name in orange and the other in white, and the faction line over
// the top of the background. The screenshot goes to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "net/frm_sel_char.h"
#include "platform/event_loop.h"
#include "platform/input_event.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/demo_selection.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/selection_art.h"
#include "tests/support/window_main_form.h"
#include "world/item_dye.h"

namespace {


TEST(SelCharWindow, TwoPortraitsTheFrameOnSlotOneTheOrangeNameAndTheFactionLine) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder{"sel_char_window"};
  ASSERT_TRUE(selection_art::WriteLoosePictures(folder.Path().string()));
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  const bool ownFont = !KwFontClass;
  if (ownFont) KwFontClass = new TKwFontClass();
  const uint16_t skin = KwRGB(4, 8, 28), coat = KwRGB(0, 24, 0);
  auto body = selection_art::PortraitLayerLibrary(skin, 20, 40, -10, -30);  // portrait x 18 .. 37, y 6 .. 45
  auto clothes = selection_art::PortraitLayerLibrary(coat, 30, 20, -15, 0);  // portrait x 13 .. 42, y 36 .. 55
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& main = *owned;

    TFrmSelChar sel;
    sel.FormCreate();
    sel.entries.layerLibrary = [&](int layer, int32_t, const TFrmSelChar::Feature&) -> TKwImageLib* {
      return layer == 0 ? body.get() : layer == 2 ? clothes.get() : nullptr;
    };
    // The dye table the start-up gives the window.
    sel.entries.dyeColor = [](int32_t dye, int32_t& tint, int32_t& strength) {
      const TItemDyeColor c = GetItemDyeColor(dye);
      tint = c.Color;
      strength = c.Brightness;
    };
    auto deliver = [&](const std::string& b) {
      auto msg = std::make_unique<TNetMessage>();
      MsgAssign(*msg, b.data(), int32_t(b.size()));
      sel.MessageProcess(*msg);
    };
    const auto characters = demo_selection::DemoCharacters();
    deliver(demo_selection::CharInfoBody(characters));
    deliver(demo_selection::VillageBody());
    deliver(demo_selection::FactionInfoBody(5230, 4875, 2, 5, 0));
    deliver(demo_selection::CharLookBody(characters));
    sel.ShowSelect();

    auto& loop = platform::EventLoop::Main();
    for (int i = 0; i < 10; ++i) {
      loop.RunOnce(5);
      platform::PollInputEvents([&](const platform::InputEvent& ev) { main.WndProc(ev); });
      main.Timer2_dxTimer();
    }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
    EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/sel_char_window.png", px, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    auto at = [&](int x, int y) { return test_support::PresentedTo555(px[static_cast<size_t>(y) * w + x]); };
    auto count = [&](int x0, int y0, int x1, int y1, auto&& pass) {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pass(at(x, y)) ? 1 : 0;
      return n;
    };
    // Two portraits, drawn where their labels stand (83 and 226, 91).
    EXPECT_EQ(at(83 + 25, 91 + 20), skin);
    EXPECT_EQ(at(226 + 25, 91 + 20), skin);
    EXPECT_NE(at(83 + 25, 91 + 50), skin) << "the coat lies over the body";
    EXPECT_NE(at(83 + 25, 91 + 50), coat) << "dyed";
    EXPECT_EQ(at(226 + 25, 91 + 50), coat) << "undyed";
    EXPECT_EQ(count(375, 91, 435, 171, [&](uint16_t c) { return c == skin; }), 0) << "no third portrait";
    // The frame on slot 1 only.
    const uint16_t gold = KwRGB(31, 26, 8);
    EXPECT_GT(count(40, 60, 42, 250, [&](uint16_t c) { return c == gold; }), 150);
    EXPECT_EQ(count(187, 60, 189, 250, [&](uint16_t c) { return c == gold; }), 0);
    // Slot 1's name in orange, slot 2's in white.
    const uint16_t orange = KwRGB(31, 20, 0);
    EXPECT_GT(count(64, 198, 180, 216, [&](uint16_t c) { return c == orange; }), 10);
    EXPECT_EQ(count(213, 198, 330, 216, [&](uint16_t c) { return c == orange; }), 0);
    EXPECT_GT(count(213, 198, 330, 216, [&](uint16_t c) { return c == 0x7FFF; }), 10);
    // The faction line across the top.
    EXPECT_GT(count(10, 10, 790, 30, [&](uint16_t c) { return c == 0x7FFF; }), 40);

    sel.MyHide();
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
