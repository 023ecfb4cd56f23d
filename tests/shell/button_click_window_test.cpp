// A real window: a test window with one image button is drawn into the
// back buffer and shown through the main form's presenter; mouse events
// injected with SDL_PushEvent are taken from SDL's queue by the event loop
// and handed to the main form's own event handling, which routes them. The
// click must arrive and the window must show the pressed picture while the
// button is held, in the 800x600 window and in the stretched 1600x1200 one.
// Runs under Xvfb; the screenshots go to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "platform/event_loop.h"
#include "platform/form_layout.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/input_events.h"

namespace {

// A presented 0xRRGGBB pixel back in 5-5-5 (renderers widen 5 bits to 8
// in slightly different ways; the nearest 5-bit value is the same).
uint16_t Rgb(uint16_t c) { return c; }
uint16_t To555(uint32_t px) {
  auto ch = [](uint32_t v) { return static_cast<uint16_t>((v * 31 + 127) / 255); };
  return static_cast<uint16_t>((ch((px >> 16) & 255) << 10) | (ch((px >> 8) & 255) << 5) | ch(px & 255));
}

// The main form's presenter shows the back buffer; these read it back.
uint16_t PixelAt(platform::SdlPresenter& p, int x, int y) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!p.ReadPixels(px, w, h) || x >= w || y >= h) return 0xFFFF;
  return To555(px[static_cast<size_t>(y) * w + x] & 0xFFFFFF);
}

void Screenshot(platform::SdlPresenter& p, const std::string& name) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (p.ReadPixels(px, w, h)) test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + name, px, w, h);
}

// Parks the real pointer in a corner and drops what mapping the window
// produced, so that only the injected events move the mouse afterwards.
void Settle(SDL_Window* window) {
  SDL_WarpMouseInWindow(window, 5, 5);
  for (int i = 0; i < 20; ++i) {
    SDL_PumpEvents();
    SDL_Delay(5);
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PushButton(Uint32 type, int x, int y, Uint32 windowId) {
  platform::PushInputEvent(input_events::Button(windowId, type == SDL_MOUSEBUTTONDOWN, x, y));
}

void PushMotion(int x, int y, bool leftHeld, Uint32 windowId) {
  platform::PushInputEvent(input_events::Motion(windowId, x, y, leftHeld ? platform::ShiftState{platform::kLeftButton} : platform::ShiftState{0}));
}

// The main form on a real window, bound to its own event loop.
struct MainFormUnderTest {
  platform::SdlPresenter* presenter = new platform::SdlPresenter;
  std::unique_ptr<TFrmM> frm = std::make_unique<TFrmM>(std::unique_ptr<platform::Presenter>(presenter));
  platform::EventLoop loop;
  explicit MainFormUnderTest(int mode) {
    FrmM = frm.get();
    presenter->Initialize();
    frm->SetDisplayMode(mode);
    BindFrmMToLoop(*frm, loop);
  }
  ~MainFormUnderTest() { FrmM = nullptr; }
  void Register(platform::Form* f, TKwForm* kw) {
    frm->AddKwForm(f, kw);
    frm->BringKwFormToFront(f, kw);
  }
};

}  // namespace

class ButtonClickWindow : public ::testing::TestWithParam<int> {};

TEST_P(ButtonClickWindow, InjectedClickArrivesAndPressedPictureIsShown) {
  const int mode = GetParam();
  MainFormUnderTest main(mode);
  platform::SdlPresenter& show = *main.presenter;
  show.Show();
  Settle(show.Window());
  const Uint32 windowId = show.WindowId();
  // Client pixels per surface pixel: the window is stretched in mode 1.
  const int k = show.ClientWidth() / 800;
  ASSERT_EQ(show.ClientWidth(), 800 * k);
  ASSERT_EQ(show.ClientHeight(), 600 * k);
  platform::Form win;
  platform::Layout lay(win, "FrmTest", 200, 150, 300, 200);
  auto* kw = lay.Add<TKwForm>("KwForm");
  auto* btn = lay.Add<TKwButton>("BtnOk", 100, 80, 80, 30);
  lay.Done();
  kw->Color = KwRGB(4, 4, 8);
  const uint16_t upColor = KwRGB(0, 20, 0), downColor = KwRGB(31, 8, 0), hoverColor = KwRGB(0, 0, 31);
  TKwImage up(80, 30, 0, 0), down(80, 30, 0, 0), hover(80, 30, 0, 0);
  up.Clear(upColor);
  down.Clear(downColor);
  hover.Clear(hoverColor);
  btn->SetKDXForm(kw);
  btn->AssignUpImage(&up);
  btn->AssignDownImage(&down);
  btn->AssignMouseImage(&hover);
  int clicks = 0;
  btn->OnClick = [&](platform::Control*) { ++clicks; };
  win.Show();
  main.Register(&win, kw);

  TKwImage back(800, 600, 0, 0);
  auto frame = [&] {
    back.Clear(0);
    kw->PaintTo(&back);
    show.UpdateSurface(back.Bits.data(), back.Width);
    show.Flip();
  };
  // One turn of the loop hands every queued event to the main form.
  auto pump = [&] {
    main.loop.RunOnce(0);
    frame();
  };
  // The stretched window may reach its size only after the first frames.
  frame();
  Settle(show.Window());
  frame();
  const int bx = 200 + 100 + 40, by = 150 + 80 + 15;  // the button's middle on the surface
  const int cx = bx * k, cy = by * k;                // and in the window
  EXPECT_EQ(PixelAt(show, cx, cy), Rgb(upColor));

  PushMotion(cx, cy, false, windowId);
  pump();
  EXPECT_EQ(PixelAt(show, cx, cy), Rgb(hoverColor));

  PushButton(SDL_MOUSEBUTTONDOWN, cx, cy, windowId);
  pump();
  EXPECT_EQ(PixelAt(show, cx, cy), Rgb(downColor));  // the pressed picture is presented
  const std::string suffix = mode == 0 ? "" : "_mode" + std::to_string(mode);
  Screenshot(show, "button_pressed" + suffix + ".png");
  EXPECT_EQ(clicks, 0);

  PushButton(SDL_MOUSEBUTTONUP, cx, cy, windowId);
  pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(PixelAt(show, cx, cy), Rgb(hoverColor));

  // Pressed, dragged off and released elsewhere: no click, normal look.
  PushButton(SDL_MOUSEBUTTONDOWN, cx, cy, windowId);
  PushMotion(20 * k, 20 * k, true, windowId);
  PushButton(SDL_MOUSEBUTTONUP, 20 * k, 20 * k, windowId);
  pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(PixelAt(show, cx, cy), Rgb(upColor));
  Screenshot(show, "button_released" + suffix + ".png");
  main.frm->RemoveKwForm(&win, kw);
}

INSTANTIATE_TEST_SUITE_P(Modes, ButtonClickWindow, ::testing::Values(0, 1));
