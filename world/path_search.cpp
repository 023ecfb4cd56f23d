// The best-first search of TcSearchPathClass and the path list.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "world/path_finder.h"

namespace {

// A node put at the end of the open list joins the last run while that run
// holds fewer than this many nodes, else it starts a new run.
constexpr int32_t kRunFill = 8;

// Estimates are held below this so that F = G + H cannot overflow: no search
// runs long enough for G to come near the rest of the range.
constexpr int64_t kMaxEstimate = int64_t(1) << 30;

int32_t Manhattan(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t d = std::llabs(int64_t(x2) - x1) + std::llabs(int64_t(y2) - y1);
  return int32_t(std::min(d, kMaxEstimate));
}

}  // namespace

// ---------------------------------------------------------------- Tpathlist

void Tpathlist::Add(int32_t x, int32_t y) {
  Points.push_back(int32_t((uint32_t(x) << 16) | (uint32_t(y) & 0xFFFFu)));
}

const TPathPoint* Tpathlist::Get(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  const uint32_t p = uint32_t(Points[size_t(index)]);
  Current.Index = index;
  Current.X = int16_t(uint16_t(p >> 16));
  Current.Y = int16_t(uint16_t(p & 0xFFFFu));
  return &Current;
}

void Tpathlist::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  Points.erase(Points.begin() + index);
}

// ---------------------------------------------------------------- grid

bool TcMaper::IsMovable(int32_t x, int32_t y) const {
  if (!IsPassable(x, y)) return false;
  if (!OccupiedCells) return true;
  std::vector<TGridCell> cells;
  OccupiedCells(cells);
  return std::find(cells.begin(), cells.end(), TGridCell{x, y}) == cells.end();
}

// ---------------------------------------------------------------- search

void TcSearchPathClass::PrepareGrid() {
  FWidth = Maper ? Maper->Width : 0;
  FHeight = Maper ? Maper->Height : 0;
  const size_t cells = size_t(FWidth) * size_t(FHeight);
  if (FNodeIndex.size() != cells) {
    FNodeIndex.assign(cells, -1);
    FOccupied.assign(cells, 0);
  }
  FOccupiedCells.clear();
  if (Maper && Maper->OccupiedCells) Maper->OccupiedCells(FOccupiedCells);
  for (const TGridCell& c : FOccupiedCells)
    if (c.X >= 0 && c.Y >= 0 && c.X < FWidth && c.Y < FHeight) FOccupied[size_t(c.Y) * size_t(FWidth) + size_t(c.X)] = 1;
}

void TcSearchPathClass::ResetSearch() {
  for (const Node& n : FNodes)
    if (n.X >= 0 && n.Y >= 0 && n.X < FWidth && n.Y < FHeight) FNodeIndex[size_t(n.Y) * size_t(FWidth) + size_t(n.X)] = -1;
  for (const TGridCell& c : FOccupiedCells)
    if (c.X >= 0 && c.Y >= 0 && c.X < FWidth && c.Y < FHeight) FOccupied[size_t(c.Y) * size_t(FWidth) + size_t(c.X)] = 0;
  FNodes.clear();
  FOutside.clear();
  FRunsUsed = 0;
  FRunOrder.clear();
  FRunHead = 0;
  FSkip.fill({INT32_MAX, 0});
  FUpdateStack.clear();
}

bool TcSearchPathClass::Movable(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return false;
  const size_t at = size_t(y) * size_t(FWidth) + size_t(x);
  return (Maper->Flags[at] & 3) == 0 && !FOccupied[at];
}

int32_t TcSearchPathClass::NodeAt(int32_t x, int32_t y) const {
  if (x >= 0 && y >= 0 && x < FWidth && y < FHeight) return FNodeIndex[size_t(y) * size_t(FWidth) + size_t(x)];
  for (int32_t n : FOutside)
    if (FNodes[size_t(n)].X == x && FNodes[size_t(n)].Y == y) return n;
  return -1;
}

void TcSearchPathClass::SetNodeAt(int32_t x, int32_t y, int32_t node) {
  if (x >= 0 && y >= 0 && x < FWidth && y < FHeight)
    FNodeIndex[size_t(y) * size_t(FWidth) + size_t(x)] = node;
  else
    FOutside.push_back(node);
}

