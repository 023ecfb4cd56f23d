// The bottom bar on a real window: the main form's frame puts the bar along
// the bottom edge with its chat rows, gauges, buttons and shortcut icons,
// and the stage strip's countdown at the top centre; all reach the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <unistd.h>

#include <filesystem>

#include "character/frm_bottom.h"
#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "character/key_table.h"
#include "engine/kw_button.h"
#include "engine/kw_gauge.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "world/zim_class.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "pastimes/frm_stage_challenge.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/input_event.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"

namespace {

// The colours below are compared as the 15-bit colours presented.
uint16_t Rgb(uint16_t c) { return c; }

// A main form on a real window with the bar and its history made; `run`
// fills them, runs the frames and checks the screen.
template <class Run>
void WithBarOnWindow(const char* tag, Run run) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder(tag);
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  animation_tables::WriteActionTables(folder.Path().string());
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    {
      TfrmHistory history;
      history.FormCreate();
      frmHistory = &history;
      TFrmBottom bar;
      bar.FormCreate();
      FrmBottom = &bar;
      run(*owned, *presenter, bar);
      FrmBottom = nullptr;
      frmHistory = nullptr;
    }
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

// The presented screen as 15-bit colours, kept as a PNG.
struct Screen {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint16_t at(int x, int y) const { return test_support::PresentedTo555(px[size_t(y) * w + x]); }
};
bool ReadScreen(platform::SdlPresenter& presenter, const char* png, Screen& s) {
  if (!presenter.ReadPixels(s.px, s.w, s.h)) return false;
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + png, s.px, s.w, s.h));
  return s.w == 800 && s.h == 600;
}

TEST(BottomBarWindow, BarAndStripReachTheScreen) {
  WithBarOnWindow("bar_window", [](TFrmM& form, platform::SdlPresenter& presenter, TFrmBottom& bar) {
    bar.AddChat(platform::CpText("[외침] 홍길동 : 안녕하세요"), KwRGB(31, 31, 0), 0);
    bar.AddChat(platform::CpText("공지 사항"), KwRGB(31, 31, 31), kChatNoticeBackColour);
    bar.Show();
    TFrmStageChallenge strip;
    strip.FormCreate();
    FrmStageChallenge = &strip;
    GameTick = GetGameTick();
    strip.StartBloodWarTimer(600);
    OwnCharX = 120;
    OwnCharY = 88;
    test_support::RunWindowFrames(form, 60);
    EXPECT_EQ(bar.LbPos->GetCaption(), "120:88");
    Screen s;
    ASSERT_TRUE(ReadScreen(presenter, "bottom_bar.png", s)) << SDL_GetError();
    auto at = [&](int x, int y) { return s.at(x, y); };
    const int top = 600 - 117;
    // The notice row (third) on its grey, the right end of the first row
    // on the row colour for background 0.
    EXPECT_EQ(at(146 + 470, top + 56 + 7), Rgb(kChatNoticeBackColour));
    EXPECT_EQ(at(146 + 470, top + 28 + 7), Rgb(ColorToKwColor(1842204)));
    // Yellow text in the second row.
    int yellow = 0;
    for (int y = top + 42; y < top + 56; ++y)
      for (int x = 146; x < 146 + 200; ++x) yellow += at(x, y) == Rgb(KwRGB(31, 31, 0));
    EXPECT_GT(yellow, 10);
    // The strip's white countdown near the top centre.
    int white = 0;
    for (int y = strip.Top(); y < strip.Top() + strip.Height(); ++y)
      for (int x = strip.Left(); x < strip.Left() + strip.Width(); ++x)
        white += at(x, y) == Rgb(KwRGB(31, 31, 31));
    EXPECT_GT(white, 20);
    FrmStageChallenge = nullptr;
  });
}

