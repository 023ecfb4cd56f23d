// The chat overlay's filter and drawing, the loading banner and map intro,
// the auto-hunt banner, the dungeon chooser and the area effects (cells per
// shape, the blend, the character timers), and the banner shown at once
// without running the dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "shell/area_effects.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/banners.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/demo_banners.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_wire.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "world/back_screen.h"

namespace {

using platform::CpText;

// Packs the channels with red in the lowest byte, then converts them to the picture's 15 bits:
// (255, 220, 120) goes in as 0x78DCFF.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return ColorToRGB555(r | g << 8 | b << 16); }

// Builds the main form on a fake presenter, a fake font and a fake clock, so pixels and times can
// be given exactly. The banners keep their state in globals, which are cleared both before and
// after a test.
struct BannerFixture : ::testing::Test {
  test_support::ScratchProgramFolder folder{"banners"};
  platform::ScopedFakeClock clock{5000};
  test_support::ScopedFakeGlyphFont font;
  std::unique_ptr<test_support::SentDataCapture> wire;
  std::unique_ptr<TFrmM> frm;
  std::unique_ptr<TFrmBottom> bar;

  void SetUp() override {
    // The icon libraries and action tables have to be on disk before FormCreate runs further down.
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    animation_tables::WriteActionTables(folder.Path().string());
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    frm->FormCreate();
    wire = std::make_unique<test_support::SentDataCapture>();
    ChatOverlayLines.clear();
    ClearLoadingText();
    ClearAreaEffects();
    GameTick = 1000;
  }
  // FrmBottom is cleared before the bar is destroyed, so the form's own teardown can't reach a
  // dead bar through it.
  void TearDown() override {
    FrmBottom = nullptr;
    bar.reset();
    wire.reset();
    frm.reset();
    FrmM = nullptr;
    ChatOverlayLines.clear();
    ClearLoadingText();
    DungeonChoiceOpen = DungeonChoiceKind = 0;
    ClearAreaEffects();
    GameTick = 0;
  }
  // The chat tests need a bar for its height, its history and its block list; the others run
  // without one.
  void MakeBar() {
    bar = std::make_unique<TFrmBottom>();
    bar->FormCreate();
    FrmBottom = bar.get();
  }
  uint16_t Pixel(int x, int y) const { return frm->BackBuffer->Pixel(x, y); }
  // The right and lower bounds are left out, so (0, 0, 800, 600) covers a whole picture of that
  // size.
  int Count(int x0, int y0, int x1, int y1, uint16_t c) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Pixel(x, y) == c;
    return n;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const TChatOverlayLine& l : ChatOverlayLines) out.push_back(l.Text);
    return out;
  }
};

// ---- Chat overlay ----------------------------------------------------------

