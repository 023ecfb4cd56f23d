#include "world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/console.h"
#include "engine/kw_check_box.h"
#include "engine/kw_image.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/world_fixtures.h"
#include "tests/world/library_test_folder.h"
#include "world/back_screen.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

namespace {

using fixtures::MapCellFixture;
using fixtures::MapFixture;

TMapCell Expected(const MapCellFixture& c) {
  return {c.groundTile, c.groundFrame, c.overlayTile, c.overlayFrame, c.objectId, c.objectFrame, c.roofId, c.flags};
}

// The stored cell at (x, y) of a map of that size: the pattern inside the
// full blocks, zero elsewhere.
TMapCell StoredCell(int32_t w, int32_t h, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= w / 40 * 40 || y >= h / 40 * 40) return {};
  return Expected(fixtures::PatternMapCell(x, y));
}

std::vector<uint8_t> PatternMap(int32_t w, int32_t h) {
  MapFixture m{w, h};
  m.cell = fixtures::PatternMapCell;
  return fixtures::WriteZimMap2(m);
}

// Every cell of the window against the file; counts the cells that differ.
int WrongWindowCells(const TMap& map, int32_t w, int32_t h) {
  int wrong = 0;
  for (int32_t y = map.OriginY; y < map.OriginY + 120; ++y)
    for (int32_t x = map.OriginX; x < map.OriginX + 120; ++x) {
      const bool inMap = x >= 0 && y >= 0 && x < w && y < h;
      wrong += !(map.GetCell(x, y) == (inMap ? StoredCell(w, h, x, y) : TMapCell{}));
    }
  return wrong;
}

enum class From { kFile, kArchive };

class MapSources : public ::testing::TestWithParam<From> {
 protected:
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (GetParam() == From::kFile)
      folder.Loose(name, bytes);
    else
      folder.Archive({{name, bytes}});
  }
  LibraryTestFolder folder;
};

TEST_P(MapSources, TheWindowHoldsTheNineBlocksAroundTheCentre) {
  Put("walk.map", PatternMap(200, 120));
  TMap map;
  EXPECT_EQ(map.Width, 100);
  EXPECT_EQ(map.Height, 100);
  map.LoadFrom("walk.map", 100, 60);
  EXPECT_EQ(map.FileName, "walk.map");
  EXPECT_EQ(map.FromArchive, GetParam() == From::kArchive);
  EXPECT_EQ(map.Width, 200);
  EXPECT_EQ(map.Height, 120);
  EXPECT_EQ(map.OriginX, 40);
  EXPECT_EQ(map.OriginY, 0);
  EXPECT_EQ(WrongWindowCells(map, 200, 120), 0);
  // Inside the map but outside the window: zero, passable, not addressable.
  EXPECT_EQ(map.GetCell(10, 10), TMapCell{});
  EXPECT_TRUE(map.IsMovable(10, 10));
  EXPECT_EQ(map.GetCellPtr(10, 10), nullptr);
  map.SetCell(10, 10, Expected(fixtures::PatternMapCell(1, 1)));
  map.SetCellTick(10, 10, 77);
  EXPECT_EQ(map.GetCell(10, 10), TMapCell{});
  EXPECT_EQ(map.GetCellTick(10, 10), 0);
  // Flags: bits 0 and 1 block, bit 2 is the roof.
  for (int32_t x = 100; x < 108; ++x) {
    const uint8_t flags = fixtures::PatternMapCell(x, 60).flags;
    EXPECT_EQ(map.IsMovable(x, 60), (flags & 3) == 0) << x;
    EXPECT_EQ(map.IsUnderRoof(x, 60), (flags & 4) != 0) << x;
  }
}

