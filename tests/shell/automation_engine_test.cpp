// The automation engine on virtual time: the tools window's tick over a
// world with an own character, its items, arts and gauges, and a captured
// connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/attrib_store.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "shell/automation_lists.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/person_bat.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scratch_folder.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"

namespace {

using platform::CpText;

constexpr int32_t kOwnId = 500;

// Builds a small world out of its own members and points the engine's globals at them, so a test
// drives the real tick and reads the outcome from the captured messages. Time moves only when a
// test moves it.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    history_.FormCreate();
    frmHistory = &history_;
    bar_.FormCreate();
    bar_.Show();
    FrmBottom = &bar_;
    PersonBat = &bat_;
    tools_.FormCreate();
    CharList = &world_;
    OwnCharId = kOwnId;
    OwnCharName = "Hero";
    OwnCharX = 100;
    OwnCharY = 100;
    own_ = world_.AddChar("Hero", kOwnId, 0, 100, 100, TCharFeature{});
    HaveItemClass = &items_;
    HaveMagicClass = &arts_;
    AttribClass = &attrib_;
    // Well above every threshold the tests use, so a test that needs a refusal has to lower the
    // points itself.
    Points(60000);
    // GameTick counts in units of 10 ms: a clock at 1000 ms gives 100, and one 100 ms tick adds
    // 10.
    GameTick = int32_t(clock_->Milliseconds() / 10);
  }
  // The body runs before the members are destroyed, so no global is left pointing at a dead
  // object. The settings and entries are globals too and would otherwise carry over into the next
  // test.
  ~EngineTest() override {
    AutomationSettings = TAutomationSettings{};
    GameToolsEntries = TGameToolsEntries{};
    FrmBottom = nullptr;
    PersonBat = nullptr;
    frmHistory = nullptr;
    CharList = nullptr;
    HaveItemClass = nullptr;
    HaveMagicClass = nullptr;
    AttribClass = nullptr;
    FrmMiniMap = nullptr;
    OwnCharId = 0;
    OwnCharName.clear();
    OwnCharX = OwnCharY = 0;
    ToolUseSent = 0;
    GameTick = 0;
  }
  void Points(int32_t support, int32_t ticket = 0) {
    bar_.SupportPoints = support;
    bar_.TicketPoints = ticket;
  }
  void Item(int32_t slot, const std::string& name) {
    TItemRecord* r = items_.GetItemPointer(slot);
    r->Name.Set(name);
    r->ViewName.Set(name);
  }
  // The list passed in decides the window number in the click that follows: BasicList gives 4 and
  // MagicList gives 5.
  void Art(TcMagicListClass& list, int32_t slot, const std::string& name, int32_t kind = 1) {
    TMagicRecord r{};
    r.Name.Set(name);
    r.Kind = kind;
    list.SetMagic(slot, r);
  }
  // One tick, `ms` after the last.
  void Tick(uint32_t ms = TFrmGameToolsNew::kTimer1Interval) {
    // The clock moves first and GameTick is derived from it, so the timer sees both at the same
    // moment. Tests that call the tool methods directly have to move the two by hand.
    clock_->Advance(ms);
    GameTick = int32_t(clock_->Milliseconds() / 10);
    tools_.Timer1Timer();
  }
  // Picks the captured messages whose first byte is the id, in the order they were sent.
  std::vector<std::string> Sent(uint8_t id) {
    std::vector<std::string> out;
    for (const std::string& m : wire_.Messages())
      if (!m.empty() && uint8_t(m[0]) == id) out.push_back(m);
    return out;
  }
  static std::string Click(uint8_t window, uint16_t slot) {
    // Nine bytes with the slot last, low byte first: Click(4, 2) is 7, 4, five zeros, 2, 0.
    return std::string{7, char(window), 0, 0, 0, 0, 0, char(slot & 0xFF), char(slot >> 8)};
  }
  static std::string Pick(int32_t id) {
    // The id takes four bytes, low byte first, from the fourth byte on: Pick(40) is 6, 3, 0, 40
    // and then five zeros.
    return std::string{6, 3, 0, char(id), char(id >> 8), char(id >> 16), char(id >> 24), 0, 0};
  }

  test_support::ScratchProgramFolder folder_{"tools_engine"};
  // Declared ahead of the forms, so the fake clock is in force while they are built and until they
  // are gone.
  platform::ScopedFakeClock clock_{1000};
  test_support::ScopedFakeGlyphFont font_;
  test_support::SentDataCapture wire_;
  TfrmHistory history_;
  TFrmBottom bar_;
  TPersonBat bat_;
  TFrmGameToolsNew tools_;
  TCharList world_{nullptr};
  TCharClass* own_ = nullptr;
  TcItemListClass items_{60};
  TcHaveMagicClass arts_;
  TcAttribClass attrib_;
  // A reference to the global, so what a test sets here is what the engine reads.
  TAutomationSettings& st_ = AutomationSettings;
};