TEST_F(BannerFixture, OverlayFilterByOptionsAndTheStickyPass) {
  MakeBar();
  // The four numbers are the chat options in the order outcry, guild, notice, normal. A carriage
  // return in the text splits it into lines that are filtered one after the other.
  struct Case {
    const char* name;
    uint8_t outcry, guild, notice, normal;
    std::string text;
    uint16_t background;
    std::vector<std::string> kept;
  } cases[] = {
      {"notice through its option", 0, 0, 1, 0, "news", kChatNoticeBackColour, {"news"}},
      {"notice not as an ordinary line", 1, 1, 0, 1, "news", kChatNoticeBackColour, {}},
      {"guild line through its option", 0, 1, 0, 0, "<guild> hi", 5, {"<guild> hi"}},
      {"guild line never as ordinary", 1, 0, 1, 1, "<guild> hi", 5, {}},
      {"shout", 1, 0, 0, 0, "[shout] hey", 5, {"[shout] hey"}},
      {"ordinary", 0, 0, 0, 1, "plain", 0, {"plain"}},
      // Once a line of the call has passed, every later one passes too.
      {"sticky pass", 0, 0, 0, 1, "plain\r<guild> later\r[shout] too", 0, {"plain", "<guild> later", "[shout] too"}},
      {"no pass before", 0, 0, 0, 1, "<guild> first\rplain", 0, {"plain"}},
      {"an empty piece ends the call", 0, 0, 0, 1, "one\r\rtwo", 0, {"one"}},
  };
  for (const Case& c : cases) {
    // The overlay keeps lines between calls, so it is emptied before each case; the pass that a
    // line earns lasts for one call.
    ChatOverlayLines.clear();
    ChatShowOutcry = c.outcry, ChatShowGuild = c.guild, ChatShowNotice = c.notice, ChatShowNormal = c.normal;
    frm->AddChatOverlayLine(c.text, 0x7FFF, c.background);
    EXPECT_EQ(Lines(), c.kept) << c.name;
  }
  // A blocked sender's line is skipped alone: the flag it would have set is not set.
  ChatShowOutcry = ChatShowGuild = ChatShowNotice = ChatShowNormal = 1;
  // Blocks lines that start with Pest. The options are all on here, so the first line can go
  // missing through the block alone.
  bar->IsChatFromBlockedUser = [](const std::string& l) { return l.rfind("Pest", 0) == 0; };
  ChatOverlayLines.clear();
  frm->AddChatOverlayLine("Pest: buy gold\rKim: hello", 0x7FFF, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Kim: hello"});
  // Object packs both colours, the background in the upper 16 bits and the text colour in the
  // lower. With background 0 just the text colour is left.
  EXPECT_EQ(ChatOverlayLines[0].Object, 0x7FFFu);
  frm->AddChatOverlayLine("with background", 31, 992);
  EXPECT_EQ(ChatOverlayLines.back().Object, (992u << 16) | 31u);
  // Twelve lines kept, 501 in the history.
  for (int i = 0; i < 600; ++i) frm->AddChatOverlayLine("line " + std::to_string(i), 1, 0);
  EXPECT_EQ(ChatOverlayLines.size(), 12u);
  EXPECT_EQ(ChatOverlayLines.front().Text, "line 588");
  EXPECT_EQ(bar->ChatOverlayHistory.size(), 501u);
  EXPECT_EQ(bar->ChatOverlayHistory.back(), "line 599");
}

TEST_F(BannerFixture, OverlayDrawsAllButTheFourNewest) {
  MakeBar();
  ChatShowNormal = 1;
  const int barH = bar->ClientHeight();
  // The top of row i when n lines are kept: rows are 14 pixels high and stack up from 652 less the
  // bar's height. The oldest of five lines starts at 582 - barH.
  auto rowOf = [&](int i, int n) { return 652 + 14 * i - 14 * n - barH; };
  // Four lines: nothing; five: the oldest only.
  for (int i = 0; i < 4; ++i) frm->AddChatOverlayLine("x" + std::to_string(i), 31, uint16_t(100 + i));
  frm->BackBuffer->Clear();
  frm->DrawChatOverlay();
  EXPECT_EQ(Count(0, 0, 800, 600, 100), 0);
  // Each line has its own background, 100 plus its number, so a colour found in the picture tells
  // which line was drawn.
  frm->AddChatOverlayLine("x4", 31, 104);
  frm->BackBuffer->Clear();
  frm->DrawChatOverlay();
  // The sample is taken 13 pixels down, on the row's last line, clear of the text. The band runs
  // from x 146 to 632, which is 487 pixels.
  EXPECT_EQ(Pixel(146, rowOf(0, 5) + 13), 100) << "the oldest line's band";
  EXPECT_EQ(Pixel(632, rowOf(0, 5) + 13), 100);
  EXPECT_EQ(Pixel(633, rowOf(0, 5)), 0) << "487 pixels wide";
  EXPECT_EQ(Count(0, 0, 800, 600, 101), 0) << "the four newest are not drawn";
  // Sixteen lines: the last twelve kept, the eight oldest of them drawn.
  for (int i = 5; i < 16; ++i) frm->AddChatOverlayLine("x" + std::to_string(i), 31, uint16_t(100 + i));
  frm->BackBuffer->Clear();
  frm->DrawChatOverlay();
  for (int k = 0; k < 12; ++k) {
    const bool drawn = k < 8;
    EXPECT_EQ(Pixel(300, rowOf(k, 12) + 13) == uint16_t(104 + k), drawn) << k;
  }
  EXPECT_EQ(Pixel(147, rowOf(0, 12) + 12), MakeRGB555(1, 1, 1)) << "the text's shadow";
  EXPECT_EQ(Pixel(146, rowOf(0, 12)), 31) << "the text";
}

// ---- Loading banner and map intro -------------------------------------------

TEST_F(BannerFixture, LoadingBannerForItsDurationThenGone) {
  // A text of blanks is replaced by Loading, so a banner that is asked for has something to show.
  SetLoadingText("   ", 1500);
  EXPECT_EQ(LoadingText, "Loading");
  frm->BackBuffer->Clear();
  frm->DrawLoadingBanner();
  const uint16_t white = Rgb(255, 255, 255);
  const int e = frm->BoldFont->TextHeight("Loading");
  EXPECT_GT(Count(0, 65, 800, 65 + e, white), 0) << "at y 65 without a title";
  EXPECT_EQ(Count(0, 0, 800, 64, white), 0);
  // 1499 of the 1500 ms have passed and the banner stands; one more ends it. DrawLoadingBanner
  // itself clears the text, so a draw has to follow each step of the clock.
  clock->Advance(1499);
  frm->DrawLoadingBanner();
  EXPECT_EQ(LoadingText, "Loading");
  clock->Advance(1);
  frm->DrawLoadingBanner();
  EXPECT_EQ(LoadingText, "") << "gone at its end";
  // Below the auto-hunt banner while the automatic hunting is on.
  TFrmGameToolsNew tools;  // the automation window exists, its hunting on
  // The banner moves down when both hold: the automation window exists and its hunting option is
  // on.
  FrmGameToolsNew = &tools;
  AutomationSettings.KwCheckBox_target3 = true;
  SetLoadingText("Wait", 1000);
  frm->BackBuffer->Clear();
  frm->DrawLoadingBanner();
  // With the hunt banner on, the top moves from 65 to 71 plus the text's height. The two counts
  // check that the rows above are free and the rows from there on are used.
  const int e2 = frm->BoldFont->TextHeight("Wait");
  EXPECT_EQ(Count(0, 60, 800, e2 + 71, white), 0);
  EXPECT_GT(Count(0, e2 + 71, 800, e2 + 71 + e2, white), 0);
  // tools is a local object, so the global must be cleared before the test ends.
  FrmGameToolsNew = nullptr;
  AutomationSettings.KwCheckBox_target3 = false;
  // Across the clock's wrap the banner still ends on time.
  clock->Set(0xFFFFFF00u);
  // The clock stands 0x100 before its 32-bit wrap, so the end falls at 0x100 after it. Comparing
  // now with that end directly would drop the banner at once; the elapsed time has to be taken as
  // an unsigned difference.
  SetLoadingText("Wrap", 0x200);
  frm->DrawLoadingBanner();
  EXPECT_EQ(LoadingText, "Wrap");
  clock->Advance(0x200);
  frm->DrawLoadingBanner();
  EXPECT_EQ(LoadingText, "");
}

TEST_F(BannerFixture, MapIntroPictureTitleAndFailures) {
  TKwImage img;
  // The title comes from the id and not from the picture, so 203 has one although no file exists
  // yet.
  LoadMapIntro(&img, 203);
  EXPECT_EQ(IntroName, CpText("중앙시장"));
  EXPECT_EQ(IntroLoaded, 0) << "no picture file";
  // 200 and 210 lie just outside the range 201 to 209 that has titles; such an id clears both
  // texts instead of leaving the last map's.
  for (int id : {200, 210, -1}) {
    LoadMapIntro(&img, id);
    EXPECT_EQ(IntroName, "") << id;
    EXPECT_EQ(IntroDesc, "") << id;
  }
  std::filesystem::create_directories(folder.Path() / "UI");
  fixtures::WriteBytes((folder.Path() / "UI" / "mapintro_204.bmp").string(),
                       fixtures::WriteBmpOf(fixtures::PatternImage(80, 60, 3)));
  LoadMapIntro(&img, 204);
  EXPECT_EQ(IntroLoaded, 1);
  // This value switches the colour key off, so a black or otherwise keyed pixel of the picture is
  // still drawn.
  EXPECT_EQ(img.TransparentColor, 0xFFFFFFFFu);
  EXPECT_EQ(IntroDesc, CpText("안전지역으로 심법 전용 수련터가 존재합니다."));
  // Shown unkeyed at (0, 0) under the title.
  frm->MapIntroImage->TransparentColor = 0;
  // The key was set to 0 just above, so the load has to switch it off again for the picture to
  // come out whole.
  LoadMapIntro(frm->MapIntroImage, 204);
  SetLoadingText("Loading", 1000);
  frm->BackBuffer->Clear();
  frm->DrawLoadingBanner();
  EXPECT_EQ(Pixel(5, 5), frm->MapIntroImage->GetPixel(5, 5));
  const int H = frm->BackBuffer->Image.Height;
  EXPECT_GT(Count(0, H - 118, 800, H - 106, Rgb(255, 220, 120)), 0) << "the title";
  // A damaged picture: no picture, no title.
  std::ofstream(folder.Path() / "UI" / "mapintro_205.bmp", std::ios::binary) << "BM damaged";
  // 205 has a title of its own, yet a file that is there but can't be read clears it, unlike a
  // missing file. The id is still recorded.
  LoadMapIntro(&img, 205);
  EXPECT_EQ(IntroLoaded, 0);
  EXPECT_EQ(IntroName, "");
  EXPECT_EQ(IntroDesc, "");
  EXPECT_EQ(IntroId, 205);
  // Picks at twenty clock readings 7 ms apart; each must fall in the range that has titles, both
  // ends included.
  for (int i = 0; i < 20; ++i) {
    const int32_t id = PickMapIntroId();
    EXPECT_TRUE(id >= 201 && id <= 209);
    clock->Advance(7);
  }
}

// The banner needs the option and an existing automation window. The picture is cleared once, so
// the first two draws must leave it black where the third one writes.
TEST_F(BannerFixture, AutoHuntBannerOnlyWhileHunting) {
  frm->BackBuffer->Clear();
  frm->DrawAutoHuntBanner();
  EXPECT_EQ(Count(0, 60, 800, 80, Rgb(255, 255, 255)), 0);
  AutomationSettings.KwCheckBox_target3 = true;
  frm->DrawAutoHuntBanner();
  EXPECT_EQ(Count(0, 60, 800, 80, Rgb(255, 255, 255)), 0) << "no automation window";
  TFrmGameToolsNew tools;
  FrmGameToolsNew = &tools;
  frm->DrawAutoHuntBanner();
  FrmGameToolsNew = nullptr;
  AutomationSettings.KwCheckBox_target3 = false;
  const std::string T = CpText("자동사냥중(F1)");
  // The text is centred together with room for four dots and then moved 13 to the right. Widths of
  // 100 and 20, for example, give (800 - 120) / 2 + 13 = 353.
  const int x = std::max(0, (800 - frm->BoldFont->TextWidth(T) - frm->BoldFont->TextWidth("....")) / 2 + 13);
  EXPECT_EQ(Pixel(x, 65), Rgb(255, 255, 255));
}

// ---- Dungeon chooser ----------------------------------------------------------

TEST_F(BannerFixture, ChooserOpensAnswersOnceAndCloses) {
  // Kinds 0 and 8 are turned down without opening anything.
  for (uint8_t kind : {uint8_t(0), uint8_t(8)}) {
    frm->BeginDungeonChoice(kind);
    EXPECT_EQ(DungeonChoiceOpen, 0) << int(kind);
  }
  // A banner of a full minute can't run out during this test, so it is the chooser that removes
  // it.
  SetLoadingText("Loading", 60000);
  frm->BeginDungeonChoice(3);
  EXPECT_EQ(DungeonChoiceOpen, 1);
  EXPECT_EQ(LoadingText, "") << "the banner goes";
  EXPECT_EQ(IntroId, 210);
  frm->BackBuffer->Clear();
  frm->DrawDungeonChoice();
  EXPECT_GT(Count(0, 310, 800, 330, Rgb(255, 220, 120)), 0) << "the title";
  // The chooser waits 10000 ms and then answers by itself. As with the loading banner, the check
  // happens in the draw call, so time alone sends nothing.
  clock->Advance(9999);
  frm->DrawDungeonChoice();
  EXPECT_TRUE(wire->Messages().empty());
  clock->Advance(1);
  frm->DrawDungeonChoice();
  // The length is given because the message ends in a zero byte, which a plain literal would lose.
  // The second byte equals the kind the chooser was opened with.
  EXPECT_EQ(wire->Messages(), std::vector<std::string>{std::string("\x4a\x03\x00", 3)});
  EXPECT_EQ(DungeonChoiceOpen, 0);
  frm->DrawDungeonChoice();
  EXPECT_EQ(wire->Messages().size(), 1u);
  // Closed without an answer (a new map).
  frm->BeginDungeonChoice(2);
  // With false the chooser closes and nothing is sent, so the count of messages stays at one.
  frm->EndDungeonChoice(false);
  EXPECT_EQ(DungeonChoiceOpen, 0);
  EXPECT_EQ(wire->Messages().size(), 1u);

  frm->BeginDungeonChoice(1);
  // The two cards span x 120 to 390 and 410 to 685, both y 395 to 540, with their edges included.
  // The other points lie one pixel outside or in the gap between the cards and give 0.
  struct Case {
    int x, y, hit;
  } cases[] = {{120, 395, 1}, {390, 540, 1}, {119, 400, 0}, {391, 400, 0}, {200, 394, 0}, {200, 541, 0},
               {410, 395, 2}, {685, 540, 2}, {409, 400, 0}, {686, 400, 0}, {400, 450, 0}};
  for (const Case& c : cases) EXPECT_EQ(frm->DungeonChoiceHitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  frm->EndDungeonChoice(false);
  EXPECT_EQ(frm->DungeonChoiceHitTest(200, 400), 0) << "closed";
}

// ---- Area effects ----------------------------------------------------------------

struct AreaEffectsTest : ::testing::Test {
  TBackScreen screen;
  struct Cell {
    int32_t x, y;
    AreaTint tint;
    bool flame;
    bool operator<(const Cell& o) const { return std::tie(x, y) < std::tie(o.x, o.y); }
  };
  // Cells are 32 by 24 pixels, so the centre of cell (50, 50) is at (1616, 1212). With the camera
  // there, that cell is in the middle of the view.
  void SetUp() override {
    ClearAreaEffects();
    GameTick = 100;
    // The camera on cell (50, 50).
    screen.SetCamera(50 * 32 + 16, 50 * 24 + 12);
  }
  void TearDown() override {
    ClearAreaEffects();
    GameTick = 0;
  }
  // Writes a slot directly, past the message code, with key 7 and a life of 500 ticks from now.
  // The same key in several slots does no harm here, since keys matter when a message arrives.
  void Set(int slot, uint8_t shape, uint16_t cx, uint16_t cy, uint16_t x2, uint16_t y2, uint16_t r, uint8_t style = 1) {
    AreaEffects[slot] = AreaEffectEntry{1, style, shape, 7, cx, cy, x2, y2, r, GameTick, uint32_t(GameTick + 500)};
  }
  // Gathers the cells that WalkAreaEffects reports, in its order; the style it passes is dropped.
  // Walking also frees slots that have expired.
  std::vector<Cell> Walk() {
    std::vector<Cell> cells;
    WalkAreaEffects(screen, [&](int32_t x, int32_t y, AreaTint t, uint8_t, bool f) { cells.push_back({x, y, t, f}); });
    return cells;
  }
};

TEST_F(AreaEffectsTest, CellsPerShape) {
  // Radius 1 takes in the centre and its four direct neighbours; the diagonal ones are too far
  // away.
  Set(0, 0, 50, 50, 0, 0, 1);
  std::vector<Cell> c = Walk();
  EXPECT_EQ(c.size(), 5u) << "a disc of radius 1";
  // A line with both ends on one cell paints nothing.
  ClearAreaEffects();
  // The radius of 2 makes no difference: a line without length has no direction to spread from.
  Set(0, 1, 50, 50, 50, 50, 2);
  EXPECT_TRUE(Walk().empty());
  // A line of radius 0 along a row.
  ClearAreaEffects();
  Set(0, 1, 48, 50, 52, 50, 0);
  c = Walk();
  ASSERT_EQ(c.size(), 5u);
  for (const Cell& k : c) EXPECT_EQ(k.y, 50);
  // A cross with its corner on the centre paints the centre alone.
  ClearAreaEffects();
  Set(0, 3, 50, 50, 50, 50, 0);
  c = Walk();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].x, 50);
  // A cross of half-extents 2 and width 0: the two arms.
  ClearAreaEffects();
  // The second point gives the half-extents as distances from the centre, so 52 and 48 both mean
  // 2. Two arms of five cells share the centre, which makes 9.
  Set(0, 3, 50, 50, 52, 48, 0);
  EXPECT_EQ(Walk().size(), 9u);
  // The diagonal cross: the two diagonals of the box.
  ClearAreaEffects();
  Set(0, 4, 50, 50, 52, 52, 0);
  EXPECT_EQ(Walk().size(), 9u);
  // The chequer: every other cell of the square, each with a flame.
  ClearAreaEffects();
  // Radius 1 is a square of nine cells, of which the five with an even sum of offsets are painted.
  Set(0, 6, 50, 50, 0, 0, 1);
  c = Walk();
  ASSERT_EQ(c.size(), 5u);
  for (const Cell& k : c) {
    EXPECT_EQ(std::abs((k.x - 50) + (k.y - 50)) % 2, 0);
    EXPECT_TRUE(k.flame);
  }
  // Tints by shape; 7 and 9 paint nothing.
  struct T {
    uint8_t shape;
    AreaTint tint;
  } tints[] = {{0, AreaTint::Red}, {2, AreaTint::Violet}, {5, AreaTint::Blue}, {8, AreaTint::PaleBlue}};
  // With radius 0 each of these shapes comes down to one cell, so its tint can be read from the
  // first entry.
  for (const T& t : tints) {
    ClearAreaEffects();
    Set(0, t.shape, 50, 50, 0, 0, 0);
    c = Walk();
    ASSERT_EQ(c.size(), 1u) << int(t.shape);
    EXPECT_EQ(c[0].tint, t.tint);
  }
  for (uint8_t shape : {uint8_t(7), uint8_t(9), uint8_t(255)}) {
    ClearAreaEffects();
    Set(0, shape, 50, 50, 0, 0, 3);
    EXPECT_TRUE(Walk().empty()) << int(shape);
  }
}

