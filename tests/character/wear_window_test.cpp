// The inventory and equipment window on a real window with the demo
// character: page 1 with the glowing swords, the locked ring and two F-key
// marks, then page 2 of the equipment with the composed ring slot and the
// second half of the bag with its locked rows; screenshots kept as PNGs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/frm_wear_item.h"
#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/key_table.h"
#include "character/wear_pictures.h"
#include "engine/file_pgk.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "net/net_message.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/attrib_art.h"
#include "tests/support/char_attrib_art.h"
#include "tests/support/demo_character.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/wear_art.h"
#include "tests/support/window_main_form.h"

namespace {

TEST(WearWindow, BothPagesOfTheDemoInventoryReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("wear_window");
  const std::string root = folder.Path().string();
  auto archive = wear_art::ArchivePictures();
  for (auto& f : char_attrib_art::ArchivePictures()) archive.push_back(std::move(f));
  ASSERT_TRUE(fixtures::PackEntries(archive, folder.Outside().string() + "/stage", root + "/bmp.pgk"));
  ASSERT_TRUE(wear_art::WriteLoosePictures(root));
  ASSERT_TRUE(scene_art::WriteIconLibraries(root));
  std::filesystem::create_directories(folder.Path() / "ect");
  ASSERT_TRUE(attrib_art::WriteLooseLibraries(root));
  animation_tables::WriteActionTables(root);
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
    {
      test_support::ScopedPlayBar bar;
      CreateFrmAttrib();
      CreateFrmWearItem();
      ASSERT_NE(FrmWearItem, nullptr);
      TFrmWearItem& w = *FrmWearItem;
      for (const std::string& b : demo_character::StateBodies()) {
        static TNetMessage msg;
        MsgAssign(msg, b.data(), int32_t(b.size()));
        FrmAttrib->MessageProcess(msg);
      }
      // F5 on the second sword, F6 on the first robe; the marks follow as the
      // bar's start-up binds them.
      CharacterEntries.FKeyChanged = [](int32_t k, TKeySlot* s) { FrmAttrib->OnFKeyChanged(k, s); };
      FKeyClass->SetKey(0, 1, 1, 1);
      FKeyClass->SetKey(1, 1, 1, 6);
      w.Show();
      std::vector<uint32_t> px;
      int pw = 0, ph = 0;
      auto frame = [&](const char* png) {
        test_support::RunWindowFrames(form, 20);
        ASSERT_TRUE(presenter->ReadPixels(px, pw, ph)) << SDL_GetError();
        EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + png, px, pw, ph));
        ASSERT_EQ(pw, 800);
        ASSERT_EQ(ph, 600);
      };
      auto count = [&](int x0, int y0, int x1, int y1, uint16_t c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) n += test_support::PresentedTo555(px[size_t(y) * size_t(pw) + size_t(x)]) == c;
        return n;
      };
      frame("wear_window_page1.png");
      ASSERT_EQ(w.Left(), 620) << "docked at the right edge";
      // Bag label i on the surface.
      auto bagX = [&](int i) { return 620 + 12 + 32 * (i % 5); };
      auto bagY = [&](int i) { return 144 + 32 * (i / 5); };
      // The red-graded sword's first ring along its label's top edge (the
      // running glow lightens a few pixels of it).
      int red = -1;
      for (int i = 0; i < 6; ++i)
        if (GetItemGradeClass(*HaveItemClass->GetItemPointer(i)) == 5) red = i;
      ASSERT_GE(red, 0);
      EXPECT_GE(count(bagX(red) + 2, bagY(red) + 1, bagX(red) + 30, bagY(red) + 2, GetItemGradeColor(5)), 16)
          << "the glow border";
      // The F-key marks' dark plates at the top left of slots 1 and 6.
      EXPECT_GE(count(bagX(1), bagY(1), bagX(1) + 16, bagY(1) + 12, KwRGB(4, 4, 8)), 40);
      EXPECT_GE(count(bagX(6), bagY(6), bagX(6) + 16, bagY(6) + 12, KwRGB(4, 4, 8)), 40);
      // The ring (slot 10) is locked: the padlock at its bottom right.
      EXPECT_GE(count(bagX(10) + 16, bagY(10) + 16, bagX(10) + 32, bagY(10) + 32, KwRGB(26, 22, 6)), 20);
      // The balance in white on its frame.
      EXPECT_GT(count(620 + 42, 355, 620 + 170, 371, KwRGB(31, 31, 31)), 20);
      // The weapon slot (9) is empty on page 1: its silhouette shows.
      EXPECT_GE(count(620 + 136, 57, 620 + 172, 93, wear_art::SilhouetteColour()), 20);

      w.SetWearItemPage(2);
      w.SetHaveItemPage(30);
      frame("wear_window_page2.png");
      // The ring slot: the ring's own pixels merged on the frame, strongly
      // differing ones marked inside the margin.
      EXPECT_GE(count(620 + 64, 57, 620 + 100, 93, kStrongEdgeColour), 20);
      // With ten slots opened, bag slots 40 .. 59 (labels 10 .. 29) are locked.
      EXPECT_GE(count(bagX(10), bagY(10), bagX(10) + 32, bagY(10) + 32, KwRGB(20, 16, 6)), 50);
      EXPECT_EQ(count(bagX(9), bagY(9), bagX(9) + 32, bagY(9) + 32, KwRGB(20, 16, 6)), 0);
      EXPECT_GE(count(bagX(9), bagY(9), bagX(9) + 32, bagY(9) + 1, wear_art::GridLineColour()), 30)
          << "an empty open slot shows the grid";
      CharacterEntries.FKeyChanged = nullptr;
      DestroyFrmWearItem();
      DestroyFrmAttrib();
    }
    delete BmpPgk;
    BmpPgk = nullptr;
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

}  // namespace
