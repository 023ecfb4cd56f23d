// The best-first search of TcSearchPathClass and the path list.
#include <algorithm>
#include <cstdlib>

#include "world/path_finder.h"

namespace {

// Open-list runs are split when they grow past this many nodes.
constexpr size_t kRunSplit = 64;

// Estimates are held below this so that F = G + H cannot overflow: no search
// runs long enough for G to come near the rest of the range.
constexpr int64_t kMaxEstimate = int64_t(1) << 30;

int32_t Manhattan(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t d = std::llabs(int64_t(x2) - x1) + std::llabs(int64_t(y2) - y1);
  return int32_t(std::min(d, kMaxEstimate));
}

constexpr int32_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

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
  FRuns.clear();
  FRunOrder.clear();
  FRunHead = 0;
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
  const OpenRun& r = FRuns[size_t(FRunOrder[FRunHead])];
  return r.Nodes[r.Front];
}

void TcSearchPathClass::OpenPopFirst() {
  OpenRun& r = FRuns[size_t(FRunOrder[FRunHead])];
  if (++r.Front == r.Nodes.size()) ++FRunHead;
}

// Before the first node from the head whose F is at least the new F. A run
// whose bound is below the new F holds no such node and is passed whole;
// bounds only ever overstate (costs only drop in place), and a run found to
// hold none has its bound made exact.
void TcSearchPathClass::OpenInsert(int32_t node) {
  const int32_t f = FNodes[size_t(node)].F;
  for (size_t k = FRunHead; k < FRunOrder.size(); ++k) {
    OpenRun& r = FRuns[size_t(FRunOrder[k])];
    if (r.MaxF < f) continue;
    int32_t actual = INT32_MIN;
    for (size_t i = r.Front; i < r.Nodes.size(); ++i) {
      const int32_t nf = FNodes[size_t(r.Nodes[i])].F;
      if (nf >= f) {
        r.Nodes.insert(r.Nodes.begin() + std::ptrdiff_t(i), node);
        if (r.Nodes.size() - r.Front > 2 * kRunSplit) {
          // Split the live part in two runs.
          OpenRun tail;
          const size_t mid = r.Front + (r.Nodes.size() - r.Front) / 2;
          tail.Nodes.assign(r.Nodes.begin() + std::ptrdiff_t(mid), r.Nodes.end());
          r.Nodes.erase(r.Nodes.begin() + std::ptrdiff_t(mid), r.Nodes.end());
          r.Nodes.erase(r.Nodes.begin(), r.Nodes.begin() + std::ptrdiff_t(r.Front));
          r.Front = 0;
          auto bound = [this](const OpenRun& run) {
            int32_t m = INT32_MIN;
            for (int32_t n : run.Nodes) m = std::max(m, FNodes[size_t(n)].F);
            return m;
          };
          r.MaxF = bound(r);
          tail.MaxF = bound(tail);
          FRuns.push_back(std::move(tail));
          FRunOrder.insert(FRunOrder.begin() + std::ptrdiff_t(k + 1), int32_t(FRuns.size() - 1));
        }
        return;
      }
      actual = std::max(actual, nf);
    }
    r.MaxF = actual;
  }
  // At the end of the list.
  if (FRunHead < FRunOrder.size()) {
    OpenRun& last = FRuns[size_t(FRunOrder.back())];
    if (last.Nodes.size() - last.Front < kRunSplit) {
      last.Nodes.push_back(node);
      last.MaxF = std::max(last.MaxF, f);
      return;
    }
  }
  OpenRun run;
  run.Nodes.reserve(kRunSplit);
  run.Nodes.push_back(node);
  run.MaxF = f;
  FRuns.push_back(std::move(run));
  FRunOrder.push_back(int32_t(FRuns.size() - 1));
}

// ---- nodes

void TcSearchPathClass::AddChild(Node& parent, int32_t child) {
  if (parent.ChildCount < 8) parent.Children[parent.ChildCount++] = child;
}

void TcSearchPathClass::Improve(int32_t node, int32_t parent, int32_t g) {
  Node& n = FNodes[size_t(node)];
  n.G = g;
  n.F = g + n.H;
  n.Parent = parent;
}

// A closed node's cost dropped: its children that now do better through it
// follow, and theirs after them (last pushed first).
void TcSearchPathClass::PropagateFrom(int32_t node) {
  int32_t current = node;
  while (true) {
    const Node& p = FNodes[size_t(current)];
    const int32_t g = p.G + 1;
    for (uint8_t c = 0; c < p.ChildCount; ++c) {
      const int32_t child = p.Children[c];
      if (g < FNodes[size_t(child)].G) {
        Improve(child, current, g);
        FUpdateStack.push_back(child);
      }
    }
    if (FUpdateStack.empty()) return;
    current = FUpdateStack.back();
    FUpdateStack.pop_back();
  }
}

void TcSearchPathClass::Expand(int32_t n, int32_t tx, int32_t ty) {
  const int32_t x0 = FNodes[size_t(n)].X, y0 = FNodes[size_t(n)].Y;
  for (int d = 0; d < 8; ++d) {
    const int32_t x = x0 + kStepX[d], y = y0 + kStepY[d];
    if (!(Movable(x, y) || (x == tx && y == ty))) continue;
    const int32_t g = FNodes[size_t(n)].G + 1;
    const int32_t known = NodeAt(x, y);
    if (known >= 0) {
      AddChild(FNodes[size_t(n)], known);
      if (g < FNodes[size_t(known)].G) {
        Improve(known, n, g);
        if (FNodes[size_t(known)].Closed) PropagateFrom(known);
      }
      continue;
    }
    Node fresh;
    fresh.X = x;
    fresh.Y = y;
    fresh.H = Manhattan(x, y, tx, ty);
    fresh.G = g;
    fresh.F = g + fresh.H;
    fresh.Parent = n;
    const int32_t id = int32_t(FNodes.size());
    FNodes.push_back(fresh);
    SetNodeAt(x, y, id);
    OpenInsert(id);
    AddChild(FNodes[size_t(n)], id);
  }
}

int32_t TcSearchPathClass::Search(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  const int64_t h0 = Manhattan(sx, sy, tx, ty);
  const int64_t budget = std::clamp<int64_t>(h0 * 160, 3000, 12000);
  const int64_t gLimit = h0 * 1000;
  Node start;
  start.X = sx;
  start.Y = sy;
  start.H = int32_t(h0);
  start.F = int32_t(h0);
  FNodes.push_back(start);
  SetNodeAt(sx, sy, 0);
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