// The numbers come from the server as 16-bit values, so the largest ones must not cost time. A
// disc of radius 65535 would be over ten billion cells without clipping to the view.
TEST_F(AreaEffectsTest, HostileEntriesPaintOnlyCellsInView) {
  // Radius 65535 and far ends: only the cells that can touch the picture.
  Set(0, 0, 50, 50, 0, 0, 65535);
  Set(1, 1, 0, 0, 65535, 65535, 65535);
  Set(2, 3, 50, 50, 65535, 65535, 65535);
  Set(3, 6, 65535, 65535, 0, 0, 65535);
  const std::vector<Cell> c = Walk();
  std::set<std::pair<int, int>> per[4];
  // Allows 1600 cells for each of the four effects, far more than the view holds and far fewer
  // than their full shapes.
  EXPECT_LT(c.size(), 4u * 40u * 40u);
  for (const Cell& k : c) {
    // The screen position of the cell's centre. The test below allows a margin of two cells, 64
    // pixels across and 48 down, beyond the cell's own reach.
    const int sx = screen.ViewWidth / 2 + 32 * k.x + 16 - screen.CameraX;
    const int sy = screen.ViewHeight / 2 + 24 * k.y + 12 - screen.CameraY;
    EXPECT_TRUE(sx >= -16 - 64 && sx < 800 + 16 + 64 && sy >= -12 - 48 && sy < 600 + 24 + 48) << k.x << "," << k.y;
  }
  // Every visible cell of the huge disc is there.
  ClearAreaEffects();
  Set(0, 0, 50, 50, 0, 0, 65535);
  std::set<std::pair<int, int>> disc;
  for (const Cell& k : Walk()) disc.insert({k.x, k.y});
  // The other half of the rule: clipping must not lose cells inside the view. The columns reach 12
  // cells, or 384 pixels, to either side of the camera.
  for (int y = 40; y <= 65; ++y)
    for (int x = 38; x <= 62; ++x) EXPECT_TRUE(disc.count({x, y})) << x << "," << y;
}

