// Guide names and their matching, the book coordinate marker, gate markers,
// the guide arrow's one-time load, and the hover areas.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/client_state.h"
#include "platform/codepage.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "world/guide_names.h"
#include "world/virtual_objects.h"
#include "world/world_caps.h"

namespace {

using platform::CpText;

// Every guide name and marker global back to empty around each test.
class GuideNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // The names and markers are globals that outlive a test. The quest names are emptied before
  // ClearBookGuideNames because that call works out GuideNamesActive from all four names; in the
  // other order a leftover quest name would keep the flag at 1.
  static void Reset() {
    QuestArrowName1.clear();
    QuestArrowName2.clear();
    QuestArrowText1.clear();
    QuestArrowText2.clear();
    ClearBookGuideNames();
    ClearBookCoordMarker();
    ClearQuestGateList();
  }
};

TEST_F(GuideNamesTest, NamesMatchByTheirKeys) {
  struct Case {
    std::string guide, candidate;
    bool match;
  } cases[] = {
      // The turtle stone: any name beginning with it folds to the statue.
      {CpText("거북이석"), CpText("거북이석상"), true},
      {CpText("거북이석상"), CpText("거북이석"), true},
      {CpText("거북이석"), CpText("거북이석2호"), true},
      {CpText("거북이"), CpText("거북이석상"), false},
      // Spaces and letter case do not count.
      {"Old  Man", "oldman", true},
      {" old man ", "OLD MAN", true},
      {"Old Man", "Old Mans", false},
      // Of a guide name only the part before '|' counts ...
      {"Elder|Chief", "Elder", true},
      {"Elder|Chief", "Chief", false},
      // ... while both sides of a candidate's are tried, its slash dropped.
      {"Elder", "Village|Elder/", true},
      {"Village", "Village|Elder", true},
      {"Elder", "Village|Elder\\", true},
      {"Elder/", "Elder", true},
      {"Elder", "Village|Old|Elder", false},
      // An empty key matches nothing, not even an empty name.
      {"", "", false},
      {" | ", "", false},
      {"/", "", false},
      // Letter case is folded only in single-byte characters: these two
      // differ in a trail byte that reads as 'A' and 'a'.
      {std::string("\x81\x41"), std::string("\x81\x61"), false},
      {std::string("\x81\x41") + "X", std::string("\x81\x41") + "x", true},
      // A trail byte that reads as '|' or '\' is no separator (GBK text).
      {std::string("\x81\x7C") + "a", std::string("\x81\x7C") + "A", true},
      {std::string("\x81\x7C") + "a", std::string("\x81\x7C") + "b", false},
      {std::string("a\x81\x5C"), std::string("a\x81"), false},
  };
  // The first argument is always the guide and the second the candidate, and the two are not
  // interchangeable, as the Elder and Chief rows show. A candidate is split at its first bar only,
  // so "Village|Old|Elder" offers "Village" and "Old|Elder", and neither equals "Elder".
  for (const Case& c : cases) EXPECT_EQ(GuideNameMatches(c.guide, c.candidate), c.match) << c.guide << " / " << c.candidate;
  EXPECT_EQ(NormalizeGuideName(CpText(" 거북이석 하나 |x")), CpText("거북이석상"));
  // The order of steps shows in the result: the text is cut at the bar, trimmed to "Old Man /",
  // and only then loses its slash, so the space before the slash stays.
  EXPECT_EQ(NormalizeGuideName("  Old Man / |rest"), "Old Man ");
  // The key drops the inner and trailing spaces too but keeps the capitals, so letter case has to
  // be folded when two keys are compared.
  EXPECT_EQ(GuideMatchKey("  Old Man / |rest"), "OldMan");
}