TEST_P(MapSources, MovingInsideTheMiddleBlockKeepsTheWindowAndCrossingReadsItAgain) {
  Put("walk.map", PatternMap(200, 120));
  TMap map;
  map.LoadFrom("walk.map", 45, 45);
  // The scene painter's running frame and animation tick.
  TMapCell* cell = map.GetCellPtr(50, 50);
  ASSERT_NE(cell, nullptr);
  cell->ObjectFrame = 99;
  map.SetCellTick(50, 50, 1234);
  map.SetCenter(79, 79);  // still block (1, 1)
  EXPECT_EQ(map.OriginX, 0);
  EXPECT_EQ(map.GetCell(50, 50).ObjectFrame, 99);
  EXPECT_EQ(map.GetCellTick(50, 50), 1234);
  std::fill(map.CellTicks.begin(), map.CellTicks.end(), 5);
  map.SetCenter(80, 79);  // into block (2, 1): all nine blocks again
  EXPECT_EQ(map.OriginX, 40);
  EXPECT_EQ(map.OriginY, 0);
  EXPECT_EQ(map.GetCell(50, 50), StoredCell(200, 120, 50, 50));
  EXPECT_EQ(std::count(map.CellTicks.begin(), map.CellTicks.end(), 0), 120 * 120);
  EXPECT_EQ(WrongWindowCells(map, 200, 120), 0);
  // A walk east to the map's last block column and back.
  for (int32_t x = 80; x < 200; x += 7) {
    map.SetCenter(x, 60);
    ASSERT_EQ(WrongWindowCells(map, 200, 120), 0) << x;
  }
  map.SetCenter(3, 3);
  EXPECT_EQ(map.OriginX, -40);
  EXPECT_EQ(WrongWindowCells(map, 200, 120), 0);
}

TEST_P(MapSources, HostileHeadersRaiseTheWrappedTextsAndLeaveNoFileName) {
  const char* tag = GetParam() == From::kFile ? "Map ERROR1" : "Map ERROR2";
  struct Case {
    const char* name;
    MapFixture map;
    const char* message;
  };
  MapFixture magic{80, 80};
  magic.magic = "ZIMMAP3";
  MapFixture shortHeader{80, 80};
  shortHeader.truncateTo = 27;
  const Case cases[] = {
      {"magic.map", magic, "Not a valid Image Library File"},
      {"short.map", shortHeader, "Map file read failed"},
      {"zero.map", {0, 80}, "Not a valid Image Library File"},
      {"negative.map", {-40, 80}, "Not a valid Image Library File"},
      {"wide.map", {8193, 40, {}, 0, 0}, "Not a valid Image Library File"},
      {"cells.map", {8192, 2049, {}, 0, 0}, "Not a valid Image Library File"},
  };
  for (const Case& c : cases) {
    Put(c.name, fixtures::WriteZimMap2(c.map));
    TMap map;
    try {
      map.LoadFrom(c.name, 5, -6);
      ADD_FAILURE() << c.name << " raised nothing";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string(tag) + " file=" + c.name + " x=5 y=-6 msg=" + c.message);
    }
    EXPECT_EQ(map.FileName, "") << c.name;
    EXPECT_EQ(map.Width, 100) << c.name;  // the header was not taken
    // Later centre moves read nothing.
    EXPECT_NO_THROW(map.SetCenter(200, 200));
  }
}

INSTANTIATE_TEST_SUITE_P(Map, MapSources, ::testing::Values(From::kFile, From::kArchive));

