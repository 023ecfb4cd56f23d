// Path finding over the whole current map: the passability grid (cMaper),
// the best-first search (cSearchPathClass) and the list of cells it leaves
// for the walkers (pathlist). The three objects live from module
// initialisation to module shutdown (CreatePathFinderObjects and
// FreePathFinderObjects, run at the end of the engine's start-up list).
//
// The search is a best-first search with unit steps in eight directions and
// the Manhattan distance as estimate, bounded by an iteration budget. Its
// results (which cell is reached, which path leads there, ties included) are
// those of an open list kept by F with the newest node first among equals,
// whose nodes keep their places when their costs drop, and a closed list
// whose improvements are pushed on to the children. The work is indexed: a
// cell-to-node table in place of walking both lists, an insertion that skips
// whole runs of the open list by their largest F, and one snapshot of the
// occupied cells per search.
#pragma once
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct TGridCell {
  int32_t X = 0, Y = 0;
  bool operator==(const TGridCell&) const = default;
};

// The passability flags of every cell of the current map: Flags bits 0 and
// 1 each block a cell. Cells outside the map's full 40 x 40 blocks are 0.
class TcMaper {
 public:
  TcMaper() = default;
  virtual ~TcMaper() = default;
  TcMaper(const TcMaper&) = delete;
  TcMaper& operator=(const TcMaper&) = delete;

  int32_t Width = 0, Height = 0;
  // Width x Height bytes, row-major.
  std::vector<uint8_t> Flags;

  // Cells that a character, a blocking ground item or a blocking dynamic
  // object holds right now: the cells the world container does not report
  // free. Filled by the world container; unset, nothing occupies a cell.
  std::function<void(std::vector<TGridCell>& cells)> OccupiedCells;

  // From the map archive when it holds the name, else from the loose file.
  // A missing map leaves the grid as it is. Raises std::runtime_error with
  // "Not a valid Image Library File" for a wrong magic or an impossible size
  // and "Stream read error" for a file shorter than its blocks; the grid is
  // then unchanged too. A name that is not a safe relative game path is
  // treated as missing.
  void cLoadMapFrom(const std::string& fileName);
  // The same on the bytes of a map file (no name rules, no archive).
  void LoadFromBytes(std::span<const uint8_t> bytes);

  // Inside the map, Flags bits 0 and 1 clear, and not an occupied cell.
  bool IsMovable(int32_t x, int32_t y) const;
  // Inside the map with Flags bits 0 and 1 clear (occupants not asked).
  bool IsPassable(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < Width && y < Height && (Flags[size_t(y) * size_t(Width) + size_t(x)] & 3) == 0;
  }
};

// The current point record that Get and Last fill.
struct TPathPoint {
  int32_t Index = 0, X = 0, Y = 0;
};

// The cells of the last path, from the reached cell back to the first step:
// the next step is always Last.
class Tpathlist {
 public:
  Tpathlist() = default;
  virtual ~Tpathlist() = default;

  // Each point is (x shl 16) or (y and 65535); both halves read back as
  // signed 16-bit values, so every cell of a map (sides up to kMaxMapSide)
  // and the cells just outside it round-trip.
  std::vector<int32_t> Points;
  TPathPoint Current;

  int32_t Count() const { return int32_t(Points.size()); }
  void Add(int32_t x, int32_t y);
  // Fills and returns Current; nullptr outside 0 .. Count - 1.
  const TPathPoint* Get(int32_t index);
  // Get(Count - 1); nullptr when empty.
  const TPathPoint* Last() { return Get(Count() - 1); }
  // Ignored outside the list.
  void Delete(int32_t index);
  void DeleteLast() { Delete(Count() - 1); }
  void Clear() { Points.clear(); }
};

class TcSearchPathClass {
 public:
  TcSearchPathClass() = default;
  virtual ~TcSearchPathClass() = default;
  TcSearchPathClass(const TcSearchPathClass&) = delete;
  TcSearchPathClass& operator=(const TcSearchPathClass&) = delete;

  // The grid searched (after every map load). Not owned.
  void SetMaper(TcMaper* maper) { Maper = maper; }
  TcMaper* Maper = nullptr;

