// The label pass over the characters: who gets a name, in which colour,
// with which plate, marker, count and booth title; where the automation
// tools' options end the pass; the guide target; the animated title
// colours and their clock; and the plates drawn in code.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/kw_color.h"
#include "platform/codepage.h"
#include "shell/automation_settings.h"
#include "tests/support/fake_clock.h"
#include "world/char_class.h"
#include "world/char_list.h"
#include "world/char_names.h"
#include "world/guide_names.h"

namespace {

// With the hover colour below, this covers most expected captions: white is the name colour under
// the mouse without a show option, and also for a booth title.
const uint16_t kWhite = KwRGB(31, 31, 31);
const uint16_t kHover = KwRGB(5, 20, 31);

// Turns a colour into four lower-case hex digits so that it can be part of a log line; for example
// KwRGB(31, 0, 0) reads "7c00" in 5-5-5 form. Four digits and the terminator fit the 8 bytes for
// any uint16_t.
std::string Hex(uint16_t c) {
  char b[8];
  std::snprintf(b, sizeof b, "%04x", c);
  return b;
}

// Every drawing call as one line; the camera is the identity, a byte of
// text is 6 pixels wide.
class RecordingPainter : public TNamePainter {
 public:
  // The base class gets a null pointer, so a drawing call that the pass starts to use needs an
  // override here as well; otherwise it runs the base version and leaves no trace in the log.
  RecordingPainter() : TNamePainter(nullptr) {}
  std::vector<std::string> log;
  std::vector<std::pair<std::string, uint16_t>> texts;  // Text calls: text, colour
  // Plate pointers in drawing order. Tests compare them with TitlePlate(), which works because a
  // plate is drawn once and then handed out again.
  std::vector<const TKwImage*> added;
  // Just their addresses matter: NameIcon hands them out and Image recognises them by pointer, so
  // they can stay empty pictures.
  TKwImage icon0, icon2;

