// The battle HUD on a virtual GameTick, the fixed-metric glyph font (6 x 12
// per ASCII character) and the generated HUD pictures.
#include "shell/person_bat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/text_functions.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "shell/shell_caps.h"
#include "tests/support/demo_world.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"

namespace {

// The body is laid out as id at byte 0, colour word at 1, kind at 3, text length word at 4 and
// text from 6, so "hello" makes 11 bytes. NoStaleBytesFromAnEarlierMessage patches these offsets
// by hand and has to follow any change here.
TNetMessage CentreMsg(uint8_t kind, const std::string& text, uint16_t colour = 0x7FFF) {
  TNetMessage m;
  MsgAddByte(m, SM_SHOWCENTERMSG);
  MsgAddWord(m, int16_t(colour));
  MsgAddByte(m, kind);
  MsgAddWord(m, int16_t(text.size()));
  for (char c : text) MsgAddByte(m, uint8_t(c));
  return m;
}

// The text field takes 20 bytes whatever the text: shorter text is padded with zeros, longer text
// is cut. The length byte is passed separately so that it need not agree with the text.
void AddShortString(TNetMessage& m, const std::string& s, uint8_t lengthByte) {
  MsgAddByte(m, lengthByte);
  for (size_t i = 0; i < 20; ++i) MsgAddByte(m, i < s.size() ? uint8_t(s[i]) : 0);
}

// With both names in fixed fields of 21 bytes, the left name's length byte sits at 2, its pips at
// 23 and its gauge at 24; the right side starts at 25 and the body ends after 48 bytes.
TNetMessage BattleBarMsg(uint8_t pips, const std::string& left, uint8_t leftPips, uint8_t leftGauge,
                         const std::string& right, uint8_t rightPips, uint8_t rightGauge) {
  TNetMessage m;
  MsgAddByte(m, SM_SHOWBATTLEBAR);
  MsgAddByte(m, pips);
  AddShortString(m, left, uint8_t(left.size()));
  MsgAddByte(m, leftPips);
  MsgAddByte(m, leftGauge);
  AddShortString(m, right, uint8_t(right.size()));
  MsgAddByte(m, rightPips);
  MsgAddByte(m, rightGauge);
  return m;
}

// bat_ is optional so that a test can build a fresh HUD with emplace(). That also resets View, so
// a test that draws afterwards must set View.Image again. screen_ and folder_ are declared before
// bat_ and therefore outlive it.
class PersonBatTest : public ::testing::Test {
 protected:
  // The art is written before the HUD is built because the pictures are loaded during
  // construction. The tick starts at 10000 so that a real end tick cannot be mistaken for the
  // cleared value 0.
  PersonBatTest() {
    EXPECT_TRUE(scene_art::WriteBattleHudArt(folder_.Path().string()));
    GameTick = 10000;
    bat_.emplace();
    bat_->View.Image = &screen_;
    bat_->View.ViewWidth = 800;
    bat_->View.ViewHeight = 483;
    bat_->View.DrawNoticeLine = [this](int32_t x, int32_t y, std::string_view text, uint16_t, int32_t indent) {
      notices_.push_back({x, y, std::string(text), indent});
    };
    // This hook is global and captures the fixture, unlike DrawNoticeLine, which belongs to the
    // HUD's own View.
    PersonBatEntries.SetQuizChat = [this](const std::string& t, uint16_t, uint16_t) { quiz_.push_back(t); };
  }
  // The hook would otherwise keep a pointer to a destroyed fixture, and the tick would carry over
  // into the next test.
  ~PersonBatTest() override {
    PersonBatEntries.SetQuizChat = nullptr;
    GameTick = 0;
  }
  // One frame at tick: Update, then Draw on a cleared screen.
  void Frame(int32_t tick) {
    // The global tick is set along with the arguments because calls such as SetBossHp and
    // SetEventCountdown take their start time from it. Clearing between Update and Draw keeps
    // pixels of an earlier frame from satisfying a probe.
    GameTick = tick;
    bat_->Update(tick);
    screen_.Clear(0);
    bat_->Draw(tick);
  }
  struct NoticeCall {
    int32_t x, y;
    std::string text;
    int32_t indent;
  };

