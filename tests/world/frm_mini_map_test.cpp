/*
 * Checks the map window: names and scaling, the markers made from server messages and live
 * objects, and the automatic walk. Outside stands in for the main form, the tools and the monster
 * book by hooking MiniMapEntries, recording each request and answering from plain fields. A walk
 * goes from a click or a Start call through the path finder into the global pathlist, and each
 * call of TimerAutoPathMoveTimer then hands over one point as a move target. The tests call that
 * handler themselves and move the character by writing OwnCharX and OwnCharY, so no real time
 * passes.
 */
#include "world/frm_mini_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/kw_color.h"
#include "engine/kw_label.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "shell/game_hint.h"
#include "shell/person_bat.h"
#include "tests/support/demo_map_objects.h"
#include "tests/support/demo_people.h"
#include "tests/support/fake_message_box.h"
#include "tests/support/fake_text_raster.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "world/grid_geometry.h"
#include "world/guide_names.h"
#include "world/map.h"
#include "world/path_finder.h"
#include "world/world_caps.h"
#include "world/world_random.h"

using platform::CpText;

namespace {

// What the window asked of the main form, the tools and the monster book.
struct Outside {
  bool book = false;
  bool arrival = false;
  int32_t huntId = 0;
  bool target3 = false;
  bool returnWalk = true, walkToTarget = true;
  bool mapMoveActive = false;
  int32_t moveX = -1, moveY = -1;
  int stopAttacks = 0, nearestHunts = 0, clearHunts = 0, mapChanges = 0;
  std::vector<std::string> gatesFound;
  std::vector<TMiniMapObject> objects;

  // The hooks hold this object's address, so it must outlive them and stay where it is. Assigning
  // a new Outside to it resets the fields while the installed hooks go on working.
  void Install() {
    TMiniMapEntries& e = MiniMapEntries;
    // The step is only recorded here. The character does not move until a test copies moveX and
    // moveY to the own cell, which is how a step is kept pending or made to arrive.
    e.SetMapMoveTarget = [this](int32_t x, int32_t y) {
      mapMoveActive = true;
      moveX = x;
      moveY = y;
    };
    e.PendingMapMove = [this](int32_t& x, int32_t& y) {
      x = moveX;
      y = moveY;
      return mapMoveActive;
    };
    e.ClearMapMoveActive = [this] { mapMoveActive = false; };
    e.ReturnWalk = [this] { return returnWalk; };
    e.ClearReturnWalk = [this] { returnWalk = false; };
    e.ClearWalkToTarget = [this] { walkToTarget = false; };
    e.AutoHuntTargetId = [this] { return huntId; };
    // Clearing huntId makes later AutoHuntTargetId calls answer 0, so a second stop of the same
    // hunt would show up in the count only if it were really asked for.
    e.StopAutoAttack = [this] {
      ++stopAttacks;
      huntId = 0;
    };
    e.Target3Checked = [this] { return target3; };
    e.UncheckTarget3 = [this] { target3 = false; };
    e.MonsterBookExists = [this] { return book; };
    e.MapChanged = [this] { ++mapChanges; };
    e.GateFound = [this](const std::string& name, int32_t, int32_t) { gatesFound.push_back(name); };
    e.TargetNearestHunt = [this] { ++nearestHunts; };
    e.ClearHuntTarget = [this] { ++clearHunts; };
    e.ArrivalNotified = [this] { return arrival; };
    e.SetArrivalNotified = [this](bool on) { arrival = on; };
    e.DynamicObjects = [this](std::vector<TMiniMapObject>& out) { out = objects; };
  }
};

// The window reads its surroundings through globals, so SetUp points Map, PersonBat and GameHint
// at members and TearDown sets them back to null before those members are destroyed. pathlist is
// global as well and is emptied on both sides, so that no path leaks into the next test.
class MiniMap : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.Width = 100;
    map_.Height = 100;
    Map = &map_;
    // This comes first because the lines after it use cMaper, cSearchPathClass and pathlist.
    CreatePathFinderObjects();
    cMaper->Width = cMaper->Height = 100;
    cMaper->Flags.assign(100 * 100, 0);
    cMaper->OccupiedCells = nullptr;
    cSearchPathClass->SetMaper(cMaper);
    pathlist->Clear();
    PersonBat = &bat_;
    GameHint = &hint_;
    out_.Install();
    OwnCharX = 10;
    OwnCharY = 10;
    QuestArrowName1 = QuestArrowName2 = BookGuideName1 = BookGuideName2 = std::string();
    ClearQuestGateList();
    ClearBookCoordMarker();
    win_.FormCreate();
    // The size is normally taken over when SM_NEWMAP arrives. Most tests send no such message, so
    // it is set by hand; with a width of 0 no marker would be made.
    win_.MapWidth = 100;
    win_.MapHeight = 100;
    // A fixed seed makes the random nudging of blocked targets repeat from run to run.
    SeedRandom(7);
  }
  void TearDown() override {
    MiniMapEntries = TMiniMapEntries{};
    Map = nullptr;
    PersonBat = nullptr;
    GameHint = nullptr;
    pathlist->Clear();
    QuestArrowName1.clear();
  }

  // Flags is stored row by row, 100 cells to a row, and 1 marks a wall. Cell (40, 2) is entry 240.
  void Block(int32_t x, int32_t y) { cMaper->Flags[size_t(y) * 100 + size_t(x)] = 1; }
  std::string LastTop() const {
    return bat_.TopPane->Items.empty() ? std::string() : bat_.TopPane->Items.back()->Text;
  }
  uint16_t LastTopColour() const {
    return bat_.TopPane->Items.empty() ? 0 : bat_.TopPane->Items.back()->Colour;
  }
  // Builds the server's message: the type byte, then x, y, kind and the name's length as words,
  // then the name's bytes. The length counts bytes, not characters, so a Korean name must already
  // be in the code page when it is passed in.
  static TNetMessage MapObject(int32_t x, int32_t y, int32_t kind, const std::string& name) {
    TNetMessage m;
    MsgAddByte(m, SM_MapObject);
    MsgAddWord(m, int16_t(x));
    MsgAddWord(m, int16_t(y));
    MsgAddWord(m, int16_t(kind));
    MsgAddWord(m, int16_t(name.size()));
    for (char c : name) MsgAddByte(m, uint8_t(c));
    return m;
  }
  int32_t MarkerTotal() const {
    return win_.NpcMarkers->Count() + win_.HighlightMarkers->Count() + win_.GateMarkers->Count() +
           win_.UserMarkers->Count();
  }

  platform::ScopedFakeTextRaster raster_;
  platform::ScopedMessageBoxRecorder boxes_;  // the battle HUD's missing art
  test_support::ScratchProgramFolder folder_{"minimap"};
  platform::EventLoop loop_;
  TMap map_;
  TPersonBat bat_;
  TGameHint hint_;
  Outside out_;
  TFrmMiniMap win_{loop_};
};

