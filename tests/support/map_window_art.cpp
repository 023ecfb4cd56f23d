/*
 * Paints the map-window and radar pictures from code and wraps them as BMP bytes, and separately
 * builds patterned terrain for a map. The demo picture is rendered at full cell size from freshly
 * parsed demo libraries and only then shrunk. TVariedTerrain parses its libraries in the
 * constructor, and Install points the world's global library pointers at them, so the object must
 * live as long as the map is drawn from them; its destructor withdraws the pointers.
 */
#include "tests/support/map_window_art.h"

#include <algorithm>

#include "engine/kw_color.h"
#include "tests/support/demo_map.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/world_art.h"
#include "tests/support/world_fixtures.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace map_window_art {

namespace {

constexpr uint16_t kShadowKey = 31;

}  // namespace

TKwImage DemoMapPicture() {
  const int32_t w = demo_map::kDemoMap.Width, h = demo_map::kDemoMap.Height;
  TTileDataList tiles;
  TObjectDataList objects, roofs;
  tiles.LoadFromBytes(fixtures::WriteZimTil2(world_art::DemoTiles()));
  objects.LoadFromBytes(fixtures::WriteZimObj3(world_art::DemoObjects()));
  roofs.LoadFromBytes(fixtures::WriteZimObj3(world_art::DemoRoofs()));
  // The whole map at full size, as the map paints it: ground, overlays,
  // objects, roofs from the bottom row up.
  TKwImage full;
  // A cell is 32 x 24 pixels, and a picture is placed at its cell's corner plus its own Px, Py
  // offset.
  full.SetExactSize(w * 32, h * 24);
  std::vector<fixtures::MapCellFixture> cells;
  cells.reserve(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) cells.push_back(demo_map::DemoMapCell(x, y));
  // The index y * w + x relies on the cells having been pushed row by row above.
  auto cell = [&](int32_t x, int32_t y) -> const fixtures::MapCellFixture& { return cells[size_t(y * w + x)]; };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const auto& c = cell(x, y);
      if (const TKwImage* g = tiles.GetTileImage(c.groundTile, c.groundTile == 0 ? 0 : c.groundFrame))
        full.DrawImage(g, x * 32 + g->Px, y * 24 + g->Py, false);
      if (c.overlayTile != 0)
        if (const TKwImage* o = tiles.GetTileImage(c.overlayTile, c.overlayFrame))
          full.DrawImage(o, x * 32 + o->Px, y * 24 + o->Py, true);
    }
  // Objects wait for a second pass because a picture may reach past its cell, and ground painted
  // later would cut it off.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (const auto& c = cell(x, y); c.objectId != 0) {
        const TKwImage* img = objects.GetObjectImage(c.objectId, c.objectFrame);
        full.DrawImageRemap(img, x * 32 + img->Px, y * 24 + img->Py, kShadowKey, HalfBrightTable);
      }
  for (int32_t y = h - 1; y >= 0; --y)
    for (int32_t x = 0; x < w; ++x)
      if (const auto& c = cell(x, y); c.roofId != 0) {
        const TKwImage* img = roofs.GetObjectImage(c.roofId, 0);
        full.DrawImageRemap(img, x * 32 + img->Px, y * 24 + img->Py, kShadowKey, HalfBrightTable);
      }
  full.Resize(kDemoPictureWidth, kDemoPictureHeight);
  // A thin dark border, as a printed map has.
  const uint16_t edge = KwRGB(6, 5, 3);
  // The border comes after Resize, so it stays exactly one pixel wide instead of being shrunk with
  // the map.
  full.HLine(0, 0, kDemoPictureWidth, edge);
  full.HLine(0, kDemoPictureHeight - 1, kDemoPictureWidth, edge);
  full.VLine(0, 0, kDemoPictureHeight, edge);
  full.VLine(kDemoPictureWidth - 1, 0, kDemoPictureHeight, edge);
  return full;
}

uint16_t RadarRimColor() { return KwRGB(22, 15, 6); }

