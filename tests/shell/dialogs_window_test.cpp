// The shared dialogs on a real window: a confirmation dialog at the top
// centre, the server's text box with its list at the top left and the count
// dialog at the mouse, painted over the confirmation dialog; then a click on
// Cancel through the main form's routing closes the question.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "engine/kw_list_box.h"
#include "net/net_message.h"
#include "platform/input_event.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/dialogs/quantity_dialog.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/dialog_art.h"
#include "tests/support/scene_art.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/screenshot_png.h"

namespace {

// The presenter widens each 5-bit channel by repeating its high bits.
// A 15-bit colour as the window shows it: each channel moved up three bits.
uint32_t Rgb(uint16_t c) {
  auto widen = [](uint32_t v) { return v << 3; };
  return widen((c >> 10) & 31) << 16 | widen((c >> 5) & 31) << 8 | widen(c & 31);
}

TEST(DialogsWindow, ConfirmationTextBoxAndCountDialogReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const auto dir = std::filesystem::temp_directory_path() / ("dialogs_window_" + std::to_string(::getpid()));
  const std::string stage = (dir / "stage").string();
  std::filesystem::create_directories(stage);
  for (const auto& [name, bytes] : dialog_art::ArchivePictures())
    ASSERT_TRUE(fixtures::WriteBytes(stage + "/" + name, bytes));
  ASSERT_TRUE(fixtures::PackFolder(stage, (dir / "bmp.pgk").string()));
  ASSERT_TRUE(dialog_art::WriteLoosePictures(dir.string()));
  ASSERT_TRUE(animation_tables::WriteActionTables(dir.string()));
  platform::SetProgramDir(dir.string());
  ASSERT_TRUE(scene_art::WriteIconLibraries(dir.string()));
  KwFontClass = new TKwFontClass();
  {
    auto p = std::make_unique<platform::SdlPresenter>();
    platform::SdlPresenter* presenter = p.get();
    TFrmM form(std::move(p));
    FrmM = &form;
    form.FormCreate();
    BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
    presenter->Initialize();
    form.SetDisplayMode(0);
    form.DXDrawInitialize();

    // Windows of their own: the start-up rows of other tests may have made
    // the program's instances already.
    TfrmMsgBoxTemp textBox;
    textBox.FormCreate();
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "Line " + std::to_string(i) + " of the notice\r\n";
    TNetMessage* msg = new TNetMessage();
    std::string body = "\x63";
    body += std::string(1, char(7)) + '\0' + "Welcome";
    body += std::string(1, char(text.size() & 0xFF)) + char(text.size() >> 8) + text;
    MsgAssign(*msg, body.data(), int32_t(body.size()));
    textBox.ShowServerBox(*msg);
    delete msg;

    TfrmConfirmDialog* question = NewConfirmDialog();
    question->StoredText = "Kim";
    question->ShowDialog(1, "", "Kim wants to be your friend.");
    TFrmQuantity count;
    count.FormCreate();
    KwFormNeighbours.FrmQuantity = &count;
    form.Registry.MouseSurfaceX = 300;
    form.Registry.MouseSurfaceY = 60;
    count.ShowQuantity(3, 5, "How many?", 20, 4, 0);

    for (int i = 0; i < 40; ++i) {
      platform::PollInputEvents([&form](const platform::InputEvent& ev) { form.WndProc(ev); });
      form.Timer2_dxTimer();
      SDL_Delay(5);
    }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->ReadPixels(px, w, h)) << SDL_GetError();
    EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/dialogs.png", px, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    // The question at the top centre with its two buttons.
    ASSERT_EQ(question->Left(), 275);
    ASSERT_EQ(question->Top(), 0);
    EXPECT_EQ(at(275 + 40, 30), Rgb(dialog_art::PanelColor()));
    EXPECT_EQ(at(275 + 118 + 5, 68 + 5), Rgb(dialog_art::OkColor()));
    EXPECT_EQ(at(275 + 174 + 5, 68 + 5), Rgb(dialog_art::CancelColor()));
    // The count dialog at the mouse (+2, +20), over the question: its frame
    // line runs where the question shows its panel.
    ASSERT_EQ(count.Left(), 302);
    ASSERT_EQ(count.Top(), 80);
    EXPECT_EQ(at(320, 80), Rgb(KwRGB(24, 22, 16)));
    EXPECT_EQ(at(302 + 46 + 5, 80 + 56 + 5), Rgb(dialog_art::OkColor()));
    // The text box at the top left: its panel beside the list, white lines
    // in the list.
    EXPECT_EQ(at(12, 150), Rgb(dialog_art::PanelColor()));
    int white = 0;
    for (int y = 72; y < 72 + 183; ++y)
      for (int x = 24; x < 24 + 180; ++x) white += at(x, y) == Rgb(0x7FFF);
    EXPECT_GT(white, 100);
    // Outside every dialog the surface is black before play.
    EXPECT_EQ(at(700, 400), 0u);

    // Cancel through the routing: the press and release on the button.
    const int cx = 275 + 174 + 10, cy = 68 + 8;
    EXPECT_TRUE(form.RouteSurfaceMouse({TSurfaceMouseMessage::LeftDown, cx, cy, platform::kLeftButton, 0}));
    EXPECT_TRUE(form.RouteSurfaceMouse({TSurfaceMouseMessage::LeftUp, cx, cy, 0, 0}));
    EXPECT_FALSE(question->Visible());
    EXPECT_EQ(form.KwFormOf(question), nullptr);

    KwFormNeighbours = TKwFormNeighbours{};
    form.FormClose();
    form.FormDestroy();
    FrmM = nullptr;
    delete BmpPgk;
    BmpPgk = nullptr;
  }
  delete KwFontClass;
  KwFontClass = nullptr;
  SDL_Quit();
  std::filesystem::remove_all(dir);
}

}  // namespace
