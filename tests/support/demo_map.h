// The demo map ("demo.map" in the map archive "map.pgk"): 160 x 120 cells
// of meadow with flowers and pebbles, a road across the map, a river from
// north to south with a bridge where the road crosses it (water blocks), a
// village inside a fence with five houses whose floors lie under their roofs,
// a well and torches on its square, trees and rocks on blocked cells, and a
// cobbled start square outside the village gate. Drawn with the libraries of
// world_art. The facts below are the one table the demo-folder builder, the
// tests and the demo server share.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/world_art.h"
#include "tests/support/world_fixtures.h"

namespace demo_map {

struct TDemoMapFacts {
  const char* MapFile;  // entry of the map archive
  const char* ObjectFile;
  const char* TileFile;
  const char* RoofFile;
  int32_t Width, Height;
  int32_t StartX, StartY;  // the player's cell on arrival
};
inline constexpr TDemoMapFacts kDemoMap{"demo.map", world_art::kObjectLibrary, world_art::kTileLibrary,
                                        world_art::kRoofLibrary, 160, 120, 46, 60};

// A house: roof rows Y .. Y+2 over columns X .. X+Width-1, its front wall
// (with the door in the middle) on the lowest roof row.
struct TDemoHouse {
  int32_t X, Y, Width;
  int32_t DoorX() const { return X + Width / 2; }
  int32_t DoorY() const { return Y + 2; }
};
inline constexpr TDemoHouse kDemoHouses[] = {{22, 18, 5}, {34, 18, 4}, {56, 18, 5}, {22, 32, 4}, {60, 34, 5}};

// The fence around the village (its perimeter cells), the gate's columns in
// its south side, the river's water columns, the road's rows.
inline constexpr int32_t kFenceLeft = 16, kFenceTop = 14, kFenceRight = 76, kFenceBottom = 56;
inline constexpr int32_t kGateLeft = 44, kGateRight = 47;
inline constexpr int32_t kRiverLeft = 104, kRiverRight = 107;
inline constexpr int32_t kRoadTop = 70, kRoadBottom = 71;

fixtures::MapCellFixture DemoMapCell(int32_t x, int32_t y);
std::vector<uint8_t> WriteDemoMap();

}  // namespace demo_map
