// The stats window, the other player's equipment window and the energy
// indicator on a real window, with the demo folder's pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/attrib_store.h"
#include "character/character_entries.h"
#include "character/energy_graphics.h"
#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/frm_char_attrib.h"
#include "character/frm_wear_item_user.h"
#include "character/item_list.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "platform/codepage.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/char_attrib_art.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "world/char_feature.h"
#include "world/char_list.h"
#include "world/zim_class.h"

namespace {

using platform::CpText;

// Holds one screenshot row by row, so pixel (x, y) lies at index y * w + x. At turns it into the
// 555 form of KwRGB and TKwImage rows, so the checks compare colours directly. It does no range
// check: x must stay below w and y below h.
struct Screen {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint16_t At(int x, int y) const { return test_support::PresentedTo555(px[size_t(y) * size_t(w) + size_t(x)]); }
};

// Reads back what the presenter shows and also keeps it as a PNG. EXPECT is used because gtest's
// ASSERT macros need a function that returns void; a failed read is reported and the Screen is
// still returned, so the caller checks the size before indexing.
Screen Grab(platform::SdlPresenter* presenter, const char* png) {
  Screen s;
  EXPECT_TRUE(presenter->ReadPixels(s.px, s.w, s.h)) << SDL_GetError();
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + png, s.px, s.w, s.h));
  return s;
}