TEST_F(AreaEffectsTest, ExpiryAndBlend) {
  Set(0, 0, 50, 50, 0, 0, 0);
  // The end tick is the first at which the effect is gone: it is still painted at GameTick and no
  // longer at GameTick + 1.
  AreaEffects[0].EndTick = uint32_t(GameTick + 1);
  EXPECT_EQ(Walk().size(), 1u);
  GameTick += 1;
  EXPECT_TRUE(Walk().empty());
  EXPECT_EQ(AreaEffects[0].Used, 0) << "dropped at its end";

  TKwImage img;
  img.SetExactSize(4, 1);
  // The weight counts quarters and the result is rounded down: over black, 31 gives 7, 15 and 23
  // for weights 1, 2 and 3.
  struct Case {
    int w;
    uint16_t want;
  } cases[] = {{1, MakeRGB555(7, 7, 7)}, {2, MakeRGB555(15, 15, 15)}, {3, MakeRGB555(23, 23, 23)}};
  for (const Case& c : cases) {
    img.Clear(0);
    BlendPixel(img, 1, 0, 31, 31, 31, c.w);
    EXPECT_EQ(img.GetPixel(1, 0), c.want) << c.w;
  }
  BlendPixel(img, 4, 0, 31, 31, 31, 2);  // outside: nothing
  BlendPixel(img, -1, 0, 31, 31, 31, 2);
  // A cell: the diamond's centre gets a quarter of red, its rim half.
  screen.Clear();
  AreaPhase = 0;
  // In phase 0 the red tint is (31, 2, 1). A quarter of it over black is (7, 0, 0), and half, on
  // the rim, is (15, 1, 0).
  DrawAreaEffectTile(screen, 50, 50, AreaTint::Red, 1, false);
  const int sx = screen.ViewWidth / 2 + 32 * 50 + 16 - screen.CameraX;
  const int sy = screen.ViewHeight / 2 + 24 * 50 + 12 - screen.CameraY;
  EXPECT_EQ(screen.BackBuffer.GetPixel(sx, sy), MakeRGB555(7, 0, 0));
  EXPECT_EQ(screen.BackBuffer.GetPixel(sx + 16, sy), MakeRGB555(15, 1, 0));
  // The diamond reaches 16 pixels sideways and 12 up from its centre; the next pixel out stays
  // black.
  EXPECT_EQ(screen.BackBuffer.GetPixel(sx + 17, sy), 0);
  EXPECT_EQ(screen.BackBuffer.GetPixel(sx, sy - 12), MakeRGB555(15, 1, 0));
  EXPECT_EQ(screen.BackBuffer.GetPixel(sx, sy - 13), 0);
}

