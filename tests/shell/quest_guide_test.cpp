// The quest guide's texts and tests over a quest log, its weekly offers by
// the local clock and its layout, on a recorded quest window.
#include "shell/main_form/quest_guide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "character/item_list.h"
#include "engine/client_state.h"
#include "platform/codepage.h"
#include "tests/shell/quest_guide_fixture.h"

namespace {

using platform::CpText;

struct QuestGuideTest : ::testing::Test {
  FakeQuestWindow quests;
  std::unique_ptr<TcItemListClass> questBag = std::make_unique<TcItemListClass>(30);
  TcItemListClass* savedBag = nullptr;
  void SetUp() override {
    savedBag = QuestItemClass;
    QuestItemClass = questBag.get();
    OwnCharId = 77;
    QuestGuideHidden = 0;
    WeeklyEventJoinedKey.clear();
  }
  void TearDown() override {
    QuestItemClass = savedBag;
    OwnCharId = 0;
    QuestGuideClock = nullptr;
  }
  void HoldQuestItem(int slot, const std::string& name, const std::string& view, int32_t count, int32_t target) {
    TItemRecord* r = questBag->GetItemPointer(slot);
    std::memset(r, 0, sizeof *r);
    r->Name.Set(name);
    r->ViewName.Set(view);
    r->Count = count;
    r->QuestValue = target;
  }
};

TEST(QuestGuideText, BracketNumbers) {
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {{"goal [5]", 5}, {"a[ 12 ]b", 12}, {"[3][4]", 4}, {"[x]", 0},  {"[]", 0},
               {"[  ]", 0},     {"5]", 0},        {"][", 0},      {"none", 0}, {"[2]]", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseBracketNumber(c.text), c.want) << c.text;
}

// One table: the line text and the done test of an entry over the same log,
// bag counts and quest bag.
TEST_F(QuestGuideTest, LineTextAndDoneTest) {
  quests.bag = {{"Herb", 4}, {"Stone", 9}};
  HoldQuestItem(0, "Bead", "Red bead", 2, 3);
  HoldQuestItem(1, "Coin", "", 5, 5);

  TQuestdatalist mainWithSub = Quest(7, 0, "Main");
  TQuestdatalist sub = Quest(7, 1, "Sub");
  sub.Request = "goal [5]";
  sub.Step = 7;
  TQuestdatalist otherMain = Quest(8, 0, "Other");
  otherMain.Request = "  Find the well ";
  otherMain.Need = 3;
  otherMain.Have = 1;
  TQuestdatalist hunt = Quest(20, 1, "Hunt");
  hunt.CountType = 1, hunt.ItemName = " Wolf ", hunt.Have = 3, hunt.Need = 10;
  TQuestdatalist huntDone = hunt;
  huntDone.Have = 10;
  TQuestdatalist collect = Quest(21, 1, "Collect");
  collect.CountType = 2, collect.ItemName = "Herb", collect.Need = 5, collect.Have = 99;
  TQuestdatalist collectDone = collect;
  collectDone.ItemName = "Stone";
  TQuestdatalist plain = Quest(22, 2, "Plain");
  plain.Need = 2, plain.Have = 2;
  TQuestdatalist doneOne = Quest(23, 1, "Talk");
  doneOne.CountType = 1, doneOne.ItemName = "Elder", doneOne.Need = 1, doneOne.Completable = 1;
  TQuestdatalist bring = Quest(24, 1, "Bring");
  bring.RequestList = "(Beads|Bead)\r\n(Coins|Coin)";
  TQuestdatalist bringDone = bring;
  bringDone.RequestList = "(Coins|Coin)(Stones|Stone)";
  TQuestdatalist junk = Quest(25, 1, "Junk");
  junk.RequestList = "(no bar here)";
  TQuestdatalist place = Quest(100, 1, "Hundred");
  place.Location = "  Cave ";
  TQuestdatalist slashTitle = Quest(26, 1, "Hunt 5/3");
  TQuestdatalist slashHundred = Quest(100, 1, "Hunt 5/3");
  quests.Set({mainWithSub, sub, otherMain});

  struct Case {
    const char* name;
    TQuestdatalist e;
    std::string text;
    bool done;
  } cases[] = {
      // The follow-up's "[5]" and its step 7 give the main quest 5 of 5.
      {"sub progress", mainWithSub, "Main 5/5", true},
      {"goal with counts", otherMain, "Find the well 1/3", false},
      {"server count", hunt, "Wolf 3/10", false},
      {"server count reached", huntDone, "Wolf 10/10", true},
      // Count kind 2 counts the bags, not the entry.
      {"bag count", collect, "Herb 4/5", false},
      {"bag count reached", collectDone, "Stone 9/5", true},
      {"plain count", plain, "Plain 2/2", true},
      {"held complete", doneOne, "Elder 1/1", true},
      // The first group the quest bag holds names the line with its shown name.
      {"request list", bring, "Red bead 2/3", false},
      {"request list complete", bringDone, "Coins 5/5", true},
      {"request list without a bar", junk, "Junk", false},
      {"place of quest 100", place, "Cave", false},
      {"numbers in the title", slashTitle, "Hunt 5/3", true},
      {"numbers in quest 100's title", slashHundred, "Hunt 5/3", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildQuestProgressText(c.e), c.text) << c.name;
    EXPECT_EQ(IsQuestEntryComplete(c.e), c.done) << c.name;
  }
  // The quest tables' step count wins over the bracket; the sub title names it.
  quests.stepCounts[7] = 3;
  quests.subTitles[{7, 0}] = " Chapter ";
  EXPECT_EQ(BuildQuestProgressText(mainWithSub), "Chapter 3/3");
  // The entry's own count raises the sub progress when it lies below the goal.
  quests.stepCounts[7] = 9;
  TQuestdatalist raised = mainWithSub;
  raised.Have = 8;
  EXPECT_EQ(BuildQuestProgressText(raised), "Chapter 8/9");
  EXPECT_FALSE(IsQuestEntryComplete(raised));
  raised.Have = 10;  // above the goal: not taken
  EXPECT_EQ(BuildQuestProgressText(raised), "Chapter 7/9");
}

TEST_F(QuestGuideTest, WeeklyOffersFollowTheLocalClock) {
  TLocalClockTime now;
  QuestGuideClock = [&now] { return now; };
  struct Case {
    int weekday, hour, minute;
    const char* text;
    const char* kind;
  } cases[] = {
      {4, 21, 49, "", ""}, {4, 21, 50, "[무역전쟁] 참여", "_trade"}, {4, 21, 59, "[무역전쟁] 참여", "_trade"},
      {4, 22, 0, "", ""},  {1, 20, 49, "", ""},                    {1, 20, 50, "[지전던전] 참여", "_exchange"},
      {1, 20, 59, "[지전던전] 참여", "_exchange"},                   {1, 21, 0, "", ""},
      {7, 20, 49, "", ""}, {7, 20, 50, "[피의전쟁] 참여", "_blood"}, {7, 20, 59, "[피의전쟁] 참여", "_blood"},
      {7, 21, 0, "", ""},  {3, 21, 55, "", ""},
  };
  for (const Case& c : cases) {
    now = {2026, 12, 24, c.weekday, c.hour, c.minute};
    const TWeeklyEvent ev = GetWeeklyEvent();
    EXPECT_EQ(ev.Text, CpText(c.text)) << c.weekday << " " << c.hour << ":" << c.minute;
    EXPECT_EQ(ev.Key, *c.text ? std::string("20261224") + c.kind : std::string()) << c.weekday;
  }
  // A joined event's offer is gone for that day, and back on the next event day.
  now = {2026, 12, 24, 4, 21, 55};
  EXPECT_EQ(WeeklyEventEntryText(), CpText("[무역전쟁] 참여"));
  WeeklyEventJoinedKey = "20261224_trade";
  EXPECT_EQ(WeeklyEventEntryText(), "");
  now = {2026, 12, 31, 4, 21, 55};
  EXPECT_EQ(WeeklyEventEntryText(), CpText("[무역전쟁] 참여"));
}

TEST_F(QuestGuideTest, LayoutTakesTwelveLinesWithTextOutOfTheLog) {
  std::vector<TQuestdatalist> log;
  for (int i = 0; i < 15; ++i) log.push_back(Quest(30 + i, 1, "Q" + std::to_string(i)));
  log[2].Title.clear();  // no text: no line
  quests.Set(log);
  TQuestGuideLayout g = LayoutQuestGuide();
  ASSERT_TRUE(g.Shown);
  EXPECT_EQ(g.Y0, 50);
  ASSERT_EQ(g.Lines.size(), 12u);
  EXPECT_EQ(g.Lines[1].Index, 1);
  EXPECT_EQ(g.Lines[2].Index, 3);
  EXPECT_EQ(g.Lines[2].Y, 50 + 32);
  EXPECT_EQ(g.Lines.back().Index, 12);
  EXPECT_EQ(g.Lines[0].Text, "[?] [" + CpText("서브") + "] Q0");
  EXPECT_EQ(g.Lines[0].Status, CpText("[진행중]"));

  // Nothing out of play, without a quest window, or with nothing to show.
  OwnCharId = 0;
  EXPECT_FALSE(LayoutQuestGuide().Shown);
  OwnCharId = 77;
  quests.Set({});
  EXPECT_FALSE(LayoutQuestGuide().Shown);
  quests.dailyOffer = CpText("[일일] 일일퀘스트 받기");
  g = LayoutQuestGuide();
  EXPECT_TRUE(g.Shown);
  EXPECT_EQ(g.DailyText, quests.dailyOffer);
  // Folded: the toggle only.
  QuestGuideHidden = 1;
  g = LayoutQuestGuide();
  EXPECT_TRUE(g.Shown);
  EXPECT_TRUE(g.Lines.empty());
  EXPECT_TRUE(g.DailyText.empty());
  QuestWindowEntries = TQuestWindowEntries{};
  EXPECT_FALSE(LayoutQuestGuide().Shown);
}

TEST(GourdText, StagesAndValues) {
  struct Case {
    int32_t value, stage;
    const char* text;
  } cases[] = {{2499, 0, "24.99%"}, {2500, 1, "25.00%"}, {9999, 3, "99.99%"},
               {10000, 4, "100.00%"}, {12000, 4, "100.00%"}, {-5, 0, "0.00%"}, {7, 0, "0.07%"}};
  for (const Case& c : cases) {
    EXPECT_EQ(GourdStage(c.value), c.stage) << c.value;
    EXPECT_EQ(GourdValueText(c.value), c.text) << c.value;
  }
}

}  // namespace
