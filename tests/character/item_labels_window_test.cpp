// Item labels and the attribute window's hint box on a real window: six
// icon labels (grey and the five grade colours, one with the lock, one with
// an F-key mark) in a window of their own, the demo weapon's hint at the
// mouse, and a move over the play area taking the hint away.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "character/frm_attrib.h"
#include "character/item_presentation.h"
#include "character/item_text.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/kw_game_window.h"
#include "engine/kw_hint.h"
#include "engine/kw_label.h"
#include "platform/form_layout.h"
#include "platform/input_event.h"
#include "tests/support/animation_tables.h"
#include "tests/support/attrib_art.h"
#include "tests/support/demo_character.h"
#include "tests/support/input_events.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"

namespace {

constexpr int kLeft = 40, kTop = 60, kCell = 40, kStep = 50, kCellTop = 30;

class TFrmLabelSample : public TKwGameWindow {
 public:
  void FormCreate() {
    if (!BeginCreate()) return;
    platform::Layout lay(*this, "FrmLabelSample", kLeft, kTop, 20 + 6 * kStep, 90);
    KwForm = lay.Add<TKwForm>("KwForm");
    for (int i = 0; i < 6; ++i)
      Slots[i] = lay.Add<TKwILabel>("Slot" + std::to_string(i), 15 + i * kStep, kCellTop, kCell, kCell);
    lay.Done();
    KwForm->Color = KwRGB(5, 5, 7);
    for (TKwILabel* s : Slots) {
      s->SetKDXForm(KwForm);
      s->SetBackColor(KwRGB(2, 2, 3));
    }
    Register();
  }
  ~TFrmLabelSample() override {
    if (Created()) Unregister();
    DestroyComponents();
  }
  TKwILabel* Slots[6] = {};
};

int CountIn(const std::vector<uint32_t>& px, int w, int x0, int y0, int x1, int y1, uint16_t colour) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test_support::PresentedTo555(px[size_t(y) * size_t(w) + size_t(x)]) == colour;
  return n;
}

TEST(ItemLabelsWindow, GradesOverlaysAndTheHintBoxReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("item_labels_window");
  const std::string dir = folder.Path().string();
  ASSERT_TRUE(scene_art::WriteIconLibraries(dir));
  animation_tables::WriteActionTables(dir);
  std::filesystem::create_directories(folder.Path() / "ect");
  ASSERT_TRUE(attrib_art::WriteLooseLibraries(dir));
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    CreateFrmAttrib();
    {
      TFrmLabelSample sample;
      sample.FormCreate();
      sample.Show();
      const demo_character::Character& demo = demo_character::Demo();
      // Grey, then the five grade colours; the lock on the grey one, the F5
      // mark on the green one.
      for (int i = 0; i < 6; ++i) {
        const TItemRecord& sword = demo.bag[size_t(i)].record;
        TFrmAttrib::SetItemLabel(sample.Slots[i], i == 0 ? -1 : i, i == 1 ? 10 : 0, i == 0 ? LockOverlayNumber(1) : 0,
                                 sword.Shape, 0);
        EXPECT_EQ(sample.Slots[i]->GradeColor, i == 0 ? MakeRGB555(12, 12, 12) : GetItemGradeColor(i)) << i;
      }
      const TItemRecord& weapon = demo.bag[5].record;
      ItemTextClass->AddText(weapon.Name.Get(), demo_character::ItemText(weapon.Name.Get()));
      FrmAttrib->ShowItemHint(weapon);
      form.Registry.MouseSurfaceX = 380;
      form.Registry.MouseSurfaceY = 200;
      for (int i = 0; i < 10; ++i) {
        platform::PollInputEvents([](const platform::InputEvent&) {});
        form.Timer2_dxTimer();
        SDL_Delay(5);
      }
      std::vector<uint32_t> px;
      int w = 0, h = 0;
      ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
      EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/item_labels.png", px, w, h));
      ASSERT_EQ(w, 800);
      ASSERT_EQ(h, 600);
      auto cellLeft = [](int i) { return kLeft + 15 + i * kStep; };
      const int cellTop = kTop + kCellTop;
      // The grey label's first ring, all along its top edge.
      EXPECT_GE(CountIn(px, w, cellLeft(0) + 2, cellTop + 1, cellLeft(0) + kCell - 2, cellTop + 2, MakeRGB555(9, 9, 9)), 34);
      // The red label's first ring in its own colour (the running glow
      // lightens a few pixels of it).
      EXPECT_GE(CountIn(px, w, cellLeft(5) + 2, cellTop + 1, cellLeft(5) + kCell - 2, cellTop + 2, MakeRGB555(31, 0, 0)), 24);
      // The purple label's second ring.
      EXPECT_GE(CountIn(px, w, cellLeft(3) + 3, cellTop + 2, cellLeft(3) + kCell - 3, cellTop + 3,
                        ShadeColor(GetItemGradeColor(3), 56)),
                24);
      // The padlock's body at the grey label's bottom right corner.
      EXPECT_GE(CountIn(px, w, cellLeft(0) + kCell - 12, cellTop + kCell - 14, cellLeft(0) + kCell, cellTop + kCell,
                        KwRGB(26, 22, 6)),
                70);
      // The F5 mark's plate and bar at the green label's top left.
      EXPECT_GE(CountIn(px, w, cellLeft(1), cellTop, cellLeft(1) + 16, cellTop + 12, KwRGB(4, 4, 8)), 100);
      EXPECT_GE(CountIn(px, w, cellLeft(1), cellTop, cellLeft(1) + 16, cellTop + 12, KwRGB(30, 30, 12)), 6);
      // The hint box 12 pixels right of the mouse: its frame down its left
      // edge, its fill beside it.
      const TKwHint& box = *FrmAttrib->HintBox;
      const uint16_t frame = ColorToKwColor(box.BorderColor), fill = ColorToKwColor(box.BackColor);
      EXPECT_GE(CountIn(px, w, 392, 0, 393, 600, frame), box.HintImage->Height - 20);
      EXPECT_GE(CountIn(px, w, 394, 0, 400, 600, fill), 100);
      EXPECT_GT(CountIn(px, w, 392, 0, 392 + box.HintImage->Width, 600, KwRGB(31, 31, 31)), 50) << "the white text";

      // A move over the play area: the hint goes.
      form.WndProc(input_events::Motion(presenter->WindowId(), 700, 580));
      EXPECT_FALSE(FrmAttrib->HintBox->Shown);
      form.Timer2_dxTimer();
      ASSERT_TRUE(presenter->ReadPixels(px, w, h));
      EXPECT_EQ(CountIn(px, w, 392, 0, 393, 600, frame), 0);
    }
    DestroyFrmAttrib();
    KwFormNeighbours = TKwFormNeighbours{};
    form.FormClose();
    form.FormDestroy();
    FrmM = nullptr;
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

}  // namespace
