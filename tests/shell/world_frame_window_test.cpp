// The play frame on a real window over the demo world: the demo map's
// ground, its people as the server places them on arrival, a hovered
// player's name and a shower of rain; then the own character beside a
// house, whose roof shows. Screenshots are kept; the pixel facts are
// checked against the pictures the frame drew from.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/char_art.h"
#include "tests/support/demo_map.h"
#include "tests/support/demo_people.h"
#include "tests/support/fake_clock.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/label_art.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "tests/support/world_art.h"
#include "tests/support/world_fixtures.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/guide_names.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace {

// A 15-bit colour as the window shows it: each channel moved up three bits.
uint32_t Shown(uint16_t c) { return ((c >> 10) & 31) << 19 | ((c >> 5) & 31) << 11 | (c & 31) << 3; }

struct Shot {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint32_t At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF; }
};

Shot Take(platform::SdlPresenter& presenter, const std::string& name) {
  Shot s;
  EXPECT_TRUE(presenter.ReadPixels(s.px, s.w, s.h)) << SDL_GetError();
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + name, s.px, s.w, s.h));
  return s;
}

TEST(WorldFrameWindow, DemoWorldGroundPeopleNamesRainAndARoof) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The clock stands still: two frames differ only by what the test changes.
  platform::ScopedFakeClock clock(500000);
  test_support::ScratchProgramFolder folder("world_frame_window");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  for (const fixtures::PgkEntry& e : char_art::SpriteArchiveEntries())
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("sprite/" + e.name), e.data));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("demo.map"), demo_map::WriteDemoMap()));
  ASSERT_TRUE(label_art::WriteLabelArt(folder.Path().string()));
  ForgetGuideArrowImage();  // an earlier test's folder had none
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    test_support::ScopedPlayBar play;
    world_art::LoadDemoMapAtStart("demo.map");
    // The arrival as the demo server sends it.
    const demo_people::TPerson own = demo_people::Own(100001, "Traveller");
    const std::string ownLook = demo_people::FeatureBytes(demo_people::OwnLook());
    TCharClass* me = CharList->AddChar(own.Name, own.Id, own.Dir, own.X, own.Y,
                                       ReadCharFeature(reinterpret_cast<const uint8_t*>(ownLook.data()), ownLook.size()));
    ASSERT_NE(me, nullptr);
    OwnCharId = own.Id;
    CameraSnapPending = 1;
    int32_t miraId = 0;
    for (const demo_people::TPerson& p : demo_people::Others()) {
      const std::string look = demo_people::CompactBytes(demo_people::CompactLookOf(p));
      CharList->AddChar(p.Name, p.Id, p.Dir, p.X, p.Y,
                        ExpandCharFeature(reinterpret_cast<const uint8_t*>(look.data()), look.size()));
      if (p.Name.rfind("Mira", 0) == 0) miraId = p.Id;
    }
    ASSERT_NE(miraId, 0);
    HoverCharId = miraId;
    // The quest window points at the gatekeeper; Mira carries a title.
    QuestArrowName1 = "Gatekeeper";
    QuestArrowText1 = "Gatekeeper";
    UpdateGuideNamesActive();
    CharList->GetChar(miraId)->Feature.Title = 3;
    // The rain pictures of the miscellaneous archive.
    const std::vector<TKwImage> rainFrames = scene_art::RainFrames();
    BackScreen->RainLib.Clear();
    for (const TKwImage& f : rainFrames) BackScreen->RainLib.AddImage(&f);
    GameTick = GetGameTick();
    BackScreen->SetWeather(true, 15, 200, 60, 100000, 0);
    test_support::RunWindowFrames(form, 30);
    ASSERT_GT(BackScreen->Particles.size(), 0u);
    const Shot rain = Take(*presenter, "world_frame.png");
    ASSERT_EQ(rain.w, 800);
    // The same frame without the rain.
    std::vector<TWeatherParticle> drops = BackScreen->Particles;
    BackScreen->WeatherActive = false;
    BackScreen->Particles.clear();
    test_support::RunWindowFrames(form, 1);
    const Shot dry = Take(*presenter, "world_frame_dry.png");

    // Ground: most of the view is the pre-rendered ground, copied as it is.
    const TKwImage& ground = Map->Ground;
    const int32_t gx = BackScreen->ScreenX((Map->CenterX - 15) * 32), gy = BackScreen->ScreenY((Map->CenterY - 12) * 24);
    int groundPixels = 0, samples = 0;
    for (int y = 0; y < 480; y += 7)
      for (int x = 0; x < 800; x += 7) {
        const int ix = x - gx, iy = y - gy;
        if (ix < 0 || iy < 0 || ix >= ground.Width || iy >= ground.Height) continue;
        ++samples;
        groundPixels += dry.At(x, y) == Shown(ground.Row(iy)[ix]);
      }
    EXPECT_GT(groundPixels * 3, samples) << groundPixels << " of " << samples;
    // The own character's composed picture in place: its middle pixel.
    const TKwImage* frame = CharacterFrameImage(*me);
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->IsEmpty());
    bool layerFound = false;
    for (int32_t iy = frame->Height / 3; iy < frame->Height * 2 / 3 && !layerFound; ++iy)
      for (int32_t ix = frame->Width / 3; ix < frame->Width * 2 / 3 && !layerFound; ++ix) {
        const uint16_t v = frame->Row(iy)[ix];
        if (v == 0 || v == TBackScreen::kShadowKey) continue;
        const int sx = BackScreen->ScreenX(me->PixelX - 80) + frame->Px + ix;
        const int sy = BackScreen->ScreenY(me->PixelY - 80) + frame->Py + iy;
        EXPECT_EQ(dry.At(sx, sy), Shown(v)) << ix << "," << iy;
        layerFound = true;
      }
    EXPECT_TRUE(layerFound);
    // The hovered player's name: white letters in the box above it.
    const TCharClass* mira = CharList->GetChar(miraId);
    const int mx = BackScreen->ScreenX(mira->PixelX), my = BackScreen->ScreenY(mira->PixelY) - 16;
    const int nameW = KwTextWidth(mira->Name), nameH = KwTextHeight(mira->Name);
    int white = 0;
    for (int y = my; y < my + nameH; ++y)
      for (int x = mx - nameW / 2; x < mx + nameW / 2; ++x) white += dry.At(x, y) == Shown(KwRGB(31, 31, 31));
    EXPECT_GT(white, 5) << "Mira's name";
    // The guide arrow over the gatekeeper: its picture's middle pixel.
    const TKwImage* arrow = GuideArrowImage();
    ASSERT_NE(arrow, nullptr);
    const TCharClass* keeper = nullptr;
    for (const auto& c : CharList->chars.list)
      if (c->Name == "Gatekeeper") keeper = c.get();
    ASSERT_NE(keeper, nullptr);
    const int ax = BackScreen->ScreenX(keeper->PixelX) + arrow->Px + arrow->Width / 2;
    const int ay = BackScreen->ScreenY(keeper->PixelY) + arrow->Py + 4;
    EXPECT_EQ(dry.At(ax, ay), Shown(arrow->GetPixel(arrow->Width / 2, 4)));
    // Mira's title in its colours above her name: some pixel of title 3's
    // palette range (blue the strongest channel).
    int titlePixels = 0;
    for (int y = my - 40; y < my - 20; ++y)
      for (int x = mx - 40; x < mx + 40; ++x) {
        const uint32_t v = dry.At(x, y);
        titlePixels += (v & 0xFF) > ((v >> 16) & 0xFF) + 40 && (v & 0xFF) > 0x80;
      }
    EXPECT_GT(titlePixels, 5) << "the title";
    // A raindrop: where a falling drop was drawn, the rain frame is lighter
    // than the same frame without it.
    const TKwImage& drop = rainFrames[0];
    int lighter = 0;
    for (const TWeatherParticle& p : drops) {
      if (p.Frame != 0) continue;
      const int left = p.X + drop.Px, top = p.Y - BackScreen->WeatherSpeed + drop.Py;
      for (int iy = 0; iy < drop.Height; ++iy)
        for (int ix = 0; ix < drop.Width; ++ix) {
          const int x = left + ix, y = top + iy;
          if (drop.Row(iy)[ix] == 0 || x < 0 || y < 0 || x >= 800 || y >= 480) continue;
          const uint32_t a = rain.At(x, y), b = dry.At(x, y);
          lighter += a != b && (a & 0xFF) >= (b & 0xFF) && ((a >> 8) & 0xFF) >= ((b >> 8) & 0xFF);
        }
    }
    EXPECT_GT(lighter, 10);

    // Beside a house: its roof over its top row (the own cell is open).
    const demo_map::TDemoHouse house = demo_map::kDemoHouses[4];
    me->X = house.DoorX();
    me->Y = house.DoorY() + 3;
    me->PixelX = me->X * 32 + 16;
    me->PixelY = me->Y * 24 + 12;
    OwnCharX = me->X;
    OwnCharY = me->Y;
    CameraSnapPending = 1;
    me->StartRow(0, GameTick);
    test_support::RunWindowFrames(form, 3);
    ASSERT_FALSE(Map->IsUnderRoof(me->X, me->Y));
    const Shot roofShot = Take(*presenter, "world_frame_roof.png");
    const int32_t rx = house.X + house.Width / 2, ry = house.Y;
    const TMapCell cell = Map->GetCell(rx, ry);
    ASSERT_NE(cell.RoofId, 0);
    const TKwImage* roof = RoofDataList->GetImage(cell.RoofId, 0);
    ASSERT_NE(roof, nullptr);
    const int ix = roof->Width / 2, iy = roof->Height / 2;
    const uint16_t v = roof->Row(iy)[ix];
    ASSERT_NE(v, 0);
    const int sx = BackScreen->ScreenX(rx * 32) + roof->Px + ix, sy = BackScreen->ScreenY(ry * 24) + roof->Py + iy;
    ASSERT_TRUE(sx >= 0 && sy >= 0 && sx < 800 && sy < 480) << sx << "," << sy;
    EXPECT_EQ(roofShot.At(sx, sy), Shown(v));

    HoverCharId = 0;
    OwnCharId = 0;
    QuestArrowName1.clear();
    QuestArrowText1.clear();
    UpdateGuideNamesActive();
    ForgetGuideArrowImage();
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  GameTick = 0;
  SDL_Quit();
}

}  // namespace