  test_support::ScratchProgramFolder folder_{"person_bat"};
  test_support::ScopedFakeGlyphFont font_;
  TKwImage screen_{800, 600};
  std::optional<TPersonBat> bat_;
  std::vector<NoticeCall> notices_;
  std::vector<std::string> quiz_;
};

// Kinds 1 and 3 queue the text twice and so show it for double time; kind 2 queues it once and
// also starts a notice; kind 4 goes to the quiz chat alone. The unlisted kind 9 behaves like kind
// 0.
TEST_F(PersonBatTest, CentreRuleByKind) {
  struct Case {
    uint8_t kind;
    size_t queued;
    bool notice;
    size_t quiz;
  } cases[] = {{0, 1, false, 0}, {1, 2, false, 0}, {2, 1, true, 0}, {3, 2, false, 0}, {4, 0, false, 1}, {9, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // A fresh HUD for each case keeps the queue count and the notice flag from adding up across
    // kinds.
    bat_.emplace();
    quiz_.clear();
    bat_->MessageProcess(CentreMsg(c.kind, "hello"));
    EXPECT_EQ(bat_->CentreBox->Queue.size(), c.queued);
    EXPECT_EQ(bat_->NoticeActive != 0, c.notice);
    EXPECT_EQ(quiz_.size(), c.quiz);
    EXPECT_EQ(bat_->IsCentreBoxShown(), c.kind == 3);
  }
  // The two prefixes go to their displays only, whatever the kind.
  bat_.emplace();
  bat_->MessageProcess(CentreMsg(1, "[BOSSHP]7|Ogre|40"));
  bat_->MessageProcess(CentreMsg(2, "[EVENTUI]READY"));
  EXPECT_TRUE(bat_->CentreBox->Queue.empty());
  EXPECT_FALSE(bat_->NoticeActive);
  EXPECT_TRUE(bat_->HasBossHp(7));
  EXPECT_EQ(bat_->EventPictureIndex, 0);
}

// Two fields are name and percent with id 0; three are id, name and percent. Blanks around a field
// are trimmed, 150 is capped to 100, and "x1" and "abc" read as 0. An empty first field or a text
// without a bar changes nothing. The bar lives 300 ticks, or 200 once the percent is 0.
TEST_F(PersonBatTest, BossTexts) {
  struct Case {
    const char* text;
    bool changes;
    int32_t id, percent, life;
    const char* name;
  } cases[] = {
      {"Ogre | 55", true, 0, 55, 300, "Ogre"},  {" 1234 |Ogre King| 150", true, 1234, 100, 300, "Ogre King"},
      {"|Ogre|50", false, 0, 0, 0, ""},        {"no bar", false, 0, 0, 0, ""},
      {"Ogre|0", true, 0, 0, 200, "Ogre"},     {"x1|Ogre|abc", true, 0, 0, 200, "Ogre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bat_.emplace();
    bat_->SetBossHp(c.text);
    EXPECT_EQ(bat_->BossName, c.name);
    if (!c.changes) {
      EXPECT_EQ(bat_->BossHpEndTick, 0);
      continue;
    }
    EXPECT_EQ(bat_->BossCharId, c.id);
    EXPECT_EQ(bat_->BossHpPercent, c.percent);
    EXPECT_EQ(bat_->BossHpEndTick, GameTick + c.life);
    EXPECT_TRUE(bat_->HasBossHp(c.id));
    EXPECT_FALSE(bat_->HasBossHp(c.id + 1));
    // One tick past the end the bar no longer counts as shown. The tick is put back below so that
    // the next case starts from the same time.
    GameTick += c.life + 1;
    EXPECT_FALSE(bat_->HasBossHp(c.id));
    GameTick -= c.life + 1;
  }
}

// Matching ignores case and outer blanks. READY is picture 0, the digits 5 down to 1 are pictures
// 1 to 5 (digit d gives 6 - d), and START is 6. Other texts get index -1 and a caption panel;
// among these, a numbered round lasts 220 ticks, a final round 350, and "7" or a bare "ROUND" 110.
TEST_F(PersonBatTest, EventCountdownTextsPicturesAndPanels) {
  struct Case {
    const char* text;
    int32_t index, ticks;
  } cases[] = {{" ready ", 0, 430}, {"5", 1, 110}, {"1", 5, 110}, {"start", 6, 110},
               {"Round 2", -1, 220}, {"FINAL round", -1, 350}, {"7", -1, 110}, {"ROUND", -1, 110}};
  const uint16_t outer = MakeRGB555(31, 24, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bat_->SetEventCountdown(c.text);
    EXPECT_EQ(bat_->EventPictureIndex, c.index);
    EXPECT_EQ(bat_->EventEndTick, GameTick + c.ticks);
    Frame(GameTick);
    // The caption panel: 360 wide, centred, its top at (483 - 82) div 2 - 42.
    const bool panel = screen_.GetPixel(220, 158) == outer && screen_.GetPixel(579, 239) == outer;
    // The probes are opposite corners of the panel: 220 + 359 = 579 across and 158 + 81 = 239
    // down. A text with a picture must not draw the panel as well.
    EXPECT_EQ(panel, c.index < 0);
    if (c.index >= 0) {
      const TKwImage& pic = *bat_->EventPictures[c.index];
      // A picture that failed to load is a placeholder 4 pixels wide, so this proves that real art
      // is being compared.
      ASSERT_GT(pic.Width, 4);
      // The picture is centred in the 800 x 483 view and raised by 42, as the panel is.
      const int x = (800 - pic.Width) / 2, y = (483 - pic.Height) / 2 - 42;
      bool drawn = false;
      for (int yy = 0; yy < pic.Height; ++yy)
        for (int xx = 0; xx < pic.Width; ++xx)
          if (pic.GetPixel(xx, yy) && screen_.GetPixel(x + xx, y + yy) == pic.GetPixel(xx, yy)) drawn = true;
      EXPECT_TRUE(drawn);
    }
    // It lasts its ticks, then clears itself at the next draw.
    Frame(GameTick + c.ticks);
    // The end tick itself still shows the text. Frame has moved GameTick there, so the next call
    // is exactly one tick past the end.
    EXPECT_FALSE(bat_->EventText.empty());
    Frame(GameTick + 1);
    EXPECT_TRUE(bat_->EventText.empty());
  }
  // A blank text cancels a running countdown at once, without waiting for a draw.
  bat_->SetEventCountdown("READY");
  bat_->SetEventCountdown("  ");
  EXPECT_TRUE(bat_->EventText.empty());
  EXPECT_EQ(bat_->EventEndTick, 0);
}

TEST_F(PersonBatTest, MissingPicturesLeavePlaceholdersAndThePanel) {
  // The folder has to go before the HUD is rebuilt, since the one made by the fixture has already
  // loaded its pictures.
  std::filesystem::remove_all(folder_.Path() / "UI");
  bat_.emplace();
  bat_->View.Image = &screen_;
  for (const auto& p : bat_->EventPictures) EXPECT_EQ(p->Width, 4);
  EXPECT_EQ(bat_->BossHpFrame->Width, 4);
  // READY normally draws picture 0; with just a placeholder there, it falls back to the caption
  // panel.
  bat_->SetEventCountdown("READY");
  Frame(GameTick);
  EXPECT_EQ(screen_.GetPixel(220, 158), MakeRGB555(31, 24, 8));
}

TEST_F(PersonBatTest, PanesPushTheOldestAndEmptyWhenIdle) {
  TRollMsgFrom& pane = *bat_->TopPane;
  for (int i = 1; i <= 5; ++i) {
    bat_->AddTopRollMsg("line " + std::to_string(i), 0x7FFF);
    Frame(GameTick + 1);
  }
  ASSERT_EQ(pane.Items.size(), 4u);
  EXPECT_EQ(pane.Items.front()->Text, "line 2");
  EXPECT_EQ(pane.Items.back()->Y, 48);
  EXPECT_EQ(pane.Items.front()->Y, 0);
  // Idle: one step up each time more than 500 ticks have passed, empty
  // after four.
  std::vector<int32_t> steps;
  size_t count = pane.Items.size();
  // Time advances one tick per frame so that the exact tick of each removal is caught. Since more
  // than 500 ticks must pass, removals come 501 apart.
  for (int32_t t = pane.LastScrollTick + 1; !pane.Items.empty() && steps.size() < 5; ++t) {
    Frame(t);
    if (pane.Items.size() != count) steps.push_back(t);
    count = pane.Items.size();
  }
  ASSERT_EQ(steps.size(), 4u);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], 501);
  EXPECT_TRUE(pane.Items.empty());
  // An empty text adds no line, not even a blank one.
  bat_->AddTopRollMsg("", 0x7FFF);
  EXPECT_TRUE(pane.Items.empty());
}

TEST_F(PersonBatTest, PaneLineSlidesUpIntoPlace) {
  TRollMsg line;
  GameTick = 100;
  line.SetText("abc", 0x7FFF);
  ASSERT_EQ(line.TextHeight, 12);
  // (10 + 100 - tick) / 10 * 12, truncated toward zero, plus one.
  EXPECT_EQ(line.SlideOffset(100), 13);
  EXPECT_EQ(line.SlideOffset(103), 9);   // 8.4
  EXPECT_EQ(line.SlideOffset(109), 2);   // 1.2
  EXPECT_EQ(line.SlideOffset(110), 1);
  // At tick 111 the formula would give -1.2, cut to -1, plus one: 0. The offset stays at 1 instead
  // because Update has ended the slide.
  line.Update(111);
  EXPECT_EQ(line.Sliding, 0);
  EXPECT_EQ(line.SlideOffset(111), 1);
}

TEST_F(PersonBatTest, CentreBoxTimeline) {
  TBatMsg& box = *bat_->CentreBox;
  const int32_t t0 = GameTick;
  bat_->MessageProcess(CentreMsg(1, "Welcome,to the demo"));
  // This frame takes the first of the two queued entries, so its 300 ticks count from t0 + 1. The
  // second starts in the frame that finds the first expired, at t0 + 302.
  Frame(t0 + 1);
  ASSERT_EQ(box.Lines, (std::vector<std::string>{"Welcome", "to the demo"}));
  // Two entries of 300 ticks each: shown at ~600, gone just after.
  Frame(t0 + 1 + 301);
  EXPECT_TRUE(box.Active);
  Frame(t0 + 1 + 301 + 300);
  EXPECT_TRUE(box.Active);
  Frame(t0 + 1 + 301 + 301);
  EXPECT_FALSE(box.Active);
  // Kind 2 holds the box 300 ticks without drawing it.
  const int32_t t1 = GameTick;
  bat_->MessageProcess(CentreMsg(2, "notice"));
  // Kind 2 also starts a notice. With the hook empty the frame must still run, and the box must
  // leave the whole screen black.
  bat_->View.DrawNoticeLine = nullptr;
  Frame(t1 + 1);
  EXPECT_TRUE(box.Active);
  EXPECT_EQ(box.Kind, 2);
  for (uint16_t p : screen_.Bits) ASSERT_EQ(p, 0);
  Frame(t1 + 302);
  EXPECT_FALSE(box.Active);
}

// Of 200 characters, 3 x 56 = 168 are kept and the remaining 32 are dropped.
TEST_F(PersonBatTest, CentreTextWithoutCommaIsCutToThreeLines) {
  TBatMsg& box = *bat_->CentreBox;
  ASSERT_EQ(box.BoxWidth, 400);
  // 392 pixels a line, 7 pixels a character: 56 characters per line.
  box.SetText(std::string(200, 'x'));
  ASSERT_EQ(box.Lines.size(), 3u);
  for (const std::string& l : box.Lines) EXPECT_EQ(l.size(), 56u);
  // The empty piece between the first two commas makes no line, and the later comma stays in the
  // second line. A comma with nothing after it does not split the text.
  box.SetText("a,,c,d");
  EXPECT_EQ(box.Lines, (std::vector<std::string>{"a", "c,d"}));
  box.SetText("trailing,");
  EXPECT_EQ(box.Lines, (std::vector<std::string>{"trailing,"}));
}

TEST_F(PersonBatTest, NoticeScrollsAcrossInTwoThousandTicks) {
  const int32_t t0 = GameTick;
  bat_->AddNotice("News", 0x7FFF);
  // The travel is the text's width (4 characters x 6 = 24) plus 800 - 60, that is 764. The indent
  // therefore runs from 740 through 358 to -24, where the text has just left on the left side.
  const int32_t l = 24 + 800 - 60;
  for (int32_t t : {0, 1000, 2000}) {
    notices_.clear();
    Frame(t0 + t);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0].x, 30);
    EXPECT_EQ(notices_[0].y, 10);
    EXPECT_EQ(notices_[0].indent, 800 - (t * l / 2000) - 60) << t;
  }
  // Past its time the strip is drawn once more and goes.
  Frame(t0 + 2001);
  EXPECT_FALSE(bat_->NoticeActive);
  notices_.clear();
  Frame(t0 + 2002);
  EXPECT_TRUE(notices_.empty());
  // Under a battle bar the strip moves down; a queued notice follows.
  bat_->MessageProcess(BattleBarMsg(3, "A", 0, 100, "B", 0, 100));
  // The first notice shows at once and the second waits. In the frame where "one" has expired,
  // "two" takes its place and is the sole strip drawn, 40 pixels lower than without the bar.
  bat_->AddNotice("one", 1);
  bat_->AddNotice("two", 2);
  notices_.clear();
  Frame(GameTick + 2001);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].y, 50);
  EXPECT_EQ(notices_[0].text, "two");
}

