/*
 * Keeps a window of three by three map blocks around the centre cell and draws the ground and
 * roofs from it. A first LoadFrom fixes the file and whether it comes from the archive; SetCenter
 * then reloads from the same place whenever the centre leaves the middle block. Ground tiles are
 * drawn into a picture when the centre changes and PaintGround just copies it, while PaintRoofs
 * goes through the cells on each call. Cell lookups share WindowIndex, which turns map coordinates
 * into a window position or -1.
 */
#include "world/map.h"

#include <algorithm>
#include <stdexcept>

#include "engine/console.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "net/packet_log.h"
#include "platform/paths.h"
#include "world/back_screen.h"
#include "world/library_records.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

TMap* Map = nullptr;

namespace {

constexpr int32_t kBlock = map_format::kBlockSide;
constexpr size_t kWindowCellCount = size_t(TMap::kWindowCells) * size_t(TMap::kWindowCells);

// Block of a cell coordinate, rounding toward minus infinity so that cells
// left of or above the map still fall in a block.
int32_t BlockOf(int32_t v) { return v >= 0 ? v / kBlock : -((-(v + 1)) / kBlock) - 1; }

std::string WrappedError(const char* tag, const std::string& fileName, int32_t x, int32_t y, const char* what) {
  return LogFormat("Map %s file=%s x=%d y=%d msg=%s", tag, fileName.c_str(), int(x), int(y), what);
}

// Tile ids the ground draws from (0 .. 5119).
constexpr uint16_t kLastTileId = 5119;

}  // namespace

TMap::TMap()
    : Cells(kWindowCellCount), CellTicks(kWindowCellCount, 0), Ground(kGroundWidth, kGroundHeight) {}

TMap::~TMap() = default;

void TMap::LoadFrom(const std::string& fileName, int32_t x, int32_t y) {
  switch (library_records::RouteLibrary("map", fileName)) {
    case library_records::LibraryRoute::kRefused: break;
    case library_records::LibraryRoute::kArchive: LoadFromArchive(fileName, x, y); break;
    case library_records::LibraryRoute::kFile: LoadFromFile(fileName, x, y); break;
  }
}

void TMap::LoadFromFile(const std::string& fileName, int32_t x, int32_t y) {
  // Returning before any field is touched leaves the current map and window in place when the file
  // is missing.
  if (fileName.empty() || !platform::PathExists(fileName)) return;
  FromArchive = false;
  FileName = fileName;
  try {
    // One read-only open serves the header and all nine blocks.
    std::unique_ptr<TLibrarySource> source = OpenFileSource(fileName);
    if (!source) throw std::runtime_error("Map file open failed");
    LoadWindow(*source, x, y);
  } catch (const std::exception& e) {
    // The window may be half filled by now, so the name is dropped before the error goes on with
    // the file and position added.
    FileName.clear();
    throw std::runtime_error(WrappedError("ERROR1", fileName, x, y, e.what()));
  }
}

void TMap::LoadFromArchive(const std::string& fileName, int32_t x, int32_t y) {
  if (!ArchiveHolds(MapPgk, fileName)) return;
  FromArchive = true;
  // The whole map stays in memory under its name, so crossing a block border on the same map
  // decodes cells again without another archive read.
  if (!MapStream || fileName != FStreamName) {
    std::vector<uint8_t> bytes;
    MapPgk->LoadStream(fileName, bytes);
    MapStream = MemorySource(bytes);
    FStreamName = fileName;
  }
  FileName = fileName;
  try {
    LoadWindow(*MapStream, x, y);
  } catch (const std::exception& e) {
    FileName.clear();
    throw std::runtime_error(WrappedError("ERROR2", fileName, x, y, e.what()));
  }
}

void TMap::LoadWindow(TLibrarySource& source, int32_t x, int32_t y) {
  const TMapHeader header = ReadMapHeaderOrRaise(source, "Map file read failed");
  Width = header.Width;
  Height = header.Height;
  std::fill(Cells.begin(), Cells.end(), TMapCell{});
  // Ticks belong to window slots, not to map cells, so they cannot survive a move of the window.
  std::fill(CellTicks.begin(), CellTicks.end(), 0);
  // One block back from the centre's block puts that block in the middle: a centre in block 7
  // loads blocks 6 to 8. Near the map's edge this can be -1.
  const int32_t bx0 = BlockOf(x) - 1, by0 = BlockOf(y) - 1;
  OriginX = bx0 * kBlock;
  OriginY = by0 * kBlock;
  std::vector<uint8_t> block(map_format::kBlockSize);
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) {
      const int32_t bx = bx0 + j, by = by0 + i;
      // Blocks outside the map, and blocks the source cannot give, stay zero.
      if (bx < 0 || by < 0 || bx >= header.BlockColumns() || by >= header.BlockRows()) continue;
      if (!source.Read(header.BlockOffset(bx, by), block.data(), block.size())) continue;
      for (int32_t r = 0; r < kBlock; ++r) {
        const uint8_t* rec = block.data() + map_format::kBlockHeadSize + r * map_format::kBlockRowSize;
        // Blocks are stored one after another but the window is row by row across all three, so
        // each block row is placed separately: i = 1, j = 2, r = 3 starts at window row kBlock +
        // 3, column 2 * kBlock.
        TMapCell* out = Cells.data() + size_t(i * kBlock + r) * kWindowCells + size_t(j * kBlock);
        for (int32_t c = 0; c < kBlock; ++c, rec += map_format::kCellSize) out[c] = DecodeMapCell(rec);
      }
    }
}

