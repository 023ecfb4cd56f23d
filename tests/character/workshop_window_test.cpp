// The pouch with the demo server's stored items and the workshop on its
// socket panel with an item and a gem, on a real window: the slot frames at
// their places, the stored icons over the empty-slot picture, the socket
// panel's item and gem labels and the progress bar at its idle value.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "character/frm_attrib.h"
#include "character/frm_depository.h"
#include "character/frm_update_item_level.h"
#include "character/item_list.h"
#include "engine/drag_item.h"
#include "engine/file_pgk.h"
#include "engine/kw_font.h"
#include "engine/kw_label.h"
#include "engine/kw_panel.h"
#include "net/message_catalogue.h"
#include "tests/support/animation_tables.h"
#include "tests/support/attrib_art.h"
#include "tests/support/demo_workshop.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "tests/support/workshop_art.h"

namespace {

using test_server::Body;

// One static message serves every call, so a returned reference is good only until the next call.
const TNetMessage& Msg(const std::string& body) {
  static TNetMessage msg;
  MsgAssign(msg, body.data(), int32_t(body.size()));
  return msg;
}

// Pixels lie row by row with w as the row length. At does no range check, so callers must stay
// inside the picture. Count leaves out the right and bottom edges: x0 to x1 covers x1 - x0
// columns.
struct Shot {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint16_t At(int x, int y) const { return test_support::PresentedTo555(px[size_t(y) * size_t(w) + size_t(x)]); }
  int Count(int x0, int y0, int x1, int y1, uint16_t c) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == c;
    return n;
  }
};

// Runs a few window frames first, so that changes made just before the call are drawn when the
// pixels are read. The checks are EXPECT because ASSERT cannot be used in a function that returns
// a value; after a failed read the caller has to look at the size itself.
Shot Frame(TFrmM& form, platform::SdlPresenter* presenter, const char* png) {
  test_support::RunWindowFrames(form, 4);
  Shot s;
  EXPECT_TRUE(presenter->ReadPixels(s.px, s.w, s.h)) << SDL_GetError();
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + png, s.px, s.w, s.h));
  return s;
}

