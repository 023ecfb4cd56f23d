// The whole-map window and the radar over the demo map, drawn by the main
// form's frame once play has begun, on a real window: saved as a screenshot
// and probed for a marker, the own position and the radar's frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/kw_label.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/event_loop.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/demo_map.h"
#include "tests/support/demo_map_objects.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/map_window_art.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "tests/support/world_art.h"
#include "world/frm_little_map.h"
#include "world/frm_mini_map.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace {

// A 15-bit colour as the window shows it: each channel moved up three bits.
uint32_t Shown(uint16_t c) { return ((c >> 10) & 31) << 19 | ((c >> 5) & 31) << 11 | (c & 31) << 3; }

TNetMessage Message(const std::string& body) {
  TNetMessage m;
  for (char c : body) MsgAddByte(m, uint8_t(c));
  return m;
}

TEST(MapWindows, BothOverTheDemoMap) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("map_windows");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("demo.bmp"), fixtures::WriteBmpOf(map_window_art::DemoMapPicture())));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("demo.map"), demo_map::WriteDemoMap()));
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    test_support::ScopedPlayBar play;
    OwnCharId = 5;
    OwnCharX = demo_map::kDemoMap.StartX;
    OwnCharY = demo_map::kDemoMap.StartY;
    OwnCharName = "me";
    TileDataList->LoadFromBytes(fixtures::WriteZimTil2(world_art::DemoTiles()));
    ObjectDataList->LoadFromBytes(fixtures::WriteZimObj3(world_art::DemoObjects()));
    if (!RoofDataList) RoofDataList = new TObjectDataList();
    RoofDataList->LoadFromBytes(fixtures::WriteZimObj3(world_art::DemoRoofs()));
    Map->LoadFromFile("demo.map", OwnCharX, OwnCharY);
    Map->SetCenter(OwnCharX, OwnCharY);
    ASSERT_EQ(Map->Width, 160);

    platform::EventLoop loop;
    {
      TFrmMiniMap mini(loop);
      TFrmLittleMap radar(loop);
      mini.FormCreate();
      radar.FormCreate();
      form.FrameWindows.FrmLittleMap = &radar;
      FrmMiniMap = &mini;  // the frame moves its own marker
      // The pictures the user-interface archive would give.
      *radar.FrameImage = map_window_art::RadarFrame();
      mini.CloseImage = std::make_unique<TKwImage>(map_window_art::CloseButton());
      mini.CloseLabel->SetImage(mini.CloseImage.get());
      // The map's arrival and its markers.
      TNetMessage arrival;
      MsgAddByte(arrival, SM_NEWMAP);
      while (arrival.Size < 114) MsgAddByte(arrival, 0);
      MsgAddString(arrival, "Demo");
      mini.MessageProcess(arrival);
      mini.RefreshMarkers();
      for (const std::string& body : demo_map_objects::DemoMarkers()) mini.MessageProcess(Message(body));
      mini.SetVisible(true);
      radar.SetVisible(true);
      radar.Refresh(GetGameTick());
      ASSERT_EQ(mini.Width(), map_window_art::kDemoPictureWidth);

      GameTick = GetGameTick();
      for (int i = 0; i < 20; ++i) {
        GameTick += 2;
        form.Timer2_dxTimer();
        SDL_Delay(10);
      }
      std::vector<uint32_t> px;
      int w = 0, h = 0;
      ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
      EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/map_windows.png", px, w, h));
      ASSERT_EQ(w, 800);
      auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
      // The village gate's green marker.
      ASSERT_EQ(mini.GateMarkers->Count(), 1);
      const TKwILabel* gate = mini.GateMarkers->Labels[0];
      EXPECT_EQ(at(mini.Left() + gate->Left() + 1, mini.Top() + gate->Top() + 1), Shown(ColorToRGB555(700682)));
      // The own position: the raw 15-bit dot in the middle of its teal cell.
      int32_t ox = 0, oy = 0;
      mini.CellToPixel(OwnCharX, OwnCharY, ox, oy);
      EXPECT_EQ(at(mini.Left() + ox, mini.Top() + oy), Shown(255));
      EXPECT_EQ(at(mini.Left() + ox - 3, mini.Top() + oy - 3), Shown(ColorToKwColor(0x808000)));
      // The radar's frame over its terrain at the top right.
      EXPECT_EQ(at(640 + 2, 75), Shown(map_window_art::RadarRimColor()));
      EXPECT_NE(at(640 + 80, 75), 0u);  // terrain inside
      // The close button at the top right of the picture.
      EXPECT_EQ(at(mini.Left() + mini.Width() - 22 + 9, mini.Top() + 4 + 1), Shown(KwRGB(20, 4, 3)));
      radar.SetVisible(false);
      form.FrameWindows.FrmLittleMap = nullptr;
      FrmMiniMap = nullptr;
    }
    test_support::CloseWindowMainForm(std::move(owned));
  }
  OwnCharId = 0;
  delete KwFontClass;
  KwFontClass = nullptr;
  GameTick = 0;
  SDL_Quit();
}

}  // namespace