TEST(ToolDistanceTest, RoundsHalfToEvenAndFarAxesCountAsFar) {
  struct Case {
    int32_t x1, y1, x2, y2, want;
  } cases[] = {
      {0, 0, 0, 0, 0},     {0, 0, 1, 1, 1},       {0, 0, 2, 1, 2},   {0, 0, 2, 2, 3},
      {0, 0, 3, 4, 5},     {10, 10, 10, 265, 255}, {0, 0, 256, 0, 1000},
      {0, 0, 0, -1, 1000},  // 16-bit tiles: -1 is 65535
      {65536, 0, 0, 0, 0},
  };
  // The diagonals show the rounding: 1,1 is 1.41 and gives 1, while 2,2 is 2.83 and gives 3. A
  // difference of 255 on one axis is still measured, and 256 becomes 1000.
  for (const Case& c : cases)
    EXPECT_EQ(ToolTileDistance(c.x1, c.y1, c.x2, c.y2), c.want) << c.x2 << "," << c.y2;
}

TEST(ToolIntervalsTest, PickUpIntervalBySupportPointsAndHeldSeconds) {
  const std::pair<int32_t, int64_t> pick[] = {{0, 500},     {1000, 500},  {1001, 400},   {3000, 400},
                                              {3001, 300},  {5001, 200},  {10000, 200},  {10001, 100},
                                              {30000, 100}, {30001, 50}};
  // Each step starts one point above the round number: 1000 points still give 500 ms, 1001 give
  // 400.
  for (auto [points, ms] : pick) EXPECT_EQ(TFrmGameToolsNew::PickUpInterval(points), ms) << points;
  EXPECT_EQ(SecondsToHeldMs(10), 10000);
  EXPECT_EQ(SecondsToHeldMs(2147483), 2147483000);
  // 2147484 seconds would be 2147484000 ms, more than a signed 32-bit value holds, so the result
  // stops at 2147483647.
  EXPECT_EQ(SecondsToHeldMs(2147484), 2147483647);
  EXPECT_EQ(SecondsToHeldMs(100000000), 2147483647);
  EXPECT_EQ(SecondsToHeldMs(-5), 0);
}

TEST_F(EngineTest, PickUpRunsOnTheSupportPointsAloneAndOneRequestPerRun) {
  st_.KwCheckBox_Pick = true;
  st_.KwCheckBox_Opposite = true;  // every unlisted name is taken
  // Forty items on one tile, a step away from the character, so the runs do not run out of items
  // to ask for.
  for (int32_t id = 1; id <= 40; ++id) wg_ItemList->Add("stone", 2, id, 101, 100, 0, 0);
  struct Case {
    int32_t support, ticket;
    size_t runs;  // in 3 s of 100 ms ticks, the first at once
  } cases[] = {{1000, 50000, 6}, {1001, 0, 7}, {30001, 0, 31}};
  // A run needs more than its interval to have passed. At 500 ms it comes every 600 ms: 0, 600 and
  // so on to 3000, six runs. At 400 ms it comes every 500 ms, seven runs, and at 50 ms on each of
  // the 31 ticks. The 50000 ticket points of the first case change nothing.
  for (const Case& c : cases) {
    Points(c.support, c.ticket);
    // Forgets the last run, so each case starts with a request on its first tick.
    tools_.Engine = TToolsEngineState{};
    // Clears the items' own retry times, which would otherwise still hold back those asked for in
    // the case before.
    for (auto& d : wg_ItemList->Items()) d.LastPickRequest = kNeverStamp;
    clock_->Advance(1000);
    GameTick = GameTick + 100;
    const size_t before = Sent(6).size();
    tools_.Timer1Timer();
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_EQ(Sent(6).size() - before, c.runs) << c.support;
  }
  // Newest first, by the item's id.
  EXPECT_EQ(Sent(6).front(), Pick(40));
}