// ---------------------------------------------------------------- names

TEST(MiniMapNames, NameKeyAndDisplayName) {
  struct Row {
    const char* name;
    const char* key;
    const char* display;
  };
  // Text before the bar is the key and text after it the display name; when one side is blank the
  // other serves for both. The key also loses inner spaces and everything from an opening bracket
  // on, while the display name keeps them. A trailing slash goes the other way: it stays in the
  // key and is dropped from the display.
  const Row rows[] = {
      {"  약초 꾼  ", "약초꾼", "약초 꾼"},
      {"key|shown", "key", "shown"},
      {" |shown ", "shown", "shown"},
      {"key| ", "key", "key"},
      {"문지기(북)", "문지기", "문지기(북)"},
      {"상인 [잡화]", "상인", "상인 [잡화]"},
      {"경비<1>", "경비", "경비<1>"},
      {"바위/", "바위/", "바위"},
      {"바위\\", "바위\\", "바위"},
      {"거북이석", "거북이석", "거북이석상"},
      {"a|거북이석2", "a", "거북이석상"},
      {"", "", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(NameKey(CpText(r.name)), CpText(r.key)) << r.name;
    EXPECT_EQ(DisplayName(CpText(r.name)), CpText(r.display)) << r.name;
  }
}

TEST(MiniMapNames, MatchingIgnoresCaseAndTriesTheDisplayName) {
  // Both sides reduce to "gatekeeper": the space and the case of the first and the bracket of the
  // second fall away.
  EXPECT_TRUE(MarkerNameMatches("Gate Keeper", "gatekeeper(2)"));
  EXPECT_TRUE(MarkerNameMatches("shown", "key|shown"));
  // A name whose key is empty, whether blank or nothing but a bracket, matches nothing. Without
  // that rule an unset guide name would highlight markers at random.
  EXPECT_FALSE(MarkerNameMatches("  ", "anything"));
  EXPECT_FALSE(MarkerNameMatches("(x)", "y"));
  // Names are compared whole, so a prefix is not enough.
  EXPECT_FALSE(MarkerNameMatches("gate", "gates"));
}

TEST(MiniMapNames, SameMapNameByRegion) {
  struct Row {
    const char* a;
    const char* b;
    bool same;
  };
  // The names that begin with 장성이남 count as one region whatever direction follows, and a trailing
  // 일반 makes no difference. Other endings do: 여우굴이벤트 is not 여우굴.
  const Row rows[] = {
      {"장성이남북서", "장성이남남동", true}, {"장성이남", " 장성이남북동 ", true},
      {"여우굴일반", "여우굴", true},          {"왕릉1층일반", "왕릉1층", true},
      {"태극검문일반", "태극검문", true},      {"극락사일반", "극락사", true},
      {"북해설원일반", "북해설원", true},      {"동해늪지대일반", "동해늪지대", true},
      {"황금사막일반", "황금사막", true},      {"Demo", "demo", true},
      {"여우굴", "왕릉1층", false},            {"여우굴이벤트", "여우굴", false},
  };
  for (const Row& r : rows) EXPECT_EQ(SameMapName(CpText(r.a), CpText(r.b)), r.same) << r.a << " / " << r.b;
}

// ---------------------------------------------------------------- scaling

TEST_F(MiniMap, ScalingUsesTheDefaultPictureSizeAndHalvesToEven) {
  // No picture yet: 470 x 780.
  int32_t px = 0, py = 0;
  // A map of 4 x 8 cells gives exact halves that fall on both sides: 1 / 4 * 470 = 117.5 goes up
  // to 118 and 3 / 4 * 470 = 352.5 goes down to 352. Rounding halves upward would give 353.
  win_.MapWidth = 4;
  win_.MapHeight = 8;
  win_.CellToPixel(1, 1, px, py);
  EXPECT_EQ(px, 118);  // 117.5
  EXPECT_EQ(py, 98);   // 97.5
  win_.CellToPixel(3, 3, px, py);
  EXPECT_EQ(px, 352);  // 352.5
  EXPECT_EQ(py, 292);  // 292.5
  // Back from a picture pixel, against the map's own size.
  int32_t cx = 0, cy = 0;
  // This direction divides by the picture and multiplies by the 100 x 100 of map_, not by MapWidth
  // and MapHeight, which are still 4 and 8 here: 235 / 470 * 100 = 50.
  win_.PixelToCell(235, 390, cx, cy);
  EXPECT_EQ(cx, 50);
  EXPECT_EQ(cy, 50);
}

TEST_F(MiniMap, ALoosePictureSizesTheWindowAndAMissingOneHidesIt) {
  folder_.Write("demo.bmp", [] {
    auto b = fixtures::WriteBmpOf(fixtures::PatternImage(200, 300));
    return std::string(b.begin(), b.end());
  }());
  // The picture is looked up by the map file's bare name, without folder or extension and whatever
  // its case, so this finds demo.bmp.
  map_.FileName = "maps\\Demo.map";
  win_.SetVisible(true);
  win_.RefreshMarkers();
  ASSERT_NE(win_.MapPicture, nullptr);
  EXPECT_EQ(win_.PicW, 200);
  EXPECT_EQ(win_.PicH, 300);
  EXPECT_EQ(win_.Width(), 200);
  EXPECT_EQ(win_.KwILabel_b->Width(), 200);
  EXPECT_EQ(win_.CloseLabel->Left(), 178);
  EXPECT_TRUE(win_.Visible());

  // A changed file name drops the earlier picture even when the new one is not found, so the old
  // map cannot stay on show under a new name.
  map_.FileName = "other.map";
  win_.RefreshMarkers();
  EXPECT_FALSE(win_.Visible());
  EXPECT_EQ(win_.MapPicture, nullptr);
}

// ---------------------------------------------------------------- markers

TEST_F(MiniMap, ServerMarkersByKind) {
  // A name that matches the quest arrow moves its marker from the ordinary list to the highlighted
  // one; it never lands in both. Kinds 2 and 5 are marked only when highlighted, kind 6 is lit
  // under any name tried here, and 0 and 7 are ignored.
  QuestArrowName1 = CpText("약초꾼");
  struct Row {
    int32_t kind;
    const char* name;
    int npc, lit, gate, user;
  };
  const Row rows[] = {
      {1, "상인", 1, 0, 0, 0},   {1, "약초꾼", 0, 1, 0, 0}, {2, "풀", 0, 0, 0, 0},
      {2, "약초꾼", 0, 1, 0, 0}, {3, "성문", 0, 0, 1, 0},   {3, "약초꾼", 0, 1, 0, 0},
      {4, "손님", 0, 0, 0, 1},   {5, "바위", 0, 0, 0, 0},   {5, "약초꾼", 0, 1, 0, 0},
      {6, "출정", 0, 1, 0, 0},   {0, "상인", 0, 0, 0, 0},   {7, "상인", 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    // Markers pile up from row to row, so each row is judged by the difference from the counts
    // before it.
    const int n0 = win_.NpcMarkers->Count(), l0 = win_.HighlightMarkers->Count(),
              g0 = win_.GateMarkers->Count(), u0 = win_.UserMarkers->Count();
    win_.MessageProcess(MapObject(20, 30, r.kind, CpText(r.name)));
    EXPECT_EQ(win_.NpcMarkers->Count() - n0, r.npc) << r.kind << r.name;
    EXPECT_EQ(win_.HighlightMarkers->Count() - l0, r.lit) << r.kind << r.name;
    EXPECT_EQ(win_.GateMarkers->Count() - g0, r.gate) << r.kind << r.name;
    EXPECT_EQ(win_.UserMarkers->Count() - u0, r.user) << r.kind << r.name;
  }
  // Both gates went on the quest-gate list, the highlighted one to the book.
  EXPECT_EQ(QuestGateList.Items().size(), 2u);
  EXPECT_EQ(out_.gatesFound, std::vector<std::string>{CpText("약초꾼")});
  // A marker stands centred at the scaled cell, with its lines.
  TKwILabel* npc = win_.NpcMarkers->Labels[0];
  // The cell (20, 30) scales to pixel (94, 234), and the label starts 2 pixels up and left of it,
  // at (92, 232).
  EXPECT_EQ(npc->Left() + 2, RoundHalfEven(20.0 / 100 * 470));
  EXPECT_EQ(npc->Top() + 2, RoundHalfEven(30.0 / 100 * 780));
  EXPECT_EQ(npc->Hint, CpText("NPC:상인"));
  EXPECT_EQ(win_.NpcMarkers->HintLines[0], CpText("좌표[20,30]"));
  EXPECT_EQ(win_.NpcMarkers->CoordLines[0], "20,30");
  EXPECT_EQ(win_.HighlightMarkers->Labels[0]->Width(), 9);
}

TEST_F(MiniMap, NoMarkerWithoutAMapSizeAndTheListsAreCapped) {
  // Scaling divides by the map size, so a message that comes before the size is known must leave
  // no marker.
  win_.MapWidth = 0;
  win_.MessageProcess(MapObject(20, 30, 1, "npc"));
  EXPECT_EQ(MarkerTotal(), 0);
  win_.MapWidth = 100;
  // Three more than the cap are sent, and the surplus is dropped. The remainder keeps x inside the
  // map, so the cap alone decides the count.
  for (int i = 0; i < world_caps::kMaxMapMarkers + 3; ++i) win_.MessageProcess(MapObject(i % 100, 1, 4, "u"));
  EXPECT_EQ(win_.UserMarkers->Count(), world_caps::kMaxMapMarkers);
}

TEST_F(MiniMap, NewMapTakesTheTitleAndTheSizeAndDropsAForeignBookMarker) {
  SetBookCoordMarker(CpText("여우굴"), 5, 5, "x");
  QuestGateList.Add("gate", 1, 1);
  // The size must come from Map. The message carries only zeros before its title, which starts at
  // byte 114, so reading a size from there would give 0.
  map_.Width = 240;
  map_.Height = 160;
  TNetMessage m;
  MsgAddByte(m, SM_NEWMAP);
  while (m.Size < 114) MsgAddByte(m, 0);
  MsgAddString(m, CpText("여우굴일반"));
  win_.MessageProcess(m);
  EXPECT_EQ(win_.Title(), CpText("여우굴일반"));
  EXPECT_EQ(win_.MapWidth, 240);
  EXPECT_EQ(win_.MapHeight, 160);
  EXPECT_TRUE(BookCoordMarkerOn);  // the same region
  EXPECT_TRUE(QuestGateList.Items().empty());
  EXPECT_EQ(out_.mapChanges, 1);
  // Setting Size to 0 reuses the message from its first byte. The second map is of another region,
  // and that is what drops the book marker kept a moment ago.
  m.Size = 0;
  MsgAddByte(m, SM_NEWMAP);
  while (m.Size < 114) MsgAddByte(m, 0);
  MsgAddString(m, CpText("왕릉1층"));
  win_.MessageProcess(m);
  EXPECT_FALSE(BookCoordMarkerOn);
}

TEST_F(MiniMap, RefreshMarksTheBookCoordinateAndHighlightedLiveObjects) {
  folder_.Write("demo.bmp", [] {
    auto b = fixtures::WriteBmpOf(fixtures::PatternImage(100, 100));
    return std::string(b.begin(), b.end());
  }());
  map_.FileName = "demo.map";
  BookGuideName1 = "Stone";
  // Of these three only the first is marked: the second has its flag off and the third does not
  // match the guide name. With the book coordinate that makes two highlighted markers.
  out_.objects = {{"Stone", 10, 10, true}, {"Stone", 11, 11, false}, {"Tree", 12, 12, true}};
  SetBookCoordMarker("Demo", 40, 50, "");
  TNetMessage m;
  MsgAddByte(m, SM_NEWMAP);
  while (m.Size < 114) MsgAddByte(m, 0);
  MsgAddString(m, "demo");
  win_.MessageProcess(m);
  // Added after the SM_NEWMAP message, which empties this list itself. The check at the end
  // therefore shows that RefreshMarkers empties it too.
  QuestGateList.Add("gate", 1, 1);
  win_.RefreshMarkers();
  ASSERT_EQ(win_.HighlightMarkers->Count(), 2);
  EXPECT_EQ(win_.HighlightMarkers->Labels[0]->Hint, CpText("도감좌표"));
  EXPECT_EQ(win_.HighlightMarkers->Labels[1]->Hint, CpText("오브젝트:Stone"));
  EXPECT_TRUE(QuestGateList.Items().empty());
}

TEST_F(MiniMap, MarkerHintAndClickWalkToItsCell) {
  win_.MessageProcess(MapObject(30, 12, 1, "npc"));
  TKwILabel* l = win_.NpcMarkers->Labels[0];
  ASSERT_TRUE(l->OnMouseMove);
  l->OnMouseMove(l, 0, 1, 1);
  EXPECT_EQ(hint_.Owner(), l);
  // The walk goes to the cell stored with the marker, (30, 12). The 1, 1 passed here is a position
  // inside the label and has no part in the target.
  l->OnMouseDown(l, platform::MouseButton::Left, 0, 1, 1);
  EXPECT_TRUE(win_.TimerAutoPathMoveEnabled());
  EXPECT_EQ(win_.TargetX, 30);
  EXPECT_EQ(win_.TargetY, 12);
  EXPECT_EQ(LastTop(), CpText("좌표[30,12]로 자동이동을 시작합니다."));
  EXPECT_EQ(LastTopColour(), ColorToRGB555(65280));
}

// ---------------------------------------------------------------- walks

TEST_F(MiniMap, AWallClickIsNudgedOrRefused) {
  // A wall block with open cells beyond its lower-right edge.
  for (int32_t y = 40; y < 50; ++y)
    for (int32_t x = 40; x < 50; ++x) Block(x, y);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SeedRandom(seed);
    int32_t x = 41, y = 41;
    // The block ends at 49, so going right or down from 41 takes at least 9 cells on one axis to
    // get clear. The random nudge may fall short, so either outcome is accepted as long as the
    // result agrees with the cell it leaves in x and y.
    const bool open = TFrmMiniMap::NudgeTarget(x, y);
    if (open) {
      EXPECT_TRUE(cMaper->IsMovable(x, y));
      EXPECT_LE(x - 41, 27);
      EXPECT_LE(y - 41, 27);
    } else {
      EXPECT_FALSE(cMaper->IsMovable(x, y));
    }
  }
  // A whole map of wall: refused, with the nudged cell in the message.
  cMaper->Flags.assign(100 * 100, 1);
  // Switched on first, so that the check below shows the refusal clearing it.
  out_.returnWalk = true;
  win_.StartAutoMove(60, 60);
  EXPECT_FALSE(win_.TimerAutoPathMoveEnabled());
  EXPECT_FALSE(out_.returnWalk);
  EXPECT_NE(LastTop().find(CpText("는 막혀 있어 이동할 수 없습니다.")), std::string::npos);
  // rfind from position 0 tests that the line begins with this text. The cell comes from TargetX
  // and TargetY, because the nudge has moved it away from (60, 60) by a random amount.
  EXPECT_EQ(LastTop().rfind(CpText("좌표[") + std::to_string(win_.TargetX) + "," + std::to_string(win_.TargetY), 0),
            0u);
  EXPECT_EQ(LastTopColour(), ColorToRGB555(255));
}

TEST_F(MiniMap, AnUnreachableCellIsRefused) {
  // (70, 70) walled in.
  for (int32_t y = 68; y <= 72; ++y)
    for (int32_t x = 68; x <= 72; ++x)
      if (x == 68 || x == 72 || y == 68 || y == 72) Block(x, y);
  // The target itself is open, so it is not nudged. The ring is closed at its corners too, which
  // leaves no diagonal way in, and the path search has to fail.
  win_.StartAutoMove(70, 70);
  EXPECT_FALSE(win_.TimerAutoPathMoveEnabled());
  EXPECT_EQ(LastTop(), CpText("좌표[70,70] 경로를 찾지 못했습니다."));
  EXPECT_FALSE(out_.returnWalk);
}

TEST_F(MiniMap, APictureClickIsTheUsersWalk) {
  out_.huntId = 77;
  out_.target3 = true;
  out_.book = true;
  // 94 / 470 * 100 = 20 and 156 / 780 * 100 = 20. The click ends the running hunt before the walk
  // starts, and UserRequested is back to false when the handler returns.
  win_.KwILabel_bMouseDown(platform::MouseButton::Left, 94, 156);  // cell 20, 20
  EXPECT_EQ(out_.stopAttacks, 1);
  EXPECT_FALSE(out_.target3);
  EXPECT_EQ(out_.clearHunts, 1);  // a user walk drops the book's target
  EXPECT_FALSE(win_.UserRequested);
  EXPECT_EQ(win_.TargetX, 20);
  EXPECT_EQ(win_.TargetY, 20);
  EXPECT_TRUE(win_.TimerAutoPathMoveEnabled());
  // The right button only raises the window.
  win_.StopAutoMove();
  win_.KwILabel_bMouseDown(platform::MouseButton::Right, 94, 156);
  EXPECT_FALSE(win_.TimerAutoPathMoveEnabled());
}

TEST_F(MiniMap, APatrolToTheOwnCellDoesNothing) {
  // The call returns before it sets PatrolMode or a path. The patrol to (20, 10) afterwards shows
  // that nothing else was holding it back.
  win_.StartPatrolMove(OwnCharX, OwnCharY);
  EXPECT_FALSE(win_.PatrolMode);
  EXPECT_FALSE(win_.TimerAutoPathMoveEnabled());
  EXPECT_EQ(pathlist->Count(), 0);
  EXPECT_TRUE(bat_.TopPane->Items.empty() || LastTop().empty());
  win_.StartPatrolMove(20, 10);
  EXPECT_TRUE(win_.PatrolMode);
  EXPECT_TRUE(win_.TimerAutoPathMoveEnabled());
}

TEST_F(MiniMap, ReturnAndHuntFailuresClearTheirFlags) {
  cMaper->Flags.assign(100 * 100, 1);
  win_.StartReturnMove(50, 50);
  EXPECT_FALSE(win_.ReturnMode);
  EXPECT_FALSE(out_.returnWalk);
  EXPECT_FALSE(out_.walkToTarget);
  // Both flags are raised again because the failed return walk cleared them. The failed hunt walk
  // clears just the first, and unlike ReturnMode its own mode flag stays on.
  out_.returnWalk = out_.walkToTarget = true;
  win_.StartHuntMove(50, 50);
  EXPECT_TRUE(win_.HuntMode);  // kept
  EXPECT_FALSE(out_.returnWalk);
  EXPECT_TRUE(out_.walkToTarget);
  EXPECT_TRUE(bat_.TopPane->Items.empty());  // quiet walks
}

// One tick of the walk timer from a set state.
TEST_F(MiniMap, WalkTimerTable) {
  enum class Mode { None, Patrol };
  // Step hands the next point over as the move target. DropPoint removes a point that is the own
  // cell and takes no step in that tick. Wait leaves the path alone while a step is under way.
  // Stop and Arrive both switch the timer off, but only Arrive asks for the nearest hunt.
  enum class Act { Step, DropPoint, Stop, Arrive, Wait };
  struct Row {
    Mode mode;
    bool book;
    int32_t ownX;      // own y is 10, the target (30, 10)
    bool pathPoints;   // the next point (ownX + 1, 10), or none
    bool pointIsOwn;   // the next point is the own cell
    bool pending;      // a step under way, not reached
    Act act;
  };
  // From x = 27 the target at 30 is 3 cells away, from x = 10 it is 20. Nearness ends a walk only
  // with the monster book present and no patrol mode; an empty path ends any walk, and counts as
  // an arrival under those same two conditions.
  const Row rows[] = {
      {Mode::None, false, 10, true, false, false, Act::Step},
      {Mode::None, true, 10, true, false, false, Act::Step},     // far: goes on
      {Mode::None, true, 27, true, false, false, Act::Arrive},   // within 5
      {Mode::Patrol, true, 27, true, false, false, Act::Step},   // a mode goes on
      {Mode::None, false, 27, true, false, false, Act::Step},    // no book: goes on
      {Mode::None, false, 10, false, false, false, Act::Stop},
      {Mode::Patrol, true, 10, false, false, false, Act::Stop},
      {Mode::None, true, 10, false, false, false, Act::Arrive},  // book walk ended
      {Mode::None, false, 10, true, true, false, Act::DropPoint},
      {Mode::None, false, 10, true, false, true, Act::Wait},
  };
  int i = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(i++);
    out_ = Outside{};
    out_.Install();
    out_.book = r.book;
    // A new Outside starts with returnWalk on, so it is turned off here to make the rows without a
    // mode plain walks.
    out_.returnWalk = false;
    OwnCharX = r.ownX;
    OwnCharY = 10;
    win_.TargetX = 30;
    win_.TargetY = 10;
    win_.HuntMode = win_.ReturnMode = false;
    win_.PatrolMode = r.mode == Mode::Patrol;
    // Earlier rows may have switched the timer off, and the handler is called directly below, so
    // each row starts it afresh.
    win_.SetTimerAutoPathMove(true);
    pathlist->Clear();
    if (r.pathPoints) pathlist->Add(r.pointIsOwn ? r.ownX : r.ownX + 1, 10);
    if (r.pending) {
      out_.mapMoveActive = true;
      out_.moveX = r.ownX + 1;
      out_.moveY = 10;
    }
    win_.TimerAutoPathMoveTimer();
    switch (r.act) {
      case Act::Step:
        EXPECT_TRUE(out_.mapMoveActive);
        EXPECT_EQ(out_.moveX, r.ownX + 1);
        EXPECT_TRUE(win_.TimerAutoPathMoveEnabled());
        break;
      case Act::DropPoint:
        EXPECT_EQ(pathlist->Count(), 0);
        EXPECT_FALSE(out_.mapMoveActive);
        EXPECT_TRUE(win_.TimerAutoPathMoveEnabled());
        break;
      case Act::Wait:
        EXPECT_EQ(pathlist->Count(), 1);
        EXPECT_TRUE(win_.TimerAutoPathMoveEnabled());
        break;
      case Act::Stop:
        EXPECT_FALSE(win_.TimerAutoPathMoveEnabled());
        EXPECT_EQ(out_.nearestHunts, 0);
        break;
      case Act::Arrive:
        EXPECT_FALSE(win_.TimerAutoPathMoveEnabled());
        EXPECT_EQ(out_.nearestHunts, 1);
        EXPECT_FALSE(out_.arrival);  // set, then taken by the stop
        // A stop after an arrival keeps the book's target, which the nearest-hunt request has just
        // been made for. An ordinary stop with the book present clears it.
        EXPECT_EQ(out_.clearHunts, 0);
        break;
    }
  }
}