void TMap::SetCenter(int32_t x, int32_t y) {
  const bool changed = x != CenterX || y != CenterY;
  CenterX = x;
  CenterY = y;
  // The origin lies in the window's first block, so the centre must be one block further on both
  // axes. Moves inside the middle block need no load.
  if (BlockOf(y) != BlockOf(OriginY) + 1 || BlockOf(x) != BlockOf(OriginX) + 1) {
    // Copied: a failed load clears FileName.
    const std::string name = FileName;
    if (FromArchive)
      LoadFromArchive(name, x, y);
    else
      LoadFromFile(name, x, y);
  }
  // This comes after the reload because the redraw reads the cells of the new window.
  if (changed) RedrawGround(GameTick);
}

void TMap::RedrawGround(int32_t tick) {
  ConsoleLogUtf8(FrmConsole, 0, "地表绘制" + std::to_string(tick));
  if (!TileDataList) return;
  // The cell that falls on the picture's top left corner; PaintGround has to use the same 15 and
  // 12, or the ground would shift against the world.
  const int32_t left = CenterX - 15, top = CenterY - 12;
  for (int32_t row = CenterY - 12; row <= CenterY + 12; ++row)
    for (int32_t col = CenterX - 23; col <= CenterX + 23; ++col) {
      const TMapCell cell = GetCell(col, row);
      // This skips the cell's overlay as well.
      if (cell.GroundTile > kLastTileId) continue;
      const int32_t px = (col - left) * kCellWidth, py = (row - top) * kCellHeight;
      // Tile 0 is drawn with frame 0 whatever the cell says; an overlay of 0, in contrast, means
      // no overlay.
      const int32_t frame = cell.GroundTile == 0 ? 0 : cell.GroundFrame;
      Ground.DrawImage(TileDataList->GetTileImage(cell.GroundTile, frame), px, py, false);
      if (cell.OverlayTile >= 1 && cell.OverlayTile <= kLastTileId)
        Ground.DrawImage(TileDataList->GetTileImage(cell.OverlayTile, cell.OverlayFrame), px, py, true);
    }
}

void TMap::PaintGround() {
  if (BackScreen)
    BackScreen->DrawImagePlain(&Ground, (CenterX - 15) * kCellWidth, (CenterY - 12) * kCellHeight, false);
}

void TMap::PaintRoofs(int32_t) {
  if (!BackScreen || !RoofDataList) return;
  // Rows run from the bottom up, so where roofs overlap, the one from the higher row on screen
  // ends on top.
  for (int32_t row = CenterY + 22; row >= CenterY - 24; --row)
    for (int32_t col = CenterX - 15; col <= CenterX + 15; ++col) {
      const int32_t at = WindowIndex(col, row);
      if (at < 0 || Cells[size_t(at)].RoofId == 0) continue;
      BackScreen->DrawImage(RoofDataList->GetImage(Cells[size_t(at)].RoofId, 0), col * kCellWidth,
                            row * kCellHeight);
    }
}

int32_t TMap::WindowIndex(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return -1;
  // The 64-bit difference cannot overflow for any pair of 32-bit values. A cell two right of and
  // one below the origin gets index kWindowCells + 2.
  const int64_t i = int64_t(x) - OriginX, j = int64_t(y) - OriginY;
  if (i < 0 || j < 0 || i >= kWindowCells || j >= kWindowCells) return -1;
  return int32_t(j * kWindowCells + i);
}

bool TMap::IsMovable(int32_t x, int32_t y) const {
  // Cells off the map are turned away here because GetCell would return an empty cell for them,
  // which has no blocking flag.
  if (x < 0 || y < 0 || x >= Width || y >= Height) return false;
  return (GetCell(x, y).Flags & kCellBlockedMask) == 0;
}

bool TMap::IsUnderRoof(int32_t x, int32_t y) const { return (GetCell(x, y).Flags & kCellUnderRoof) != 0; }

TMapCell TMap::GetCell(int32_t x, int32_t y) const {
  const int32_t at = WindowIndex(x, y);
  return at < 0 ? TMapCell{} : Cells[size_t(at)];
}

TMapCell* TMap::GetCellPtr(int32_t x, int32_t y) {
  const int32_t at = WindowIndex(x, y);
  // The pointer is to a window slot: after the next load it still points there, but the slot holds
  // another cell's data.
  return at < 0 ? nullptr : &Cells[size_t(at)];
}

void TMap::SetCell(int32_t x, int32_t y, const TMapCell& cell) {
  // Writes outside the window are dropped, and changes inside it last until the next load.
  if (TMapCell* p = GetCellPtr(x, y)) *p = cell;
}

int32_t TMap::GetCellTick(int32_t x, int32_t y) const {
  const int32_t at = WindowIndex(x, y);
  return at < 0 ? 0 : CellTicks[size_t(at)];
}

void TMap::SetCellTick(int32_t x, int32_t y, int32_t tick) {
  const int32_t at = WindowIndex(x, y);
  if (at >= 0) CellTicks[size_t(at)] = tick;
}

std::string TMap::GetFileName() const {
  std::string s = FileName;
  // Folds A to Z alone, independent of the locale, on a copy; FileName keeps its case for
  // reloading.
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return s;
}