// The picture files are written before anything opens them, and the font and the archive exist
// before the three windows are created. The end of the test takes things down in the opposite
// order.
TEST(WorkshopWindow, PouchAndSocketPanelReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("workshop_window");
  const std::string root = folder.Path().string();
  ASSERT_TRUE(fixtures::PackEntries(workshop_art::ArchivePictures(), folder.Outside().string() + "/stage",
                                    root + "/bmp.pgk"));
  ASSERT_TRUE(workshop_art::WriteLoosePictures(root));
  ASSERT_TRUE(scene_art::WriteIconLibraries(root));
  animation_tables::WriteActionTables(root);
  std::filesystem::create_directories(folder.Path() / "ect");
  ASSERT_TRUE(attrib_art::WriteLooseLibraries(root));
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
    CreateFrmAttrib();
    CreateFrmDepository();
    CreateFrmUPdateItemLevel();
    if (!DragItem) CreateDragItem();
    {
      // The pouch as the demo server opens it.
      std::vector<TItemRecord> pouch(80, ZeroFilled<TItemRecord>());
      // Slots without a demo item stay zero-filled, and the zero name length is what later tells
      // an empty slot from a stored item.
      for (const auto& it : demo_workshop::PouchItems()) pouch[size_t(it.slot)] = it.record;
      for (const std::string& b : demo_workshop::OpenPouchBodies(pouch)) FrmDepository->MessageProcess(Msg(b));
      TFrmDepository& p = *FrmDepository;
      ASSERT_TRUE(p.Visible());
      const Shot s = Frame(form, presenter, "pouch_window.png");
      // These stop the test before a picture of the wrong size is indexed in the loop below.
      ASSERT_EQ(s.w, 800);
      ASSERT_EQ(s.h, 600);
      int frames = 0, emptyShown = 0, iconsShown = 0;
      for (int i = 0; i < 80; ++i) {
        // Slots are 36 pixels apart, ten to a row. Slot 37 is column 7 of row 3, so its frame
        // starts at 15 + 252 = 267 across and 46 + 108 = 154 down.
        const int fx = p.Left() + 15 + 36 * (i % 10), fy = p.Top() + 46 + 36 * (i / 10);
        // The frame's top and left edges, one pixel outside the cell.
        frames += s.Count(fx, fy, fx + 34, fy + 1, workshop_art::SlotFrameColor()) == 34 &&
                  s.Count(fx, fy, fx + 1, fy + 34, workshop_art::SlotFrameColor()) == 34;
        // The cell inside the frame is 32 by 32, or 1024 pixels. A stored item must leave fewer
        // than 824 in the empty-slot colour, so its icon has to cover more than 200; an empty slot
        // must show more than 824.
        const int empty = s.Count(fx + 1, fy + 1, fx + 33, fy + 33, workshop_art::EmptySlotColor());
        if (pouch[size_t(i)].Name.Length) {
          iconsShown += empty < 32 * 32 - 200;
        } else {
          emptyShown += empty > 32 * 32 - 200;
        }
      }
      EXPECT_EQ(frames, 80) << "the 80 slot frames in 8 rows of 10";
      EXPECT_EQ(emptyShown, 68) << "the empty-slot picture on every empty slot";
      EXPECT_EQ(iconsShown, 12) << "an icon on every stored item";
      // The button's area is 17 by 17, or 289 pixels, of which over 100 must have its colour.
      EXPECT_GT(s.Count(p.Left() + 353, p.Top() + 14, p.Left() + 370, p.Top() + 31, KwRGB(20, 6, 6)), 100)
          << "the close button";
      // Closed here so that the pouch is not in the workshop's picture.
      p.KwButton_closeClick();
    }
    {
      // The workshop on its socket panel, an item and a gem put in.
      TFrmUPdateItemLevel& w = *FrmUPdateItemLevel;
      const demo_workshop::WorkshopRules rules;
      const TItemRecord& sword = demo_workshop::PouchItems()[0].record;
      const TItemRecord& gem = demo_workshop::PouchItems()[6].record;
      // The two drags below name bag slots 3 and 31, so the items must be there before anything is
      // dropped.
      HaveItemClass->SetItem(3, sword);
      HaveItemClass->SetItem(31, gem);
      // Window number 41 is the one that brings up the socket panel, as the next check confirms.
      w.MessageProcess(Msg(Body(SM_SHOWSPECIALWINDOW).Byte(41).Int(0).Int(0).Int(0).ShortStr("Smith", 20).WordStr("Set a gem.")));
      ASSERT_TRUE(w.Panel_Setting->Visible());
      // Source window 1 is the bag. The second drop reuses the same drag item and changes only the
      // slot.
      DragItem->SourceWindow = 1;
      DragItem->SourceSlot = 3;
      w.LabelDragDrop(w.KwILabel_setting, DragItem);
      // The server's answer about the item is fed in between the two drops, so the gem is dropped
      // on a panel that has already had its reply.
      w.MessageProcess(Msg(Body(SM_UPDATAITEM).Byte(3).Byte(1).Int(5000)));
      DragItem->SourceSlot = 31;
      w.LabelDragDrop(w.KwILabel_setting_additem, DragItem);
      ASSERT_EQ(w.GemSlot, 31);
      const Shot s = Frame(form, presenter, "workshop_socket_panel.png");
      const int L = w.Left(), T = w.Top();
      // The background area is 248 by 298, or 73904 pixels; the limit is far lower because labels,
      // icons and text cover part of it.
      EXPECT_GT(s.Count(L, T, L + 248, T + 298, workshop_art::WorkshopPanelColor()), 20000) << "the background";
      // The item and gem places' frames, and an icon inside each.
      EXPECT_EQ(s.Count(L + 36, T + 128, L + 70, T + 129, workshop_art::SlotFrameColor()), 34);
      EXPECT_EQ(s.Count(L + 180, T + 126, L + 214, T + 127, workshop_art::SlotFrameColor()), 34);
      // At least 101 of the 1024 pixels must differ from the panel's colour, which a label without
      // an icon would not manage if the panel showed through.
      EXPECT_LT(s.Count(L + 37, T + 129, L + 69, T + 161, workshop_art::WorkshopPanelColor()), 32 * 32 - 100)
          << "the item's icon on the socket label";
      EXPECT_LT(s.Count(L + 181, T + 127, L + 213, T + 159, workshop_art::WorkshopPanelColor()), 32 * 32 - 100)
          << "the gem's icon on the gem label";
      // The bar at 30 of 100.
      const int bar = s.Count(L + 73, T + 165, L + 173, T + 175, workshop_art::ProgressColor());
      EXPECT_GE(bar, 250);
      EXPECT_LE(bar, 350);
    }
    // The windows go first, while the archive and the main form still exist. The form reference is
    // dead once owned has been handed over for closing.
    DestroyFrmUPdateItemLevel();
    DestroyFrmDepository();
    DestroyFrmAttrib();
    delete BmpPgk;
    BmpPgk = nullptr;
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

}  // namespace
