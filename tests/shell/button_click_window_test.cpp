// A real window: a test window with one image button is drawn into the
// back buffer and shown through the main form's presenter; mouse events injected with
// SDL_PushEvent go through the window registry's routing. The click must
// arrive and the window must show the pressed picture while the button is
// held. Runs under Xvfb; the screenshot goes to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "engine/paint_label.h"
#include "platform/form_layout.h"
#include "platform/presenter.h"
#include "shell/window_registry.h"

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

void Screenshot(platform::SdlPresenter& p, const char* name) {
  const char* dir = std::getenv("CLIENT_ARTEFACT_DIR");
  if (!dir) return;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!p.ReadPixels(px, w, h)) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
  if (!s) return;
  std::filesystem::create_directories(dir);
  SDL_SaveBMP(s, (std::string(dir) + "/" + name).c_str());
  SDL_FreeSurface(s);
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
  SDL_Event e{};
  e.type = type;
  e.button.windowID = windowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void PushMotion(int x, int y, bool leftHeld, Uint32 windowId) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = windowId;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
  SDL_PushEvent(&e);
}

// The main form's routing, fed from SDL mouse events in mode 0 (surface
// point = client point).
struct RouterUnderTest {
  platform::SdlPresenter* presenter = new platform::SdlPresenter;
  std::unique_ptr<TFrmM> frm = std::make_unique<TFrmM>(std::unique_ptr<platform::Presenter>(presenter));
  RouterUnderTest() {
    FrmM = frm.get();
    presenter->Initialize();
    frm->SetDisplayMode(0);
    frm->PaintLabel = new TPaintLabel(frm.get());
    frm->PaintLabel->SetBounds(0, 0, 800, 600);
  }
  ~RouterUnderTest() {
    for (TKwFormEntry* e : frm->KwFormList) delete e;  // FormDestroy's work
    frm->KwFormList.clear();
    FrmM = nullptr;
  }
  void Register(platform::Form* f, TKwForm* kw) {
    frm->AddKwForm(f, kw);
    frm->BringKwFormToFront(f, kw);
  }
  void Deliver(const SDL_Event& e, Uint32 windowId) {
    TSurfaceMouseMessage m;
    if (e.type == SDL_MOUSEMOTION && e.motion.windowID == windowId) {
      m.kind = TSurfaceMouseMessage::Move;
      m.clientX = e.motion.x;
      m.clientY = e.motion.y;
      if (e.motion.state & SDL_BUTTON_LMASK) m.shift |= platform::kLeftButton;
    } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
               e.button.windowID == windowId && e.button.button == SDL_BUTTON_LEFT) {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      m.kind = down ? TSurfaceMouseMessage::LeftDown : TSurfaceMouseMessage::LeftUp;
      m.clientX = e.button.x;
      m.clientY = e.button.y;
      if (down) m.shift |= platform::kLeftButton;
    } else {
      return;
    }
    frm->RouteSurfaceMouse(m);
  }
};

}  // namespace

TEST(ButtonClickWindow, InjectedClickArrivesAndPressedPictureIsShown) {
  RouterUnderTest router;
  platform::SdlPresenter& show = *router.presenter;
  show.Show();
  Settle(show.Window());
  const Uint32 windowId = show.WindowId();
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
  router.Register(&win, kw);

  TKwImage back(800, 600, 0, 0);
  auto frame = [&] {
    back.Clear(0);
    kw->PaintTo(&back);
    show.UpdateSurface(back.Bits.data(), back.Width);
    show.Flip();
  };
  // Turns the queued SDL mouse events into routed messages, as the main
  // form's window procedure does.
  auto pump = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) router.Deliver(e, windowId);
    frame();
  };
  frame();
  const int bx = 200 + 100 + 40, by = 150 + 80 + 15;  // the button's middle on the surface
  EXPECT_EQ(PixelAt(show, bx, by), Rgb(upColor));

  PushMotion(bx, by, false, windowId);
  pump();
  EXPECT_EQ(PixelAt(show, bx, by), Rgb(hoverColor));

  PushButton(SDL_MOUSEBUTTONDOWN, bx, by, windowId);
  pump();
  EXPECT_EQ(PixelAt(show, bx, by), Rgb(downColor));  // the pressed picture is presented
  Screenshot(show, "button_pressed.bmp");
  EXPECT_EQ(clicks, 0);

  PushButton(SDL_MOUSEBUTTONUP, bx, by, windowId);
  pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(PixelAt(show, bx, by), Rgb(hoverColor));

  // Pressed, dragged off and released elsewhere: no click, normal look.
  PushButton(SDL_MOUSEBUTTONDOWN, bx, by, windowId);
  PushMotion(20, 20, true, windowId);
  PushButton(SDL_MOUSEBUTTONUP, 20, 20, windowId);
  pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(PixelAt(show, bx, by), Rgb(upColor));
  Screenshot(show, "button_released.bmp");
}