TEST_F(MiniMap, AReachedStepIsClearedAndTheNextOneSet) {
  win_.SetTimerAutoPathMove(true);
  // The path is kept with its far end first and the next step is taken from the back, so 12 is
  // added before 11.
  pathlist->Add(12, 10);
  pathlist->Add(11, 10);
  out_.mapMoveActive = true;
  // The pending step equals the own cell (10, 10), so it counts as reached. One tick both clears
  // it and sets the next, which keeps the walk from pausing between cells.
  out_.moveX = 10;
  out_.moveY = 10;
  win_.TargetX = 50;
  win_.TimerAutoPathMoveTimer();
  EXPECT_TRUE(out_.mapMoveActive);
  EXPECT_EQ(out_.moveX, 11);
}

TEST_F(MiniMap, AUserWalkEndsWithinFiveCellsOfItsTarget) {
  out_.book = true;
  win_.StartAutoMove(40, 10);
  ASSERT_TRUE(win_.TimerAutoPathMoveEnabled());
  // Walk the path: every step taken at once.
  int ticks = 0;
  // The limit of 200 ticks ends the loop if the walk never does; the walk needs about 25 steps.
  while (win_.TimerAutoPathMoveEnabled() && ticks++ < 200) {
    win_.TimerAutoPathMoveTimer();
    if (out_.mapMoveActive) {
      OwnCharX = out_.moveX;
      OwnCharY = out_.moveY;
    }
  }
  EXPECT_FALSE(win_.TimerAutoPathMoveEnabled());
  // The distance of 5 is included: 40 - 35 = 5 already counts as arrived, so the character stops
  // there and not at 36.
  EXPECT_EQ(OwnCharX, 35);
  EXPECT_EQ(out_.nearestHunts, 1);
}

