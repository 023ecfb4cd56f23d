// The whole start-up path on a real window: the program body in a minimal
// client folder creates the main form, the loop shows it and runs frames,
// closing the form ends the loop and its destroy handler writes the settings.
#include <SDL.h>
#include <gtest/gtest.h>

#include "character/frm_bottom.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/kw_form.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "engine/console.h"
#include "shell/main_form/startup.h"
#include "tests/support/animation_tables.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"

namespace {

TEST(ClientStartWindowTest, StartsShowsFramesAndClosesThroughTheForm) {
  // A main form made by an earlier test of this program took the first
  // surface-ready event; this run starts as the program does.
  SurfaceFirstInit = 1;
  test_support::ScratchProgramFolder folder("client_start");
  const std::filesystem::path dir = folder.Path();
  for (const char* f : {"UI", "sprite", "wav", "effect", "ect"})
    std::filesystem::create_directories(dir / f);
  // The required files hold something (an empty one counts as damaged): each
  // archive one small entry, the magic cache one byte.
  for (const char* f : {"bmp.pgk", "sys.pgk", "eft_w.pgk", "temp.pgk"}) {
    const std::vector<uint8_t> pgk = fixtures::WritePgk(f, {{"placeholder.txt", {'x'}}});
    std::ofstream(dir / f, std::ios::binary)
        .write(reinterpret_cast<const char*>(pgk.data()), static_cast<std::streamsize>(pgk.size()));
  }
  std::ofstream(dir / "MagicBase.cur") << 'x';
  ASSERT_TRUE(scene_art::WriteIconLibraries(dir.string()));
  animation_tables::WriteActionTables(dir.string());

  platform::Form win;
  win.SetBounds(300, 200, 100, 80);
  TKwForm* kw = nullptr;
  int ticks = 0;
  int framesSeen = -1;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  struct ModeSize {
    int mode, w, h;
    bool operator==(const ModeSize&) const = default;
  };
  std::vector<ModeSize> modeSizes;
  std::vector<std::pair<int, int>> mapped;
  uint32_t greenInMode1 = 1, consolePixel = 0;
  int phase = 0, phaseStart = 0;
  SDL_Rect desktop{0, 0, 1920, 1280};  // read once the video system is up
  // Input the window system would send, pushed once frames run: it must
  // reach the window through the running program's own event handling.
  int clicks = 0;
  uint16_t keyGot = 0;
  win.OnClick = [&](platform::Control*) { ++clicks; };
  win.OnKeyDown = [&](platform::Control*, uint16_t& key, platform::ShiftState) { keyGot = key; };
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  platform::EventLoop& loop = platform::EventLoop::Main();
  const platform::TimerId probe = loop.AddTimer(20, [&] {
    ++ticks;
    if (!FrmM) return;
    if (ticks == 1) {
      SDL_GetDisplayBounds(0, &desktop);
      kw = new TKwForm(&win);
      kw->Color = 31 << 5;  // green
      kw->Loaded();
      kw->Changed();
      win.Show();
      FrmM->AddKwForm(&win, kw);
    }
    if (ticks == 5) {
      // Above the login window the start-up shows on the whole surface,
      // which comes to the front whenever the pointer passes over it.
      FrmM->BringKwFormToFront(&win, kw);
      const Uint32 id = FrmM->DXDraw->WindowId();
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = id;
      e.motion.x = 350;
      e.motion.y = 240;
      push(e);
      e = SDL_Event{};
      e.button.windowID = id;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      e.button.x = 350;
      e.button.y = 240;
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        e.type = type;
        push(e);
      }
      platform::ActivateForm(&win);
      e = SDL_Event{};
      e.type = SDL_KEYDOWN;
      e.key.windowID = id;
      e.key.keysym.sym = SDLK_ESCAPE;
      push(e);
    }
    auto* sdl = dynamic_cast<platform::SdlPresenter*>(FrmM->DXDraw.get());
    if (ticks == 15) {
      framesSeen = FrmM->Timer2_dxEnabled ? 1 : 0;
      if (sdl) sdl->ReadPixels(px, w, h);
      FrmM->SetDisplayMode(1);
      phase = 1;
      phaseStart = ticks;
    }
    // The running program's modes: 1 as the chat key sets it, then the
    // title-bar toggle (a maximise request) to 2 and back to 0. Each phase
    // waits until the window has taken its size (the X server answers
    // when it gets to it), at most 100 probes.
    auto sample = [&](int x, int y) {
      FrmM->ScalePoint(x, y);
      return std::make_pair(x, y);
    };
    auto toggle = [&] {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = FrmM->DXDraw->WindowId();
      e.window.event = SDL_WINDOWEVENT_MAXIMIZED;
      push(e);
    };
    auto settled = [&](int ew, int eh) {
      return (FrmM->ClientW() == ew && FrmM->ClientH() == eh && ticks - phaseStart > 3) ||
             ticks - phaseStart > 100;
    };
    auto next = [&] {
      modeSizes.push_back({FrmM->GetDisplayMode(), FrmM->ClientW(), FrmM->ClientH()});
      ++phase;
      phaseStart = ticks;
    };
    if (phase == 1 && settled(1600, 1200)) {
      mapped.push_back(sample(FrmM->ClientW() - 1, FrmM->ClientH() - 1));
      mapped.push_back(sample(FrmM->ClientW() / 2, FrmM->ClientH() / 2));
      std::vector<uint32_t> p;
      int pw = 0, ph = 0;
      if (sdl && sdl->ReadPixels(p, pw, ph) && pw == 1600)
        greenInMode1 = p[500 * 1600 + 700] & 0xFFFFFF;  // (350, 250) doubled
      next();
      toggle();
    } else if (phase == 2 && settled(desktop.w, desktop.h)) {
      mapped.push_back(sample(FrmM->ClientW() - 1, FrmM->ClientH() - 1));
      next();
      toggle();
    } else if (phase == 3 && settled(800, 600)) {
      mapped.push_back(sample(850, -3));
      next();
      // The debug console is one of the start-up windows: shown, it draws.
      if (FrmConsole) FrmConsole->ShowConsole();
    } else if (phase == 4 && ticks - phaseStart == 5) {
      std::vector<uint32_t> p;
      int pw = 0, ph = 0;
      if (sdl && sdl->ReadPixels(p, pw, ph) && pw == 800 && FrmConsole) {
        consolePixel = p[(FrmConsole->Top() + 100) * 800 + FrmConsole->Left() + 100] & 0xFFFFFF;
        test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/client_console.png", p,
                                         pw, ph);
      }
      phase = 5;
    }
    if (phase == 5 || ticks > 1000) FrmM->Close();
  });
  const int code = RunClient({"-skipupdate"});
  loop.RemoveTimer(probe);
  // The start-up windows outlive the program's loop, as they do at exit;
  // later tests of this program make their own bar and history.
  delete FrmBottom;
  FrmBottom = nullptr;
  delete frmHistory;
  frmHistory = nullptr;
  loop.ClearQuit();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FrmM, nullptr) << "destroyed after the loop";
  EXPECT_EQ(framesSeen, 1) << "the frame timer ran";
  EXPECT_EQ(clicks, 1) << "a click on the window arrived";
  EXPECT_EQ(keyGot, 27) << "Escape reached the active window";
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/client_start.png",
                                               px, w, h));
  EXPECT_EQ(test_support::PresentedTo555(px[250 * 800 + 350]), KwRGB(0, 31, 0));
  EXPECT_EQ(px[10 * 800 + 10] & 0xFFFFFF, 0u);

  EXPECT_EQ(modeSizes, (std::vector<ModeSize>{{1, 1600, 1200}, {2, desktop.w, desktop.h}, {0, 800, 600}}));
  EXPECT_EQ(mapped, (std::vector<std::pair<int, int>>{{799, 599}, {400, 300}, {799, 599}, {799, 0}}));
  EXPECT_EQ(test_support::PresentedTo555(greenInMode1), KwRGB(0, 31, 0)) << "the window stretched two to one in mode 1";
  EXPECT_NE(consolePixel, 0u) << "the opened console window is drawn";

  platform::IniFile ini(".\\ClientIni.ini");
  EXPECT_EQ(ini.ReadString("FONT", "FontName", ""), platform::CpText("고딕"));
  EXPECT_TRUE(ini.ReadBool("DISPLAY", "CharacterOutline", false));
  SDL_Quit();
}

}  // namespace