TEST_F(GuideNamesTest, FirstMatchingGuideGivesTheLabelInQuestThenBookOrder) {
  EXPECT_FALSE(IsGuideName("Smith"));
  EXPECT_EQ(GuideLabel("Smith"), "");
  // The quest globals are written directly, so their text still has its outer spaces here and
  // GuideLabel has to trim it. SetBookGuideNames trims its four strings as it stores them.
  QuestArrowName2 = "smith";
  QuestArrowText2 = "  Bring the ore  ";
  SetBookGuideNames("  Smith ", "Hunter", " Book smith ", "Book hunter");
  EXPECT_EQ(BookGuideName1, "Smith");
  EXPECT_EQ(BookGuideText1, "Book smith");
  EXPECT_TRUE(IsGuideName("SMITH"));
  // Both quest 2 and book 1 name the smith; the quest entry is tried first, so its label is the
  // one returned.
  EXPECT_EQ(GuideLabel("Smith"), "Bring the ore");
  EXPECT_EQ(GuideLabel("hunter|Forest"), "Book hunter");
  // The first match ends the search even when its label is empty; it does not fall through to the
  // ore text of quest 2. An empty label therefore does not mean that the name is no guide, which
  // is what IsGuideName answers.
  QuestArrowName1 = "Smith";  // quest 1 comes first, and has no label
  EXPECT_EQ(GuideLabel("Smith"), "");
}

TEST_F(GuideNamesTest, ActiveFlagFollowsTheFourNames) {
  EXPECT_EQ(GuideNamesActive, 0);
  SetBookGuideNames("   ", "", "label", "");
  EXPECT_EQ(GuideNamesActive, 0) << "a name of spaces is empty once trimmed";
  SetBookGuideNames("", "Hunter", "", "");
  EXPECT_EQ(GuideNamesActive, 1);
  ClearBookGuideNames();
  EXPECT_EQ(GuideNamesActive, 0);
  EXPECT_EQ(BookGuideName2, "");
  QuestArrowName1 = "Elder";
  // The book functions refresh the flag themselves, but a plain assignment to a quest name does
  // not, so code that writes one has to make this call afterwards.
  UpdateGuideNamesActive();
  EXPECT_EQ(GuideNamesActive, 1);
  ClearBookGuideNames();
  EXPECT_EQ(GuideNamesActive, 1) << "the quest name still stands";
}

TEST_F(GuideNamesTest, BookMarkerNeedsAMapNameButKeepsTheCell) {
  SetBookCoordMarker(" demo ", 12, 34, "  Cave  ");
  EXPECT_EQ(BookCoordMarkerOn, 1);
  EXPECT_EQ(BookCoordMarkerMap, "demo");
  EXPECT_EQ(BookCoordMarkerCaption, "Cave");
  // Only the map name decides whether the marker is on. The new cell and caption are stored even
  // when it is off, so a reader must check BookCoordMarkerOn before using them.
  SetBookCoordMarker("    ", 56, 78, "Lake");
  EXPECT_EQ(BookCoordMarkerOn, 0);
  EXPECT_EQ(BookCoordMarkerMap, "");
  EXPECT_EQ(BookCoordMarkerX, 56);
  EXPECT_EQ(BookCoordMarkerY, 78);
  EXPECT_EQ(BookCoordMarkerCaption, "Lake");
  ClearBookCoordMarker();
  EXPECT_EQ(BookCoordMarkerX, 0);
  EXPECT_EQ(BookCoordMarkerY, 0);
  EXPECT_EQ(BookCoordMarkerCaption, "");
}

TEST_F(GuideNamesTest, DisplayNameIsThePartAfterTheBar) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"10005| Village Gate/", "Village Gate"},
      {" Plain Name ", "Plain Name"},
      {"a|b|c", "b|c"},
      {"gate|", ""},
      {"x|" + CpText("거북이석2"), CpText("거북이석상")},
      {CpText("거북이석"), CpText("거북이석상")},
  };
  // The split is at the first bar, so "a|b|c" keeps "b|c". With nothing after the bar, as in
  // "gate|", the result is empty and the left part is not used instead.
  for (const Case& c : cases) EXPECT_EQ(GuideDisplayName(c.text), c.shown) << c.text;
}

