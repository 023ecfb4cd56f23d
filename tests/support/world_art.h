// Generated art of the demo map archive ("map.pgk"): a tile library (grass
// in three shades with grain, road, cobbles, sand, a four-frame water tile;
// overlays with soft see-through edges: flowers, pebbles, road borders), an
// object library (trees with a shaded canopy and a shadow, rocks, fences,
// house walls in parts, a well, an animated torch group) with its header
// companion, and a roof library (slope, ridge and eave pieces that tile over
// a house). Used by the demo-folder builder and the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/world_fixtures.h"

namespace world_art {

// Names of the libraries inside the map archive.
inline constexpr const char* kTileLibrary = "demo.til";
inline constexpr const char* kObjectLibrary = "demoobj.obj";
inline constexpr const char* kRoofLibrary = "demoroof.obj";

// Tile ids: ground frames 0..3 are variants of the same ground.
enum TileId : int32_t {
  kGrassLight = 1,
  kGrass = 2,
  kGrassDark = 3,
  kRoad = 10,
  kCobbles = 11,
  kSand = 12,
  kWater = 20,  // four frames of moving water
  kFlowers = 30,  // overlays from here on
  kPebbles = 31,
  kBorderNorth = 40,  // grass reaching over the road from the north
  kBorderSouth = 41,
  kBorderWest = 42,
  kBorderEast = 43,
  kBorderNorthWest = 44,
  kBorderNorthEast = 45,
  kBorderSouthWest = 46,
  kBorderSouthEast = 47,
};

// Object ids; a house front is kWallLeft, kWallWindow or kWallDoor parts and
// kWallRight in one row of cells.
enum ObjectId : int32_t {
  kOak = 1,
  kPine = 2,
  kRock = 3,
  kBoulder = 4,
  kFence = 5,
  kWallLeft = 10,
  kWallWindow = 11,
  kWallDoor = 12,
  kWallRight = 13,
  kWell = 20,
  kTorchFirst = 30,  // drives kTorchFirst + 1 and + 2 in the cells to its right
  kTorchLast = 32,
};

// Roof pieces: three rows (ridge, slope, eave) of left end, middle, right end.
enum RoofId : int32_t {
  kRidgeLeft = 1,
  kRidge = 2,
  kRidgeRight = 3,
  kSlopeLeft = 4,
  kSlope = 5,
  kSlopeRight = 6,
  kEaveLeft = 7,
  kEave = 8,
  kEaveRight = 9,
};

std::vector<fixtures::TileFixture> DemoTiles();
std::vector<fixtures::ObjectFixture> DemoObjects();
std::vector<fixtures::ObjectFixture> DemoRoofs();

// The map archive's entries: the three libraries and the object and roof
// libraries' companions.
std::vector<fixtures::PgkEntry> DemoMapArchiveEntries();

// A small scene laid out from the three libraries (grass, a road with its
// borders, water, trees, a walled house under its roof, the well and the
// torches), to look at the art the way the map paints it.
TKwImage DemoScenePreview();

// The three libraries loaded into the world's lists and the demo map (its
// file, written beforehand, by name) loaded and centred at its start cell,
// as the map entry leaves them.
void LoadDemoMapAtStart(const std::string& mapFile);

}  // namespace world_art