// One second is 100 ticks, so 1000 opens with "10". The next line is not written until 4, and from
// there the count runs down to 0. The opening line has no full stop, while the later ones do.
TEST_F(PersonBatTest, ReviveCountdownLines) {
  TNetMessage m;
  MsgAddByte(m, SM_ReliveTime);
  MsgAddWord(m, 1000);
  const int32_t t0 = GameTick;
  bat_->MessageProcess(m);
  std::vector<std::pair<int32_t, std::string>> lines;
  for (int32_t t = t0; t <= t0 + 1010; ++t) {
    const size_t before = bat_->TopPane->Items.size();
    // The last text is copied before Update because the pane may drop or add lines during the
    // call. Comparing texts rather than counts still notices a new line when an old one scrolls
    // out in the same tick.
    const std::string last = before ? bat_->TopPane->Items.back()->Text : "";
    bat_->Update(t);
    if (!bat_->TopPane->Items.empty() && bat_->TopPane->Items.back()->Text != last)
      lines.emplace_back(t - t0, bat_->TopPane->Items.back()->Text);
    GameTick = t + 1;
  }
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::make_pair(0, "10" + platform::CpText("초 후 일어납니다")));
  EXPECT_EQ(lines[1].second, "4" + platform::CpText("초 후 일어납니다."));
  EXPECT_EQ(lines.back().second, "0" + platform::CpText("초 후 일어납니다."));
  // The loop starts at 2 because the gap between the opening line and the 4 is not part of the
  // one-second rhythm.
  for (size_t i = 2; i < lines.size(); ++i) EXPECT_GT(lines[i].first - lines[i - 1].first, 100);
}

