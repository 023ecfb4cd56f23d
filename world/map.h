// The map window: the one TMap (global Map) keeps 3 x 3 blocks of 40 x 40
// cells (120 x 120 cells) of the current map around the view centre,
// pre-renders the ground of the visible area into one 960 x 576 picture,
// paints that picture and the roofs into the back buffer and answers the
// cell questions of play input, the scene painter and the radar.
//
// A cell (x, y) covers world pixels x*32 .. x*32+31 by y*24 .. y*24+23.
// The window's top-left cell (OriginX, OriginY) is always a multiple of 40
// minus 40; centres left of or above the map take their block by floor
// division, so the window still holds them.
//
// Maps come from the map archive (extracted once per map name and then read
// from memory) or from a loose file under the program folder, opened once
// per load for reading. Map names from the server follow the safe-name rule
// for each path component; a refused name is logged and treated as missing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "world/map_file.h"

class TMap {
 public:
  static constexpr int32_t kWindowCells = 3 * map_format::kBlockSide;  // 120
  static constexpr int32_t kCellWidth = 32, kCellHeight = 24;
  // The ground picture: 30 x 24 cells.
  static constexpr int32_t kGroundWidth = 960, kGroundHeight = 576;

  TMap();
  virtual ~TMap();
  TMap(const TMap&) = delete;
  TMap& operator=(const TMap&) = delete;

  // The current map came from the map archive (MapStream) rather than a file.
  bool FromArchive = false;
  // The whole archived map, kept while the same name stays loaded.
  std::unique_ptr<TLibrarySource> MapStream;
  // The loaded map; empty after a failed load.
  std::string FileName;
  // Map size in cells; 100 x 100 before the first load.
  int32_t Width = 100, Height = 100;
  // Map cell of the window's top-left cell.
  int32_t OriginX = -40, OriginY = -40;
  // kWindowCells x kWindowCells, row-major: window cell (i, j) is map cell
  // (OriginX + i, OriginY + j).
  std::vector<TMapCell> Cells;
  // Per window cell the GameTick of its map object's last animation step;
  // zero after every window load.
  std::vector<int32_t> CellTicks;
  // The pre-rendered ground of cells CenterX-15 .. CenterX+14 by
  // CenterY-12 .. CenterY+11. Never cleared: a cell that draws nothing keeps
  // what the previous redraw left.
  TKwImage Ground;
  int32_t CenterX = 12, CenterY = 12;

  // From the map archive when it holds the name, else the loose file. A
  // missing map changes nothing. Raises std::runtime_error with
  // "Map ERROR1 file=%s x=%d y=%d msg=%s" (file) or "Map ERROR2 ..."
  // (archive) around "Map file open failed", "Map file read failed" or
  // "Not a valid Image Library File" (wrong magic, or a width or height the
  // world caps refuse); FileName is then empty.
  void LoadFrom(const std::string& fileName, int32_t x, int32_t y);
  void LoadFromArchive(const std::string& fileName, int32_t x, int32_t y);
  void LoadFromFile(const std::string& fileName, int32_t x, int32_t y);

  // Moves the view centre; when it leaves the middle block, the nine blocks
  // around it are read again; when the centre cell changed, the ground is
  // redrawn.
  void SetCenter(int32_t x, int32_t y);
  // Renders the ground of the cells around the centre into Ground (and
  // writes a drawing line with the tick to the debug console).
  void RedrawGround(int32_t tick);
  // Ground, opaque, at its world position in BackScreen.
  void PaintGround();
  // The roofs of rows CenterY+22 up to CenterY-24 (bottom row first), columns
  // CenterX-15 .. CenterX+15, with the back buffer's shadow-keyed draw.
  void PaintRoofs(int32_t tick);

  // False outside the map; else true when Flags bits 0 and 1 are clear.
  bool IsMovable(int32_t x, int32_t y) const;
  bool IsUnderRoof(int32_t x, int32_t y) const;
  // A copy; all zero outside the map or outside the window.
  TMapCell GetCell(int32_t x, int32_t y) const;
  // The window cell for updates in place; nullptr outside map or window.
  TMapCell* GetCellPtr(int32_t x, int32_t y);
  // Ignored outside map or window.
  void SetCell(int32_t x, int32_t y, const TMapCell& cell);
  int32_t GetCellTick(int32_t x, int32_t y) const;
  void SetCellTick(int32_t x, int32_t y, int32_t tick);
  // FileName with A..Z lowered.
  std::string GetFileName() const;

 private:
  // Reads the header and the nine blocks around (x, y) from source.
  void LoadWindow(TLibrarySource& source, int32_t x, int32_t y);
  // Window index of a map cell, -1 outside map or window.
  int32_t WindowIndex(int32_t x, int32_t y) const;

  // The archive name MapStream holds.
  std::string FStreamName;
};

extern TMap* Map;