TEST(Map, EdgesOfTheMapAndCellsInNoBlock) {
  LibraryTestFolder folder;
  folder.Loose("small.map", PatternMap(80, 80));
  folder.Loose("odd.map", PatternMap(100, 100));
  TMap map;
  // Centre in block (0, 0): the top and left window blocks lie off the map.
  map.LoadFrom("small.map", 5, 5);
  EXPECT_EQ(map.OriginX, -40);
  EXPECT_EQ(map.OriginY, -40);
  EXPECT_EQ(map.GetCell(-1, -1), TMapCell{});
  EXPECT_EQ(map.GetCell(-40, 3), TMapCell{});
  EXPECT_FALSE(map.IsMovable(-1, 3));
  EXPECT_FALSE(map.IsMovable(3, 80));
  EXPECT_EQ(map.GetCell(79, 79), StoredCell(80, 80, 79, 79));
  EXPECT_EQ(WrongWindowCells(map, 80, 80), 0);
  // A centre left of and above the map still lies in the window.
  map.SetCenter(-3, -41);
  EXPECT_EQ(map.OriginX, -80);
  EXPECT_EQ(map.OriginY, -120);
  EXPECT_EQ(map.GetCell(0, -1), TMapCell{});
  map.SetCenter(-3, -3);
  EXPECT_EQ(map.GetCell(0, 0), StoredCell(80, 80, 0, 0));
  EXPECT_EQ(map.GetCell(39, 39), StoredCell(80, 80, 39, 39));
  // 100 wide: columns and rows 80..99 are in the map but in no block.
  map.LoadFrom("odd.map", 85, 85);
  EXPECT_EQ(map.GetCell(90, 95), TMapCell{});
  EXPECT_TRUE(map.IsMovable(99, 99));
  EXPECT_NE(map.GetCellPtr(99, 99), nullptr);
  EXPECT_EQ(map.GetCellPtr(100, 99), nullptr);
  EXPECT_EQ(WrongWindowCells(map, 100, 100), 0);
}

TEST(Map, ShortFilesMissingMapsAndRefusedNames) {
  LibraryTestFolder folder;
  // The header promises 120 x 120, the file holds four of the nine blocks
  // and half of the fifth: the rest reads as zero, silently.
  MapFixture cut{120, 120};
  cut.cell = fixtures::PatternMapCell;
  cut.truncateTo = 28 + 19220 * 4 + 9000;
  folder.Loose("cut.map", fixtures::WriteZimMap2(cut));
  folder.Loose("Town.MAP", PatternMap(80, 80));
  TMap map;
  map.LoadFrom("cut.map", 60, 60);
  EXPECT_EQ(map.GetCell(0, 0), StoredCell(120, 120, 0, 0));    // block 0
  EXPECT_EQ(map.GetCell(39, 79), StoredCell(120, 120, 39, 79));  // block 3
  EXPECT_EQ(map.GetCell(40, 40), TMapCell{});                  // block 4, cut
  EXPECT_EQ(map.GetCell(119, 119), TMapCell{});
  map.LoadFrom("Town.MAP", 10, 10);
  EXPECT_EQ(map.GetFileName(), "town.map");
  for (const char* name : {"none.map", "..\\Town.MAP", "", "a/../Town.MAP"}) {
    EXPECT_NO_THROW(map.LoadFrom(name, 10, 10)) << name;
    EXPECT_EQ(map.FileName, "Town.MAP") << name;
    EXPECT_EQ(map.Width, 80) << name;
  }
  EXPECT_NO_THROW(map.LoadFrom(".\\Town.MAP", 10, 10));
  EXPECT_EQ(map.FileName, ".\\Town.MAP");
  // A name that is there but cannot be opened as a file.
  std::filesystem::create_directory(folder.Disk("folder.map"));
  try {
    map.LoadFrom("folder.map", 1, 2);
    ADD_FAILURE() << "a folder opened as a map";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Map ERROR1 file=folder.map x=1 y=2 msg=Map file open failed");
  }
  EXPECT_EQ(map.FileName, "");
}

TEST(Map, AnArchivedMapIsReadOnceAndThenServedFromMemory) {
  LibraryTestFolder folder;
  folder.Archive({{"walk.map", PatternMap(200, 120)}});
  TMap map;
  map.LoadFrom("walk.map", 45, 45);
  // The archive changes under the same name: the window keeps reading the
  // bytes taken at the first load.
  MapFixture other{200, 120};
  other.cell = [](int32_t, int32_t) { return MapCellFixture{.groundTile = 7}; };
  folder.Archive({{"walk.map", fixtures::WriteZimMap2(other)}});
  map.SetCenter(130, 45);
  EXPECT_EQ(WrongWindowCells(map, 200, 120), 0);
  // Loading the name again also reads the memory copy.
  map.LoadFrom("walk.map", 45, 45);
  EXPECT_EQ(WrongWindowCells(map, 200, 120), 0);
}

