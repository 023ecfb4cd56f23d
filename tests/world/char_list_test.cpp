// The world container: its stores and their repeated-id rule, the scene-
// object and gate rules, cell occupancy and the path grid's snapshot, the
// hit test's order and boxes, radar dots, and scenes of one-colour pictures
// that show which thing covers which in the paint order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "shell/automation_settings.h"
#include "platform/text_raster.h"
#include "tests/support/fake_text_raster.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_fixtures.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/guide_names.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/path_finder.h"
#include "world/world_random.h"
#include "world/zim_class.h"

namespace {

// Colour components run from 0 to 31. The scene tests read paint order from a single pixel: red
// means the map object covers the mark, yellow means the green mark was added over the red object,
// and plain green means the mark lies over nothing.
const uint16_t kRed = KwRGB(31, 0, 0);
const uint16_t kGreen = KwRGB(0, 31, 0);
const uint16_t kBlue = KwRGB(0, 0, 31);
const uint16_t kGrey = KwRGB(12, 12, 12);
// Not pure blue: that is the art's shadow key.
const uint16_t kObjectBlue = KwRGB(0, 4, 30);
const uint16_t kYellow = KwRGB(31, 31, 0);  // green lifted over red

// The map object that fills a whole cell in red.
constexpr uint16_t kRedObject = 1;
// The effect whose picture (16 x 32 of green, hot spot 8 from its top)
// stands for a character in the scene: the picture code paints nothing yet.
constexpr int32_t kMarkEffect = 5;
// Map object sprite libraries: x7 and x8 (a gate shape), both blue.
constexpr int32_t kBlueShape = 7, kGateShape = 8;

// Fields not given here are zero through the value initialisation. The tests use posture 3 for a
// dead character and 2 for a seated one, and display mode 1 for a hidden one and 2 for a refracted
// one.
TCharFeature Feature(uint8_t race, uint8_t posture = 0, uint8_t displayMode = 0) {
  TCharFeature f{};
  f.Race = race;
  f.Posture = posture;
  f.DisplayMode = displayMode;
  return f;
}

// A program folder with the item icons (0: grey 12 x 6), the map-object
// sprite libraries, the mark effect; a map window centred on (20, 20) whose
// cells hold nothing, an object library with the red cell object, the back
// buffer's camera on the centre cell, and a container over it all.
class CharListTest : public ::testing::Test {
 protected:
  // The code under test works through globals, so each one is saved and pointed at an object of
  // this fixture before the container is made. Hover ids, the own character and the guide state
  // are reset as well, because a value left by another test would change what is hit or painted.
  void SetUp() override {
    savedSprite_ = SpritePgk;
    savedEft_ = EftPgk;
    savedBmp_ = BmpPgk;
    // With no package open, the pictures come from the loose files written to the scratch folder
    // below.
    SpritePgk = EftPgk = BmpPgk = nullptr;
    savedTick_ = GameTick;
    GameTick = 1000;
    OwnCharId = 0;
    OwnCharX = OwnCharY = 0;
    HoverCharId = HoverItemId = HoverObjectId = HoverVirtualObjectId = 0;
    ClearQuestGateList();
    QuestArrowName1.clear();
    UpdateGuideNamesActive();
    fixtures::WriteBytes(folder.File("item.zim"), fixtures::WriteZim1({fixtures::SolidPicture(12, 6, 0, 0, kGrey)}));
    fixtures::WriteBytes(folder.File("newmagic.zim"), fixtures::WriteZim1({fixtures::SolidPicture(8, 8, 0, 0, kGrey)}));
    fixtures::WriteBytes(folder.File("sprite/x7.zim"), fixtures::WriteZim1({fixtures::SolidPicture(8, 8, -4, -8, kObjectBlue)}));
    fixtures::WriteBytes(folder.File("sprite/x8.zim"), fixtures::WriteZim1({fixtures::SolidPicture(8, 8, -4, -8, kObjectBlue)}));
    fixtures::WriteBytes(folder.File("effect/_5.eft"), fixtures::WriteZim1({fixtures::SolidPicture(16, 32, -8, -8, kGreen)}));
    zim = std::make_unique<TZimClass>();
    savedZim_ = ZimClass;
    ZimClass = zim.get();
    savedScreen_ = BackScreen;
    BackScreen = &screen;
    // A cell is 32 x 24 pixels, so the centre of cell (20, 20) is at 20 * 32 + 16 = 656 across and
    // 20 * 24 + 12 = 492 down. The same sums place the probes in the tests.
    screen.SetCamera(20 * 32 + 16, 20 * 24 + 12);
    savedMap_ = Map;
    Map = &map;
    map.CenterX = map.CenterY = 20;
    savedObjects_ = ObjectDataList;
    ObjectDataList = &objectData;
    fixtures::ObjectFixture red;
    red.id = kRedObject;
    red.pixels = std::vector<uint16_t>(size_t(32 * 24), kRed);
    objectData.LoadFromBytes(fixtures::WriteZimObj3({red}));
    list = std::make_unique<TCharList>(zim.get());
  }
  // The container goes first, while the picture library it was given and the globals still point
  // at live objects. Settings and entry hooks that single tests change are put back here, so those
  // tests need no cleanup of their own for them, even when an assertion ends them early.
  void TearDown() override {
    list.reset();
    ObjectDataList = savedObjects_;
    Map = savedMap_;
    BackScreen = savedScreen_;
    ZimClass = savedZim_;
    zim.reset();
    SpritePgk = savedSprite_;
    EftPgk = savedEft_;
    BmpPgk = savedBmp_;
    GameTick = savedTick_;
    OwnCharId = 0;
    ClearQuestGateList();
    QuestArrowName1.clear();
    UpdateGuideNamesActive();
    CharListEntries = TCharListEntries{};
    AutomationSettings.checkwfsdie = AutomationSettings.Checkskin = AutomationSettings.Checkallskin = false;
    AutomationSettings.KwCheckBox_ShowItem = false;
  }

