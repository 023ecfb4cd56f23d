// The selection window with the entries the start-up fills: the idle
// preloading of the last map's libraries from "Log\LastMapResource.txt"
// (short and blank records, a refused name, the player leaving between the
// loads, the timer 1500 ms after the window shows, the traces in order and
// the remembered names), and the delete question on the in-game box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/kw_label.h"
#include "engine/string_db.h"
#include "net/frm_sel_char.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/main_form/sel_char_entries.h"
#include "shell/map_resources.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_form_host.h"
#include "tests/support/fake_text_raster.h"
#include "tests/support/scratch_folder.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "world/skin_tone.h"
#include "world/zim_class.h"

namespace {

class SelCharEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.Path() / "Log");
    SetLastMapResources("", "", "");
    win.FormCreate();
    FillSelCharEntries(win);
    win.entries.closeMainForm = [this] { ++closes; };
  }
  void TearDown() override { SetLastMapResources("", "", ""); }
  // The preloading's trace lines written since the last call, without their
  // time stamps and with every number of milliseconds as "#".
  std::vector<std::string> TakeTrace() {
    const std::string text = folder.Read("Log/ClientLoginTrace_" + std::to_string(::getpid()) + ".log");
    std::vector<std::string> out;
    const std::vector<std::string> lines = sdb::SplitLines(text);
    for (size_t i = taken_; i < lines.size(); ++i)
      if (lines[i].find("IdleWarmLastMap") != std::string::npos)
        out.push_back(std::regex_replace(lines[i].substr(24), std::regex("ms=-?[0-9]+"), "ms=#"));
    taken_ = lines.size();
    return out;
  }
  void Record(const std::string& text) { folder.Write("Log/LastMapResource.txt", text); }

  test_support::ScratchProgramFolder folder{"sel_char_entries"};
  platform::ScopedFakeClock clock{1000};
  ScopedFakeFormHost host;
  TFrmSelChar win;
  int closes = 0;
  size_t taken_ = 0;
};

TEST_F(SelCharEntries, PreloadsTheLastMapsLibrariesOnceIdleAndRemembersThem) {
  Record("Town.obj\r\ntown.til\r\nmap\\town.rof\r\n");
  win.ShowSelect();
  auto& loop = platform::EventLoop::Main();
  clock->Advance(1499);
  loop.RunOnce(0);
  EXPECT_TRUE(TakeTrace().empty()) << "1500 ms after the window shows";
  clock->Advance(1);
  loop.RunOnce(0);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                             "IdleWarmLastMap begin obj=Town.obj til=town.til rof=map\\x5Ctown.rof",
                             "IdleWarmLastMap ObjectDataList ms=#",
                             "IdleWarmLastMap TileDataList ms=#",
                             "IdleWarmLastMap RoofDataList ms=# total_ms=#",
                         }));
  EXPECT_EQ(LoadedObjectFile, "town.obj");
  EXPECT_EQ(LoadedTileFile, "town.til");
  EXPECT_EQ(LoadedRoofFile, "town.rof");
  EXPECT_FALSE(win.WarmTimerEnabled()) << "once per showing";
  clock->Advance(5000);
  loop.RunOnce(0);
  EXPECT_TRUE(TakeTrace().empty());
  win.MyHide();
}

TEST_F(SelCharEntries, AShortBlankOrRefusedRecordSkipsThePreloading) {
  win.ShowSelect();
  for (const char* record : {"", "a.obj\r\nb.til\r\n", "a.obj\r\nb.til\r\n  \r\n", "a.obj\r\n\r\nc.rof\r\n"}) {
    Record(record);
    win.Leaving = false;
    win.WarmTimerTimer();
    EXPECT_TRUE(TakeTrace().empty()) << record;
  }
  Record("a.obj\r\n..\\..\\b.til\r\nc.rof\r\n");
  win.WarmTimerTimer();
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"IdleWarmLastMap name refused: ..\\x5C..\\x5Cb.til",
                                                   "IdleWarmLastMap skipped: a library name was refused"}));
  EXPECT_EQ(LoadedObjectFile, "") << "nothing is loaded before every name passed";
  // Hidden or leaving: nothing.
  Record("a.obj\r\nb.til\r\nc.rof\r\n");
  win.Leaving = true;
  win.WarmTimerTimer();
  EXPECT_TRUE(TakeTrace().empty());
  win.MyHide();
  win.Leaving = false;
  win.WarmTimerTimer();
  EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(SelCharEntries, LeavingBetweenTheLoadsStopsWhatIsLeftAndKeepsTheNamesTrue) {
  SetLastMapResources("old.obj", "old.til", "old.rof");
  Record("new.obj\r\nnew.til\r\nnew.rof\r\n");
  const auto objectLoad = win.entries.loadObjectLibrary;
  win.entries.loadObjectLibrary = [&](const std::string& name) {
    objectLoad(name);
    win.BtnSelectClick();  // the player chose meanwhile
  };
  win.ShowSelect();
  win.WarmTimerTimer();
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"IdleWarmLastMap begin obj=new.obj til=new.til rof=new.rof",
                                                   "IdleWarmLastMap ObjectDataList ms=#"}));
  EXPECT_EQ(LoadedObjectFile, "new.obj") << "the object list holds the new library: the name says so";
  EXPECT_EQ(LoadedTileFile, "old.til");
  EXPECT_EQ(LoadedRoofFile, "old.rof");
  win.MyHide();
  EXPECT_EQ(closes, 0);
}