// ---- open list: runs in list order, each with an upper bound of its F

int32_t TcSearchPathClass::OpenFirst() const {
  if (FRunHead >= FRunOrder.size()) return -1;
  const OpenRun& r = FRuns[size_t(FRunOrder[FRunHead].Run)];
  return r.Entries[r.Front].Node;
}

void TcSearchPathClass::OpenPopFirst() {
  OpenRun& r = FRuns[size_t(FRunOrder[FRunHead].Run)];
  if (++r.Front == r.Count) ++FRunHead;
}

// Where the walk for an F of f may start: every run before the returned
// position is known to hold only nodes below f.
size_t TcSearchPathClass::SkipStart(int32_t f) const {
  size_t start = FRunHead;
  for (const SkipMark& m : FSkip)
    if (m.F <= f && m.Position > start) start = m.Position;
  return start;
}

// Before the first node from the head whose F is at least the new F. Costs
// only ever drop in place, so the F kept beside each entry and the bound of
// each run may overstate but never understate: a run whose bound is below
// the new F holds no such node and is passed whole, and an entry that seems
// to qualify is checked against its node (and refreshed) before it counts.
// Each walk leaves a mark (the F and how far every run was below it), which
// stays true because no mark covers the last run and bounds never rise
// before it; later walks for an F at least as large start there.
void TcSearchPathClass::OpenInsert(int32_t node) {
  const int32_t f = FNodes[size_t(node)].F;
  const size_t runs = FRunOrder.size();
  RunSlot* slot = FRunOrder.data();
  for (size_t k = SkipStart(f); k < runs; ++k) {
    if (slot[k].Max < f) continue;
    OpenRun& r = FRuns[size_t(slot[k].Run)];
    OpenEntry* e = r.Entries;
    for (int32_t i = r.Front; i < r.Count; ++i) {
      if (e[i].F < f) continue;
      const int32_t now = FNodes[size_t(e[i].Node)].F;
      e[i].F = now;
      if (now >= f) {
        // A move of fixed size (past the live entries, into the spare half)
        // is a few vector moves rather than a library call.
        std::memmove(e + i + 1, e + i, sizeof(OpenEntry) * kRunCapacity);
        e[i] = {f, node};
        ++r.Count;
        Mark(f, k);
        if (r.Count == kRunCapacity) KeepRoom(k);
        return;
      }
    }
    // None qualified: the bound overstated and becomes exact.
    int32_t actual = INT32_MIN;
    for (int32_t i = r.Front; i < r.Count; ++i) actual = std::max(actual, e[i].F);
    slot[k].Max = actual;
  }
  // At the end of the list: into the last run while it has room, else into
  // a new run.
  if (FRunHead < runs) {
    OpenRun& last = FRuns[size_t(FRunOrder.back().Run)];
    if (last.Count - last.Front < kRunFill) {
      last.Entries[last.Count++] = {f, node};
      FRunOrder.back().Max = std::max(FRunOrder.back().Max, f);
      Mark(f, runs - 1);
      if (last.Count == kRunCapacity) KeepRoom(runs - 1);
      return;
    }
  }
  OpenRun& run = NewRun();
  run.Entries[run.Count++] = {f, node};
  FRunOrder.push_back({f, int32_t(FRunsUsed - 1)});
  Mark(f, runs);
}

void TcSearchPathClass::Mark(int32_t f, size_t position) {
  FSkip[size_t(f) & (kSkipMarks - 1)] = {f, position};
}

TcSearchPathClass::OpenRun& TcSearchPathClass::NewRun() {
  if (FRunsUsed == FRuns.size()) FRuns.emplace_back();
  OpenRun& r = FRuns[FRunsUsed++];
  r.Front = r.Count = 0;
  return r;
}

