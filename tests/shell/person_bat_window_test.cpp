// The battle HUD on a real window: three panes, the battle bar, a centred
// box and a caption panel drawn by the main form's frame once play has begun
// (the bottom bar shows), saved as a screenshot and probed.
#include <SDL.h>
#include <gtest/gtest.h>


#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "net/net_message.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "shell/person_bat.h"
#include "shell/window_registry.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "tests/support/animation_tables.h"

namespace {

// A 15-bit colour as the window shows it: each channel moved up three bits.
uint32_t Rgb(uint16_t c) { return ((c >> 10) & 31) << 19 | ((c >> 5) & 31) << 11 | (c & 31) << 3; }

TNetMessage Msg(std::initializer_list<uint8_t> head, const std::string& tail = "") {
  TNetMessage m;
  for (uint8_t b : head) MsgAddByte(m, b);
  for (char c : tail) MsgAddByte(m, uint8_t(c));
  return m;
}

std::string Short20(const std::string& s) {
  std::string out(1, char(s.size()));
  out += s;
  out.resize(21, '\0');
  return out;
}

TEST(PersonBatWindow, PanesBarBoxAndCaptionReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("person_bat_window");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  ASSERT_TRUE(scene_art::WriteBattleHudArt(folder.Path().string()));
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    ASSERT_NE(PersonBat, nullptr);
    test_support::ScopedPlayBar play;

    GameTick = GetGameTick();
    for (int i = 0; i < 4; ++i) {
      PersonBat->AddTopRollMsg("Hit the ogre for " + std::to_string(120 + i), MakeRGB555(31, 31, 31));
      PersonBat->AddMiddleRollMsg("Picked up a potion", MakeRGB555(0, 31, 0));
      PersonBat->AddBottomRollMsg("Party member joined", MakeRGB555(31, 20, 0));
    }
    std::string bar53 = Short20("Blue team") + std::string{char(2), char(70)} + Short20("Red team") +
                        std::string{char(1), char(40)};
    PersonBat->MessageProcess(Msg({SM_SHOWBATTLEBAR, 5}, bar53));
    const std::string welcome = "Welcome,to the arena";
    PersonBat->MessageProcess(Msg({SM_SHOWCENTERMSG, 0xFF, 0x7F, 1, uint8_t(welcome.size()), 0}, welcome));
    const std::string round = "[EVENTUI]Round 2";
    PersonBat->MessageProcess(Msg({SM_SHOWCENTERMSG, 0xFF, 0x7F, 0, uint8_t(round.size()), 0}, round));

    for (int i = 0; i < 30; ++i) {
      form.Timer2_dxTimer();
      SDL_Delay(10);
    }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
    EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/person_bat.png", px, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    // The caption panel: 360 wide, centred in the 483-high view.
    EXPECT_EQ(at(220, 158), Rgb(MakeRGB555(31, 24, 8)));
    EXPECT_EQ(at(579, 239), Rgb(MakeRGB555(31, 24, 8)));
    EXPECT_EQ(at(300, 180), Rgb(MakeRGB555(2, 2, 2)));
    // The centre box in the 800 x 600 play area: its frame's corner.
    TKwImageLib& lib = *PersonBat->BattleImages;
    EXPECT_EQ(at(200, 260), Rgb(lib.Images(8)->GetPixel(0, 0)));
    // Battle bar: two lit pips left of the centre, the rest dark.
    const int32_t a = lib.Images(2)->Width + std::max(250, lib.Images(3)->Width + 244);
    const int32_t c = (800 + 20 - a) / 2;
    EXPECT_EQ(at(c + 172 + 6, 41), Rgb(lib.Images(7)->GetPixel(6, 6)));
    EXPECT_EQ(at(c + 156 + 6, 41), Rgb(lib.Images(7)->GetPixel(6, 6)));
    EXPECT_EQ(at(c + 140 + 6, 41), Rgb(lib.Images(6)->GetPixel(6, 6)));
    // White text in the upper pane.
    int white = 0;
    for (int y = 139; y < 139 + 64; ++y)
      for (int x = 20; x < 380; ++x) white += at(x, y) == Rgb(MakeRGB555(31, 31, 31));
    EXPECT_GT(white, 100);

    KwFormNeighbours = TKwFormNeighbours{};
    form.FormClose();
    form.FormDestroy();
    EXPECT_EQ(PersonBat, nullptr);
    FrmM = nullptr;
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  GameTick = 0;
  SDL_Quit();
}

}  // namespace
