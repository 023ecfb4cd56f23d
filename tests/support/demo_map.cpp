#include "tests/support/demo_map.h"

#include <cstdlib>

namespace demo_map {

namespace {

using namespace world_art;
using fixtures::MapCellFixture;

constexpr uint8_t kBlocked = 1, kUnderRoof = 4;

// A stable pseudo-random value per cell and purpose.
uint32_t CellHash(int32_t x, int32_t y, uint32_t salt) {
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ salt * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  return h ^ (h >> 15);
}

// 0..99, changing smoothly over about seven cells: values on a coarse grid
// blended between its corners.
uint32_t Patch(int32_t x, int32_t y) {
  constexpr int32_t kStep = 7;
  const int32_t gx = x / kStep, gy = y / kStep, fx = x % kStep, fy = y % kStep;
  auto corner = [](int32_t cx, int32_t cy) { return int32_t(CellHash(cx, cy, 1) % 100); };
  const int32_t top = corner(gx, gy) * (kStep - fx) + corner(gx + 1, gy) * fx;
  const int32_t bottom = corner(gx, gy + 1) * (kStep - fx) + corner(gx + 1, gy + 1) * fx;
  return uint32_t((top * (kStep - fy) + bottom * fy) / (kStep * kStep));
}

// Grass in slow patches of three shades, each cell one of four variants,
// now and then flowers or pebbles over it.
MapCellFixture Meadow(int32_t x, int32_t y) {
  MapCellFixture c;
  const uint32_t patch = Patch(x, y);
  c.groundTile = uint16_t(patch < 35 ? kGrassLight : patch > 62 ? kGrassDark : kGrass);
  c.groundFrame = uint8_t(CellHash(x, y, 2) % 4);
  const uint32_t h = CellHash(x, y, 3) % 40;
  if (h < 3) c.overlayTile = kFlowers, c.overlayFrame = uint8_t(CellHash(x, y, 4) % 4);
  if (h == 3) c.overlayTile = kPebbles, c.overlayFrame = uint8_t(CellHash(x, y, 4) % 2);
  return c;
}

bool InVillage(int32_t x, int32_t y) { return x > kFenceLeft && x < kFenceRight && y > kFenceTop && y < kFenceBottom; }
bool OnFence(int32_t x, int32_t y) {
  const bool side = (x == kFenceLeft || x == kFenceRight) && y >= kFenceTop && y <= kFenceBottom;
  const bool rail = (y == kFenceTop || y == kFenceBottom) && x >= kFenceLeft && x <= kFenceRight;
  return (side || rail) && !(y == kFenceBottom && x >= kGateLeft && x <= kGateRight);
}
// The square inside the gate and the start square outside it.
bool OnVillageSquare(int32_t x, int32_t y) { return x >= 38 && x <= 54 && y >= 44 && y <= 52; }
bool OnStartSquare(int32_t x, int32_t y) { return x >= 41 && x <= 51 && y >= 58 && y <= 62; }
// The lane from the gate down to the road.
bool OnLane(int32_t x, int32_t y) { return (x == 45 || x == 46) && y > kFenceBottom && y < kRoadTop; }
bool OnRiver(int32_t x) { return x >= kRiverLeft && x <= kRiverRight; }
bool OnBank(int32_t x) { return x == kRiverLeft - 1 || x == kRiverRight + 1; }

const TDemoHouse* HouseAt(int32_t x, int32_t y) {
  for (const TDemoHouse& h : kDemoHouses)
    if (x >= h.X && x < h.X + h.Width && y >= h.Y && y <= h.Y + 2) return &h;
  return nullptr;
}

// Roof rows: ridge, slope, eave; the eave row carries the front wall. The
// ridge row and the slope row's ends stand for the back and side walls.
void House(MapCellFixture& c, const TDemoHouse& h, int32_t x, int32_t y) {
  const int32_t row = y - h.Y, col = x - h.X;
  const int32_t piece = col == 0 ? 0 : col == h.Width - 1 ? 2 : 1;
  c = MapCellFixture{};
  c.groundTile = kCobbles;
  c.groundFrame = uint8_t((x + y) % 4);
  c.roofId = uint16_t(kRidgeLeft + row * 3 + piece);
  c.flags = kUnderRoof;
  if (row == 0 || (row == 1 && piece != 1)) c.flags |= kBlocked;
  if (row == 2) {
    if (x == h.DoorX()) {
      c.objectId = kWallDoor;
    } else {
      c.objectId = uint16_t(piece == 0 ? kWallLeft : piece == 2 ? kWallRight : kWallWindow);
      c.flags |= kBlocked;
    }
  }
}

// Trees and rocks on open meadow, off the ways and away from the water.
void Scenery(MapCellFixture& c, int32_t x, int32_t y, bool inside) {
  if (y >= kRoadTop - 2 && y <= kRoadBottom + 2) return;
  if (x >= kRiverLeft - 3 && x <= kRiverRight + 3) return;
  if (x >= 38 && x <= 54 && y >= kFenceBottom - 1 && y <= 64) return;  // around the gate and start
  if (x >= kFenceLeft - 1 && x <= kFenceRight + 1 && y >= kFenceTop - 1 && y <= kFenceBottom + 1 && !inside) return;
  if (inside && (OnVillageSquare(x, y) || HouseAt(x, y) || HouseAt(x, y - 1) || HouseAt(x, y - 2))) return;
  const uint32_t h = CellHash(x, y, 7) % (inside ? 60 : 16);
  if (h == 0) c.objectId = kOak;
  if (h == 1) c.objectId = kPine;
  if (!inside && h == 2 && CellHash(x, y, 8) % 3 == 0) c.objectId = CellHash(x, y, 9) % 2 ? kRock : kBoulder;
  if (c.objectId) c.flags |= kBlocked;
}

}  // namespace

MapCellFixture DemoMapCell(int32_t x, int32_t y) {
  MapCellFixture c = Meadow(x, y);
  const bool inside = InVillage(x, y);
  // The road, with grass reaching over its edges; the bridge across the river.
  if (y == kRoadTop || y == kRoadBottom) {
    const bool bridge = x >= kRiverLeft - 1 && x <= kRiverRight + 1;
    c = MapCellFixture{};
    c.groundTile = uint16_t(bridge ? kCobbles : kRoad);
    c.groundFrame = uint8_t((x + y) % 4);
    if (!bridge) c.overlayTile = uint16_t(y == kRoadTop ? kBorderNorth : kBorderSouth), c.overlayFrame = uint8_t(x % 2);
    return c;
  }
  if (OnRiver(x)) {
    c = MapCellFixture{};
    c.groundTile = kWater;
    c.groundFrame = uint8_t((x * 3 + y) % 4);
    c.flags = kBlocked;
    // The bridge's railings.
    if (y == kRoadTop - 1 || y == kRoadBottom + 1) c.objectId = kFence;
    return c;
  }
  if (OnBank(x)) {
    c = MapCellFixture{};
    c.groundTile = kSand;
    c.groundFrame = uint8_t((x + y * 3) % 4);
    return c;
  }
  if (OnFence(x, y)) {
    c.overlayTile = 0;
    c.objectId = kFence;
    c.flags = kBlocked;
    return c;
  }
  if (OnLane(x, y) && !OnStartSquare(x, y)) {
    c = MapCellFixture{};
    c.groundTile = kRoad;
    c.groundFrame = uint8_t(y % 4);
    c.overlayTile = uint16_t(x == 45 ? kBorderWest : kBorderEast);
    c.overlayFrame = uint8_t(y % 2);
    return c;
  }
  if (OnStartSquare(x, y) || (inside && OnVillageSquare(x, y)) ||
      (y == kFenceBottom && x >= kGateLeft && x <= kGateRight)) {
    c = MapCellFixture{};
    c.groundTile = kCobbles;
    c.groundFrame = uint8_t((x * 7 + y) % 4);
    if (x == 46 && y == 47) c.objectId = kWell, c.flags = kBlocked;
    // Three torches in a row by the well: one animated group.
    if (y == 45 && x >= 40 && x <= 42) c.objectId = uint16_t(kTorchFirst + (x - 40)), c.flags = kBlocked;
    return c;
  }
  if (inside) {
    if (const TDemoHouse* h = HouseAt(x, y)) {
      House(c, *h, x, y);
      return c;
    }
  }
  Scenery(c, x, y, inside);
  return c;
}

std::vector<uint8_t> WriteDemoMap() {
  fixtures::MapFixture m{kDemoMap.Width, kDemoMap.Height};
  m.cell = DemoMapCell;
  return fixtures::WriteZimMap2(m);
}

}  // namespace demo_map