  // The cell is replaced by a fresh one, so anything it held before, its animation frame included,
  // is lost.
  void PutMapObject(int32_t x, int32_t y, uint16_t id) {
    TMapCell cell;
    cell.ObjectId = id;
    map.SetCell(x, y, cell);
  }
  // A character standing for itself in the scene by its mark effect.
  TCharClass* MarkedChar(int32_t id, int32_t x, int32_t y, int32_t pixelY) {
    // The pixel position is set by hand so that a character can stand between two rows, which its
    // cell coordinates cannot express. The row it is painted in follows from PixelY, as
    // CharDrawRow shows, while x stays in the middle of its column.
    TCharClass* c = list->AddChar("mark", id, 0, x, y, Feature(1));
    c->PixelX = x * 32 + 16;
    c->PixelY = pixelY;
    c->AddEffect(x, y, kMarkEffect, 1, 1);
    return c;
  }
  // Steps everything once and paints the scene (before any marked
  // character: an update would move it onto its cell).
  void Paint() {
    list->Update(GameTick);
    list->UpdateEffects(GameTick);
    screen.Clear();
    list->PaintScene(GameTick);
  }
  // Effects are still stepped, but characters are not, so a PixelY set by hand is kept for the
  // paint. Tests with marked characters therefore use this in place of Paint.
  void PaintWithoutUpdate() {
    list->UpdateEffects(GameTick);
    screen.Clear();
    list->PaintScene(GameTick);
  }
  // Takes world pixels and goes through the camera, so a probe keeps its meaning when a test moves
  // the camera.
  uint16_t At(int32_t worldX, int32_t worldY) const {
    return screen.BackBuffer.GetPixel(screen.ScreenX(worldX), screen.ScreenY(worldY));
  }

  // Members are destroyed in reverse order: the container is declared last and the folder first,
  // so the folder outlives everything that may read from it.
  test_support::ScratchProgramFolder folder{"charlist"};
  std::unique_ptr<TZimClass> zim;
  TBackScreen screen;
  TMap map;
  TObjectDataList objectData;
  std::unique_ptr<TCharList> list;