TEST_F(PersonBatTest, BattleBarPipsAndGauges) {
  bat_->MessageProcess(BattleBarMsg(5, "Left", 2, 100, "Right", 0, 50));
  ASSERT_TRUE(bat_->BattleBarShown);
  Frame(GameTick);
  TKwImageLib& lib = *bat_->BattleImages;
  // The expected position is derived from the widths of the loaded pictures, so the probes follow
  // the generated art if its sizes change.
  const int32_t a = lib.Images(2)->Width + std::max(250, lib.Images(3)->Width + 244);
  const int32_t c = (800 + 20 - a) / 2;
  const uint16_t lit = lib.Images(7)->GetPixel(6, 6), dark = lib.Images(6)->GetPixel(6, 6);
  // If the two pip pictures had the same colour here, the pip checks below would pass without
  // proving anything.
  ASSERT_NE(lit, dark);
  // Left pips run leftwards from the centre: the lit ones nearest it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen_.GetPixel(c + 172 - 16 * i + 6, 41), i < 2 ? lit : dark) << i;
  // The right pips run rightwards from c + 236 in steps of 16; none is lit in this message.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen_.GetPixel(c + 236 + 16 * i + 6, 41), dark) << i;
  // The right gauge fills from its right edge.
  TKwImage& g = *bat_->RightGaugeImage;
  // The gauge is 140 x 8. At 50 percent, 70 columns are filled, so columns 0 to 69 stay zero and
  // 70 to 139 carry the colours of the source picture's first column.
  EXPECT_EQ(g.GetPixel(0, 0), 0);
  EXPECT_EQ(g.GetPixel(69, 7), 0);
  EXPECT_EQ(g.GetPixel(70, 0), lib.Images(5)->GetPixel(0, 0));
  EXPECT_EQ(g.GetPixel(139, 7), lib.Images(5)->GetPixel(0, 7));
  EXPECT_EQ(bat_->LeftGaugeImage->GetPixel(139, 0), lib.Images(5)->GetPixel(0, 0));
  // Naming neither side hides the bar.
  bat_->MessageProcess(BattleBarMsg(5, "", 0, 0, "", 0, 0));
  EXPECT_FALSE(bat_->BattleBarShown);
}