  // Clears `pathlist`, searches from the start toward the target and, when
  // a node comes back, sets the reached cell, fills `pathlist` from it back
  // to the first step (the start not included) and returns true, also when
  // the budget ran out before the target. False when the open list ran dry
  // (the start is enclosed). A blocked or occupied target is still entered.
  bool FindPath(int32_t startX, int32_t startY, int32_t targetX, int32_t targetY, int32_t& reachedX,
                int32_t& reachedY);

  // Nodes expanded by the last search (for tests and benchmarks).
  int32_t LastExpansions() const { return FExpansions; }

 private:
  struct Node {
    int32_t F = 0, H = 0, G = 0, X = 0, Y = 0;
    int32_t Parent = -1;
    bool Closed = false;
  };
  // A node of the open list with its F beside it, so that a run is scanned
  // without visiting the nodes (the copy may overstate a cost that dropped
  // since; see OpenInsert).
  struct OpenEntry {
    int32_t F;
    int32_t Node;
  };
  // A run of the open list: entries [Front, Count) are in the list. Runs
  // are kept in list order in FRunOrder, each beside an upper bound of its
  // F values; a run is split in two when full.
  static constexpr int32_t kRunCapacity = 16;
  struct OpenRun {
    int32_t Front = 0, Count = 0;
    // Twice the capacity: an insertion moves a fixed kRunCapacity entries.
    OpenEntry Entries[2 * kRunCapacity];
  };
  // Every run before Position holds only nodes whose F is below F.
  struct SkipMark {
    int32_t F = INT32_MAX;
    size_t Position = 0;
  };
  static constexpr size_t kSkipMarks = 4;

  int32_t Search(int32_t sx, int32_t sy, int32_t tx, int32_t ty);
  void Expand(int32_t n, int32_t tx, int32_t ty);
  struct TCellArrays {
    const uint8_t* Flags;
    const uint8_t* Occupied;
    int32_t* Index;
  };
  template <int DX, int DY>
  void Visit(const TCellArrays& cells, int32_t n, int32_t x0, int32_t y0, int32_t g, int32_t tx, int32_t ty,
             bool inner, ptrdiff_t here);
  int32_t NodeAt(int32_t x, int32_t y) const;
  void SetNodeAt(int32_t x, int32_t y, int32_t node);
  bool Movable(int32_t x, int32_t y) const;
  int32_t NewNode(int32_t x, int32_t y, int32_t h, int32_t g, int32_t parent);
  void Improve(int32_t node, int32_t parent, int32_t g);
  void PropagateFrom(int32_t node);
  int32_t OpenFirst() const;
  void OpenPopFirst();
  void OpenInsert(int32_t node);
  void KeepRoom(size_t position);
  void SplitRun(size_t position);
  size_t SkipStart(int32_t f) const;
  void Mark(int32_t f, size_t position);
  OpenRun& NewRun();
  void PrepareGrid();
  void ResetSearch();

  std::vector<Node> FNodes;
  // Per map cell: the node at it or -1; cleared again after every search.
  std::vector<int32_t> FNodeIndex;
  // Per map cell: occupied at the start of this search.
  std::vector<uint8_t> FOccupied;
  std::vector<TGridCell> FOccupiedCells;
  // Nodes whose cells lie outside the map (only the start and the target
  // can).
  std::vector<int32_t> FOutside;
  // Runs in use are the first FRunsUsed; the rest wait for reuse.
  std::vector<OpenRun> FRuns;
  size_t FRunsUsed = 0;
  std::array<SkipMark, kSkipMarks> FSkip{};
  struct RunSlot {
    int32_t Max;
    int32_t Run;
  };
  std::vector<RunSlot> FRunOrder;
  size_t FRunHead = 0;
  std::vector<int32_t> FUpdateStack;
  int32_t FWidth = 0, FHeight = 0;
  int32_t FTargetX = 0, FTargetY = 0;
  int32_t FExpansions = 0;
};

extern TcMaper* cMaper;
extern TcSearchPathClass* cSearchPathClass;
extern Tpathlist* pathlist;

// Makes the three objects (the search on cMaper); harmless when they exist.
void CreatePathFinderObjects();
// Frees them; harmless when they do not exist.
void FreePathFinderObjects();