 private:
  Tfilepgk *savedSprite_ = nullptr, *savedEft_ = nullptr, *savedBmp_ = nullptr;
  TZimClass* savedZim_ = nullptr;
  TBackScreen* savedScreen_ = nullptr;
  TMap* savedMap_ = nullptr;
  TObjectDataList* savedObjects_ = nullptr;
  int32_t savedTick_ = 0;
};

// ---------------------------------------------------------------- stores

TEST_F(CharListTest, RepeatedIdLeavesTheSecondCharacterListedButUnreachable) {
  TCharClass* first = list->AddChar("first", 42, 0, 1, 1, Feature(1));
  TCharClass* second = list->AddChar("second", 42, 0, 2, 2, Feature(1));
  ASSERT_NE(first, second);
  EXPECT_EQ(list->GetChar(42), first) << "the index keeps the first of a repeated id";
  // Removal goes through the index, so it takes the first character out of both the index and the
  // list. The second one is not moved up into the index, which is why the lookup that follows
  // gives null although one character is still listed.
  list->RemoveChar(42);
  EXPECT_EQ(list->GetChar(42), nullptr);
  ASSERT_EQ(list->chars.Count(), 1);
  EXPECT_EQ(list->chars.list[0]->Name, "second");
  // The orphan is still updated and blocks its cell until the next Clear.
  EXPECT_FALSE(list->IsCellFree(2, 2));
  list->Update(GameTick);
  list->hoverAreas.Add("area", 0, 9, 0, 0, 1, 1);
  list->Clear();
  EXPECT_EQ(list->chars.Count(), 0);
  EXPECT_TRUE(list->IsCellFree(2, 2));
  EXPECT_EQ(list->hoverAreas.Count(), 1) << "hover areas leave only by their own message";
}

TEST_F(CharListTest, ItemsObjectsAndMagicsAreFoundRemovedAndUpdatedById) {
  list->AddItem("a", 2, 7, 1, 1, 0, 0);
  list->AddItem("b", 2, 7, 3, 3, 0, 0);
  EXPECT_EQ(list->GetItem(7)->Name, "a");
  list->RemoveItem(7);
  // Items differ from characters here: once the first of a repeated id is gone, the lookup finds
  // the second.
  EXPECT_EQ(list->GetItem(7)->Name, "b");
  list->SetItemGateTimer(7, true, 5, 10, 20);
  EXPECT_TRUE(list->GetItem(7)->CountdownActive());
  list->SetItemGateTimer(99, true, 5, 10, 20);  // absent: nothing

  TDynamicObject* o = list->SetDynamicObject("stone", 10005, 4, 4, kBlueShape, 0, 0, 0, {});
  EXPECT_EQ(list->SetDynamicObject("moved", 10005, 5, 5, kBlueShape, 0, 0, 0, {}), o) << "same id: updated";
  EXPECT_EQ(list->objects.size(), 1u);
  EXPECT_EQ(o->X, 5);
  list->SetDynamicObjectAnim(10005, TDynamicObject::kLoop, 0, 0);
  EXPECT_EQ(o->AnimMode, TDynamicObject::kLoop);
  list->RemoveDynamicObject(10005);
  EXPECT_EQ(list->GetDynamicObject(10005), nullptr);

  int32_t x = -1, y = -1;
  list->GetCharPixelPos(5, x, y);
  EXPECT_EQ(x, -1) << "absent: left as it was";
  list->AddChar("c", 5, 0, 3, 4, Feature(1));
  list->GetCharPixelPos(5, x, y);
  EXPECT_EQ(x, 3 * 32 + 16);
  EXPECT_EQ(y, 4 * 24 + 12);
}

TEST_F(CharListTest, ListsRefuseOneMoreThanTheirCap) {
  for (int32_t i = 0; i < TCharList::kMaxMagics; ++i)
    ASSERT_NE(list->AddMovingMagic(1, 2, 10, 0, 0, 5, 5, 1, 0, GameTick, 0), nullptr);
  // A refused add returns null and leaves the list at its cap, so callers have to check the
  // result. The items below follow the same rule, and removing one makes room for exactly the next
  // add.
  EXPECT_EQ(list->AddMovingMagic(1, 2, 10, 0, 0, 5, 5, 1, 0, GameTick, 0), nullptr);
  EXPECT_EQ(int32_t(list->magics.size()), TCharList::kMaxMagics);
  for (int32_t i = 0; i < TCharList::kMaxItems; ++i) list->AddItem("i", 1, i, 0, 0, 0, 0);
  EXPECT_EQ(list->AddItem("i", 1, -1, 0, 0, 0, 0), nullptr);
  list->RemoveItem(0);
  EXPECT_NE(list->AddItem("i", 1, -1, 0, 0, 0, 0), nullptr) << "room again once one left";
}

// ---------------------------------------------------------------- rules

TEST(CharListRules, SceneObjectIdsEndInTheSceneDigitCountedFrom10000) {
  // An id counts when it lies above 10000 and its distance from 10000 ends in 5: 10015 gives 15,
  // and 15 % 10 is 5. Both 5 and -9995 end in that digit but lie below the base. INT32_MIN is
  // listed because subtracting 10000 from it does not fit in 32 bits.
  struct Case {
    int32_t id;
    bool scene;
  } cases[] = {{10005, true},  {10015, true},      {20005, true},      {10006, false},
               {10000, false}, {5, false},         {-9995, false},     {INT32_MIN, false},
               {2147483645, true}, {2147483647, false}};
  for (const Case& c : cases) EXPECT_EQ(TCharList::IsSceneObjectId(c.id), c.scene) << c.id;
}

TEST(CharListRules, GateNamesShapesAndMarkers) {
  // The match ignores case and accepts the word anywhere in the name, so Gatekeeper counts as a
  // gate too. A word broken by a space, as in "ga te", does not.
  for (const char* name : {"North Gate", "  PORTAL  ", "warp stone", "Gatekeeper"})
    EXPECT_TRUE(TCharList::IsGateName(name)) << name;
  for (const char* name : {"", "stone", "ga te"}) EXPECT_FALSE(TCharList::IsGateName(name)) << name;
  for (int32_t shape : {8, 69, 572, 794, 795, 796, 1833, 1883, 1972}) EXPECT_TRUE(TCharList::IsGateShape(shape));
  EXPECT_FALSE(TCharList::IsGateShape(7));
  ClearQuestGateList();
  EXPECT_FALSE(TCharList::IsGateLike("stone", 7, 3, 3));
  // A marker on the cell is enough by itself: the same plain name and plain shape become gate-like
  // at (3, 3) once the list holds that position.
  QuestGateList.Add("East", 3, 3);
  EXPECT_TRUE(TCharList::IsGateLike("stone", 7, 3, 3));
  ClearQuestGateList();
}

// ---------------------------------------------------------------- cells

TEST_F(CharListTest, CellOccupancyCountsDeadCharactersBlockingItemsAndObjectCells) {
  list->AddChar("dead", 1, 0, 2, 2, Feature(3, /*posture dead*/ 3));
  list->AddChar("hidden", 2, 0, 3, 3, Feature(3, 0, /*hidden*/ 1));
  list->AddItem("rock", 6, 3, 4, 4, 0, 0);
  list->AddItem("robe", 2, 4, 5, 5, 0, 0);
  // The pair (0, 0) in the middle matters. The wall at (10, 10) blocks its own cell and (11, 10)
  // from the first pair, but the pair (2, 0) that follows the zero pair has no effect, so (12, 10)
  // stays free.
  const int8_t dx[] = {1, 0, 2}, dy[] = {0, 0, 0};
  list->SetDynamicObject("wall", 10005, 10, 10, kBlueShape, 0, 0, 0, TDynamicObjectCells::FromPairs(dx, dy, 3));
  // This object has a scene id like the wall, but its gate name keeps its cell walkable. The next
  // one has a plain name, yet 10006 is not a scene id, so it does not block either.
  list->SetDynamicObject("North Gate", 10015, 12, 12, kBlueShape, 0, 0, 0, {});
  list->SetDynamicObject("rubble", 10006, 14, 14, kBlueShape, 0, 0, 0, {});
  struct Case {
    int32_t x, y;
    bool free;
  } cases[] = {{2, 2, false},   {3, 3, true},   {4, 4, false},   {5, 5, true},  {10, 10, false},
               {11, 10, false}, {12, 10, true}, {12, 12, true},  {14, 14, true}, {0, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(list->IsCellFree(c.x, c.y), c.free) << c.x << "," << c.y;
  std::vector<TGridCell> cells;
  // The list of occupied cells has to agree with the single-cell question on each case, since a
  // path planned from one would otherwise cross cells that the other reports as blocked.
  list->OccupiedCells(cells);
  for (const Case& c : cases) {
    const bool listed = std::find(cells.begin(), cells.end(), TGridCell{c.x, c.y}) != cells.end();
    EXPECT_EQ(listed, !c.free) << c.x << "," << c.y;
  }
}

TEST_F(CharListTest, TheMadeContainerFeedsThePathGridAndTheCameraPosture) {
  list.reset();
  CreatePathFinderObjects();
  // The grid is a small open map with all flags zero, so the block found at (3, 3) can only come
  // from the character and not from the terrain.
  cMaper->Width = cMaper->Height = 10;
  cMaper->Flags.assign(100, 0);
  CreateCharList(zim.get());
  ASSERT_NE(CharList, nullptr);
  CharList->AddChar("npc", 9, 0, 3, 3, Feature(4));
  EXPECT_FALSE(cMaper->IsMovable(3, 3));
  EXPECT_TRUE(cMaper->IsMovable(4, 3));

  // The own character's posture eases the camera toward its own pace.
  const int32_t savedPercent = CameraFollowPercent;
  CameraFollowPercent = 20;
  screen.SetCamera(100, 100);
  screen.FollowCamera(1000, 1000);
  EXPECT_EQ(screen.CameraX, 1000) << "no own character: the camera jumps";
  OwnCharId = 9;
  // The follow percentage moves by one point per call, here from 20 to 19, instead of jumping to
  // the pace of the new posture. The character has to be the own one for its posture to count,
  // hence the id set just above.
  CharList->GetChar(9)->Feature.Posture = 2;
  screen.FollowCamera(1010, 1000);
  EXPECT_EQ(CameraFollowPercent, 19) << "one point toward the seated pace";
  EXPECT_LT(screen.CameraX, 1010);
  CameraFollowPercent = savedPercent;

  // Freeing the container must also undo its links to the other parts: the grid no longer sees the
  // character's cell, and the camera's posture hook is empty. A hook left in place would call into
  // a destroyed container.
  FreeCharList();
  EXPECT_EQ(CharList, nullptr);
  EXPECT_TRUE(cMaper->IsMovable(3, 3));
  EXPECT_FALSE(BackScreenEntries.OwnCharPosture);
  // The grid is shared by the whole program, so it is emptied again to keep this small map out of
  // later tests.
  cMaper->Width = cMaper->Height = 0;
  cMaper->Flags.clear();
}

// ---------------------------------------------------------------- hit test

TEST_F(CharListTest, HitTestSetsEveryHoverInItsOrder) {
  const int32_t px = 20 * 32 + 16, py = 20 * 24 + 12;
  list->hoverAreas.Add("area", 0, 77, 20, 20, 2, 2);
  list->SetDynamicObject("stone", 10005, 20, 20, kBlueShape, 0, 0, 0, {});
  list->SetDynamicObject("other", 10025, 20, 20, kBlueShape, 0, 0, 0, {});
  // Not a scene object: never drawn, but hovered all the same.
  list->SetDynamicObject("rubble", 30006, 25, 20, kBlueShape, 0, 0, 0, {});
  list->AddItem("robe", 1, 55, 20, 20, 0, 0);
  list->AddItem("cape", 1, 56, 20, 20, 0, 0);
  list->Update(GameTick);
  // The blue picture is 8 rows high and ends just above the object's anchor point, so a probe 2
  // pixels above the centre lands on it while one at the centre would lie below it.
  list->HitTest(px, py - 2);
  EXPECT_EQ(HoverVirtualObjectId, 77);
  EXPECT_EQ(HoverObjectId, 10005) << "the first object wins";
  EXPECT_EQ(HoverItemId, 55) << "the first item wins";
  // The second probe is over another cell and shows that a miss is written as 0: the area and the
  // item found before do not linger in the hover ids.
  list->HitTest(25 * 32 + 16, py - 2);
  EXPECT_EQ(HoverObjectId, 30006);
  EXPECT_EQ(HoverVirtualObjectId, 0);
  EXPECT_EQ(HoverItemId, 0);
}

TEST_F(CharListTest, CharacterBoxesFollowTheToolOptionsAndTheLastMatchWins) {
  TCharClass* dead = list->AddChar("dead", 1, 0, 10, 10, Feature(1, 3));
  const int32_t cx = dead->PixelX, cy = dead->PixelY;
  // Without its picture a character is hit nowhere by default.
  list->HitTest(cx, cy);
  EXPECT_EQ(HoverCharId, 0);
  // A dead one with the option: the ring between the inner and the outer box.
  AutomationSettings.checkwfsdie = true;
  // The hit region is a frame around the body. Horizontally an offset of 40 still belongs to the
  // hollow inner box and 41 is a hit, while 79 is the last hit and 80 is outside. The point (-60,
  // 30) is a hit because leaving the inner box on one axis is enough.
  struct Case {
    int32_t dx, dy;
    bool hit;
  } ring[] = {{0, 0, false}, {40, 0, false}, {41, 0, true}, {-60, 30, true}, {79, 0, true}, {80, 0, false}};
  for (const Case& c : ring) {
    list->HitTest(cx + c.dx, cy + c.dy);
    EXPECT_EQ(HoverCharId == 1, c.hit) << c.dx << "," << c.dy;
  }
  // A living one with the skin option: the narrow open box.
  TCharClass* living = list->AddChar("living", 2, 0, 30, 30, Feature(1));
  AutomationSettings.Checkskin = true;
  const int32_t lx = living->PixelX, ly = living->PixelY;
  // Both limits are exclusive: the offset must stay under 20 across and under 40 up or down, so
  // (19, 39) is a hit and (20, 0) is not.
  Case box[] = {{0, 0, true}, {19, 39, true}, {20, 0, false}, {0, -40, false}};
  for (const Case& c : box) {
    list->HitTest(lx + c.dx, ly + c.dy);
    EXPECT_EQ(HoverCharId == 2, c.hit) << c.dx << "," << c.dy;
  }
  // Two at the same place: the later one in the list; a hidden one never.
  list->AddChar("later", 3, 0, 30, 30, Feature(1));
  // This one is added last and would win by order, so the result 3 shows that hidden characters
  // are skipped before order counts.
  list->AddChar("hidden", 4, 0, 30, 30, Feature(1, 0, 1));
  list->HitTest(lx, ly);
  EXPECT_EQ(HoverCharId, 3);
}

TEST_F(CharListTest, CharactersAreHitOnTheOpaquePixelsOfTheirPicture) {
  // A layered one: its composed frame placed with its offsets at (cx - 80, cy - 80).
  TCharClass* player = list->AddChar("player", 1, 0, 10, 10, Feature(1));
  // The frame is 20 x 40 with offsets 70 and 50, so measured from the character it starts at 70 -
  // 80 = -10 across and 50 - 80 = -30 down and ends at 9 on both axes. Picture pixel (5, 5) is
  // cleared and lies at (-5, -25), a hole inside the frame that must miss.
  player->Picture.Composed = fixtures::SolidPicture(20, 40, 70, 50, kGrey);
  player->Picture.Composed.SetPixel(5, 5, 0);
  const int32_t px = player->PixelX, py = player->PixelY;
  struct Case {
    int32_t dx, dy;
    bool hit;
  } layered[] = {{-10, -30, true}, {9, 9, true}, {10, 0, false}, {-11, 0, false}, {-5, -25, false}};
  for (const Case& c : layered) {
    list->HitTest(px + c.dx, py + c.dy);
    EXPECT_EQ(HoverCharId == 1, c.hit) << c.dx << "," << c.dy;
  }
  // A monster of one sprite: its current picture with its offsets at (cx, cy).
  TCharClass* wolf = list->AddChar("wolf", 2, 0, 20, 10, Feature(3));
  // With offsets of -8 the sprite covers -8 to 7 across and -8 to -1 down. The first probe takes
  // its lower left corner, and the second, at the character's own position, is already one row
  // below it.
  const TKwImage sprite = fixtures::SolidPicture(16, 8, -8, -8, kGrey);
  wolf->Picture.MonsterImage = &sprite;
  list->HitTest(wolf->PixelX - 8, wolf->PixelY - 1);
  EXPECT_EQ(HoverCharId, 2);
  list->HitTest(wolf->PixelX, wolf->PixelY);
  EXPECT_EQ(HoverCharId, 0);
  // The picture is local to this test body, while the character lives on until TearDown, so the
  // pointer is dropped before the picture goes out of scope.
  wolf->Picture.MonsterImage = nullptr;
}

TEST_F(CharListTest, TheBoothSignIsPictureElevenOfTheMarkerLibrary) {
  EXPECT_EQ(list->saleSign, nullptr) << "no marker library";
  // Picture i in the colour (i + 1, 0, 0).
  std::vector<TKwImage> pictures;
  for (int32_t i = 0; i < 11; ++i) pictures.push_back(fixtures::SolidPicture(4, 4, 0, 0, KwRGB(i + 1, 0, 0)));
  fixtures::WriteBytes(folder.File("ect/view.zim"), fixtures::WriteZim1(pictures));
  // The sign is looked up when a container is made, so each change to the files needs a new
  // container to be noticed. The fixture's own one was built before any marker library existed.
  EXPECT_EQ(TCharList(zim.get()).saleSign, nullptr) << "eleven pictures: no twelfth";
  pictures.push_back(fixtures::SolidPicture(4, 4, 0, 0, KwRGB(12, 0, 0)));
  fixtures::WriteBytes(folder.File("ect/view.zim"), fixtures::WriteZim1(pictures));
  TCharList fromEct(zim.get());
  ASSERT_NE(fromEct.saleSign, nullptr);
  EXPECT_EQ(fromEct.saleSign->GetPixel(0, 0), KwRGB(12, 0, 0));
  // ".\etc\view.zim" comes first when it exists.
  fixtures::WriteBytes(folder.File("etc/view.zim"), fixtures::WriteZim1({pictures.begin(), pictures.begin() + 2}));
  // Existence alone decides which file is used: this one holds two pictures, and there is no
  // fallback to the twelve in the other folder.
  EXPECT_EQ(TCharList(zim.get()).saleSign, nullptr);
}

TEST_F(CharListTest, AnOpenBoothIsHitOnItsSign) {
  // The sign spans 10 rows from 40 to 31 pixels above the character, and the probe at 35 falls
  // inside. The character has no picture, so nothing but the sign can produce the hit.
  list->saleSignFile = fixtures::SolidPicture(20, 10, -10, -40, kGrey);
  TCharClass* c = list->AddChar("seller", 1, 0, 10, 10, Feature(1));
  list->HitTest(c->PixelX, c->PixelY - 35);
  EXPECT_EQ(HoverCharId, 0);
  c->BoothOpen = 1;
  list->HitTest(c->PixelX, c->PixelY - 35);
  EXPECT_EQ(HoverCharId, 1);
}

// ---------------------------------------------------------------- radar

TEST_F(CharListTest, RadarDotsTakeTheirColourFromWhoTheyAre) {
  // The own character is the middle of the radar, and being own decides its dot before its race or
  // display mode does. The 20 x 20 tiles around it are stretched over 100 pixels, 5 per tile, so
  // tile 45 lands at 25 and tile 55 at 75.
  OwnCharId = 1;
  OwnCharX = OwnCharY = 50;
  list->AddChar("me", 1, 0, 50, 50, Feature(1, 0, 2));  // refracted, still own
  list->AddChar("player", 2, 0, 45, 50, Feature(1));
  list->AddChar("monster", 3, 0, 55, 50, Feature(3));
  list->AddChar("npc", 4, 0, 50, 45, Feature(4));
  list->AddChar("other race", 5, 0, 50, 55, Feature(2));
  list->AddChar("hidden", 6, 0, 48, 48, Feature(3, 0, 1));
  TKwImage radar(100, 100);
  radar.Clear(0);
  list->PaintRadarDots(radar, 20, 20);
  // Tile t lands at (t - 50 + 10) / 20 * 100.
  EXPECT_EQ(radar.GetPixel(50, 50), kBlue);
  EXPECT_EQ(radar.GetPixel(49, 49), kBlue);
  EXPECT_EQ(radar.GetPixel(52, 50), 0) << "4 x 4 from position - 2";
  EXPECT_EQ(radar.GetPixel(25, 50), kYellow);
  EXPECT_EQ(radar.GetPixel(75, 50), kRed);
  EXPECT_EQ(radar.GetPixel(50, 25), kGreen);
  // Race 2 gets no dot at all. The hidden monster on tile 48 would have landed at 40, which the
  // next check finds empty.
  EXPECT_EQ(radar.GetPixel(50, 75), 0);
  EXPECT_EQ(radar.GetPixel(40, 40), 0);
}

// ---------------------------------------------------------------- scene

TEST_F(CharListTest, CharacterWalkingDownPassesInFrontOfTheNextRowAtTheHalfRow) {
  // The results equal the pixel position divided by 24 and rounded up: 456 / 24 is exactly 19, 457
  // gives 20, and -30 / 24 = -1.25 gives -1. Positions above the map's top edge therefore need
  // rounding that works for negative values too.
  EXPECT_EQ(CharDrawRow(19 * 24 - 12), 19);
  EXPECT_EQ(CharDrawRow(456), 19);
  EXPECT_EQ(CharDrawRow(457), 20);
  EXPECT_EQ(CharDrawRow(-12), 0);
  EXPECT_EQ(CharDrawRow(-30), -1);
  PutMapObject(20, 20, kRedObject);
  TCharClass* c = MarkedChar(1, 20, 19, 456);
  const int32_t probeX = 20 * 32 + 16, probeY = 20 * 24 + 10;
  PaintWithoutUpdate();
  EXPECT_EQ(At(probeX, probeY), kRed) << "still in its own row: the object of the next covers it";
  c->PixelY = 457;
  PaintWithoutUpdate();
  EXPECT_EQ(At(probeX, probeY), kYellow) << "past the half-row: drawn over the next row";
}

TEST_F(CharListTest, CharactersMoreThanTwentyRowsBelowTheCentreAreNotPainted) {
  // The map window is still centred on row 20, and only the camera moves down, so both characters
  // would be in view. Their draw rows are 40 and 41, that is 20 and 21 below the centre, and just
  // the first is within the limit.
  screen.SetCamera(20 * 32 + 16, 40 * 24);
  MarkedChar(1, 20, 40, 40 * 24 - 12);
  MarkedChar(2, 22, 41, 41 * 24 - 12);
  PaintWithoutUpdate();
  EXPECT_EQ(At(20 * 32 + 16, 40 * 24 + 10), kGreen);
  EXPECT_EQ(At(22 * 32 + 16, 41 * 24 + 10), 0);
}

TEST_F(CharListTest, GatesLieOnTheFloorAndGateShapesWithPlainNamesNowhere) {
  // The probe is 4 pixels above the cell's centre, in the middle of the 8-row blue picture and
  // also inside the red object that fills the cell, so its colour tells which of the two was
  // painted last.
  const int32_t py = 20 * 24 + 12 - 4;
  PutMapObject(20, 20, kRedObject);
  PutMapObject(22, 20, kRedObject);
  list->SetDynamicObject("North Gate", 10005, 20, 20, kBlueShape, 0, 0, 0, {});
  list->SetDynamicObject("stone", 10015, 22, 20, kBlueShape, 0, 0, 0, {});
  list->SetDynamicObject("pillar", 10025, 24, 20, kGateShape, 0, 0, 0, {});
  list->SetDynamicObject("rubble", 10026, 26, 20, kBlueShape, 0, 0, 0, {});
  Paint();
  EXPECT_EQ(At(20 * 32 + 16, py), kRed) << "the gate on the floor, its cell's object over it";
  EXPECT_EQ(At(22 * 32 + 16, py), kObjectBlue) << "a plain object in its row, over the cell's object";
  EXPECT_EQ(At(24 * 32 + 16, py), 0) << "a gate shape with a plain name: neither pass";
  EXPECT_EQ(At(26 * 32 + 16, py), 0) << "no scene digit: never drawn";
}

TEST_F(CharListTest, MapObjectsOnGateMarkersShowOnlyWhileGuidesAre) {
  PutMapObject(20, 20, kRedObject);
  PutMapObject(21, 20, kRedObject);
  QuestGateList.Add("East Gate", 20, 20);
  Paint();
  EXPECT_EQ(At(20 * 32 + 16, 20 * 24 + 12), 0) << "marker cell, no guide name";
  EXPECT_EQ(At(21 * 32 + 16, 20 * 24 + 12), kRed);
  // The name does not have to match the gate: having any guide name is enough to show objects on
  // marker cells. The call after it brings the state up to date with the changed name.
  QuestArrowName1 = "Someone";
  UpdateGuideNamesActive();
  // The floor pass draws it; a character of that row still covers it.
  MarkedChar(1, 20, 20, 20 * 24 - 12);
  PaintWithoutUpdate();
  EXPECT_EQ(At(20 * 32 + 16, 20 * 24 + 2), kYellow);
  // The mark is 16 pixels wide around the middle of the cell, so a probe 2 pixels from the left
  // edge sees the map object alone.
  EXPECT_EQ(At(20 * 32 + 2, 20 * 24 + 22), kRed);
}

TEST_F(CharListTest, OnlyItemsOfKindsTwoAndSixAreDrawn) {
  // The second argument is the item's kind and the third its id. Kinds 2 and 6 are painted, kind 1
  // is not, and a gate-like name moves an item to another pass without hiding it.
  list->AddItem("robe", 2, 1, 18, 20, 0, 0);
  list->AddItem("rock", 6, 2, 20, 20, 0, 0);
  list->AddItem("letter", 1, 3, 22, 20, 0, 0);
  list->AddItem("gate key", 2, 4, 24, 20, 0, 0);  // gate-like: the floor pass
  Paint();
  const int32_t py = 20 * 24 + 12;
  EXPECT_EQ(At(18 * 32 + 16, py), kGrey);
  EXPECT_EQ(At(20 * 32 + 16, py), kGrey);
  EXPECT_EQ(At(22 * 32 + 16, py), 0);
  EXPECT_EQ(At(24 * 32 + 16, py), kGrey);
  list->HitTest(22 * 32 + 16, py);
  EXPECT_EQ(HoverItemId, 3) << "listed and hit all the same";
}

TEST_F(CharListTest, WeaponHandBodyEffectShowsOnlyAtTheFirstFrameOfAHeavySwing) {
  TCharClass* c = MarkedChar(1, 20, 20, 20 * 24 - 12);
  // Starts the effect afresh for each call and reports whether it is still running after the
  // paint. The paint itself ends an effect that may not show, so the running flag is enough and no
  // pixel has to be read.
  auto paintWithHandEffect = [&] {
    c->BodyEffect.Start(20, 20, 0, 1, 1, 1503);
    list->PaintScene(GameTick);
    return c->BodyEffect.Running != 0;
  };
  EXPECT_FALSE(paintWithHandEffect()) << "standing";
  // Motion state, the heavy hit action and frame 0 have to come together. The last check changes
  // only the frame, and one step into the swing the effect is ended.
  c->State = char_state::kMotion;
  c->RequestedAction = action_code::kHit10;
  c->FrameIndex = 0;
  EXPECT_TRUE(paintWithHandEffect());
  c->FrameIndex = 1;
  EXPECT_FALSE(paintWithHandEffect());
}

TEST_F(CharListTest, PendingAppearanceEffectStartsWhenTheCharacterIsPainted) {
  TCharClass* c = list->AddChar("c", 1, 0, 20, 20, Feature(1));
  // The field holds the effect number plus one, so that 0 can mean none: 6 here starts effect 5.
  // Painting sets it back to 0, which keeps the effect from being started again by the next paint.
  c->Feature.PendingEffect = kMarkEffect + 1;
  c->Feature.PendingEffectMode = 2;
  list->PaintScene(GameTick);
  EXPECT_EQ(c->Feature.PendingEffect, 0);
  ASSERT_EQ(c->EffectList.Count(), 1);
  EXPECT_EQ(c->EffectList.Items[0]->EffectNumber, kMarkEffect);
}

TEST_F(CharListTest, AnimatedGroupStepsItsPartsOnTheWindowCells) {
  // Driver 10 (two frames, delay 5) and its parts 11 and 12 to its right.
  auto group = fixtures::AnimatedGroupFixture(10, 2, 2, 5);
  objectData.LoadFromBytes(fixtures::WriteZimObj3(group));
  const TObjectRecord* driver = objectData.GetRecord(10);
  ASSERT_NE(driver, nullptr);
  PutMapObject(20, 20, 10);
  // This is the last column covered by the driver itself: one that is n cells wide from column 20
  // ends at 20 + n - 1. The parts of the group follow directly to the right of it.
  const int32_t firstColumn = 20 + driver->Width / 32 - 1;
  PutMapObject(firstColumn + 1, 20, 11);
  PutMapObject(firstColumn + 2, 20, 12);
  PutMapObject(firstColumn + 4, 20, 12);  // beyond the group's columns
  // The delay of 5 has passed long before tick 100, so the first paint moves the driver and its
  // two parts from frame 0 to 1 together. At 106 six ticks have gone by, and with two frames the
  // next step leads back to 0.
  GameTick = 100;
  PaintWithoutUpdate();
  EXPECT_EQ(map.GetCell(20, 20).ObjectFrame, 1);
  EXPECT_EQ(map.GetCell(firstColumn + 1, 20).ObjectFrame, 1);
  EXPECT_EQ(map.GetCell(firstColumn + 2, 20).ObjectFrame, 1);
  EXPECT_EQ(map.GetCell(firstColumn + 4, 20).ObjectFrame, 0);
  PaintWithoutUpdate();  // the same tick: the delay has not passed
  EXPECT_EQ(map.GetCell(20, 20).ObjectFrame, 1);
  GameTick = 106;
  PaintWithoutUpdate();
  EXPECT_EQ(map.GetCell(20, 20).ObjectFrame, 0) << "wraps at its frame count";
}

TEST_F(CharListTest, LabelsNameTheHoveredThingsAndTheGuidedOnes) {
  // The fake rasteriser is in place before the font object is made, so text leaves countable
  // pixels without depending on the fonts installed on the machine.
  platform::ScopedFakeTextRaster raster;
  TKwFontClass* savedFont = KwFontClass;
  KwFontClass = new TKwFontClass();
  const uint16_t white = KwRGB(31, 31, 31);
  auto count = [this](uint16_t colour, int32_t wx0, int32_t wy0, int32_t wx1, int32_t wy1) {
    int n = 0;
    for (int32_t y = wy0; y < wy1; ++y)
      for (int32_t x = wx0; x < wx1; ++x) n += At(x, y) == colour;
    return n;
  };
  // A bar splits the name, and the guide set further down matches the part after it.
  TDynamicObject* o = list->SetDynamicObject("gate|Old Well", 10005, 20, 20, kBlueShape, 0, 0, 0, {});
  TItemClass* item = list->AddItem("robe", 2, 1, 24, 20, 0, 0);
  const int32_t ox = o->PixelX, oy = o->PixelY, ix = item->PixelX, iy = item->PixelY;
  screen.Clear();
  list->PaintLabels(GameTick);
  EXPECT_EQ(count(white, ox - 40, oy - 60, ox + 40, oy), 0) << "nothing hovered, no guide";
  HoverObjectId = 10005;
  HoverItemId = 1;
  list->PaintLabels(GameTick);
  // The object's name 24 pixels above it (text 16 above that), the item's at its centre.
  EXPECT_GT(count(white, ox - 40, oy - 24 - 16, ox + 40, oy - 24), 0);
  EXPECT_GT(count(white, ix - 40, iy - 16, ix + 40, iy), 0);
  // A guide naming the object: its label in yellow high over it.
  QuestArrowName1 = "Old Well";
  QuestArrowText1 = "Fetch water";
  UpdateGuideNamesActive();
  screen.Clear();
  list->PaintLabels(GameTick);
  // The label's height depends on whether the arrow picture could be loaded: 65 pixels above the
  // object with it, 90 without.
  const int32_t labelY = oy - (GuideArrowImage() ? 65 : 90);
  EXPECT_GT(count(kYellow, ox - 60, labelY - 16, ox + 60, labelY), 0);
  // TearDown clears the guide's name but not its text, so the text is cleared here.
  QuestArrowText1.clear();
  delete KwFontClass;
  KwFontClass = savedFont;
}

TEST_F(CharListTest, ShowingEveryNameBelowThreeThousandPointsEndsTheLabelPass) {
  platform::ScopedFakeTextRaster raster;
  TKwFontClass* savedFont = KwFontClass;
  KwFontClass = new TKwFontClass();
  list->AddItem("robe", 2, 1, 20, 20, 0, 0);
  AutomationSettings.KwCheckBox_ShowItem = true;
  // Showing every name depends on the character's points, which the container asks for through
  // this hook. With 2999, one below the limit, the whole label pass stops and the buffer stays
  // black; 3000 is already enough.
  CharListEntries.CertificationPoints = [] { return 2999; };
  screen.Clear();
  list->PaintLabels(GameTick);
  bool any = false;
  for (uint16_t p : screen.BackBuffer.Bits) any = any || p != 0;
  EXPECT_FALSE(any);
  CharListEntries.CertificationPoints = [] { return 3000; };
  // No new clear is needed, as the check above has just found the buffer empty, so any pixel set
  // now comes from this pass.
  list->PaintLabels(GameTick);
  for (uint16_t p : screen.BackBuffer.Bits) any = any || p != 0;
  EXPECT_TRUE(any) << "enough points: the item's name";
  delete KwFontClass;
  KwFontClass = savedFont;
}

}  // namespace