TEST_F(EngineTest, PickUpChoosesByKindListReachAndRetryTime) {
  // The blanks around the entry do not count, and neither does the ": 3" after the item's name.
  st_.KwListBox_Itemlist = {"  gold  "};
  wg_ItemList->Add("gold : 3", 2, 1, 102, 100, 0, 0);    // listed, within 3
  wg_ItemList->Add("gold", 1, 2, 100, 100, 0, 0);        // kind 1 is never taken
  wg_ItemList->Add("gold", 2, 3, 107, 100, 0, 0);        // beyond the reach of 3
  wg_ItemList->Add("silver", 2, 4, 100, 100, 0, 0);      // not listed
  tools_.AutoPickUp();
  tools_.AutoPickUp();  // the same item waits 500 ms
  EXPECT_EQ(Sent(6), std::vector<std::string>{Pick(1)});
  clock_->Advance(501);
  GameTick = GameTick + 60;
  tools_.AutoPickUp();
  EXPECT_EQ(Sent(6).size(), 2u);
  // A crafter of kind 4 reaches level / 2000 + 4 cells.
  GameToolsEntries.CraftJob = [] { return std::optional<std::pair<int32_t, int32_t>>({4, 6000}); };
  // Level 6000 gives 6000 / 2000 + 4 = 7 cells, exactly the distance to item 3 at x 107. Item 1
  // goes so that it cannot be the answer.
  wg_ItemList->Remove(1);
  GameTick = GameTick + 60;
  tools_.AutoPickUp();
  EXPECT_EQ(Sent(6).back(), Pick(3));
  // The opposite box takes the unlisted ones only.
  st_.KwCheckBox_Opposite = true;
  wg_ItemList->Remove(3);
  GameTick = GameTick + 60;
  tools_.AutoPickUp();
  EXPECT_EQ(Sent(6).back(), Pick(4));
  // Below 200 points, or dead: nothing.
  const size_t sent = Sent(6).size();
  // Puts item 4 past its 500 ms wait, so only the points, and then the posture, can be the reason
  // for the silence.
  clock_->Advance(1000);
  Points(199);
  tools_.AutoPickUp();
  Points(60000);
  own_->Feature.Posture = 3;
  tools_.AutoPickUp();
  EXPECT_EQ(Sent(6).size(), sent);
}

TEST_F(EngineTest, IsPickListedComparesTheNameBeforeTheColon) {
  st_.KwListBox_Itemlist = {" herb ", "Iron Ore"};
  EXPECT_TRUE(tools_.IsPickListed("herb : 3"));
  // The name is trimmed as the entry is; beyond that the match is exact, with case counting and
  // "herbs" not matching "herb".
  EXPECT_TRUE(tools_.IsPickListed("  herb"));
  EXPECT_TRUE(tools_.IsPickListed("Iron Ore"));
  EXPECT_FALSE(tools_.IsPickListed("Herb"));
  EXPECT_FALSE(tools_.IsPickListed("herbs:1"));
  EXPECT_FALSE(tools_.IsPickListed(""));
}

TEST_F(EngineTest, FourRefillsDueGiveThreeUsesAndTheFourthWhenTheLogLetsIt) {
  const char* names[] = {"pillA", "pillB", "pillC", "pillD"};
  // The slots follow the order of the names, so the slot in each click tells which pill was used.
  for (int i = 0; i < 4; ++i) Item(i, names[i]);
  st_.KwCheckBox_inPower = st_.KwCheckBox_Energy = st_.KwCheckBox_outPower = st_.KwCheckBox_Magic = true;
  st_.KwEdit_inPower = st_.KwEdit_Energy = st_.KwEdit_outPower = st_.KwEdit_Magic = "50";
  st_.KwComboBox_inPower = "pillA";
  st_.KwComboBox_Energy = "pillB";
  st_.KwComboBox_outPower = "pillC";
  st_.KwComboBox_Magic = "pillD";
  st_.KwEdit_delayTimeEat = "20000";
  attrib_.InPowerMax = attrib_.EnergyMax = attrib_.OutPowerMax = attrib_.MagicMax = 10000;
  // Every gauge stands at 1000 of 10000, a tenth, so all four are below their setting of 50 from
  // the first tick.
  attrib_.InPower = attrib_.Energy = attrib_.OutPower = attrib_.Magic = 1000;
  // One use a tick gets past the send interval: in the gauges' order,
  // inner power, energy, outer power; then the log is full.
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Sent(7), (std::vector<std::string>{Click(1, 0), Click(1, 1), Click(1, 2)}));
  EXPECT_EQ(tools_.ToolLog.Count(), 3);
  // The uses fell on ticks 1, 2 and 3. Tick 51 is exactly 5000 ms after the first, which is not
  // enough; tick 52, at 5100 ms, lets the fourth through.
  for (int i = 0; i < 48; ++i) Tick();  // 5.0 s after the first use
  EXPECT_EQ(Sent(7).size(), 3u);
  Tick();
  EXPECT_EQ(Sent(7).size(), 4u);
  EXPECT_EQ(Sent(7).back(), Click(1, 3));
  EXPECT_EQ(ToolUseSent, 0) << "items do not hold the art selection back";
}

