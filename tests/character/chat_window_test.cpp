// The chat line on a real window: the bar with the whisper channel and a
// typed Korean line under the open channel chooser, then the command help
// panel on its key list; screenshots kept as PNGs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "character/command_help.h"
#include "character/frm_bottom.h"
#include "character/frm_chat.h"
#include "engine/file_pgk.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "platform/input_event.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/chat_art.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/window_main_form.h"

namespace {

using platform::CpText;

// Draws the bar with the open chooser and then the help panel, and compares single pixels with the
// pictures they come from. The archive and the loose pictures are written first, since both the
// forms and the checks load from them.
TEST(ChatWindow, ChooserAndCommandHelpReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::ScratchProgramFolder folder("chat_window");
  const std::string root = folder.Path().string();
  ASSERT_TRUE(fixtures::PackEntries(chat_art::ArchivePictures(), folder.Outside().string() + "/stage",
                                    root + "/bmp.pgk"));
  ASSERT_TRUE(chat_art::WriteLoosePictures(root));
  ASSERT_TRUE(scene_art::WriteIconLibraries(root));
  animation_tables::WriteActionTables(root);
  // Created before the window and deleted after it has closed, so the font class is there for as
  // long as the forms may draw.
  KwFontClass = new TKwFontClass();
  {
    platform::SdlPresenter* presenter = nullptr;
    std::unique_ptr<TFrmM> owned = test_support::OpenWindowMainForm(presenter);
    TFrmM& form = *owned;
    BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
    {
      TfrmHistory history;
      history.FormCreate();
      frmHistory = &history;
      TFrmBottom bar;
      bar.FormCreate();
      FrmBottom = &bar;
      TFrmChat chooser;
      chooser.FormCreate();
      FrmChat = &chooser;
      bar.Show();
      bar.ChooseChannel(TFrmChat::Whisper);
      // Choosing the whisper channel has already put its word into the line, so name and text are
      // appended and not set.
      bar.EdChat->SetText(bar.EdChat->Text() + CpText("홍길동 안녕하세요"));
      bar.Button_chooseChnClick();
      ASSERT_TRUE(chooser.Visible());
      std::vector<uint32_t> px;
      int w = 0, h = 0;
      // Runs frames, then fills px, w and h, which at reads as well; at therefore shows the latest
      // screenshot and needs a call of frame before it. An ASSERT in here leaves the lambda only,
      // not the test.
      auto frame = [&](const char* png) {
        test_support::RunWindowFrames(form, 30);
        ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
        EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/" + png, px, w, h));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
      };
      auto at = [&](int x, int y) { return test_support::PresentedTo555(px[static_cast<size_t>(y) * w + x]); };
      frame("chat_chooser.png");
      EXPECT_EQ(platform::ToUtf8(bar.ChannelLabel()), "쪽지");
      // The chooser's buttons stand at (148, 453) as their pictures are.
      TKwImage up;
      ASSERT_TRUE(BmpPgk->LoadImageUtf8(TFrmChat::PictureName(TFrmChat::Whisper, 0), up));
      // The rows are 19 pixels high: the whisper button starts 19 below the chooser's top and the
      // map button 76, which is four rows. The point two pixels inside each button is compared
      // with the same point of its picture.
      EXPECT_EQ(at(148 + 2, 453 + 19 + 2), up.GetPixel(2, 2));
      TKwImage disabled;
      ASSERT_TRUE(BmpPgk->LoadImageUtf8(TFrmChat::PictureName(TFrmChat::Map, 3), disabled));
      EXPECT_EQ(at(148 + 2, 453 + 76 + 2), disabled.GetPixel(2, 2)) << "the map button is disabled";
      // The typed line's white text in the chat line.
      int white = 0;
      // The bar's corner is at (183, 483); the area covers the chat line inside it. Only full
      // white counts, which leaves out softer pixels at the glyph edges.
      for (int y = 483 + 92; y < 483 + 110; ++y)
        for (int x = 183 + 60; x < 183 + 300; ++x) white += at(x, y) == KwRGB(31, 31, 31);
      EXPECT_GT(white, 20);

      // Closed first, so that the chooser does not appear in the panel's screenshot.
      chooser.Hide();
      bar.ShowCommandHelpWindow();
      ASSERT_NE(FrmCommandHelp, nullptr);
      TFrmCommandHelp& help = *FrmCommandHelp;
      frame("command_help.png");
      const int hx = help.Left(), hy = help.Top();
      // A panel 372 wide on the 800 wide surface starts at 214.
      EXPECT_EQ(hx, (800 - 372) / 2);
      EXPECT_EQ(at(hx + 18 + 78, hy + 45 + 2), ColorToKwColor(4868682)) << "the shown tab";
      // The tabs stand 84 pixels apart, so the same spot on the next tab is read: x = 214 + 18 +
      // 78 = 310 for the shown tab and 394 for this one.
      EXPECT_EQ(at(hx + 18 + 84 + 78, hy + 45 + 2), ColorToKwColor(2631720)) << "another tab";
      // The background's cancel button shows through its click area.
      TKwImage bg;
      bg.LoadFromFile(".\\UI\\help\\help_notice_bg.bmp");
      // Offset (36, 305) is used both on the panel and in the picture, so a click area that
      // painted over the background would change the result.
      EXPECT_EQ(at(hx + 16 + 20, hy + 303 + 2), bg.GetPixel(16 + 20, 303 + 2));
      help.Hide();
      // The panel was made by the bar on the heap and is freed here; the pointers to the local
      // forms are cleared while those still exist.
      delete FrmCommandHelp;
      FrmCommandHelp = nullptr;
      FrmChat = nullptr;
      FrmBottom = nullptr;
      frmHistory = nullptr;
    }
    // The archive goes after the forms have left their scope and before the window is closed.
    delete BmpPgk;
    BmpPgk = nullptr;
    test_support::CloseWindowMainForm(std::move(owned));
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
}

}  // namespace