TEST_F(GuideNamesTest, GateMarkersKeepOneEntryPerCellAndName) {
  EXPECT_FALSE(QuestGateList.IsGateCell(5, 6));
  QuestGateList.Add("North Gate", 5, 6);
  // Names are compared without outer spaces and letter case, so this repeats the entry above.
  // Another cell or another name makes a new entry, and a name of spaces is refused, which leaves
  // three of the five.
  QuestGateList.Add(" north gate ", 5, 6);
  QuestGateList.Add("North Gate", 7, 6);
  QuestGateList.Add("South Gate", 5, 6);
  QuestGateList.Add("   ", 9, 9);
  ASSERT_EQ(QuestGateList.Items().size(), 3u);
  EXPECT_EQ(QuestGateList.Items()[2].Name, "South Gate");
  EXPECT_TRUE(QuestGateList.IsGateCell(5, 6));
  EXPECT_TRUE(QuestGateList.IsGateCell(7, 6));
  // The coordinates of a marked cell swapped, to catch x and y being exchanged in the lookup.
  EXPECT_FALSE(QuestGateList.IsGateCell(6, 5));
  EXPECT_FALSE(QuestGateList.IsGateCell(9, 9));
  ClearQuestGateList();
  EXPECT_FALSE(QuestGateList.IsGateCell(5, 6));
  // Full: the next marker is refused, a known one still is no repeat.
  for (int32_t i = 0; i < world_caps::kMaxQuestGates; ++i) QuestGateList.Add("g", i, 0);
  // The loop used cells with x from 0 upwards, so this cell is new and can only be turned away by
  // the limit.
  QuestGateList.Add("g", -1, -1);
  EXPECT_EQ(QuestGateList.Items().size(), size_t(world_caps::kMaxQuestGates));
  EXPECT_FALSE(QuestGateList.IsGateCell(-1, -1));
}

TEST(GuideArrow, FirstExistingFileIsLoadedOnceAndStandsAboveThePoint) {
  test_support::ScratchProgramFolder folder{"arrow"};
  {
    // Each arrow object remembers the outcome of its first lookup, a failed one included. The
    // bitmap written after that first call therefore stays unseen by this object, and the checks
    // below need fresh ones.
    TGuideArrow none;
    EXPECT_EQ(none.Image(), nullptr);
    fixtures::WriteBytes(folder.File("UI/stagechallenge_arrow.bmp"), fixtures::WriteBmpOf(fixtures::PatternImage(20, 30)));
    EXPECT_EQ(none.Image(), nullptr) << "looked for once only";
  }
  fixtures::WriteBytes(folder.File("UI/stagechallenge_arrow.png"),
                       fixtures::WritePng(8, 6, std::vector<uint32_t>(48, 0xFFFF0000)));
  TGuideArrow arrow;
  const TKwImage* image = arrow.Image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, 20) << ".bmp comes before .png";
  EXPECT_EQ(image->Height, 30);
  // The offsets centre the picture and lift its lower edge 40 pixels above the point: 20 / 2 gives
  // -10 and 30 + 40 gives -70. The 8 x 6 picture below gets -4 and -46 in the same way.
  EXPECT_EQ(image->Px, -10);
  EXPECT_EQ(image->Py, -70);
  EXPECT_EQ(image->TransparentColor, 0u);
  std::filesystem::remove(folder.File("UI/stagechallenge_arrow.bmp"));
  // The same pointer after the file is gone shows that the picture is held in memory and not read
  // again.
  EXPECT_EQ(arrow.Image(), image);

  TGuideArrow png;
  ASSERT_NE(png.Image(), nullptr);
  EXPECT_EQ(png.Image()->Width, 8);
  EXPECT_EQ(png.Image()->Px, -4);
  EXPECT_EQ(png.Image()->Py, -46);
}