// A run that has become full makes room before the next insertion: it drops
// its popped entries, or when it has none it is split in two.
void TcSearchPathClass::KeepRoom(size_t k) {
  OpenRun& r = FRuns[size_t(FRunOrder[k].Run)];
  if (r.Front == 0) {
    SplitRun(k);
    return;
  }
  std::memmove(r.Entries, r.Entries + r.Front, size_t(r.Count - r.Front) * sizeof(OpenEntry));
  r.Count -= r.Front;
  r.Front = 0;
}

// The full run at list position k becomes two runs; marks past it move with
// the runs behind it (a mark left behind would only start walks earlier).
void TcSearchPathClass::SplitRun(size_t k) {
  const int32_t runId = FRunOrder[k].Run;
  OpenRun& tail = NewRun();  // may move the runs: r is taken after it
  const int32_t tailId = int32_t(FRunsUsed - 1);
  OpenRun& r = FRuns[size_t(runId)];
  const int32_t headCount = r.Count / 2;
  tail.Count = r.Count - headCount;
  std::memcpy(tail.Entries, r.Entries + headCount, size_t(tail.Count) * sizeof(OpenEntry));
  r.Count = headCount;
  int32_t headMax = INT32_MIN, tailMax = INT32_MIN;
  for (int32_t i = 0; i < r.Count; ++i) headMax = std::max(headMax, r.Entries[i].F);
  for (int32_t i = 0; i < tail.Count; ++i) tailMax = std::max(tailMax, tail.Entries[i].F);
  FRunOrder[k].Max = headMax;
  FRunOrder.insert(FRunOrder.begin() + std::ptrdiff_t(k + 1), RunSlot{tailMax, tailId});
  for (SkipMark& m : FSkip)
    if (m.Position > k) ++m.Position;
}

// ---- nodes

void TcSearchPathClass::Improve(int32_t node, int32_t parent, int32_t g) {
  Node& n = FNodes[size_t(node)];
  n.G = g;
  n.F = g + n.H;
  n.Parent = parent;
  // An open node keeps its place; the F kept beside it in the open list now
  // overstates, which the insertion allows for.
}

// A closed node's cost dropped: its children that now do better through it
// follow, and theirs after them (last pushed first). The children of a node
// are the nodes it met when it was expanded: the node at every neighbour
// cell the search may enter, in the order N to NW (each was there already
// or was made then). Open nodes have none.
void TcSearchPathClass::PropagateFrom(int32_t node) {
  static constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  int32_t current = node;
  while (true) {
    if (FNodes[size_t(current)].Closed) {
      const int32_t g = FNodes[size_t(current)].G + 1;
      const int32_t x0 = FNodes[size_t(current)].X, y0 = FNodes[size_t(current)].Y;
      for (int d = 0; d < 8; ++d) {
        const int32_t x = x0 + kDx[d], y = y0 + kDy[d];
        if (!(Movable(x, y) || (x == FTargetX && y == FTargetY))) continue;
        const int32_t child = NodeAt(x, y);
        if (child >= 0 && g < FNodes[size_t(child)].G) {
          Improve(child, current, g);
          FUpdateStack.push_back(child);
        }
      }
    }
    if (FUpdateStack.empty()) return;
    current = FUpdateStack.back();
    FUpdateStack.pop_back();
  }
}

int32_t TcSearchPathClass::NewNode(int32_t x, int32_t y, int32_t h, int32_t g, int32_t parent) {
  Node fresh;
  fresh.X = x;
  fresh.Y = y;
  fresh.H = h;
  fresh.G = g;
  fresh.F = g + h;
  fresh.Parent = parent;
  const int32_t id = int32_t(FNodes.size());
  FNodes.push_back(fresh);
  return id;
}