// ---------------------------------------------------------------- painting

std::vector<uint16_t> Solid(uint16_t colour, int frames = 1) { return std::vector<uint16_t>(768 * frames, colour); }

constexpr uint16_t kTile0 = 0x0421, kGroundA = 0x1111, kGroundB = 0x2222, kDot = 0x7C00;

// Tile 0 (blank ground), tile 1 (two frames), tile 2 (an overlay of one
// pixel at (5, 5), the rest see-through).
struct PaintWorld {
  LibraryTestFolder folder;
  TMap map;
  PaintWorld() {
    std::vector<uint16_t> overlay(768, 0);
    overlay[5 * 32 + 5] = kDot;
    std::vector<uint16_t> two = Solid(kGroundA);
    const std::vector<uint16_t> b = Solid(kGroundB);
    two.insert(two.end(), b.begin(), b.end());
    TileDataList = new TTileDataList();
    TileDataList->LoadFromBytes(fixtures::WriteZimTil2({
        {.id = 0, .pixels = Solid(kTile0)},
        {.id = 1, .framesA = 2, .pixels = two},
        {.id = 2, .pixels = overlay},
    }));
    RoofDataList = new TObjectDataList();
    BackScreen = new TBackScreen();
  }
  ~PaintWorld() {
    delete TileDataList;
    TileDataList = nullptr;
    delete RoofDataList;
    RoofDataList = nullptr;
    delete BackScreen;
    BackScreen = nullptr;
  }
  uint16_t GroundAtCell(int32_t x, int32_t y) const {
    return map.Ground.GetPixel((x - (map.CenterX - 15)) * 32 + 1, (y - (map.CenterY - 12)) * 24 + 1);
  }
};

TEST(MapPaint, GroundIsRenderedAroundTheCentreAndKeepsWhatTilesAbove5119DoNotDraw) {
  PaintWorld w;
  MapFixture m{120, 80};
  m.cell = [](int32_t x, int32_t y) {
    MapCellFixture c;
    if (x == 50 && y == 30) return MapCellFixture{.groundTile = 5120, .overlayTile = 2};
    if (x == 51) return MapCellFixture{.groundTile = 0, .groundFrame = 1};  // tile 0 always frame 0
    c.groundTile = 1;
    c.groundFrame = uint8_t((x + y) % 2);
    if (x == 52) c.overlayTile = 2;
    return c;
  };
  w.folder.Loose("paint.map", fixtures::WriteZimMap2(m));
  w.map.LoadFrom("paint.map", 49, 30);
  w.map.SetCenter(49, 30);
  w.map.SetCenter(50, 30);
  // The cell west of (50, 30) was drawn where (50, 30) now shows: a tile
  // above 5119 draws neither ground nor overlay, so that picture stays.
  EXPECT_EQ(w.GroundAtCell(50, 30), (49 + 30) % 2 ? kGroundB : kGroundA);
  EXPECT_EQ(w.map.Ground.GetPixel((50 - 35) * 32 + 5, (30 - 18) * 24 + 5), kGroundB);
  EXPECT_EQ(w.GroundAtCell(51, 31), kTile0);
  EXPECT_EQ(w.GroundAtCell(52, 31), (52 + 31) % 2 ? kGroundB : kGroundA);
  const int32_t ox = (52 - 35) * 32, oy = (31 - 18) * 24;
  EXPECT_EQ(w.map.Ground.GetPixel(ox + 5, oy + 5), kDot);  // the overlay's one pixel
  EXPECT_EQ(w.map.Ground.GetPixel(ox + 6, oy + 5), (52 + 31) % 2 ? kGroundB : kGroundA);
  // The whole picture: 30 x 24 cells from (35, 18).
  EXPECT_EQ(w.GroundAtCell(35, 18), (35 + 18) % 2 ? kGroundB : kGroundA);
  EXPECT_EQ(w.GroundAtCell(64, 41), (64 + 41) % 2 ? kGroundB : kGroundA);
  // Moving inside the same cell does not redraw.
  w.map.Ground.SetPixel(0, 0, 0x7FFF);
  w.map.SetCenter(50, 30);
  EXPECT_EQ(w.map.Ground.GetPixel(0, 0), 0x7FFF);
}