// ------------------------------------------------------------ hover areas

TEST(HoverAreas, ContainmentIsStrictAtEveryEdge) {
  TVirtualObjectListClass list;
  // Cell (10, 10) is centred at (336, 252); 3 x 2 tiles are 96 x 48 pixels:
  // inside is 288 < x < 384, 228 < y < 276.
  list.Add("well", 1, 77, 10, 10, 3, 2);
  struct Case {
    int32_t x, y;
    bool in;
  } cases[] = {
      {288, 250, false}, {289, 250, true}, {383, 250, true}, {384, 250, false},
      {300, 228, false}, {300, 229, true}, {300, 275, true}, {300, 276, false},
  };
  // HitTest returns the id of the area it finds and 0 for a miss, so an area with id 0 could not
  // be told from a miss.
  for (const Case& c : cases) EXPECT_EQ(list.HitTest(c.x, c.y), c.in ? 77 : 0) << c.x << "," << c.y;
  const TVirtualObjectClass* a = list.FindObject(77);
  ASSERT_NE(a, nullptr);
  // Sizes are passed in tiles and kept in pixels: 3 * 32 and 2 * 24.
  EXPECT_EQ(a->Width, 96);
  EXPECT_EQ(a->Height, 48);
  EXPECT_EQ(a->Name, "well");
  EXPECT_EQ(a->Kind, 1);
}

TEST(HoverAreas, FirstAddedWinsAndAnIdIsKeptOnce) {
  TVirtualObjectListClass list;
  list.Add("a", 0, 1, 10, 10, 4, 4);
  list.Add("b", 0, 2, 11, 11, 4, 4);
  list.Add("a again", 0, 1, 50, 50, 1, 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindObject(1)->X, 10) << "a repeated id is ignored";
  // The point is the centre of b, (368, 276). Area a spans 272 to 400 by 204 to 300 and covers it
  // as well, so the order of adding decides, not the nearer centre. Each HitTest also leaves its
  // result in HoverVirtualObjectId.
  EXPECT_EQ(list.HitTest(11 * 32 + 16, 11 * 24 + 12), 1);
  EXPECT_EQ(HoverVirtualObjectId, 1);
  list.Delete(1);
  EXPECT_EQ(list.FindObject(1), nullptr);
  EXPECT_EQ(list.HitTest(11 * 32 + 16, 11 * 24 + 12), 2);
  EXPECT_EQ(HoverVirtualObjectId, 2);
  list.Delete(99);
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
  EXPECT_EQ(list.HitTest(11 * 32 + 16, 11 * 24 + 12), 0);
  EXPECT_EQ(HoverVirtualObjectId, 0) << "a miss clears it";
}

TEST(HoverAreas, AFullListRefusesNewAreasUntilOneLeaves) {
  TVirtualObjectListClass list;
  // The ids must differ, since a repeated one is ignored and the list would not fill up.
  for (int32_t i = 1; i <= world_caps::kMaxHoverAreas; ++i) list.Add("", 0, i, i, 0, 1, 1);
  list.Add("late", 0, -5, 0, 0, 1, 1);
  EXPECT_EQ(list.Count(), world_caps::kMaxHoverAreas);
  EXPECT_EQ(list.FindObject(-5), nullptr);
  list.Delete(3);
  list.Add("late", 0, -5, 0, 0, 1, 1);
  EXPECT_NE(list.FindObject(-5), nullptr);
  // Sizes beyond the message's 16 bits are held there.
  list.Clear();
  // The tile count has to be limited before it is multiplied: 2^30 * 32 does not fit in 32 bits,
  // while 65535 * 32 is 2097120. A negative count becomes 0.
  list.Add("huge", 0, 9, 0, 0, 1 << 30, -4);
  EXPECT_EQ(list.FindObject(9)->Width, 65535 * 32);
  EXPECT_EQ(list.FindObject(9)->Height, 0);
}

}  // namespace