// The source is one column whose colour is its row number plus one; it is repeated across the
// filled width. The gauge has a fourth row that the source lacks, and that row must stay zero.
TEST_F(PersonBatTest, FillGaugeImageTable) {
  TKwImage source(1, 3);
  for (int y = 0; y < 3; ++y) source.SetPixel(0, y, uint16_t(y + 1));
  for (int32_t percent : {0, 1, 50, 100, 250}) {
    for (bool right : {false, true}) {
      TKwImage gauge(8, 4);
      FillGaugeImage(gauge, source, percent, right);
      // Of 8 columns, 1 percent fills none, 50 percent fills 4, and 250 percent would give 20 but
      // is capped at 8.
      const int n = std::min(8, 8 * percent / 100);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
          const bool in = y < 3 && (right ? x >= 8 - n : x < n);
          EXPECT_EQ(gauge.GetPixel(x, y), in ? y + 1 : 0) << percent << right << x << y;
        }
    }
  }
}

TEST_F(PersonBatTest, KindThreeHalvesTheSceneAtTheCorner) {
  bat_->MessageProcess(CentreMsg(3, "Quest"));
  // Frame is not used here because it clears to black, where halving would not show. The scene
  // colour has to be on the screen before Draw, which darkens what it finds there.
  bat_->Update(GameTick + 1);
  const uint16_t scene = MakeRGB555(20, 10, 30);
  screen_.Clear(scene);
  bat_->Draw(GameTick);
  // Inside the box's key-coloured area, away from the frame and the text.
  EXPECT_EQ(screen_.GetPixel(5, 5), HalfBrightTable[scene]);
  EXPECT_NE(screen_.GetPixel(0, 0), HalfBrightTable[scene]);  // the frame is drawn
  EXPECT_EQ(screen_.GetPixel(450, 100), scene);                 // outside the box
  EXPECT_TRUE(bat_->IsCentreBoxShown());
}