  int32_t ScreenX(int32_t x) const override { return x; }
  int32_t ScreenY(int32_t y) const override { return y; }
  void Caption(int32_t x, int32_t y, std::string_view text, uint16_t colour) override {
    log.push_back("caption " + std::string(text) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                  Hex(colour));
  }
  void Image(const TKwImage* image, int32_t x, int32_t y) override {
    log.push_back(std::string(image == &icon0 ? "icon0" : image == &icon2 ? "icon2" : "image") + " " +
                  std::to_string(x) + "," + std::to_string(y));
  }
  void ImageAdd(const TKwImage* image, int32_t x, int32_t y) override {
    added.push_back(image);
    log.push_back("plate " + std::to_string(x) + "," + std::to_string(y));
  }
  // A title is drawn with many Text calls: five for the shadow and two for each character. The log
  // gets one "title" for an unbroken run of them, while texts keeps each call with its colour. Any
  // other logged call in between would start a second "title".
  void Text(int32_t, int32_t, std::string_view text, uint16_t colour) override {
    texts.emplace_back(std::string(text), colour);
    if (log.empty() || log.back() != "title") log.push_back("title");
  }
  // Counts bytes, not characters: "Guild" is 30 pixels wide and a two-byte code page character 12.
  int32_t TextWidth(std::string_view text) const override { return 6 * int32_t(text.size()); }
  void LiveMarker(int32_t, int32_t, uint16_t colour) override { log.push_back("live " + Hex(colour)); }
  void DeadMarker(int32_t, int32_t, uint16_t colour) override { log.push_back("dead " + Hex(colour)); }
  // An empty list leaves no log line, so the pass may call this for silent characters without
  // changing an expected log. Just the first line and the height are recorded.
  void TextBox(int32_t, const TSpeechLines& lines, int32_t y) override {
    if (!lines.empty()) log.push_back("bubble " + lines.front() + " " + std::to_string(y));
  }
  // The style number tells the two number lists apart in the log: FloatLines1 arrives as float0
  // and FloatLines2 as float1.
  void FloatingTexts(int32_t, const TFloatingTextList& lines, int32_t style, int32_t) override {
    if (!lines.empty()) log.push_back("float" + std::to_string(style) + " " + lines.front().Text);
  }
  void TopEffects(const TCharClass&) override { log.push_back("effects"); }
  const TKwImage* NameIcon(int32_t n) const override { return n == 0 ? &icon0 : n == 2 ? &icon2 : nullptr; }
};

class CharNamesTest : public ::testing::Test {
 protected:
  // The options and names are globals, so each test starts by setting them itself. The flags the
  // tests switch are cleared by hand after the reset, which keeps the expected logs independent of
  // their default values.
  void SetUp() override {
    AutomationSettings.ResetToDefaults();
    AutomationSettings.KwCheckBox_ShowMonster = AutomationSettings.KwCheckBox_ShowNpc = false;
    AutomationSettings.KwCheckBox_ShowPlayer = false;
    AutomationSettings.Checkskin = AutomationSettings.Checkallskin = AutomationSettings.checkwfsdie = false;
    HoverCharId = 0;
    HoverNameColor = kHover;
    OwnCharId = 0;
    QuestArrowName1.clear();
    QuestArrowText1.clear();
    // Has to follow any change of the guide strings; the tests call it again after each assignment
    // or clear.
    UpdateGuideNamesActive();
    // The lowest value at which a shown-name option does not end the pass; 2999 already does.
    view.CertificationPoints = 3000;
  }
  // Puts the globals back so that other suites in the same test program do not inherit a hovered
  // character, a guide name or an option.
  void TearDown() override {
    AutomationSettings.ResetToDefaults();
    QuestArrowName1.clear();
    QuestArrowText1.clear();
    UpdateGuideNamesActive();
    HoverCharId = 0;
    HoverNameColor = 0;
    OwnCharId = 0;
  }
  // Places the character at the centre of its cell of 32 by 24 pixels: the default cell (10, 10)
  // gives 10 * 32 + 16 = 336 and 10 * 24 + 12 = 252, the point in most expected lines. The list
  // takes ownership, so the returned reference ends with list.Clear().
  TCharClass& Add(int32_t id, uint8_t race, const std::string& name, int32_t x = 10, int32_t y = 10) {
    auto c = std::make_unique<TCharClass>();
    c->Id = id;
    c->Feature.Race = race;
    c->Name = name;
    c->X = x;
    c->Y = y;
    c->PixelX = x * 32 + 16;
    c->PixelY = y * 24 + 12;
    return *list.Add(std::move(c));
  }
  // Runs one label pass and returns a copy of its log. The recordings are emptied first, so a
  // second call in the same test shows the second pass alone; texts and added stay readable in the
  // painter until the next call.
  std::vector<std::string> Paint() {
    painter.log.clear();
    painter.texts.clear();
    painter.added.clear();
    list.PaintNames(painter, view);
    return painter.log;
  }