TEST_F(EngineTest, SeatedBreathingUsesNothingAndStandsUpOnceWhenNearlyFull) {
  Art(arts_.BasicList, 2, "Breath");
  // Posture 2 is seated. At 5000 of 10000 the gauge is under 90 and raises the refill flag, but
  // nothing is sent while the character sits.
  own_->Feature.Posture = 2;
  st_.KwCheckBox_inPower = true;
  st_.KwEdit_inPower = "90";
  st_.KwComboBox_inPower = "Breath";
  st_.KwEdit_delayTimeEat = "0";
  attrib_.InPowerMax = 10000;
  attrib_.InPower = 5000;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_TRUE(wire_.Messages().empty());
  EXPECT_EQ(tools_.Engine.RefillFlag[TToolsEngineState::InPower], 1);
  // 9950 of 10000 is nearly full: the character stands up and the flag is cleared, so the ticks
  // after that do not send the message again.
  attrib_.InPower = 9950;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(Sent(2), (std::vector<std::string>{std::string{2, 113, 0}}));
  EXPECT_EQ(tools_.Engine.RefillFlag[TToolsEngineState::InPower], 0);
  // Standing, the same art is used and holds the art selection back.
  own_->Feature.Posture = 0;
  attrib_.InPower = 100;
  Tick();
  EXPECT_EQ(Sent(7), std::vector<std::string>{Click(4, 2)});
  EXPECT_EQ(ToolUseSent, 1);
}

TEST_F(EngineTest, UseItemByNameRefusals) {
  Item(5, "tea");
  // Item and art share the name on purpose; the click expected below carries the art's window and
  // slot.
  Art(arts_.MagicList, 1, "tea");  // the art found later wins
  EXPECT_FALSE(tools_.UseItemByName(""));
  Points(99);
  EXPECT_FALSE(tools_.UseItemByName("tea"));
  // 100 points are just enough, so the refusals that follow have causes of their own: an unknown
  // name, then posture 3.
  Points(100);
  EXPECT_FALSE(tools_.UseItemByName("coffee"));
  own_->Feature.Posture = 3;
  EXPECT_FALSE(tools_.UseItemByName("tea"));
  own_->Feature.Posture = 0;
  EXPECT_TRUE(tools_.UseItemByName("tea"));
  EXPECT_EQ(Sent(7), std::vector<std::string>{Click(5, 1)});
  // The throttle: the id's interval has not passed on the same tick.
  EXPECT_FALSE(tools_.UseItemByName("tea"));
  OwnCharId = 0;
  // Moves past the throttle, so the missing own id alone explains the last refusal.
  GameTick = GameTick + 100;
  EXPECT_FALSE(tools_.UseItemByName("tea"));
}