// Shape 7 paints nothing and reuses the second point: its x is the character's id and its y the
// delay in ticks.
TEST_F(AreaEffectsTest, CharacterTimers) {
  // Character 4242, a delay of 300 ticks.
  Set(0, 7, 50, 50, 4242, 300, 0);
  const int32_t start = GameTick;
  // The sign switches every 30 ticks during the first third of the delay, so it is on at 29, off
  // at 30 and on again at 60. It then gets faster: after 100 it is off by 105, and after 200 by
  // 203. From 300 on it stays lit and the time is up.
  struct Case {
    int32_t elapsed;
    bool blink, up;
  } cases[] = {{0, true, false},   {29, true, false},   {30, false, false},  {60, true, false},  {99, false, false},
               {100, true, false}, {105, false, false}, {119, false, false}, {120, true, false}, {200, true, false},
               {203, false, false}, {210, true, false}, {299, true, false},  {300, true, true},  {400, true, true}};
  for (const Case& c : cases) {
    GameTick = start + c.elapsed;
    EXPECT_EQ(AreaEffectCharBlink(4242), c.blink) << c.elapsed;
    EXPECT_EQ(AreaEffectCharTimeUp(4242), c.up) << c.elapsed;
  }
  EXPECT_FALSE(AreaEffectCharBlink(4243));
  EXPECT_FALSE(AreaEffectCharTimeUp(0));
  // An expired match is passed over; a later live one is found.
  GameTick = start + 500;
  EXPECT_FALSE(AreaEffectCharTimeUp(4242));
  // The second entry counts from its own start, so its 10 ticks begin here and not with the
  // expired first one.
  Set(1, 7, 0, 0, 4242, 10, 0);
  EXPECT_FALSE(AreaEffectCharTimeUp(4242));
  GameTick += 10;
  EXPECT_TRUE(AreaEffectCharTimeUp(4242));
  // An id past 16 bits never matches (70000 & 0xFFFF = 4464).
  Set(2, 7, 0, 0, uint16_t(70000 & 0xFFFF), 0, 0);
  // The entry holds 4464, the low 16 bits of 70000. Cutting the id down before comparing would
  // take the wrong character, so it is compared in full; the next line shows that the entry itself
  // is live.
  EXPECT_FALSE(AreaEffectCharTimeUp(70000));
  EXPECT_TRUE(AreaEffectCharTimeUp(70000 & 0xFFFF));
}

