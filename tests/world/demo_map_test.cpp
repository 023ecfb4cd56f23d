#include "tests/support/demo_map.h"

#include <gtest/gtest.h>

#include "tests/support/pixel_checks.h"
#include "tests/support/screenshot_png.h"
#include "tests/world/library_test_folder.h"
#include "world/back_screen.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/path_finder.h"
#include "world/tile_data_list.h"

namespace {

using demo_map::kDemoMap;

// The demo folder's map archive: the libraries and the map.
class DemoMapFolder {
 public:
  DemoMapFolder() {
    std::vector<fixtures::PgkEntry> entries = world_art::DemoMapArchiveEntries();
    entries.push_back({kDemoMap.MapFile, demo_map::WriteDemoMap()});
    folder.Archive(entries);
    CreatePathFinderObjects();
  }
  ~DemoMapFolder() { FreePathFinderObjects(); }
  LibraryTestFolder folder;
};

bool Reaches(int32_t tx, int32_t ty) {
  int32_t rx = 0, ry = 0;
  return cSearchPathClass->FindPath(kDemoMap.StartX, kDemoMap.StartY, tx, ty, rx, ry) && rx == tx && ry == ty;
}

TEST(DemoMap, TheMapOfTheDemoFolderHasItsFacts) {
  DemoMapFolder demo;
  TMap map;
  map.LoadFrom(kDemoMap.MapFile, kDemoMap.StartX, kDemoMap.StartY);
  EXPECT_TRUE(map.FromArchive);
  EXPECT_EQ(map.Width, kDemoMap.Width);
  EXPECT_EQ(map.Height, kDemoMap.Height);
  cMaper->cLoadMapFrom(kDemoMap.MapFile);
  cSearchPathClass->SetMaper(cMaper);
  ASSERT_EQ(cMaper->Width, 160);
  ASSERT_EQ(cMaper->Height, 120);
  // The start: free, in the open, on the cobbled square.
  EXPECT_TRUE(map.IsMovable(kDemoMap.StartX, kDemoMap.StartY));
  EXPECT_FALSE(map.IsUnderRoof(kDemoMap.StartX, kDemoMap.StartY));
  EXPECT_EQ(map.GetCell(kDemoMap.StartX, kDemoMap.StartY).GroundTile, world_art::kCobbles);
  // Every house: its floor under the roof, its door reachable from the start
  // through the gate, its front wall blocked.
  for (const demo_map::TDemoHouse& h : demo_map::kDemoHouses) {
    EXPECT_TRUE(cMaper->IsMovable(h.DoorX(), h.DoorY())) << h.X;
    EXPECT_TRUE(Reaches(h.DoorX(), h.DoorY())) << h.X;
    EXPECT_TRUE(Reaches(h.DoorX(), h.Y + 1)) << "the floor behind the door of " << h.X;
    EXPECT_FALSE(cMaper->IsMovable(h.X, h.DoorY()));
    for (int32_t x = h.X; x < h.X + h.Width; ++x)
      for (int32_t y = h.Y; y <= h.Y + 2; ++y) {
        EXPECT_TRUE(map.IsUnderRoof(x, y)) << x << "," << y;
        EXPECT_NE(map.GetCell(x, y).RoofId, 0) << x << "," << y;
      }
  }
  // The river blocks, the bridge carries the road across it.
  for (int32_t y = 0; y < 120; y += 7)
    if (y < demo_map::kRoadTop || y > demo_map::kRoadBottom)
      EXPECT_FALSE(cMaper->IsMovable(demo_map::kRiverLeft + 1, y)) << y;
  EXPECT_TRUE(cMaper->IsMovable(demo_map::kRiverLeft + 1, demo_map::kRoadTop));
  EXPECT_TRUE(Reaches(140, demo_map::kRoadBottom));
  // The fence closes the village but for its gate.
  EXPECT_FALSE(cMaper->IsMovable(demo_map::kFenceLeft, 30));
  EXPECT_FALSE(cMaper->IsMovable(demo_map::kGateLeft - 1, demo_map::kFenceBottom));
  EXPECT_TRUE(cMaper->IsMovable(demo_map::kGateLeft, demo_map::kFenceBottom));
  // Trees and rocks stand on blocked cells, and there are plenty of them.
  int scenery = 0;
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 160; ++x) {
      const fixtures::MapCellFixture c = demo_map::DemoMapCell(x, y);
      const int id = c.objectId;
      if (id == world_art::kOak || id == world_art::kPine || id == world_art::kRock || id == world_art::kBoulder) {
        ++scenery;
        EXPECT_TRUE(c.flags & 1) << x << "," << y;
      }
    }
  EXPECT_GT(scenery, 300);
}

// The ground and roofs of the village as the map paints them, kept as a
// picture to look at.
TEST(DemoMap, TheVillageAsTheMapPaintsIt) {
  DemoMapFolder demo;
  TileDataList = new TTileDataList();
  RoofDataList = new TObjectDataList();
  BackScreen = new TBackScreen();
  TileDataList->LoadFrom(kDemoMap.TileFile);
  RoofDataList->LoadFrom(kDemoMap.RoofFile);
  TMap map;
  const demo_map::TDemoHouse& house = demo_map::kDemoHouses[0];
  const int32_t cx = house.DoorX() + 6, cy = house.DoorY() + 4;
  map.LoadFrom(kDemoMap.MapFile, cx, cy);
  map.SetCenter(cx, cy);
  BackScreen->SetCamera(cx * 32 + 16, cy * 24 + 12);
  map.PaintGround();
  map.PaintRoofs(0);
  const TKwImage& b = BackScreen->BackBuffer;
  auto sx = [&](int32_t x) { return BackScreen->ScreenX(x * 32); };
  auto sy = [&](int32_t y) { return BackScreen->ScreenY(y * 24); };
  // The view is covered (no black left by the ground), and the roof of the
  // house lies over its cells.
  int black = 0;
  for (int32_t y = 0; y < BackScreen->ViewHeight; ++y)
    for (int32_t x = 0; x < 800; ++x) black += b.GetPixel(x, y) == 0;
  EXPECT_EQ(black, 0);
  const TKwImage* ridge = RoofDataList->GetImage(world_art::kRidge, 0);
  const int32_t rx = house.X + 1, ry = house.Y;
  const int32_t px = sx(rx) + ridge->Px + ridge->Width / 2, py = sy(ry) + ridge->Py + ridge->Height / 2;
  const uint16_t roofPixel = ridge->GetPixel(ridge->Width / 2, ridge->Height / 2);
  ASSERT_NE(roofPixel, 0);
  EXPECT_EQ(test_support::CheckPixelFacts(b, {{px, py, roofPixel}}, "demo_village"), "");
  test_support::SaveImagePng(b, test_support::ArtefactDir() + "/demo_village_view.png");
  delete BackScreen;
  BackScreen = nullptr;
  delete RoofDataList;
  RoofDataList = nullptr;
  delete TileDataList;
  TileDataList = nullptr;
}

}  // namespace
