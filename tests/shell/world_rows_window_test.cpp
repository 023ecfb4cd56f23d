// The world rows on a real window: on the demo map with the bar shown,
// three characters, a ground item and a map object arrive through the main
// form's table and the frame draws each at its screen point. The
// screenshot is kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "net/message_catalogue.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/char_art.h"
#include "tests/support/demo_map.h"
#include "tests/support/demo_people.h"
#include "tests/support/fake_clock.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/object_art.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/test_server.h"
#include "tests/support/window_main_form.h"
#include "tests/support/world_art.h"
#include "tests/support/world_fixtures.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace {

using test_server::Body;

uint32_t Shown(uint16_t c) { return ((c >> 10) & 31) << 19 | ((c >> 5) & 31) << 11 | (c & 31) << 3; }

// The first pixel of a picture away from its edges that is neither empty
// nor the shadow key, with its screen point for a picture placed at
// (left, top) in world pixels; false when there is none on the screen.
bool PicturePoint(const TKwImage& p, int32_t left, int32_t top, int& sx, int& sy, uint16_t& v) {
  for (int32_t iy = p.Height / 3; iy < p.Height * 2 / 3; ++iy)
    for (int32_t ix = p.Width / 3; ix < p.Width * 2 / 3; ++ix) {
      v = p.Row(iy)[ix];
      if (v == 0 || v == TBackScreen::kShadowKey) continue;
      sx = BackScreen->ScreenX(left) + p.Px + ix;
      sy = BackScreen->ScreenY(top) + p.Py + iy;
      if (sx >= 0 && sy >= 0 && sx < 800 && sy < 480) return true;
    }
  return false;
}

TEST(WorldRowsWindow, AppearItemAndObjectMessagesReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  platform::ScopedFakeClock clock(500000);
  test_support::ScratchProgramFolder folder("world_rows_window");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  for (const fixtures::PgkEntry& e : char_art::SpriteArchiveEntries())
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("sprite/" + e.name), e.data));
  for (const fixtures::PgkEntry& e : object_art::SpriteArchiveEntries())
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("sprite/" + e.name), e.data));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("demo.map"), demo_map::WriteDemoMap()));
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    test_support::ScopedPlayBar play;
    world_art::LoadDemoMapAtStart("demo.map");
    GameTick = GetGameTick();

    auto send = [&form](const std::string& body) {
      auto m = std::make_unique<TNetMessage>();
      MsgAssign(*m, body.data(), int32_t(body.size()));
      form.MessageProcess(*m);
    };
    // Three appearances: the own character, then two of the demo's others.
    const demo_people::TPerson own = demo_people::Own(100001, "Traveller");
    OwnCharId = own.Id;
    CameraSnapPending = 1;
    send(demo_people::ShowBody(own.Id, own.Dir, own.X, own.Y, demo_people::OwnLook(), own.Name));
    const std::vector<demo_people::TPerson>& others = demo_people::Others();
    ASSERT_GE(others.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const demo_people::TPerson& p = others[i];
      demo_people::TLook look;
      look.Race = p.Race;
      look.MonsterSprite = p.MonsterSprite;
      send(demo_people::ShowBody(p.Id, p.Dir, p.X, p.Y, look, p.Name));
    }
    // A ground item of kind 2, one the scene draws.
    const int itemX = own.X + 1, itemY = own.Y + 2;
    send(Body(SM_SHOWITEM).Int(7001).ShortStr("Potion", 20).Word(uint16_t(itemX)).Word(uint16_t(itemY))
             .Word(uint16_t(scene_art::ItemIconShape(scene_art::ItemIconKind::Potion, 0))).Byte(0).Byte(2));
    // A scene object (its id ends in 5 counted from 10000): drawn in its row.
    const int objX = own.X - 2, objY = own.Y + 1;
    send(Body(SM_SHOWDYNAMICOBJECT).Int(10015).ShortStr("Banner", 20).Word(uint16_t(objX)).Word(uint16_t(objY))
             .Word(uint16_t(object_art::kBannerShape)).Byte(1).Word(object_art::kBannerFirst)
             .Word(object_art::kBannerLast).Raw(std::string(20, '\0')));
    ASSERT_EQ(CharList->chars.Count(), 3);
    test_support::RunWindowFrames(form, 20);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
    EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/world_rows.png", px, w, h));
    ASSERT_EQ(w, 800);
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF; };

    // Each character's picture at its place.
    for (const auto& c : CharList->chars.list) {
      SCOPED_TRACE(c->Name);
      const TKwImage* frame = c->Feature.Race == 1 || c->Feature.Humanoid ? CharacterFrameImage(*c)
                                                                           : CharacterSpriteImage(*c);
      if (!frame) frame = CharacterFrameImage(*c);
      ASSERT_NE(frame, nullptr);
      int sx = 0, sy = 0;
      uint16_t v = 0;
      if (frame == CharacterFrameImage(*c)) {
        ASSERT_TRUE(PicturePoint(*frame, c->PixelX - 80, c->PixelY - 80, sx, sy, v));
      } else {
        ASSERT_TRUE(PicturePoint(*frame, c->PixelX, c->PixelY, sx, sy, v));
      }
      EXPECT_EQ(at(sx, sy), Shown(v)) << sx << "," << sy;
    }
    // The ground item's and the map object's pictures at their cells.
    auto drawnAt = [&](const TKwImage& picture, int32_t left, int32_t top, const char* what) {
      SCOPED_TRACE(what);
      ASSERT_FALSE(picture.IsEmpty());
      int sx = 0, sy = 0;
      uint16_t v = 0;
      ASSERT_TRUE(PicturePoint(picture, left, top, sx, sy, v));
      EXPECT_EQ(at(sx, sy), Shown(v)) << sx << "," << sy;
    };
    const TItemClass* item = CharList->GetItem(7001);
    ASSERT_NE(item, nullptr);
    drawnAt(item->Picture, item->PixelX - TItemClass::kPictureOrigin, item->PixelY - TItemClass::kPictureOrigin, "item");
    const TDynamicObject* object = CharList->GetDynamicObject(10015);
    ASSERT_NE(object, nullptr);
    drawnAt(object->Picture, object->PixelX - TDynamicObject::kPictureOrigin,
            object->PixelY - TDynamicObject::kPictureOrigin, "object");
    OwnCharId = 0;
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  GameTick = 0;
  SDL_Quit();
}

}  // namespace