TEST(CharAttribWindow, StatsViewedPlayerAndEnergyOrbReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("char_attrib_window");
  const std::string root = folder.Path().string();
  ASSERT_TRUE(scene_art::WriteIconLibraries(root));
  animation_tables::WriteActionTables(root);
  ASSERT_TRUE(char_attrib_art::WriteLoosePictures(root));
  // The neighbour's body: layer 0 of shape 3, frame 57 a filled figure.
  std::vector<TKwImage> body(58, TKwImage(4, 4));
  // The figure must stand at index 57, so the list needs 58 pictures; the other 57 are cleared to
  // 0.
  for (TKwImage& im : body) im.Clear(0);
  body[57] = TKwImage(20, 40);
  // The figure is 20 by 40, which makes 800 pixels of one colour; the wear preview is searched for
  // exactly this colour further down.
  body[57].Clear(KwRGB(28, 20, 12));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("sprite/a30.zim"), fixtures::WriteZim1(body)));
  KwFontClass = new TKwFontClass();
  {
    // This scope ends before the font class is deleted and SDL is shut down, so the window and the
    // forms are gone by then.
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    auto zim = std::make_unique<TZimClass>();
    TZimClass* savedZim = ZimClass;
    ZimClass = zim.get();
    // The form's own world container holds the own character.
    ASSERT_NE(CharList, nullptr);
    TcAttribClass attrib;
    AttribClass = &attrib;
    TcWearitemClass viewed;
    UserWearItemClass = &viewed;
    // Passes changes of the viewed player's worn items on to the entry that windows listen to. A
    // null record becomes a zero-filled one, because the entry is given a record and not a
    // pointer.
    viewed.WearList.OnChange = [](int32_t slot, TItemRecord* r) {
      CallEntry(CharacterEntries.OnUserWearItemChanged, slot, r ? *r : ZeroFilled<TItemRecord>());
    };
    {
      // The forms live in a scope of their own, so they are destroyed before attrib, viewed and
      // zim, which the globals still point at.
      TfrmHistory history;
      history.FormCreate();
      frmHistory = &history;
      TFrmBottom bar;
      bar.FormCreate();
      FrmBottom = &bar;
      bar.Show();
      // The orb, grade 12, from the demo library.
      TKwImageLib energy;
      const std::vector<TKwImage> frames = char_attrib_art::EnergyFrames();
      // Pictures are added in list order, so library index 55 is frames[55], the one the orb check
      // expects for grade 12.
      for (const TKwImage& f : frames) energy.AddImage(&f);
      ASSERT_NE(energyGraphicsclass, nullptr);
      energyGraphicsclass->GetEnergyImage = [&](int32_t i) { return energy.Images(i); };
      energyGraphicsclass->SetGrade(12);

      // Must equal the id given to AddChar on the next line; that makes the new character the own
      // one.
      OwnCharId = 7;
      CharList->AddChar(CpText("홍길동"), 7, 0, 10, 10, TCharFeature{});
      // Ages are held in hundredths: 4567 has to show as 45.67 in lblAge.
      attrib.Age = 4567;
      attrib.InPowerMax = 12000;
      attrib.LifeMax = 8000;
      TfrmCharAttrib stats;
      stats.FormCreate();
      stats.SetDesignationList({CpText("검성"), CpText("협객"), CpText("의적")});
      stats.SetDesignation(CpText("검성"));
      stats.Show();
      stats.KwButton_DesignationClick();
      // The click only changes the form's state; frames have to run before the open list can be
      // read back from the window.
      test_support::RunWindowFrames(form, 30);
      EXPECT_EQ(stats.lblAge->GetCaption(), "45.67");
      Screen s = Grab(presenter, "char_attrib_stats.png");
      ASSERT_EQ(s.w, 800);
      TKwImage back;
      EXPECT_TRUE(back.LoadFromFileUtf8(".\\UI\\etc\\角色信息窗口.bmp"));
      // The window's corners show its background.
      EXPECT_EQ(s.At(20, 20), back.Row(0)[0]);
      // The window stands at (20, 20), so screen point (267, 337) is compared with column 247 of
      // row 317 in the background picture.
      EXPECT_EQ(s.At(20 + 247, 20 + 317), back.Row(317)[247]);
      // The open title list writes its titles over the table.
      int lit = 0;
      // Compares 70 rows of 120 pixels with the background at the same place, taking off the
      // window's offset of 20. Counting differences keeps the check independent of the exact glyph
      // shapes.
      for (int y = 20 + 130; y < 20 + 200; ++y)
        for (int x = 20 + 78; x < 20 + 198; ++x) lit += s.At(x, y) != back.Row(y - 20)[x - 20];
      EXPECT_GT(lit, 20);
      // The orb's centre at (378, 467) + 22.
      EXPECT_EQ(s.At(378 + 22, 467 + 22), frames[55].Row(22)[22]);
      EXPECT_EQ(s.At(378, 467), 0);  // its black corner is drawn, not keyed
      // Hidden before the second screenshot, so that its pixels cannot mix with those of the
      // viewed player's window.
      stats.Hide();

      TfrmWearItemUser user;
      user.FormCreate();
      TfrmWearItemUser::Appearance look{};
      look[7] = 3;  // body shape 3
      user.SetUserInfo(90, CpText("이웃"), look, CpText("청룡문"));
      TItemRecord hat = ZeroFilled<TItemRecord>();
      hat.Name.Set("hat");
      hat.ViewName.Set("hat");
      hat.Shape = 1;
      // The hat goes into the list and not into the window: the OnChange handler above has to
      // carry it over, and the check on WearLabels[2] covers that path.
      viewed.WearList.SetItem(2, hat);
      ASSERT_TRUE(user.Visible());
      test_support::RunWindowFrames(form, 30);
      Screen v = Grab(presenter, "char_attrib_viewed.png");
      const int left = user.Left(), top = user.Top();
      // The wear preview holds the body: non-background pixels in LbChar.
      int body_px = 0;
      // Looks through the 60 by 80 preview for the figure's colour. The figure has 800 such
      // pixels, so asking for more than 200 allows for parts that are covered.
      for (int y = top + 64; y < top + 64 + 80; ++y)
        for (int x = left + 60; x < left + 60 + 60; ++x) body_px += v.At(x, y) == KwRGB(28, 20, 12);
      EXPECT_GT(body_px, 200);
      EXPECT_TRUE(user.WearLabels[2]->Visible());
      EXPECT_EQ(user.KwLabeluserName->GetCaption(), CpText("이웃"));
      user.FormDestroy();
      stats.FormDestroy();
      // The globals are cleared while bar and history still exist, so no pointer to a destroyed
      // form is left behind.
      FrmBottom = nullptr;
      frmHistory = nullptr;
    }
    UserWearItemClass = nullptr;
    AttribClass = nullptr;
    ZimClass = savedZim;
    OwnCharId = 0;
    // Ownership moves into the helper here, so form must not be used after this line.
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

}  // namespace