TEST(MapPaint, TheRedrawWritesItsConsoleLine) {
  PaintWorld w;
  TFrmConsole console;
  console.CheckBoxdraw->SetChecked(true);
  TFrmConsole* saved = FrmConsole;
  FrmConsole = &console;
  w.map.RedrawGround(4321);
  FrmConsole = saved;
  ASSERT_GE(console.Memo1.back().size(), 19u);
  EXPECT_EQ(console.Memo1.back().substr(19), "[绘制]地表绘制4321");
}

TEST(MapPaint, PaintGroundCopiesThePictureOpaqueAtItsWorldPlace) {
  PaintWorld w;
  MapFixture m{120, 80};
  m.cell = [](int32_t, int32_t) { return MapCellFixture{.groundTile = 1}; };
  w.folder.Loose("paint.map", fixtures::WriteZimMap2(m));
  w.map.LoadFrom("paint.map", 50, 30);
  w.map.SetCenter(50, 31);
  w.map.Ground.SetPixel(100, 100, 0);  // black is drawn too
  BackScreen->BackBuffer.Clear(0x7FFF);
  BackScreen->SetCamera(50 * 32 + 16, 31 * 24 + 12);
  w.map.PaintGround();
  // Ground's (0, 0) is world ((50-15)*32, (31-12)*24): screen 400 - 15*32 - 16.
  const int32_t sx = (35 * 32) + 400 - (50 * 32 + 16), sy = (19 * 24) + 241 - (31 * 24 + 12);
  EXPECT_EQ(sx, -96);
  EXPECT_EQ(sy, -59);
  EXPECT_EQ(BackScreen->BackBuffer.GetPixel(0, 0), kGroundA);
  EXPECT_EQ(BackScreen->BackBuffer.GetPixel(100 + sx, 100 + sy), 0);
  EXPECT_EQ(BackScreen->BackBuffer.GetPixel(799, 576 + sy - 1), kGroundA);
  EXPECT_EQ(BackScreen->BackBuffer.GetPixel(799, 576 + sy), 0x7FFF);  // below the picture
}