TEST_F(MiniMap, StopTellsTheUserOnlyOfAPlainWalk) {
  win_.StopAutoMove();  // not walking: nothing
  EXPECT_TRUE(bat_.TopPane->Items.empty());
  // The flag serves for one stop and is cleared even when there was no walk to end. Left on, it
  // would silence the next real one.
  win_.SilentStop = true;
  win_.StopAutoMove();
  EXPECT_FALSE(win_.SilentStop);

  out_.returnWalk = false;
  win_.StartAutoMove(20, 10);
  win_.StopAutoMove();
  EXPECT_EQ(LastTop(), CpText("자동이동을 중지합니다."));
  EXPECT_FALSE(win_.TimerAutoPathMoveEnabled());
  EXPECT_EQ(pathlist->Count(), 0);

  const size_t lines = bat_.TopPane->Items.size();
  win_.StartAutoMove(20, 10);
  win_.SilentStop = true;
  out_.book = true;
  win_.StopAutoMove();
  EXPECT_EQ(bat_.TopPane->Items.size(), lines + 1);  // only the start line
  EXPECT_EQ(out_.clearHunts, 0);                      // a silent stop keeps the book's target
  // The same stop without the silent flag does drop the book's target, which shows that the flag
  // made the difference above.
  win_.StartAutoMove(20, 10);
  win_.StopAutoMove();
  EXPECT_EQ(out_.clearHunts, 1);
}