TEST_F(PersonBatTest, KindOneCentresInThePlayArea) {
  // The play area differs from the 800 x 483 view on purpose, so a box centred in the view would
  // miss the probes. The box starts at (100, 210): x = 105 lies inside it and x = 99 just outside.
  bat_->View.PlayWidth = 600;
  bat_->View.PlayHeight = 500;
  bat_->MessageProcess(CentreMsg(1, "Hi"));
  bat_->Update(GameTick + 1);
  screen_.Clear(MakeRGB555(20, 20, 20));
  bat_->Draw(GameTick);
  // The box (400 x 80) at ((600 - 400) div 2, (500 - 80) div 2).
  EXPECT_EQ(screen_.GetPixel(105, 215), HalfBrightTable[MakeRGB555(20, 20, 20)]);
  EXPECT_EQ(screen_.GetPixel(99, 215), MakeRGB555(20, 20, 20));
}

// The fill is rounded down: 1 percent gives 0 columns, 50 gives 41, 99 gives 81 and 100 gives 82.
// The lowest percent thus looks empty, and the bar is full at 100 alone.
TEST_F(PersonBatTest, BossFillIsPercentOfEightyTwo) {
  bat_->View.CameraX = 1000;
  bat_->View.CameraY = 500;
  for (int32_t pct : {0, 1, 50, 99, 100}) {
    bat_->SetBossHp("5|Ogre|" + std::to_string(pct));
    screen_.Clear(0);
    bat_->DrawBossHp(5, 1000, 500);
    // World (1000, 500) is screen (400, 241); the bar from (359, 198).
    const int f = pct * 82 / 100;
    for (int x = 0; x < 82; ++x) {
      EXPECT_EQ(screen_.GetPixel(359 + x, 199), x < f ? MakeRGB555(24, 2, 2) : MakeRGB555(10, 1, 1)) << pct << " " << x;
    }
    // The bar's top row is brighter than the row below where it is filled, but has the same dark
    // colour where it is empty.
    EXPECT_EQ(screen_.GetPixel(359, 198), f > 0 ? MakeRGB555(31, 6, 5) : MakeRGB555(10, 1, 1));
  }
  screen_.Clear(0);
  // The bar belongs to character 5, so asking for it over character 6 must draw nothing.
  bat_->DrawBossHp(6, 1000, 500);
  for (uint16_t p : screen_.Bits) ASSERT_EQ(p, 0);
}