TEST_F(EngineTest, ShoutsRotateJustOverTheIntervalAndRestartAfterDeletions) {
  st_.KwCheckBox12 = true;
  st_.KwEdit11 = "10";
  st_.KwListBox_ShoutList = {"  first  ", "second"};
  std::vector<std::pair<uint32_t, std::string>> heard;
  const uint32_t start = clock_->Milliseconds();
  // Notes the time of each tick that added a line, counted from the start, so the gaps between
  // shouts can be checked to the tick.
  auto run = [&](int ticks) {
    for (int i = 0; i < ticks; ++i) {
      const size_t n = bar_.SentLines.size();
      Tick();
      if (bar_.SentLines.size() > n) heard.push_back({clock_->Milliseconds() - start, bar_.SentLines.back()});
    }
  };
  // 300 ticks are 30 s. The gap must exceed 10 s, so it is 10100 ms on 100 ms ticks: shouts at
  // 100, 10200 and 20300, with the next due at 30400.
  run(300);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], std::make_pair(100u, std::string("first")));
  EXPECT_EQ(heard[1], std::make_pair(10200u, std::string("second")));
  EXPECT_EQ(heard[2], std::make_pair(20300u, std::string("first")));
  // The index now points at the second line; with one line left it starts over.
  st_.KwListBox_ShoutList = {"only"};
  // Ends at 40100 ms, past the shout due at 30400 and short of the one at 40500.
  run(101);
  EXPECT_EQ(heard.back().second, "only");
  // Below 200 points nothing is said.
  Points(199);
  const size_t said = bar_.SentLines.size();
  // Runs on to 52100 ms, across the 40500 mark, so a shout would have been due if the points had
  // allowed it.
  run(120);
  EXPECT_EQ(bar_.SentLines.size(), said);
}

TEST_F(EngineTest, PatrolGoesToTheOtherPointOrDrawsThreeToOne) {
  platform::EventLoop loop;
  TFrmMiniMap map(loop);
  FrmMiniMap = &map;
  st_.KwEdit7 = st_.KwEdit9 = "100";
  st_.KwEdit8 = st_.KwEdit10 = "100";  // A = B = the own tile
  tools_.PatrolStep();
  EXPECT_EQ(map.TargetX, 100);
  st_.KwEdit7 = "10";
  st_.KwEdit8 = "20";  // A elsewhere, B the own tile: to A
  tools_.PatrolStep();
  EXPECT_EQ(map.TargetX, 10);
  // With neither point on the own tile, the choice is left to the draw.
  st_.KwEdit9 = "30";
  st_.KwEdit10 = "40";
  int32_t draw = 0;
  // Counts 0 to 7 twice in 16 steps. Six of the eight values lead to A, hence 12 against 4.
  tools_.PatrolRandom = [&draw] { return draw++ % 8; };
  int toA = 0, toB = 0;
  for (int i = 0; i < 16; ++i) {
    // Wiped before each step, so a step that set no target could not pass for another trip to A.
    map.TargetX = -1;
    tools_.PatrolStep();
    (map.TargetX == 10 ? toA : toB) += 1;
  }
  EXPECT_EQ(toA, 12);
  EXPECT_EQ(toB, 4);
  // The tick steps the patrol every 200 ms.
  st_.KwCheckBox11 = true;
  // The counter now shows how often the patrol stepped: two draws in four ticks of 100 ms.
  draw = 0;
  Tick();
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(draw, 2);
  // The map is a local and is destroyed before the fixture's destructor runs, so the global is
  // cleared here.
  FrmMiniMap = nullptr;
}

TEST_F(EngineTest, NothingRunsWithoutTheBarAndTheCloseButtonRestartsEveryPeriod) {
  st_.KwCheckBox_Perdio = true;
  st_.KwEdit_Perdio = "60";
  st_.KwComboBox_Perdio = "tea";
  Item(0, "tea");
  bar_.Hide();
  Tick();
  EXPECT_TRUE(Sent(7).empty());
  bar_.Show();
  // The first use comes on the first tick with the bar shown, without waiting for a period of 60
  // s.
  Tick();
  EXPECT_EQ(Sent(7).size(), 1u);
  tools_.KwButton_Close->OnClick(tools_.KwButton_Close);
  // With the tick after it this is 59100 ms from the click, still inside the period; the eleven
  // ticks that follow reach 60200 ms.
  clock_->Advance(59000);
  Tick();
  EXPECT_EQ(Sent(7).size(), 1u);
  for (int i = 0; i < 11; ++i) Tick();
  EXPECT_EQ(Sent(7).size(), 2u);
  // Not above 1000 certification points: no periodic use.
  Points(1000);
  // More than a full period passes, so the use is due and only the points hold it back.
  clock_->Advance(61000);
  Tick();
  EXPECT_EQ(Sent(7).size(), 2u);
}

}  // namespace
