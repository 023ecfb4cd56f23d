// The bottom bar filled as in play on a real window: the pool and body-part
// gauges, the arts in use, the shortcut icons, the buttons and an echoed
// chat line reach the screen where the bar puts them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/key_table.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_font.h"
#include "engine/kw_gauge.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "world/zim_class.h"

namespace {

// Opens a real main form window, fills a bottom bar through the same message handler that play
// uses, runs some frames and compares the pixels read back with the colours the controls should
// show. The small helpers build message bodies as strings and Receive hands them to the bar. The
// bar finds its bag, keys and history through global pointers, which here refer to locals of an
// inner scope and so are cleared before that scope ends. The font outlives the form: it is created
// before the window opens and deleted after it closes.
void Receive(TFrmBottom& bar, const std::string& body) {
  static TNetMessage msg;
  MsgAssign(msg, body.data(), int32_t(body.size()));
  bar.MessageProcess(msg);
}
// Low byte first, the order the message reader expects.
std::string U16(int v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string I32(int32_t v) { return U16(v & 0xFFFF) + U16((uint32_t(v) >> 16) & 0xFFFF); }
// The length is in bytes, not characters, which matters for the Korean text in the code page.
std::string WStr(const std::string& s) { return U16(int(s.size())) + s; }

TEST(BottomBarGaugesWindow, FilledBarReachesTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("bar_gauges_window");
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    {
      TZimClass zim;
      ZimClass = &zim;
      TcItemListClass bag(60);
      HaveItemClass = &bag;
      TKeyClass fkeys, shortcuts;
      FKeyClass = &fkeys;
      ShortcutKeyClass = &shortcuts;
      TFrmAttrib attrib;  // its key hooks only
      FrmAttrib = &attrib;
      // Looks up FrmAttrib at the time of the call, so the pointer must be set before the first
      // SetKey.
      shortcuts.OnChange = [](int32_t k, TKeySlot* s) { FrmAttrib->OnShortcutKeyChanged(k, s); };
      TfrmHistory history;
      history.FormCreate();
      frmHistory = &history;
      TFrmBottom bar;
      bar.FormCreate();
      FrmBottom = &bar;

      // Id, age word, energy 7500 of 10000, then five current/maximum pairs. The pairs are chosen
      // for clear fractions: 3000/6000 is 1/2, 1000/4000 is 1/4 and 2000/2000 is full.
      std::string base = std::string(1, char(SM_ATTRIBBASE)) + U16(0) + I32(7500) + I32(10000);
      for (int v : {3000, 6000, 1000, 4000, 2000, 2000, 3000, 6000, 100, 400}) base += U16(v);
      Receive(bar, base);
      // One quarter, full and empty, so that both ends of a body-part gauge are covered.
      bar.SetHeadLife(1000, 4000);
      bar.SetArmLife(4000, 4000);
      bar.SetLegLife(0, 4000);
      // The 1234 should read as 34 on the first skill gauge and as 2 on the second.
      Receive(bar, std::string(1, char(SM_USEDMAGICSTRING)) + I32(1234) + I32(0) +
                       WStr(platform::CpText("검법") + "," + platform::CpText("보법")));
      Receive(bar, std::string(1, char(SM_SAY)) + I32(0) + WStr(platform::CpText("홍길동:안녕하세요")));
      TItemRecord herb{};
      herb.Name.Set("herb");
      herb.ViewName.Set("herb");
      herb.Shape = 2;
      // The item goes into bag slot 3 before shortcut 0 is bound to page 1, index 3, so the
      // binding finds an item to draw.
      bag.SetItem(3, herb);
      shortcuts.SetKey(0, 1, 1, 3);
      bar.Show();
      GameTick = GetGameTick();
      test_support::RunWindowFrames(form, 60);

      std::vector<uint32_t> px;
      int w = 0, h = 0;
      ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
      EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/bottom_bar_gauges.png", px, w, h));
      ASSERT_EQ(w, 800);
      ASSERT_EQ(h, 600);
      // Pixels are stored row by row, so the index is y * w + x; the result is in the 555 form
      // that the expected colours use.
      auto at = [&](int x, int y) { return test_support::PresentedTo555(px[size_t(y) * w + x]); };
      // The bar is 117 pixels high at the foot of the window, so its top is row 483. Control
      // positions are relative to the bar and need this added.
      const int top = 600 - 117;
      // Each gauge's filled end: the last filled column in the fore colour,
      // the next in the back colour.
      struct End {
        const char* what;
        TKwGauge* g;
      } ends[] = {{"energy 3/4", bar.PGEnergy},  {"inner 1/2", bar.PGInPower}, {"outer 1/4", bar.PgOutPower},
                  {"magic 1/1", bar.PgMagic},    {"life 1/2", bar.PgLife},     {"shield 1/4", bar.PGSheild},
                  {"head 1/4", bar.PgHead},      {"arm full", bar.PGArm},      {"skill 34", bar.PGSkillLevel1},
                  {"grade 2 of 9", bar.PGSkillLevel2}};
      for (const End& e : ends) {
        const int filled = e.g->FilledWidth();
        const int y = top + e.g->Top() + e.g->Height() / 2;
        // An empty gauge still reports a filled width of 1, so more than 1 is needed to show a
        // real fill.
        ASSERT_GT(filled, 1) << e.what;
        EXPECT_EQ(at(e.g->Left() + filled - 1, y), ColorToKwColor(e.g->ForeColor)) << e.what;
        // A full gauge, such as magic or arm, has no column in the back colour to look at.
        if (filled < e.g->Width())
          EXPECT_EQ(at(e.g->Left() + filled, y), ColorToKwColor(e.g->BackColor)) << e.what;
      }
      EXPECT_EQ(at(bar.PGLeg->Left() + 1, top + bar.PGLeg->Top() + 3), ColorToKwColor(bar.PGLeg->BackColor))
          << "an empty leg gauge";
      // The two buttons the bar draws itself: the rim and the mark.
      EXPECT_EQ(at(bar.KwButton2->Left(), top + bar.KwButton2->Top()), KwRGB(16, 13, 7));
      EXPECT_EQ(at(bar.KwButton2->Left() + 8, top + bar.KwButton2->Top() + 7), KwRGB(22, 19, 10));
      EXPECT_EQ(at(bar.KwButton5->Left() + 10, top + bar.KwButton5->Top() + 6), KwRGB(22, 19, 10));
      EXPECT_EQ(bar.UseMagic1->GetCaption(), platform::CpText("검법"));
      // The bar puts a space before the colon that ends the speaker's name.
      EXPECT_EQ(bar.LbChat.back().Text, platform::CpText("홍길동 :안녕하세요"));
      // The shortcut icon differs from the bar's background at its slot.
      int lit = 0;
      for (int y = top + 2; y < top + 22; ++y)
        for (int x = 251; x < 271; ++x) lit += at(x, y) != KwRGB(3, 3, 4);
      // The area is 20 by 20, 400 pixels; more than 20 must differ from the bar's background
      // colour.
      EXPECT_GT(lit, 20);
      // The objects behind these pointers die at the end of this scope, while the main form is
      // still open and is closed only afterwards.
      FrmBottom = nullptr;
      frmHistory = nullptr;
      FrmAttrib = nullptr;
      FKeyClass = ShortcutKeyClass = nullptr;
      HaveItemClass = nullptr;
      ZimClass = nullptr;
    }
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

}  // namespace