TEST(MapPaint, RoofsOfTheRowsAroundTheCentreBottomFirstWithShadows) {
  PaintWorld w;
  // Roof 1: 32 x 24, its bottom row the shadow key. Roof 2: a tall piece
  // hanging 600 pixels up from its cell. Roof 3: reaching 400 down.
  RoofDataList->LoadFromBytes(fixtures::WriteZimObj3({
      {.id = 1, .pixels = [] {
         std::vector<uint16_t> p(768, 0x0210);
         for (int x = 0; x < 32; ++x) p[23 * 32 + x] = 31;
         return p;
       }()},
      {.id = 2, .width = 8, .height = 8, .py = -600, .pixels = std::vector<uint16_t>(64, 0x5000)},
      {.id = 3, .width = 8, .height = 8, .py = 400, .pixels = std::vector<uint16_t>(64, 0x0A00)},
      {.id = 4, .width = 32, .height = 30, .pixels = std::vector<uint16_t>(32 * 30, 0x0015)},
      {.id = 5, .width = 8, .height = 8, .px = -200, .pixels = std::vector<uint16_t>(64, 0x0155)},
      {.id = 6, .width = 8, .height = 8, .px = 200, .pixels = std::vector<uint16_t>(64, 0x0155)},
  }));
  const int32_t cx = 60, cy = 60;
  MapFixture m{160, 160};
  m.cell = [](int32_t x, int32_t y) {
    MapCellFixture c;
    if (x == cx && y == cy) c.roofId = 1;
    if (x == cx + 1 && y == cy) c.roofId = 4;       // overlaps the roof below it
    if (x == cx + 1 && y == cy + 1) c.roofId = 1;
    if (x == cx - 3 && y == cy + 22) c.roofId = 2;  // last row visited
    if (x == cx - 5 && y == cy + 23) c.roofId = 2;  // not visited
    if (x == cx + 3 && y == cy - 24) c.roofId = 3;  // first row visited
    if (x == cx + 5 && y == cy - 25) c.roofId = 3;  // not visited
    if (x == cx + 15 && y == cy + 2) c.roofId = 5;  // last column, drawn 200 to the left
    if (x == cx + 16 && y == cy + 4) c.roofId = 5;  // beyond the columns
    if (x == cx - 15 && y == cy + 2) c.roofId = 6;
    if (x == cx - 16 && y == cy + 4) c.roofId = 6;
    return c;
  };
  w.folder.Loose("roofs.map", fixtures::WriteZimMap2(m));
  w.map.LoadFrom("roofs.map", cx, cy);
  w.map.SetCenter(cx, cy);
  BackScreen->BackBuffer.Clear(0x7BDE);  // (30, 30, 30)
  BackScreen->SetCamera(cx * 32 + 16, cy * 24 + 12);
  w.map.PaintRoofs(0);
  const TKwImage& b = BackScreen->BackBuffer;
  auto screen = [](int32_t x, int32_t y) { return std::pair{x * 32 + 400 - (cx * 32 + 16), y * 24 + 241 - (cy * 24 + 12)}; };
  const auto [x0, y0] = screen(cx, cy);
  EXPECT_EQ(b.GetPixel(x0 + 3, y0 + 3), 0x0210);
  EXPECT_EQ(b.GetPixel(x0 + 3, y0 + 23), HalfBrightTable[0x7BDE]);  // the shadow row
  // Row cy is drawn after row cy + 1: roof 4 of (cx + 1, cy) covers the top
  // of the roof of (cx + 1, cy + 1).
  const auto [x1, y1] = screen(cx + 1, cy + 1);
  EXPECT_EQ(b.GetPixel(x1 + 3, y1 + 3), 0x0015);
  EXPECT_EQ(b.GetPixel(x1 + 3, y1 + 10), 0x0210);
  const auto [x2, y2] = screen(cx - 3, cy + 22);
  EXPECT_EQ(b.GetPixel(x2 + 1, y2 - 600 + 1), 0x5000);
  const auto [x3, y3] = screen(cx - 5, cy + 23);
  EXPECT_EQ(b.GetPixel(x3 + 1, y3 - 600 + 1), 0x7BDE);
  const auto [x4, y4] = screen(cx + 3, cy - 24);
  EXPECT_EQ(b.GetPixel(x4 + 1, y4 + 400 + 1), 0x0A00);
  const auto [x5, y5] = screen(cx + 5, cy - 25);
  EXPECT_EQ(b.GetPixel(x5 + 1, y5 + 400 + 1), 0x7BDE);
  for (const auto& [x, y, dx, drawn] : {std::tuple{cx + 15, cy + 2, -200, true}, std::tuple{cx + 16, cy + 4, -200, false},
                                        std::tuple{cx - 15, cy + 2, 200, true}, std::tuple{cx - 16, cy + 4, 200, false}}) {
    const auto [sx, sy] = screen(x, y);
    EXPECT_EQ(b.GetPixel(sx + dx + 1, sy + 1), drawn ? 0x0155 : 0x7BDE) << x;
  }
}

}  // namespace