TEST_F(PersonBatTest, NoStaleBytesFromAnEarlierMessage) {
  TNetMessage m = CentreMsg(0, std::string(100, 'A'));
  bat_->MessageProcess(m);
  // The same buffer, now a message of 8 bytes whose word string claims 50.
  m.Data[4] = 50;
  m.Data[5] = 0;
  m.Data[6] = 'h';
  m.Data[7] = 'i';
  // Six header bytes and two of text are valid now; the buffer behind them still holds the letters
  // of the first message.
  m.Size = 8;
  bat_->MessageProcess(m);
  ASSERT_EQ(bat_->CentreBox->Queue.size(), 2u);
  const std::vector<uint8_t>& block = bat_->CentreBox->Queue.back();
  // The queued block may be longer than the message, but what lies past the message's 8 bytes must
  // be zero rather than old text.
  for (size_t i = 8; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;
  Frame(GameTick + 1);
  // The first frame shows the 100 letters; 301 ticks later they have expired and the short message
  // is loaded, so the lines checked are its own.
  Frame(GameTick + 301);
  for (const std::string& l : bat_->CentreBox->Lines) EXPECT_EQ(l.find('A'), std::string::npos);
}

TEST_F(PersonBatTest, ShortStringsReadAtMostTwentyBytes) {
  TNetMessage m = BattleBarMsg(1, std::string(20, 'L'), 0, 0, "R", 0, 0);
  m.Data[2] = 200;  // a length byte above the field
  bat_->MessageProcess(m);
  // The read stops at the field's 20 bytes despite the length byte of 200. The pips and the right
  // name still come out right, so later offsets do not depend on that byte.
  EXPECT_EQ(bat_->LeftName, std::string(20, 'L'));
  EXPECT_EQ(bat_->LeftPips, 0);
  EXPECT_EQ(bat_->RightName, "R");
}

TEST_F(PersonBatTest, QueuesDropTheOldestWaitingEntryAtTheirCaps) {
  TBatMsg& box = *bat_->CentreBox;
  bat_->MessageProcess(CentreMsg(0, "current"));
  // Update takes this entry out of the queue for display, so the cap below counts waiting entries
  // alone.
  bat_->Update(GameTick + 1);
  ASSERT_EQ(box.Lines, std::vector<std::string>{"current"});
  for (size_t i = 0; i < kMaxCentreQueue; ++i) bat_->MessageProcess(CentreMsg(0, "m" + std::to_string(i)));
  ASSERT_EQ(box.Queue.size(), kMaxCentreQueue);
  bat_->MessageProcess(CentreMsg(0, "last"));
  ASSERT_EQ(box.Queue.size(), kMaxCentreQueue);
  // The queued block keeps the message layout, with the text's length word at offset 4. "m0" was
  // dropped to make room for "last", and the entry on show is untouched.
  EXPECT_EQ(GetWordString(box.Queue.front().data() + 4, box.Queue.front().size() - 4), "m1");
  EXPECT_EQ(box.Lines, std::vector<std::string>{"current"});

  // With no notice running, this one is shown directly and takes no place in the queue, so "n0" is
  // the first to wait and the first to be dropped.
  bat_->AddNotice("showing", 1);
  for (size_t i = 0; i < kMaxNoticeQueue; ++i) bat_->AddNotice("n" + std::to_string(i), 1);
  ASSERT_EQ(bat_->NoticeQueue.size(), kMaxNoticeQueue);
  EXPECT_EQ(bat_->NoticeQueue.front().first, "n0");
  bat_->AddNotice("more", 1);
  ASSERT_EQ(bat_->NoticeQueue.size(), kMaxNoticeQueue);
  EXPECT_EQ(bat_->NoticeQueue.front().first, "n1");
  EXPECT_EQ(bat_->NoticeText, "showing");
}

TEST_F(PersonBatTest, TruncatedBodiesAreHarmless) {
  for (uint8_t id : {uint8_t(SM_SHOWBATTLEBAR), uint8_t(SM_SHOWCENTERMSG), uint8_t(SM_ReliveTime), uint8_t(SM_SelChar)}) {
    for (uint16_t size : {0, 1, 2, 3, 4, 5}) {
      TNetMessage m;
      m.Data[0] = id;
      // The bytes past the message's end are set to a non-zero value so that reading beyond Size
      // would give a visible result.
      for (int i = 1; i < 64; ++i) m.Data[i] = 0xEE;
      m.Size = size;
      bat_->MessageProcess(m);
      Frame(GameTick + 1);
      // A field cut off by the message's end reads as zero.
      if (id == SM_ReliveTime && size == 2) {
        // With two bytes the low half of the word is present and the high half is cut off: the
        // result is 0xEE, not 0xEEEE.
        EXPECT_EQ(bat_->ReviveTicks, 0xEE);
      }
    }
  }
}

}  // namespace