TKwImage RadarFrame() {
  TKwImage f;
  f.SetExactSize(160, 150);
  const uint16_t rim = RadarRimColor(), light = KwRGB(29, 23, 12), dark = KwRGB(10, 6, 2);
  for (int32_t y = 0; y < 150; ++y)
    for (int32_t x = 0; x < 160; ++x) {
      // Distance to the nearest edge: 0 is the dark line, 1 the light one, 2 and 3 the rim colour.
      // Beyond 3 the pixel is left untouched, which keeps the middle open.
      const int32_t d = std::min(std::min(x, 159 - x), std::min(y, 149 - y));
      if (d > 3) continue;
      f.SetPixel(x, y, d == 0 ? dark : d == 1 ? light : rim);
    }
  // The button strip along the top right: minus, plus, cross.
  const uint16_t plate = KwRGB(12, 9, 4), mark = KwRGB(30, 27, 18);
  for (int32_t b = 0; b < 3; ++b) {
    // Plates start at x = 113, 128 and 143, each 14 wide with a one-pixel gap.
    const int32_t x0 = 113 + 15 * b;
    f.FillRect({x0, 1, x0 + 14, 15}, plate);
    // The minus and the plus share this bar; the plus adds the upright below.
    if (b != 2) f.HLine(x0 + 3, 7, 8, mark);
    if (b == 1) f.VLine(x0 + 7, 3, 8, mark);
    if (b == 2)
      for (int32_t k = 0; k < 8; ++k) {
        f.SetPixel(x0 + 3 + k, 3 + k, mark);
        f.SetPixel(x0 + 10 - k, 3 + k, mark);
      }
  }
  return f;
}

TKwImage CloseButton() {
  TKwImage f;
  f.SetExactSize(18, 18);
  f.FillRect({1, 1, 17, 17}, KwRGB(20, 4, 3));
  for (int32_t k = 0; k < 10; ++k) {
    f.SetPixel(4 + k, 4 + k, KwRGB(31, 31, 31));
    f.SetPixel(13 - k, 4 + k, KwRGB(31, 31, 31));
  }
  return f;
}

TVariedTerrain::TVariedTerrain() {
  std::vector<fixtures::TileFixture> t;
  for (int32_t id = 0; id < 4; ++id) {
    fixtures::TileFixture f;
    f.id = id;
    f.framesA = 2;
    t.push_back(f);
  }
  tiles.LoadFromBytes(fixtures::WriteZimTil2(t));
  std::vector<fixtures::ObjectFixture> o;
  for (int32_t id = 1; id <= 3; ++id) {
    fixtures::ObjectFixture f;
    f.id = id;
    // Id 1 is 56 x 50 at offset (-8, -20) and id 3 is 88 x 90 at (-24, -60), so these objects
    // spill over neighbouring cells.
    f.width = 40 + 16 * id;
    f.height = 30 + 20 * id;
    f.px = -8 * id;
    f.py = -20 * id;
    o.push_back(f);
  }
  for (const fixtures::ObjectFixture& f : fixtures::AnimatedGroupFixture(10, 1, 3, 5)) o.push_back(f);
  objects.LoadFromBytes(fixtures::WriteZimObj3(o));
  roofs.LoadFromBytes(fixtures::WriteZimObj3(o));
}

TVariedTerrain::~TVariedTerrain() {
  // A pointer is cleared only while it still names this object's library, so terrain installed
  // later by another instance is left in place.
  if (TileDataList == &tiles) TileDataList = nullptr;
  if (ObjectDataList == &objects) ObjectDataList = nullptr;
  if (RoofDataList == &roofs) RoofDataList = nullptr;
}

void TVariedTerrain::Install(TMap& map, int32_t side) {
  TileDataList = &tiles;
  ObjectDataList = &objects;
  RoofDataList = &roofs;
  side = std::clamp(side, 1, TMap::kWindowCells);
  map.Width = map.Height = side;
  map.OriginX = map.OriginY = 0;
  // The full window is allocated whatever the side; cells outside side x side keep their default
  // values.
  map.Cells.assign(size_t(TMap::kWindowCells) * TMap::kWindowCells, TMapCell{});
  map.CellTicks.assign(map.Cells.size(), 0);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      TMapCell c;
      // A hash of the position makes the terrain look irregular yet identical on every run;
      // unsigned wrap-around is well defined. Cell (0, 0) gives h = 0: ground tile 0, overlay 1,
      // object 10 and no roof.
      const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
      c.GroundTile = uint16_t(h % 4);
      c.GroundFrame = uint8_t(h / 4 % 2);
      if (h % 7 == 0) c.OverlayTile = uint16_t(1 + h / 8 % 3);
      // Multiples of 9 take the animated object, other multiples of 3 one of ids 1 to 3.
      if (h % 3 == 0) c.ObjectId = uint16_t(h % 9 == 0 ? 10 : 1 + h / 16 % 3);
      if (h % 10 == 1) c.RoofId = uint16_t(1 + h / 32 % 3);
      // The tile library ends at id 3, so this cell exercises a missing tile. It exists only when
      // side is at least 62.
      if (x == 61 && y == 57) c.GroundTile = 6000;
      map.SetCell(x, y, c);
    }
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  return {{"demo.bmp", fixtures::WriteBmpOf(DemoMapPicture())},
          {"小地图边框.bmp", fixtures::WriteBmpOf(RadarFrame())},
          {"通用X关闭按钮_弹起.bmp", fixtures::WriteBmpOf(CloseButton())}};
}

}  // namespace map_window_art
