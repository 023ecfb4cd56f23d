#include "tests/support/world_art.h"

#include <gtest/gtest.h>

#include "tests/support/pixel_checks.h"
#include "tests/support/screenshot_png.h"
#include "tests/world/library_test_folder.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace {

int CountOf(const TKwImage& im, uint16_t value) { return int(std::count(im.Bits.begin(), im.Bits.end(), value)); }

// The demo map archive loads through the libraries as the game loads it,
// and its art has the facts the scene relies on.
TEST(WorldArt, TheDemoMapArchiveLoadsAndItsArtHasItsFacts) {
  LibraryTestFolder folder;
  folder.Archive(world_art::DemoMapArchiveEntries());
  TTileDataList tiles;
  TObjectDataList objects, roofs;
  tiles.LoadFrom(world_art::kTileLibrary);
  objects.LoadFrom(world_art::kObjectLibrary);
  roofs.LoadFrom(world_art::kRoofLibrary);
  EXPECT_EQ(tiles.RecordCount(), int(world_art::DemoTiles().size()));
  EXPECT_EQ(objects.RecordCount(), int(world_art::DemoObjects().size()));
  EXPECT_EQ(roofs.RecordCount(), 9);

  // Ground is opaque; overlays are partly see-through.
  for (int32_t id : {world_art::kGrassLight, world_art::kGrass, world_art::kGrassDark, world_art::kRoad,
                     world_art::kCobbles, world_art::kSand, world_art::kWater})
    for (int32_t f = 0; f < 4; ++f) EXPECT_EQ(CountOf(*tiles.GetTileImage(id, f), 0), 0) << id << "/" << f;
  for (int32_t id : {world_art::kFlowers, world_art::kPebbles, world_art::kBorderNorth, world_art::kBorderSouthEast}) {
    const int clear = CountOf(*tiles.GetTileImage(id, 0), 0);
    EXPECT_GT(clear, 0) << id;
    EXPECT_LT(clear, 32 * 24) << id;
  }
  // The water moves: its frames differ.
  const std::vector<uint16_t> water0 = tiles.GetTileImage(world_art::kWater, 0)->Bits;
  EXPECT_NE(tiles.GetTileImage(world_art::kWater, 2)->Bits, water0);

  // Trees, rocks and the well cast shadows of the value 31; walls do not.
  for (int32_t id : {world_art::kOak, world_art::kPine, world_art::kRock, world_art::kWell, world_art::kTorchFirst})
    EXPECT_GT(CountOf(*objects.GetImage(id, 0), 31), 20) << id;
  EXPECT_EQ(CountOf(*objects.GetImage(world_art::kWallDoor, 0), 31), 0);
  // The torches are one animated group driven by the first.
  for (int32_t id = world_art::kTorchFirst; id <= world_art::kTorchLast; ++id) {
    const TObjectRecord* r = objects.GetRecord(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->AnimKind, 1);
    EXPECT_EQ(r->FrameCount, 4);
    EXPECT_EQ(r->GroupFirstId, world_art::kTorchFirst);
    EXPECT_EQ(r->GroupLastId, world_art::kTorchLast);
  }
  const std::vector<uint16_t> torch0 = objects.GetImage(world_art::kTorchFirst, 0)->Bits;
  EXPECT_NE(objects.GetImage(world_art::kTorchFirst, 1)->Bits, torch0);
  // Roof pieces cover their whole cell.
  EXPECT_EQ(CountOf(*roofs.GetImage(world_art::kSlope, 0), 0), 0);

  const TKwImage scene = world_art::DemoScenePreview();
  EXPECT_TRUE(test_support::SaveImagePng(scene, test_support::ArtefactDir() + "/world_art_scene.png"));
  // The roof's eave lies over the house's wall top.
  EXPECT_EQ(test_support::CheckPixelFacts(scene, {{2 * 32 + 16, 4 * 24 - 60 + 12, roofs.GetImage(world_art::kEave, 0)->GetPixel(16, 12)}},
                                          "world_art_scene"),
            "");
}

}  // namespace