namespace {

// The body must already begin with the message id, as nothing is added here.
TNetMessage FromBody(const std::string& body) {
  TNetMessage m;
  MsgAssign(m, body.data(), int32_t(body.size()));
  return m;
}

// This ties the demo server's writer to the HUD's reader. The pip and gauge values all differ, so
// swapped fields would be noticed.
TEST_F(PersonBatTest, DemoServerMessagesReadAsSent) {
  bat_->MessageProcess(FromBody(demo_world::BattleBarBody(5, "Azure", 2, 70, "Crimson", 4, 30)));
  EXPECT_EQ(bat_->LeftName, "Azure");
  EXPECT_EQ(bat_->RightName, "Crimson");
  EXPECT_EQ(bat_->PipCount, 5);
  EXPECT_EQ(bat_->LeftPips, 2);
  EXPECT_EQ(bat_->LeftGauge, 70);
  EXPECT_EQ(bat_->RightPips, 4);
  EXPECT_EQ(bat_->RightGauge, 30);
  bat_->MessageProcess(FromBody(demo_world::CentreMsgBody(0x7FFF, 0, "[BOSSHP]90001|Cave Ogre|64")));
  // The id is above 65535, so it must not be cut to 16 bits.
  EXPECT_TRUE(bat_->HasBossHp(90001));
  EXPECT_EQ(bat_->BossHpPercent, 64);
  bat_->MessageProcess(FromBody(demo_world::CentreMsgBody(0x7FFF, 1, "Welcome,to")));
  // Both entries come from the kind 1 welcome; the boss text before it added nothing to the queue.
  EXPECT_EQ(bat_->CentreBox->Queue.size(), 2u);
}

}  // namespace