// ---- Shown at once, without the dispatcher ------------------------------------------

TEST_F(BannerFixture, PaintLoadingNowLeavesWaitingMessagesQueued) {
  int dispatched = 0;
  TFrmLogOn& logOn = wire->Form();
  // The three entries share one counter, so it doesn't matter which of them the message would go
  // to.
  logOn.Entries.mainMessageProcess = [&](TNetMessage&) { ++dispatched; };
  logOn.Entries.attribMessageProcess = [&](TNetMessage&) { ++dispatched; };
  logOn.Entries.bottomMessageProcess = [&](TNetMessage&) { ++dispatched; };
  ASSERT_TRUE(wire->Deliver(test_server::DataPacket(test_server::Body(SM_money).Int(5), 1)));
  frm->DXDraw->Initialize();
  SetLoadingText("Loading", 1000);
  frm->PaintLoadingNow();
  EXPECT_EQ(dispatched, 0);
  EXPECT_GT(Count(0, 60, 800, 90, Rgb(255, 255, 255)), 0) << "the banner was drawn";
  // Run by hand, the timer hands the message on. Without this step a count of zero above could
  // also mean that the message was lost.
  logOn.timerProcessTimer();
  EXPECT_GT(dispatched, 0) << "the message was there all along";
}

}  // namespace

