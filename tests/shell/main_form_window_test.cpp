// The main form on a real window: frames reach the screen in all three
// display modes, and ScalePoint maps the real client size onto the surface.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/kw_form.h"
#include "platform/paths.h"
#include "platform/input_event.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"

namespace {

constexpr uint16_t kRed555 = 31 << 10;

class MainFormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(scene_art::WriteIconLibraries(dir_.string()));
    animation_tables::WriteActionTables(dir_.string());
    auto p = std::make_unique<platform::SdlPresenter>();
    presenter = p.get();
    form = std::make_unique<TFrmM>(std::move(p));
    FrmM = form.get();
    form->FormCreate();
    presenter->Initialize();
    form->SetDisplayMode(0);
    form->DXDrawInitialize();
    // One red game window at (100, 100), 200 x 150 on the surface.
    win.Name = "RedWindow";
    win.SetBounds(100, 100, 200, 150);
    kw = new TKwForm(&win);
    kw->Color = kRed555;
    kw->Loaded();
    kw->Changed();
    win.Show();
    form->AddKwForm(&win, kw);
  }
  void TearDown() override {
    form->FormClose();
    form->FormDestroy();
    FrmM = nullptr;
    form.reset();
    SDL_Quit();
  }
  // Pumps events into the form and runs frames until the client size is
  // (w, h) (or the X server had a generous while, for a loaded machine), then
  // a few more.
  void RunFrames(int w, int h) {
    const Uint64 deadline = SDL_GetTicks64() + 30000;
    for (int i = 0; SDL_GetTicks64() < deadline; ++i) {
      platform::PollInputEvents([this](const platform::InputEvent& ev) { form->WndProc(ev); });
      form->Timer2_dxTimer();
      if (presenter->ClientWidth() == w && presenter->ClientHeight() == h && i > 5) break;
      SDL_Delay(5);
    }
    for (int i = 0; i < 3; ++i) form->Timer2_dxTimer();
  }
  // Reads the window, saves it as a PNG and returns the pixels.
  std::vector<uint32_t> Screenshot(const std::string& name, int& w, int& h) {
    std::vector<uint32_t> px;
    EXPECT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
    const std::string path = test_support::ArtefactDir() + "/" + name;
    EXPECT_TRUE(test_support::WriteScreenshotPng(path, px, w, h)) << path;
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int w, int x, int y) {
    return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
  }

  test_support::ScratchProgramFolder folder_{"frmm_window"};
  const std::filesystem::path dir_ = folder_.Path();
  platform::SdlPresenter* presenter = nullptr;
  std::unique_ptr<TFrmM> form;
  platform::Form win;
  TKwForm* kw = nullptr;
};

TEST_F(MainFormWindowTest, FramesReachTheWindowInEveryDisplayMode) {
  // Mode 0: the surface one to one.
  RunFrames(800, 600);
  int w = 0, h = 0;
  auto px = Screenshot("main_form_mode0.png", w, h);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  EXPECT_EQ(test_support::PresentedTo555(At(px, w, 150, 150)), KwRGB(31, 0, 0)) << "the window's surface";
  EXPECT_EQ(test_support::PresentedTo555(At(px, w, 299, 249)), KwRGB(31, 0, 0));
  EXPECT_EQ(At(px, w, 300, 250), 0u) << "black around it before play";
  EXPECT_EQ(At(px, w, 50, 50), 0u);
  int x = 850, y = -3;
  form->ScalePoint(x, y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 0);

  // Mode 1: 1600 x 1200, stretched two to one.
  form->SetDisplayMode(1);
  RunFrames(1600, 1200);
  ASSERT_EQ(presenter->ClientWidth(), 1600);
  ASSERT_EQ(presenter->ClientHeight(), 1200);
  {
    // The windowed modes put the window at the desktop's top-left corner.
    int wx = -1, wy = -1;
    SDL_GetWindowPosition(presenter->Window(), &wx, &wy);
    EXPECT_EQ(wx, 0);
    EXPECT_EQ(wy, 0);
  }
  px = Screenshot("main_form_mode1.png", w, h);
  ASSERT_EQ(w, 1600);
  EXPECT_EQ(test_support::PresentedTo555(At(px, w, 201, 201)), KwRGB(31, 0, 0));
  EXPECT_EQ(test_support::PresentedTo555(At(px, w, 599, 499)), KwRGB(31, 0, 0));
  EXPECT_EQ(At(px, w, 601, 501), 0u);
  EXPECT_EQ(At(px, w, 199, 199), 0u);
  x = 1599, y = 1199;
  form->ScalePoint(x, y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 599);
  x = 400, y = 300;
  form->ScalePoint(x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);

  // Mode 2: the whole desktop.
  SDL_Rect desk{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &desk), 0);
  form->SetDisplayMode(2);
  RunFrames(desk.w, desk.h);
  EXPECT_EQ(presenter->ClientWidth(), desk.w);
  EXPECT_EQ(presenter->ClientHeight(), desk.h);
  px = Screenshot("main_form_mode2.png", w, h);
  const int cw = presenter->ClientWidth(), ch = presenter->ClientHeight();
  // The centre of the red window (200, 175) on the stretched surface.
  EXPECT_EQ(test_support::PresentedTo555(At(px, w, 200 * w / 800, 175 * h / 600)), KwRGB(31, 0, 0));
  EXPECT_EQ(At(px, w, 20, 20), 0u);
  x = cw / 2, y = ch / 2;
  form->ScalePoint(x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  x = cw - 1, y = ch - 1;
  form->ScalePoint(x, y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 599);

  // And back to the plain window.
  form->SetDisplayMode(0);
  RunFrames(800, 600);
  EXPECT_EQ(presenter->ClientWidth(), 800);
  EXPECT_EQ(presenter->ClientHeight(), 600);
  EXPECT_FALSE(form->IsScaledMode());
  px = Screenshot("main_form_mode0_again.png", w, h);
  EXPECT_EQ(test_support::PresentedTo555(At(px, w, 150, 150)), KwRGB(31, 0, 0));
}

}  // namespace