// On the real clock: the box's own loop must see time pass.
TEST_F(SelCharEntries, PortraitsGetTheSkinToneOfTheirSex) {
  const uint16_t warm = KwRGB(20, 14, 10), cool = KwRGB(6, 8, 20);
  for (bool sex : {false, true}) {
    TKwImage image(4, 1);
    image.SetPixel(0, 0, warm);
    image.SetPixel(1, 0, cool);
    win.entries.applySkinTone(image, sex);
    EXPECT_EQ(image.GetPixel(0, 0), SkinTonePixel(warm, sex ? 78 : 80)) << sex;
    EXPECT_EQ(image.GetPixel(1, 0), cool) << "not skin";
  }
}

TEST(SelCharDeleteQuestion, IsTheInGameBoxAndOnlyOkAnswersYes) {
  test_support::ScratchProgramFolder folder{"sel_char_delete"};
  platform::ScopedFakeTextRaster raster;
  ScopedFakeFormHost host;
  TKwFontClass* savedFont = KwFontClass;
  KwFontClass = new TKwFontClass;
  CreateFrmcMessageBox();
  ASSERT_NE(FrmcMessageBox, nullptr);
  {
    TFrmSelChar win;
    win.FormCreate();
    FillSelCharEntries(win);
    std::vector<std::string> asked;
    auto& loop = platform::EventLoop::Main();
    bool ok = false;
    // The box runs its own loop: a timer of the main loop answers it.
    platform::TimerId t = loop.AddTimer(1, [&] {
      if (!FrmcMessageBox->ModalRunning()) return;
      asked.push_back(FrmcMessageBox->KwLabelCaption->GetCaption() + "|" + FrmcMessageBox->KwLabelText0->GetCaption());
      ok ? FrmcMessageBox->KwButtonOKClick() : FrmcMessageBox->KwButtonCanCelClick();
    });
    EXPECT_FALSE(win.entries.askModal(platform::CpText("캐릭제거"), "hero"));
    ok = true;
    EXPECT_TRUE(win.entries.askModal(platform::CpText("캐릭제거"), "hero"));
    loop.RemoveTimer(t);
    EXPECT_EQ(asked, (std::vector<std::string>(2, platform::CpText("캐릭제거") + "|hero")));
    EXPECT_FALSE(FrmcMessageBox->Visible());
  }
  delete FrmcMessageBox;
  FrmcMessageBox = nullptr;
  delete KwFontClass;
  KwFontClass = savedFont;
}

}  // namespace

namespace {

// The portraits' layers come from the sprite libraries the equipment
// window's preview uses: the part's letter (13 on for the second sex) and
// its shape byte.
TEST_F(SelCharEntries, PortraitLayersComeFromTheSpriteLibraries) {
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("sprite/c50.zim"),
                                   fixtures::WriteZim1(std::vector<TKwImage>(3, TKwImage(4, 4)))));
  TZimClass zim;
  TZimClass* saved = ZimClass;
  ZimClass = &zim;
  TFrmSelChar::Feature feature{};
  feature[7 + 2 * 2] = 5;  // part 2, shape 5
  ASSERT_TRUE(win.entries.layerLibrary);
  EXPECT_EQ(TKwImageLib::CountOf(win.entries.layerLibrary(2, 1, feature)), 3);
  EXPECT_EQ(win.entries.layerLibrary(3, 1, feature), nullptr);
  feature[3] = 1;  // the other sex: "p50.zim", not there
  EXPECT_EQ(win.entries.layerLibrary(2, 1, feature), nullptr);
  ZimClass = saved;
}

}  // namespace