namespace {

TEST_F(AreaEffectsTest, ServerMessageTakesItsKeysSlotOrTheFirstFreeOne) {
  // Passes the body with its exact length, which the cut message at the end of the test depends
  // on.
  const auto apply = [](const std::string& body) {
    ApplyAreaEffectMessage(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  };
  // style, shape, key, centre, second point, radius, duration
  apply(demo_banners::AreaEffectBody(1, 0, 7, 10, 11, 12, 13, 3, 250));
  ASSERT_EQ(AreaEffects[0].Used, 1);
  // The unary plus gives the macro a copy of the value; without it the macro would bind a
  // reference to the field itself.
  EXPECT_EQ(+AreaEffects[0].Key, 7);
  EXPECT_EQ(+AreaEffects[0].CenterX, 10);
  EXPECT_EQ(+AreaEffects[0].SecondY, 13);
  EXPECT_EQ(+AreaEffects[0].Radius, 3);
  EXPECT_EQ(+AreaEffects[0].StartTick, GameTick);
  // The message carries a duration and the entry an end: 250 ticks from tick 100 is 350.
  EXPECT_EQ(+AreaEffects[0].EndTick, uint32_t(GameTick + 250));
  apply(demo_banners::AreaEffectBody(2, 5, 8, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(+AreaEffects[1].Key, 8);
  // The same key replaces its own entry.
  apply(demo_banners::AreaEffectBody(1, 3, 7, 20, 21, 22, 23, 4, 10));
  // Key 7 is looked for before a free slot is taken, so slot 0 changes and slot 2 stays empty.
  EXPECT_EQ(AreaEffects[0].Shape, 3);
  EXPECT_EQ(AreaEffects[2].Used, 0);
  // Style 0 switches it off and leaves the rest.
  apply(demo_banners::AreaEffectBody(0, 0, 7, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(AreaEffects[0].Used, 0);
  // Switching off clears Used and leaves the other fields, so a reader must test Used before it
  // trusts them.
  EXPECT_EQ(+AreaEffects[0].CenterX, 20);
  // The freed slot is the first free one met.
  apply(demo_banners::AreaEffectBody(1, 0, 9, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(+AreaEffects[0].Key, 9);
  // Every slot in use and a new key: ignored.
  for (uint16_t k = 100; k < 114; ++k) apply(demo_banners::AreaEffectBody(1, 0, k, 1, 1, 1, 1, 1, 1));
  // Keys 8 and 9 and the fourteen new ones make 16 entries. None of them is pushed out for key
  // 500.
  apply(demo_banners::AreaEffectBody(1, 0, 500, 1, 1, 1, 1, 1, 1));
  for (const AreaEffectEntry& e : AreaEffects) EXPECT_NE(+e.Key, 500);
  // A cut message reads as zeros past its end.
  ClearAreaEffects();
  // Six bytes hold the code, style, shape, key and the low byte of the centre's x. The missing
  // high byte reads as 0, so x is still 10, and the missing duration makes the effect end at the
  // tick it starts.
  apply(demo_banners::AreaEffectBody(1, 0, 3, 10, 11, 12, 13, 3, 250).substr(0, 6));
  EXPECT_EQ(+AreaEffects[0].Key, 3);
  EXPECT_EQ(+AreaEffects[0].CenterX, 10 & 0xFF);
  EXPECT_EQ(+AreaEffects[0].EndTick, uint32_t(GameTick));
}

TEST(DemoBanners, BodiesAndTheDungeonAnswer) {
  // Key and duration have two different bytes, so a swapped order would show. Three single bytes
  // and seven words make the 17, and the length is given because the body contains zeros.
  EXPECT_EQ(demo_banners::AreaEffectBody(1, 6, 0x0102, 3, 4, 5, 6, 7, 0x0908),
            std::string("\x85\x01\x06\x02\x01\x03\x00\x04\x00\x05\x00\x06\x00\x07\x00\x08\x09", 17));
  EXPECT_EQ(demo_banners::DungeonChoiceBody(4), std::string("\x86\x04", 2));
  // Two colours and the text's length follow the code as words with the low byte first: 16912 is
  // 0x4210 and appears as 10 42.
  EXPECT_EQ(demo_banners::ChatMessageBody(0x7FFF, 16912, "hi"), std::string("\x04\xff\x7f\x10\x42\x02\x00hi", 9));
  const TKwImage card = demo_banners::MapIntroCard(203);
  EXPECT_EQ(card.Width, 800);
  EXPECT_EQ(card.Height, 600);
}

}  // namespace

namespace {

// The cell painter against the plain per-pixel rule: every tint, both
// styles, with and without a flame, inside the picture and cut by each edge.
void ReferenceTile(TBackScreen& screen, int32_t x, int32_t y, AreaTint tint, uint8_t style, bool flame) {
  const int32_t P = AreaPhase;
  const int64_t tick = GameTick;
  const int32_t sx = screen.ViewWidth / 2 + 32 * x + 16 - screen.CameraX;
  const int32_t sy = screen.ViewHeight / 2 + 24 * y + 12 - screen.CameraY;
  for (int32_t i = -12; i <= 12; ++i) {
    // The half-width of row i, rounded down: 16 in the middle, 14 one row away, 8 at six rows and
    // 0 at the tips.
    const int32_t g = (12 - std::abs(i)) * 16 / 12;
    for (int32_t j = -g; j <= g; ++j) {
      // The inside gets a quarter of the tint, while the two outer pixels at either end of a row
      // and the rows beyond 10 get half. In the middle row that means half from 15 on.
      int32_t w = std::abs(j) < g - 1 && std::abs(i) <= 10 ? 1 : 2;
      // Style 2 uses three quarters throughout; the later max calls can raise a weight but not
      // lower it.
      if (style == 2) w = 3;
      int32_t r = 0, gr = 0, b = 0;
      if (tint == AreaTint::Red) r = 31, gr = P + 2, b = 1;
      if (tint == AreaTint::Blue) r = 1, gr = P + 12, b = 31, w = std::max(w, 2);
      if (tint == AreaTint::PaleBlue) {
        r = 11, gr = P + 22, b = 31;
        // Slanted stripes that repeat every 29 steps: 0 and 1 are bright, 27 and 28 dark. The tick
        // plays no part, so they stand still. The centre of cell (50, 50) gives 2500 % 29 = 6, the
        // plain tint.
        const int64_t t = std::llabs(int64_t(5 * x + j) * 3 + int64_t(7 * y + i) * 5) % 29;
        if (t <= 1) r = 24, gr = 30, b = 31, w = std::max(w, 2);
        else if (t >= 27) r = 5, gr = P + 17, b = 27;
      }
      if (tint == AreaTint::Violet) {
        r = P + 22, gr = 2, b = 28, w = std::max(w, 2);
        // Here the tick is part of the sum, so the stripes move one step every 7 ticks. The steps
        // repeat after 23, with 0 to 3 dark and 20 to 22 bright.
        const int64_t t = std::llabs(tick / 7 + int64_t(7 * x + j) * 3 + int64_t(11 * y + i) * 5) % 23;
        if (t <= 3) r = 14, gr = 4, b = 22;
        else if (t >= 20) r = 28, gr = 1, b = 31;
      }
      BlendPixel(screen.BackBuffer, sx + j, sy + i, r, gr, b, w);
    }
  }
  // The flame comes after the diamond because blending mixes with what is already in the picture;
  // the other order would give different colours.
  if (!flame) return;
  // The height is 7 to 11 and changes every 3 ticks, with the cell's position mixed in so that
  // neighbours differ. Cell (50, 50) at tick 500 gives 1066 % 5 + 7 = 8.
  const int32_t h = int32_t(std::llabs(tick / 3 + 7 * int64_t(x) + 11 * int64_t(y)) % 5) + 7;
  // Moves the flame sideways by -3 to 3 depending on the cell alone, so it doesn't jump about over
  // time. Cell (50, 50) gets -2.
  const int32_t ox = int32_t(std::llabs(3 * int64_t(x) + 5 * int64_t(y)) % 7) - 3;
  for (int32_t k = 0; k <= h; ++k) {
    // Half the width at k rows above the base: 3 at the bottom, narrowing to 1 at the top. For a
    // height of 8 the top row gives 3 - 24 / 9 = 1.
    const int32_t q = 3 - (3 * k) / (h + 1);
    // The lower half takes green 8 plus the phase and the upper half 20 plus the phase, so the
    // flame turns yellower towards its tip.
    for (int32_t m = -q; m <= q; ++m)
      BlendPixel(screen.BackBuffer, sx + ox + m, sy - k, 31, P + (k < h / 2 ? 8 : 20), k < h / 2 ? 0 : 1, 3);
  }
}

TEST_F(AreaEffectsTest, CellPainterMatchesThePixelRule) {
  TBackScreen reference;
  // Both screens need the same camera, since either painter works out the cell's position from its
  // own screen.
  reference.SetCamera(screen.CameraX, screen.CameraY);
  // The middle of the view, cells towards its four sides, one towards a corner, and one 47 columns
  // from the camera, which must change nothing.
  const std::pair<int, int> cells[] = {{50, 50}, {37, 50}, {62, 50}, {50, 40}, {50, 65}, {38, 41}, {3, 7}};
  for (AreaTint tint : {AreaTint::Red, AreaTint::Blue, AreaTint::PaleBlue, AreaTint::Violet})
    for (uint8_t style : {uint8_t(1), uint8_t(2)})
      for (bool flame : {false, true})
        for (auto [x, y] : cells) {
          // A patterned floor, so every channel's blend shows.
          for (size_t k = 0; k < screen.BackBuffer.Bits.size(); ++k)
            screen.BackBuffer.Bits[k] = reference.BackBuffer.Bits[k] = uint16_t((k * 2654435761u) >> 17 & 0x7FFF);
          // Tick and phase vary with the cell, so stripes and flames are met in different states:
          // cell (50, 50) gets tick 500 and phase 62 % 4 = 2. Both painters read these globals, so
          // they are set before either runs.
          GameTick = 100 + x * 7 + y;
          AreaPhase = (GameTick / 8) % 4;
          DrawAreaEffectTile(screen, x, y, tint, style, flame);
          ReferenceTile(reference, x, y, tint, style, flame);
          // Compares whole pictures, so a pixel painted outside the cell fails too. The assertion
          // stops at the first difference and names the combination.
          ASSERT_EQ(screen.BackBuffer.Bits, reference.BackBuffer.Bits)
              << int(tint) << " " << int(style) << " " << flame << " " << x << "," << y;
        }
}

}  // namespace