TEST_F(MiniMap, OwnMarkerFollowsTheOwnCell) {
  OwnCharX = 50;
  OwnCharY = 25;
  OwnCharName = "me";
  win_.UpdateOwnMarker();
  // 50 / 100 * 470 = 235 and 25 / 100 * 780 = 195, with the label starting 4 pixels up and left of
  // that point.
  EXPECT_EQ(win_.CenterIDLabel->Left() + 4, 235);
  EXPECT_EQ(win_.CenterIDLabel->Top() + 4, 195);
  EXPECT_EQ(win_.CenterIDLabel->Hint, "me");
  // The raw 15-bit value 255 (not a converted system colour).
  EXPECT_EQ(win_.OwnDot->GetPixel(1, 1), 255);
}

}  // namespace

namespace {

// The demo server's answer: the NPC, every player, the gate; the gathering
// point is not highlighted and stays unmarked.
TEST_F(MiniMap, TheDemoServersMarkers) {
  int players = 0;
  // The expected count is taken from the demo people themselves, so adding a player there does not
  // break this test. Race 1 marks a player.
  for (const demo_people::TPerson& p : demo_people::Others()) players += p.Race == 1;
  for (const std::string& body : demo_map_objects::DemoMarkers()) {
    TNetMessage m;
    // The body is already a whole message, type byte included, so it is copied byte by byte. The
    // cast keeps bytes above 127 from turning negative on the way.
    for (char c : body) MsgAddByte(m, uint8_t(c));
    win_.MessageProcess(m);
  }
  EXPECT_EQ(win_.NpcMarkers->Count(), 1);
  EXPECT_EQ(win_.UserMarkers->Count(), players);
  EXPECT_EQ(win_.GateMarkers->Count(), 1);
  EXPECT_EQ(win_.HighlightMarkers->Count(), 0);
  EXPECT_EQ(QuestGateList.Items().size(), 1u);
}

}  // namespace