void Receive(TFrmBottom& bar, const std::string& body) {
  static TNetMessage msg;
  MsgAssign(msg, body.data(), int32_t(body.size()));
  bar.MessageProcess(msg);
}
std::string U16(int v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string I32(int32_t v) { return U16(v & 0xFFFF) + U16((uint32_t(v) >> 16) & 0xFFFF); }
std::string WStr(const std::string& s) { return U16(int(s.size())) + s; }

TEST(BottomBarWindow, FilledBarReachesTheScreen) {
  WithBarOnWindow("bar_gauges_window", [](TFrmM& form, platform::SdlPresenter& presenter, TFrmBottom& bar) {
    // A cache of the test's own for the bar's icons; the form's comes back
    // at the end, for the form to free.
    TZimClass zim;
    TZimClass* formZim = std::exchange(ZimClass, &zim);
    TcItemListClass bag(60);
    HaveItemClass = &bag;
    TKeyClass fkeys, shortcuts;
    FKeyClass = &fkeys;
    ShortcutKeyClass = &shortcuts;
    TFrmAttrib attrib;  // its key hooks only
    FrmAttrib = &attrib;
    shortcuts.OnChange = [](int32_t k, TKeySlot* s) { FrmAttrib->OnShortcutKeyChanged(k, s); };

    std::string base = std::string(1, char(SM_ATTRIBBASE)) + U16(0) + I32(7500) + I32(10000);
    for (int v : {3000, 6000, 1000, 4000, 2000, 2000, 3000, 6000, 100, 400}) base += U16(v);
    Receive(bar, base);
    bar.SetHeadLife(1000, 4000);
    bar.SetArmLife(4000, 4000);
    bar.SetLegLife(0, 4000);
    Receive(bar, std::string(1, char(SM_USEDMAGICSTRING)) + I32(1234) + I32(0) +
                     WStr(platform::CpText("검법") + "," + platform::CpText("보법")));
    Receive(bar, std::string(1, char(SM_SAY)) + I32(0) + WStr(platform::CpText("홍길동:안녕하세요")));
    TItemRecord herb{};
    herb.Name.Set("herb");
    herb.ViewName.Set("herb");
    herb.Shape = 2;
    bag.SetItem(3, herb);
    shortcuts.SetKey(0, 1, 1, 3);
    bar.Show();
    GameTick = GetGameTick();
    test_support::RunWindowFrames(form, 60);
    Screen s;
    ASSERT_TRUE(ReadScreen(presenter, "bottom_bar_gauges.png", s)) << SDL_GetError();
    auto at = [&](int x, int y) { return s.at(x, y); };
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
      ASSERT_GT(filled, 1) << e.what;
      EXPECT_EQ(at(e.g->Left() + filled - 1, y), ColorToKwColor(e.g->ForeColor)) << e.what;
      if (filled < e.g->Width()) {
        EXPECT_EQ(at(e.g->Left() + filled, y), ColorToKwColor(e.g->BackColor)) << e.what;
      }
    }
    EXPECT_EQ(at(bar.PGLeg->Left() + 1, top + bar.PGLeg->Top() + 3), ColorToKwColor(bar.PGLeg->BackColor))
        << "an empty leg gauge";
    // The two buttons the bar draws itself: the rim and the mark.
    EXPECT_EQ(at(bar.KwButton2->Left(), top + bar.KwButton2->Top()), KwRGB(16, 13, 7));
    EXPECT_EQ(at(bar.KwButton2->Left() + 8, top + bar.KwButton2->Top() + 7), KwRGB(22, 19, 10));
    EXPECT_EQ(at(bar.KwButton5->Left() + 10, top + bar.KwButton5->Top() + 6), KwRGB(22, 19, 10));
    EXPECT_EQ(bar.UseMagic1->GetCaption(), platform::CpText("검법"));
    EXPECT_EQ(bar.LbChat.back().Text, platform::CpText("홍길동 :안녕하세요"));
    // The shortcut icon differs from the bar's background at its slot.
    int lit = 0;
    for (int y = top + 2; y < top + 22; ++y)
      for (int x = 251; x < 271; ++x) lit += at(x, y) != KwRGB(3, 3, 4);
    EXPECT_GT(lit, 20);
    FrmAttrib = nullptr;
    FKeyClass = ShortcutKeyClass = nullptr;
    HaveItemClass = nullptr;
    ZimClass = formZim;
  });
}

}  // namespace