  TCharDataListclass list;
  RecordingPainter painter;
  // The view centre is cell (10, 10), where Add puts a character by default.
  TNamePassView view{10, 10, nullptr, 0, 3000, 0};
};

using Log = std::vector<std::string>;

// One character at (336, 252) in many situations.
TEST_F(CharNamesTest, WhoGetsWhichLabels) {
  struct Case {
    const char* what;
    uint8_t race;
    std::string name;
    bool hovered;
    bool showMonster, showNpc, showPlayer, skin, allSkin, dieFrame;
    uint8_t displayMode;
    uint8_t posture;
    uint16_t nameColor;
    bool booth;
    // The whole log in order, so a label too many or in the wrong place fails as well as a missing
    // one.
    Log expected;
  };
  const std::string w = Hex(kWhite), h = Hex(kHover), own = Hex(KwRGB(1, 2, 3));
  const std::string npcColour = Hex(ColorToKwColor(0xFFFF10));
  // The nine numbers after the hover flag are showMonster, showNpc, showPlayer, skin, allSkin,
  // dieFrame, displayMode, posture and nameColor. Two captions in a row mean that the option drew
  // the name first and the hover drew it again on top. In the suffix rows the longer line,
  // "Guild", is 30 pixels wide: half of it back from 336 is 321, and the icon stands 15 further
  // left at 306. A booth title without a sign picture goes 32 below the reference point, at 284.
  const Case cases[] = {
      {"unhovered player, no option: speech only", 1, "Ann", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, false,
       {"bubble hi 249"}},
      {"hovered player", 1, "Ann", true, 0, 0, 0, 0, 0, 0, 0, 0, 0, false,
       {"caption Ann,Guild 336,252 " + w, "bubble hi 249"}},
      {"hovered player in its own colour", 1, "Ann", true, 0, 0, 0, 0, 0, 0, 0, 0, KwRGB(1, 2, 3), false,
       {"caption Ann,Guild 336,252 " + own, "bubble hi 249"}},
      {"player option, not hovered: own colour", 1, "Ann", false, 0, 0, 1, 0, 0, 0, 0, 0, KwRGB(1, 2, 3), false,
       {"caption Ann,Guild 336,252 " + own, "bubble hi 249"}},
      {"player option, hovered: hover colour", 1, "Ann", true, 0, 0, 1, 0, 0, 0, 0, 0, 0, false,
       {"caption Ann,Guild 336,252 " + w, "caption Ann,Guild 336,252 " + h, "bubble hi 249"}},
      {"pink name under the mouse stays white", 1, "Ann", true, 0, 0, 1, 0, 0, 0, 0, 0, 16354, false,
       {"caption Ann,Guild 336,252 " + Hex(16354), "caption Ann,Guild 336,252 " + w, "bubble hi 249"}},
      {"purple name under the mouse stays white", 1, "Ann", true, 0, 0, 1, 0, 0, 0, 0, 0, 22464, false,
       {"caption Ann,Guild 336,252 " + Hex(22464), "caption Ann,Guild 336,252 " + w, "bubble hi 249"}},
      {"suffix: icon 0 left of the longer text", 1, "Ann;x", true, 0, 0, 0, 0, 0, 0, 0, 0, 0, false,
       {"icon0 306,235", "caption Ann,Guild 336,252 " + w, "bubble hi 249"}},
      {"suffix ?: icon 2", 1, "Ann;?", true, 0, 0, 0, 0, 0, 0, 0, 0, 0, false,
       {"icon2 306,235", "caption Ann,Guild 336,252 " + w, "bubble hi 249"}},
      {"open booth: its title on the sign's place", 1, "Ann", false, 0, 0, 0, 1, 1, 1, 0, 0, 0, true,
       {"caption Sale! 336,284 " + w, "bubble hi 249"}},
      {"all-markers option: live frame", 1, "Ann", false, 0, 0, 0, 1, 1, 1, 0, 0, 0, false,
       {"live " + w, "bubble hi 249"}},
      {"all-markers option on the dead: dead frame", 1, "Ann", false, 0, 0, 0, 1, 1, 1, 0, 3, 0, false,
       {"dead " + w, "bubble hi 249"}},
      {"hovered with markers", 1, "Ann", true, 0, 0, 0, 1, 0, 1, 0, 0, 0, false,
       {"caption Ann,Guild 336,252 " + w, "live " + w, "bubble hi 249"}},
      {"hidden player: speech only", 1, "Ann", true, 0, 0, 1, 1, 1, 1, 1, 0, 0, false, {"bubble hi 249"}},
      {"hovered monster", 3, "Wolf", true, 0, 0, 0, 0, 0, 0, 0, 0, 0, false,
       {"caption Wolf,Guild 336,252 " + w, "bubble hi 249"}},
      {"monster option", 3, "Wolf", false, 1, 0, 0, 0, 0, 0, 0, 0, 0, false,
       {"caption Wolf,Guild 336,252 " + w, "bubble hi 249"}},
      {"monster option, hovered", 3, "Wolf", true, 1, 0, 0, 0, 0, 0, 0, 0, 0, false,
       {"caption Wolf,Guild 336,252 " + w, "caption Wolf,Guild 336,252 " + h, "bubble hi 249"}},
      {"monster option, own colour wins", 3, "Wolf", true, 1, 0, 0, 0, 0, 0, 0, 0, KwRGB(1, 2, 3), false,
       {"caption Wolf,Guild 336,252 " + own, "caption Wolf,Guild 336,252 " + own, "bubble hi 249"}},
      {"hovered NPC is white", 4, "Smith", true, 0, 0, 0, 0, 0, 0, 0, 0, KwRGB(1, 2, 3), false,
       {"caption Smith,Guild 336,252 " + w, "bubble hi 249"}},
      {"NPC option", 4, "Smith", false, 0, 1, 0, 0, 0, 0, 0, 0, 0, false,
       {"caption Smith,Guild 336,252 " + npcColour, "bubble hi 249"}},
      {"other races: unnamed", 2, "Thing", true, 1, 1, 1, 0, 0, 0, 0, 0, 0, false, {"bubble hi 249"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the character of the previous row, since each row adds a new one under the same id 7.
    list.Clear();
    TCharClass& ch = Add(7, c.race, c.name);
    ch.Guild = "Guild";
    ch.Feature.DisplayMode = c.displayMode;
    ch.Feature.Posture = c.posture;
    ch.Feature.NameColor = c.nameColor;
    ch.BoothOpen = c.booth;
    // Set in each row, so the rows with a closed booth also prove that a title alone is not drawn.
    ch.BoothTitle = "Sale!";
    // Speech comes last for a character, so its bubble in each expected log shows that the pass
    // got to the end for this character, even when it has no name.
    ch.SayLines = {"hi"};
    // No character has id 0, so 0 means that nothing is under the mouse.
    HoverCharId = c.hovered ? 7 : 0;
    AutomationSettings.KwCheckBox_ShowMonster = c.showMonster;
    AutomationSettings.KwCheckBox_ShowNpc = c.showNpc;
    AutomationSettings.KwCheckBox_ShowPlayer = c.showPlayer;
    AutomationSettings.Checkskin = c.skin;
    AutomationSettings.Checkallskin = c.allSkin;
    AutomationSettings.checkwfsdie = c.dieFrame;
    EXPECT_EQ(Paint(), c.expected);
  }
}

// List order matters here: a player, two monsters, then another player. With the monster option
// on, the pass gets through "Early" and stops at "Wolf", so "Late" loses its speech although it is
// no monster.
TEST_F(CharNamesTest, AShownNameOptionBelowThreeThousandPointsEndsThePassAtTheFirstOfItsKind) {
  Add(1, 1, "Early").SayLines = {"one"};
  Add(2, 3, "Wolf").SayLines = {"two"};
  Add(3, 3, "Bear").SayLines = {"three"};
  Add(4, 1, "Late").SayLines = {"four"};
  AutomationSettings.KwCheckBox_ShowMonster = true;
  view.CertificationPoints = 2999;
  EXPECT_EQ(Paint(), (Log{"bubble one 249"})) << "no names and no speech from the first monster on";
  view.CertificationPoints = 3000;
  // Six lines are four bubbles and the two monster names.
  EXPECT_EQ(Paint().size(), 6u);
  // The player option ends the pass after the name icon, as drawn.
  AutomationSettings.KwCheckBox_ShowMonster = false;
  AutomationSettings.KwCheckBox_ShowPlayer = true;
  view.CertificationPoints = 0;
  // The suffix gives the first player an icon, the one thing drawn before the pass ends; its own
  // name and speech are already missing. The five letters left of the semicolon are 30 pixels
  // wide, which puts the icon at 306 again.
  list.Get(1)->Name = "Early;x";
  EXPECT_EQ(Paint(), (Log{"icon0 306,235"}));
}

TEST_F(CharNamesTest, AnOpenBoothsTitleSitsOnItsSign) {
  TCharClass& c = Add(1, 1, "Ann");
  c.BoothOpen = 1;
  c.BoothTitle = "Cheap";
  // A picture of 48 by 28 placed at (-24, -60) from the reference point spans y 192 to 220 for a
  // character at 252, so the title at 214 falls on it.
  TKwImage sign(48, 28, -24, -60);
  // The view keeps a plain pointer, so the sign has to outlive both Paint calls below.
  view.SaleSign = &sign;
  EXPECT_EQ(Paint(), (Log{"caption Cheap 336,214 " + Hex(kWhite)}));
  // Hovered: the name too, but no markers while the booth is open.
  HoverCharId = 1;
  AutomationSettings.Checkskin = true;
  EXPECT_EQ(Paint(), (Log{"caption Ann 336,252 " + Hex(kWhite), "caption Cheap 336,214 " + Hex(kWhite)}));
}

TEST_F(CharNamesTest, SpeechStacksAboveTheArtLinesAndNumbersRise) {
  // Race 2 gets no name, which leaves speech and numbers alone in the log.
  TCharClass& c = Add(1, 2, "x");
  c.MagicLines = {"art", "more"};
  c.SayLines = {"say"};
  c.FloatLines1 = {{"12", 0}};
  c.FloatLines2 = {{"7", 0}};
  c.FloatRise1 = 5;
  EXPECT_EQ(Paint(), (Log{"bubble art 249", "bubble say 216", "float0 12", "float1 7"}));
}

TEST_F(CharNamesTest, CountAndMarkersTakeRedFromTheMarkerByteOrTheDye) {
  TCharClass& c = Add(1, 1, "Ann");
  HoverCharId = 1;
  AutomationSettings.Checkskin = true;
  c.Feature.CountValue = 42;
  c.Feature.MarkerColor = 2;
  const std::string red = Hex(KwRGB(31, 0, 0));
  EXPECT_EQ(Paint(), (Log{"caption Ann 336,252 " + Hex(kWhite), "caption [42/150] 336,324 " + red, "live " + red}));
  c.Feature.MarkerColor = 0;
  // With the marker byte at 0 the dye of layer 0 decides, and 133 gives red.
  c.Feature.Layers[0].Dye = 133;
  EXPECT_EQ(Paint().back(), "live " + red);
  // The dye is still 133 here: a marker byte of 1 wins over it and keeps the marker white.
  c.Feature.MarkerColor = 1;
  EXPECT_EQ(Paint().back(), "live " + Hex(kWhite));
  // Shown twice (hovered and by the option): the count once.
  AutomationSettings.KwCheckBox_ShowPlayer = true;
  int counts = 0;
  // Adds 1 for each log line that holds the count and 0 for the others.
  for (const std::string& line : Paint()) counts += line.find("[42/150]") != std::string::npos;
  EXPECT_EQ(counts, 1);
}

TEST_F(CharNamesTest, TitleNineTakesTheLastPlateStyleButItsOwnColours) {
  TCharClass& c = Add(1, 1, "Ann");
  c.Feature.Title = 9;
  HoverCharId = 1;
  // Fixes the animation, so that the plate phase and the palette colour below are known values.
  view.TitleStep = 0;  // triangle 0: phase 0
  const Log log = Paint();
  EXPECT_EQ(log, (Log{"plate 336,206", "title", "effects", "caption Ann 336,252 " + Hex(kWhite)}));
  const std::string text = TitleText(9);
  // Two half-width units make one plate width, rounded up and kept within 1 to 6: 9 units give 5,
  // 12 give 6, and longer titles stay at 6.
  const int32_t width = std::clamp((TextHalfWidthUnits(text) + 1) / 2, 1, 6);
  ASSERT_EQ(painter.added.size(), 1u);
  // Plate styles end at 8, so title 9 borrows style 8. The pointers are equal because both calls
  // get the same stored plate.
  EXPECT_EQ(painter.added[0], TitlePlate(8, width, 0));
  // Shadow: four black, one (3, 3, 3); then every character twice, the
  // first in title 9's first palette colour.
  ASSERT_GE(painter.texts.size(), 7u);
  EXPECT_EQ(painter.texts[0].second, KwRGB(0, 0, 0));
  EXPECT_EQ(painter.texts[4].second, KwRGB(3, 3, 3));
  EXPECT_EQ(painter.texts[5].second, KwRGB(31, 4, 4));
  EXPECT_EQ(painter.texts[5].first, painter.texts[6].first);
  EXPECT_EQ(painter.texts[5].first.size(), 2u) << "a two-byte character drawn whole";
}

TEST_F(CharNamesTest, TitleCharactersRunTenPhaseStepsApart) {
  TCharClass& c = Add(1, 1, "Ann");
  c.Feature.Title = 3;  // "Orvane" and three two-byte characters
  HoverCharId = 1;
  view.TitleStep = 40;
  Paint();
  // Skips the five shadow calls, leaving two calls for each of the nine characters, 18 in all.
  std::vector<std::pair<std::string, uint16_t>> chars(painter.texts.begin() + 5, painter.texts.end());
  const std::string text = TitleText(3);
  ASSERT_EQ(chars.size(), 2u * 9u);
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // The offset counts characters, not bytes: character 0 uses 0 and character 8 uses 80,
    // although the last three take two bytes each.
    EXPECT_EQ(chars[2 * i].second, AnimatedTitleColor(3, 40, int32_t(10 * i)));
    EXPECT_EQ(chars[2 * i + 1].second, chars[2 * i].second);
  }
  EXPECT_EQ(chars[0].first, "O");
  // Character 6 is the first two-byte one. Its pair of calls starts at index 12, and its bytes
  // start at 6 because the six letters before it take one byte each.
  EXPECT_EQ(chars[6 * 2].first, text.substr(6, 2));
  // Title 10: no plate, six copies in the pulse and the moving colour, and
  // one colour for the whole text.
  c.Feature.Title = 10;
  Paint();
  EXPECT_TRUE(painter.added.empty());
  EXPECT_EQ(painter.texts[0].second, TitlePulseColor(40));
  EXPECT_EQ(painter.texts[4].second, AnimatedTitleColor(10, 40, 0));
  // All the remaining calls share the colour for offset 0, where title 3 moves on by 10 for each
  // character.
  for (size_t i = 11; i < painter.texts.size(); ++i) EXPECT_EQ(painter.texts[i].second, AnimatedTitleColor(10, 40, 0));
}

TEST(TitleColours, BlendThroughThePaletteOnTheMillisecondClock) {
  // Step 0 is the first colour, step 31 the second, 32 starts from it.
  EXPECT_EQ(AnimatedTitleColor(1, 0, 0), KwRGB(31, 12, 12));
  // The blend divides by 31, so step 31 lands exactly on the second colour and step 32 repeats it
  // as the start of the next section.
  EXPECT_EQ(AnimatedTitleColor(1, 31, 0), KwRGB(31, 3, 3));
  EXPECT_EQ(AnimatedTitleColor(1, 32, 0), KwRGB(31, 3, 3));
  // Step 80 is 16 steps into the third section, from (16, 0, 0) back to the first colour (31, 12,
  // 12): 16 + 15 * 16 / 31 = 23 and 12 * 16 / 31 = 6, so (23, 6, 6).
  EXPECT_EQ(AnimatedTitleColor(1, 64 + 16, 0), KwRGB(16 + (31 - 16) * 16 / 31, 0 + 12 * 16 / 31, 12 * 16 / 31));
  // Falling channels round toward zero: 12 + (3 - 12) * 15 / 31 = 8.
  EXPECT_EQ(AnimatedTitleColor(1, 15, 0), KwRGB(31, 8, 8));
  // Three palette colours of 32 steps each make a round of 96.
  EXPECT_EQ(AnimatedTitleColor(1, 96, 0), AnimatedTitleColor(1, 0, 0));
  EXPECT_EQ(AnimatedTitleColor(0, 50, 0), KwRGB(31, 31, 31));
  // The character offset is simply added to the step: 5 + 10 equals 15 + 0.
  EXPECT_EQ(AnimatedTitleColor(4, 5, 10), AnimatedTitleColor(4, 15, 0));
  // The triangle runs 0..31..0 over 64 steps; the pulse follows it.
  EXPECT_EQ(TitleTriangle(0), 0);
  EXPECT_EQ(TitleTriangle(31), 31);
  // The peak lasts two steps, 31 and 32, which makes the way down as long as the way up.
  EXPECT_EQ(TitleTriangle(32), 31);
  EXPECT_EQ(TitleTriangle(63), 0);
  EXPECT_EQ(TitlePulseColor(0), KwRGB(14 * 18 / 31, 31 * 18 / 31, 31 * 18 / 31));
  // A fixed millisecond on the fake clock: 35 ms a step.
  platform::ScopedFakeClock clock(35 * 40 + 34);
  TTitleClock titles;
  // 35 * 40 + 34 = 1434 ms is the last millisecond of step 40; one more gives 1435 = 35 * 41.
  EXPECT_EQ(titles.Step(platform::NowMs()), 40u);
  clock->Advance(1);
  EXPECT_EQ(titles.Step(platform::NowMs()), 41u);
}

TEST(TitleColours, TheStepsRunOnAcrossTheClockWrap) {
  platform::ScopedFakeClock clock(0xFFFFFFF0u);
  TTitleClock titles;
  // A reading before the wrap, so that the same clock object sees the time on both sides of 2^32.
  const uint64_t before = titles.Step(platform::NowMs());
  clock->Advance(0x20 + 35 * 10);  // past 2^32
  // The expected value is summed in 64 bits; in 32 bits the sum would wrap to 366 and give step
  // 10.
  EXPECT_EQ(titles.Step(platform::NowMs()), (uint64_t(0xFFFFFFF0u) + 0x20 + 350) / 35);
  // 0xFFFFFFF0 leaves 30 when divided by 35, and 30 + 32 = 62 holds one more whole step, so 11
  // steps pass in these 382 ms.
  EXPECT_EQ(titles.Step(platform::NowMs()) - before, 10u + (0xFFFFFFF0u % 35 + 0x20) / 35);
}

TEST_F(CharNamesTest, GuideArrowStandsOverTheNearestGuidedNonPlayerTiesToListOrder) {
  QuestArrowName1 = "Smith";
  QuestArrowText1 = "Talk to Smith";
  UpdateGuideNamesActive();
  TCharClass& own = Add(1, 1, "Me", 10, 10);
  OwnCharId = 1;
  Add(2, 4, "Smith", 14, 10);   // 4 cells right
  Add(3, 4, "Smith", 10, 13);   // 3 rows down: 72 px, nearer than 128
  Add(4, 4, "Smith", 10, 7);    // 3 rows up: a tie, listed later
  // This one and the next two stand closer than the winner, at 24 and 32 pixels, so each would be
  // chosen if its exclusion failed.
  Add(5, 1, "Smith", 10, 11);   // a player
  Add(6, 4, "Smith", 11, 10).Feature.Posture = 3;  // dead
  Add(7, 4, "Smith", 11, 10).Feature.DisplayMode = 1;
  // Stands at the centre itself but has another name, so being near is not enough.
  Add(8, 4, "Baker", 10, 10);
  EXPECT_EQ(list.GuideTargetId(0), 3);
  // The argument is a character id that goes before the search: id 2 wins although it is 128
  // pixels away and id 3 just 72.
  EXPECT_EQ(list.GuideTargetId(2), 2) << "the challenge's target wins";
  (void)own;
  // Alias first: a character whose alias is another name is not matched by its name.
  list.Get(3)->Alias = "Other";
  // With id 3 out, id 4 at the same 72 pixels comes next, ahead of id 2 at 128.
  EXPECT_EQ(list.GuideTargetId(0), 4);
  // No name option is on and nobody is hovered, so the arrow and its label are the whole log. Id 4
  // stands in row 7, and 7 * 24 + 12 = 180.
  const Log log = Paint();
  ASSERT_GE(log.size(), 1u);
  // The label 78 above with the arrow picture, 70 without it.
  const int32_t labelY = 180 - (GuideArrowImage() ? 78 : 70);
  EXPECT_EQ(log, (Log{"image 336,180", "caption Talk to Smith 336," + std::to_string(labelY) + " " +
                                           Hex(KwRGB(31, 31, 0))}));
  QuestArrowName1.clear();
  UpdateGuideNamesActive();
  EXPECT_EQ(list.GuideTargetId(0), 0);
}

TEST_F(CharNamesTest, OnlyCharactersAroundTheViewCentreAreLabelled) {
  // Sits on both limits at once, 23 columns and 20 rows from the centre; the next two are one
  // column and one row beyond them.
  Add(1, 2, "a", 10 + 23, 10 - 20).SayLines = {"in"};
  Add(2, 2, "b", 10 + 24, 10).SayLines = {"out"};
  Add(3, 2, "c", 10, 10 + 21).SayLines = {"out"};
  const Log log = Paint();
  ASSERT_EQ(log.size(), 1u);
  // Compares the text without the height, which depends on the row.
  EXPECT_EQ(log[0].substr(0, 9), "bubble in");
}

TEST(TitlePlates, EveryPlateIsDrawnOnceCentredOnBlackAndBrightensWithItsPhase) {
  std::set<const TKwImage*> seen;
  for (int32_t style = 1; style <= 8; ++style)
    for (int32_t width = 1; width <= 6; ++width)
      for (int32_t phase = 0; phase <= 9; ++phase) {
        const TKwImage* p = TitlePlate(style, width, phase);
        ASSERT_NE(p, nullptr) << TitlePlateName(style, width, phase);
        EXPECT_EQ(p, TitlePlate(style, width, phase)) << "drawn once";
        EXPECT_FALSE(p->IsEmpty());
        EXPECT_EQ(p->TransparentColor, 0);
        EXPECT_EQ(p->Px, -p->Width / 2);
        EXPECT_EQ(p->Py, -p->Height / 2);
        // The set holds pointers, so 8 styles * 6 widths * 10 phases = 480 entries mean that no
        // two combinations share a picture.
        seen.insert(p);
      }
  EXPECT_EQ(seen.size(), 480u);
  // These three calls each put one argument just outside its range: style 0, width 7 and phase 10.
  EXPECT_EQ(TitlePlate(0, 1, 0), nullptr);
  EXPECT_EQ(TitlePlate(1, 7, 0), nullptr);
  EXPECT_EQ(TitlePlate(1, 1, 10), nullptr);
  EXPECT_EQ(TitlePlateName(3, 2, 9), "TBL_3_2_9");
  // Longer ribbons for wider titles; brighter with the phase; each style
  // its own hue; the tails stay see-through.
  EXPECT_LT(TitlePlate(1, 1, 0)->Width, TitlePlate(1, 6, 0)->Width);
  const TKwImage* dim = TitlePlate(2, 3, 0);
  const TKwImage* bright = TitlePlate(2, 3, 9);
  // The centre of the dim plate is reused for the other plates below, which all have width 3.
  const int32_t cx = dim->Width / 2, cy = dim->Height / 2;
  // The mask keeps the red bits of a 5-5-5 pixel, so the comparison is by red alone.
  EXPECT_LT(dim->GetPixel(cx, cy) & 0x7C00, bright->GetPixel(cx, cy) & 0x7C00);
  EXPECT_NE(TitlePlate(1, 3, 5)->GetPixel(cx, cy), TitlePlate(4, 3, 5)->GetPixel(cx, cy));
  // 0 is the plate's transparent colour, so the left edge at mid height stays open.
  EXPECT_EQ(bright->GetPixel(0, cy), 0) << "the swallow tail";
  // Six letters count one unit each and three two-byte characters two each: 6 + 6 = 12.
  EXPECT_EQ(TextHalfWidthUnits(platform::CpText("Orvane마스터")), 12);
}

}  // namespace