// One neighbour of node n, direction (DX, DY), taken when free or the
// target. inner: n lies away from the map's edges, so the cell is inside.
template <int DX, int DY>
[[gnu::always_inline]] inline void TcSearchPathClass::Visit(const TCellArrays& cells, int32_t n, int32_t x0,
                                                            int32_t y0, int32_t g, int32_t tx, int32_t ty, bool inner,
                                                            ptrdiff_t here) {
  const int32_t x = x0 + DX, y = y0 + DY;
  const ptrdiff_t at = here + ptrdiff_t(DY) * FWidth + DX;
  int32_t known;
  if (inner) {
    // A cell that has a node was entered before, so it may be entered again
    // (what may be entered does not change during a search). The start's
    // node was made without asking, but nothing ever costs less than it.
    known = cells.Index[at];
    if (known < 0 && ((cells.Flags[at] & 3) | cells.Occupied[at]) != 0 && !(x == tx && y == ty)) return;
  } else {
    if (!(Movable(x, y) || (x == tx && y == ty))) return;
    known = NodeAt(x, y);
  }
  if (known >= 0) {
    if (g < FNodes[size_t(known)].G) {
      Improve(known, n, g);
      if (FNodes[size_t(known)].Closed) PropagateFrom(known);
    }
    return;
  }
  const int32_t id = NewNode(x, y, Manhattan(x, y, tx, ty), g, n);
  if (inner)
    cells.Index[at] = id;
  else
    SetNodeAt(x, y, id);
  OpenInsert(id);
}

// Neighbours in the order N, NE, E, SE, S, SW, W, NW.
void TcSearchPathClass::Expand(int32_t n, int32_t tx, int32_t ty) {
  const int32_t x0 = FNodes[size_t(n)].X, y0 = FNodes[size_t(n)].Y;
  const int32_t g = FNodes[size_t(n)].G + 1;
  const bool inner = x0 >= 1 && y0 >= 1 && x0 < FWidth - 1 && y0 < FHeight - 1;
  const ptrdiff_t here = inner ? ptrdiff_t(y0) * FWidth + x0 : 0;
  // The cell arrays do not move during a search.
  const TCellArrays cells{Maper ? Maper->Flags.data() : nullptr, FOccupied.data(), FNodeIndex.data()};
  Visit<0, -1>(cells, n, x0, y0, g, tx, ty, inner, here);
  Visit<1, -1>(cells, n, x0, y0, g, tx, ty, inner, here);
  Visit<1, 0>(cells, n, x0, y0, g, tx, ty, inner, here);
  Visit<1, 1>(cells, n, x0, y0, g, tx, ty, inner, here);
  Visit<0, 1>(cells, n, x0, y0, g, tx, ty, inner, here);
  Visit<-1, 1>(cells, n, x0, y0, g, tx, ty, inner, here);
  Visit<-1, 0>(cells, n, x0, y0, g, tx, ty, inner, here);
  Visit<-1, -1>(cells, n, x0, y0, g, tx, ty, inner, here);
}

int32_t TcSearchPathClass::Search(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  FTargetX = tx;
  FTargetY = ty;
  const int64_t h0 = Manhattan(sx, sy, tx, ty);
  const int64_t budget = std::clamp<int64_t>(h0 * 160, 3000, 12000);
  const int64_t gLimit = h0 * 1000;
  SetNodeAt(sx, sy, NewNode(sx, sy, int32_t(h0), 0, -1));
  OpenInsert(0);
  for (int64_t i = 1;; ++i) {
    const int32_t n = OpenFirst();
    if (n < 0) return -1;
    const Node& node = FNodes[size_t(n)];
    if (i > budget || node.G >= gLimit || (node.X == tx && node.Y == ty)) return n;
    OpenPopFirst();
    FNodes[size_t(n)].Closed = true;
    ++FExpansions;
    Expand(n, tx, ty);
  }
}

bool TcSearchPathClass::FindPath(int32_t startX, int32_t startY, int32_t targetX, int32_t targetY,
                                 int32_t& reachedX, int32_t& reachedY) {
  if (pathlist) pathlist->Clear();
  FExpansions = 0;
  PrepareGrid();
  FNodes.reserve(4096);
  const int32_t found = Search(startX, startY, targetX, targetY);
  bool ok = false;
  if (found >= 0) {
    reachedX = FNodes[size_t(found)].X;
    reachedY = FNodes[size_t(found)].Y;
    for (int32_t n = found; n >= 0 && FNodes[size_t(n)].G >= 1; n = FNodes[size_t(n)].Parent)
      if (pathlist) pathlist->Add(FNodes[size_t(n)].X, FNodes[size_t(n)].Y);
    ok = true;
  }
  ResetSearch();
  return ok;
}
