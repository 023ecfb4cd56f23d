/*
 * Checks the grid path search against hand-made cases and against ReferenceSearch, a plain
 * list-walking form of the same algorithm, then the path list, the loading of map files into a
 * TcMaper and the module's set-up. Find hands a Grid's maper to the shared cSearchPathClass, runs
 * it and copies the shared pathlist into a Result, which can be compared whole. Both shared
 * objects have to exist first, which is why the search tests open with a PathFinderObjects.
 * Equality with the reference covers ties as well: the cell reached and the steps must be the
 * same, not just the length.
 */
#include "tests/support/fake_text_raster.h"
#include "world/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_init.h"
#include "platform/message_box.h"
#include "platform/text_raster.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_fixtures.h"
#include "tests/world/library_test_folder.h"
#include "world/grid_geometry.h"
#include "world/world_module.h"
#include "tests/support/fake_message_box.h"

namespace {

// ---------------------------------------------------------------- grids

// A grid drawn as text: '#' blocked by flag bit 0, '%' by bit 1, 'o'
// occupied by a character, anything else free.
struct Grid {
  TcMaper maper;
  std::vector<TGridCell> occupied;

  // Needs at least one row, with each row as long as the first, whose length becomes the width.
  // Flags are stored row by row, so cell (x, y) sits at y * Width + x.
  explicit Grid(const std::vector<std::string>& rows) {
    maper.Height = int32_t(rows.size());
    maper.Width = int32_t(rows[0].size());
    maper.Flags.assign(size_t(maper.Width) * size_t(maper.Height), 0);
    for (int32_t y = 0; y < maper.Height; ++y)
      for (int32_t x = 0; x < maper.Width; ++x) {
        const char c = rows[size_t(y)][size_t(x)];
        uint8_t& f = maper.Flags[size_t(y) * size_t(maper.Width) + size_t(x)];
        if (c == '#') f = 1;
        if (c == '%') f = 2 | 4;
        if (c == 'o') occupied.push_back({x, y});
      }
    HookOccupants();
  }
  Grid(int32_t w, int32_t h) {
    maper.Width = w;
    maper.Height = h;
    maper.Flags.assign(size_t(w) * size_t(h), 0);
    HookOccupants();
  }
  // The callback captures this and reads occupied when it is called, so a test may change the list
  // between searches. A copied or moved Grid would still point at the old one and must not be
  // made.
  void HookOccupants() {
    maper.OccupiedCells = [this](std::vector<TGridCell>& cells) {
      cells.insert(cells.end(), occupied.begin(), occupied.end());
    };
  }
  void Block(int32_t x, int32_t y) { maper.Flags[size_t(y) * size_t(maper.Width) + size_t(x)] = 1; }
};

// The path-finder objects of module initialisation, for one test.
class PathFinderObjects {
 public:
  // Creation and freeing are tied to scope, so a failed ASSERT that leaves the test early still
  // frees the shared objects.
  PathFinderObjects() { CreatePathFinderObjects(); }
  ~PathFinderObjects() { FreePathFinderObjects(); }
};

struct Result {
  bool ok = false;
  // The reference leaves -9999 here when it finds nothing. As results are compared whole, FindPath
  // must leave rx and ry untouched on failure too.
  int32_t rx = -9999, ry = -9999;
  std::vector<TGridCell> path;  // as pathlist holds it: reached cell first
  bool operator==(const Result&) const = default;
};

// SetMaper gets the plain address, so the grid has to live through the search. The shared pathlist
// is copied because the next search clears it.
Result Find(TcMaper& maper, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  cSearchPathClass->SetMaper(&maper);
  Result r;
  r.ok = cSearchPathClass->FindPath(sx, sy, tx, ty, r.rx, r.ry);
  for (int32_t i = 0; i < pathlist->Count(); ++i) r.path.push_back({pathlist->Get(i)->X, pathlist->Get(i)->Y});
  return r;
}

// Every step of the path is one cell (diagonals included) onto a free cell,
// except the last, which may be the (blocked or occupied) target; the first
// step leaves the start.
std::string CheckPathShape(const TcMaper& maper, const std::vector<TGridCell>& occupied, const Result& r,
                           int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  if (!r.ok) return "no path";
  if (r.path.empty()) return r.rx == sx && r.ry == sy ? "" : "empty path away from the start";
  if (r.path.front() != TGridCell{r.rx, r.ry}) return "path does not begin at the reached cell";
  TGridCell prev{sx, sy};
  // The path is stored from the reached cell back to the first step, so walking the indexes down
  // follows it from the start.
  for (size_t i = r.path.size(); i-- > 0;) {
    const TGridCell c = r.path[i];
    if (GetChebyshevDistance(prev.X, prev.Y, c.X, c.Y) != 1) return "a step is not to a neighbour";
    const bool target = c.X == tx && c.Y == ty;
    const bool free = maper.IsPassable(c.X, c.Y) && std::find(occupied.begin(), occupied.end(), c) == occupied.end();
    if (!free && !target) return "a step enters a blocked cell";
    prev = c;
  }
  return "";
}

// ---------------------------------------------------------------- reference

// The search written the plain way: linked open and closed lists walked for
// every lookup, the open list insertion walked from its head.
class ReferenceSearch {
 public:
  // F is G + H: the steps taken so far plus the Manhattan distance to the target. Next serves both
  // lists, which works because a node leaves the open list before it enters the closed one.
  struct Node {
    int32_t F = 0, H = 0, G = 0, X = 0, Y = 0;
    Node* Parent = nullptr;
    Node* Next = nullptr;
    Node* Children[8] = {};
  };

  ReferenceSearch(const TcMaper& maper, const std::vector<TGridCell>& occupied) : maper_(maper), occupied_(occupied) {}

  Result FindPath(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
    Result r;
    Node* n = Search(sx, sy, tx, ty);
    if (n) {
      r.ok = true;
      r.rx = n->X;
      r.ry = n->Y;
      // The start is the one node with G 0, so stopping there leaves it out of the path; a search
      // ending on the start gives an empty path.
      for (; n && n->G >= 1; n = n->Parent) r.path.push_back({n->X, n->Y});
    }
    for (Node* p : all_) delete p;
    all_.clear();
    return r;
  }

  int64_t closedImprovements = 0;

 private:
  bool IsMovable(int32_t x, int32_t y) const {
    return maper_.IsPassable(x, y) && std::find(occupied_.begin(), occupied_.end(), TGridCell{x, y}) == occupied_.end();
  }
  // Fills the first free slot. A node is expanded at most once and meets eight neighbours, so
  // eight slots are enough and the used ones have no gaps.
  static void PutChild(Node* parent, Node* child) {
    for (Node*& slot : parent->Children)
      if (!slot) {
        slot = child;
        return;
      }
  }
  Node* FindIn(Node* first, int32_t x, int32_t y) const {
    for (Node* n = first; n; n = n->Next)
      if (n->X == x && n->Y == y) return n;
    return nullptr;
  }
  // Goes before the first node whose F is not smaller, so among equal F the newest is taken first.
  // This decides which of several equal paths wins, so the compared results depend on it.
  void Insert(Node* node) {
    Node* prev = &openHead_;
    while (prev->Next && prev->Next->F < node->F) prev = prev->Next;
    node->Next = prev->Next;
    prev->Next = node;
  }

  Node* Search(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
    openHead_.Next = nullptr;
    closedHead_ = nullptr;
    const int64_t h0 = std::llabs(int64_t(tx) - sx) + std::llabs(int64_t(ty) - sy);
    // A distance of 50 gives 8000 expansions; 5 gives 800, raised to 3000; 130 gives 20800, cut to
    // 12000.
    const int64_t budget = std::clamp<int64_t>(h0 * 160, 3000, 12000), gLimit = h0 * 1000;
    Node* start = New(sx, sy);
    start->H = start->F = int32_t(h0);
    openHead_.Next = start;
    for (int64_t i = 1;; ++i) {
      Node* n = openHead_.Next;
      // An empty open list means no cell is left to try, the one way to fail; running out of
      // budget returns the head of the open list as a partial result.
      if (!n) return nullptr;
      if (i > budget || n->G >= gLimit || (n->X == tx && n->Y == ty)) return n;
      openHead_.Next = n->Next;
      n->Next = closedHead_;
      closedHead_ = n;
      static constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
      for (int d = 0; d < 8; ++d) {
        const int32_t x = n->X + kDx[d], y = n->Y + kDy[d];
        // The target passes even when blocked, occupied or off the map; without this exception
        // such targets could never be reached.
        if (!IsMovable(x, y) && !(x == tx && y == ty)) continue;
        const int32_t g = n->G + 1;
        if (Node* open = FindIn(openHead_.Next, x, y)) {
          PutChild(n, open);
          // Update changes F but leaves the node where it is in the open list, so the list need
          // not be strictly sorted afterwards. The indexed search has to reproduce this order to
          // match.
          if (g < open->G) Update(open, n, g);
        } else if (Node* closed = FindIn(closedHead_, x, y)) {
          PutChild(n, closed);
          // A diagonal step costs 1 yet lowers the Manhattan distance by up to 2: from (0, 0) to
          // (3, 3) H is 6 though three steps suffice. H can thus be too high, and a node may be
          // closed before its shortest way is found.
          if (g < closed->G) {
            ++closedImprovements;
            Update(closed, n, g);
            // The gain is passed on to children whose G now exceeds their parent's by more than
            // one. Each such child goes on the stack and has its own children checked later; the
            // loop ends because each push needs a strictly smaller G.
            std::vector<Node*> stack;
            Node* node = closed;
            while (true) {
              for (Node* c : node->Children) {
                if (!c) break;
                if (node->G + 1 < c->G) {
                  Update(c, node, node->G + 1);
                  stack.push_back(c);
                }
              }
              if (stack.empty()) break;
              node = stack.back();
              stack.pop_back();
            }
          }
        } else {
          Node* fresh = New(x, y);
          fresh->H = int32_t(std::llabs(int64_t(x) - tx) + std::llabs(int64_t(y) - ty));
          fresh->G = g;
          fresh->F = g + fresh->H;
          fresh->Parent = n;
          Insert(fresh);
          PutChild(n, fresh);
        }
      }
    }
  }
  static void Update(Node* node, Node* parent, int32_t g) {
    node->G = g;
    node->F = g + node->H;
    node->Parent = parent;
  }
  Node* New(int32_t x, int32_t y) {
    Node* n = new Node;
    n->X = x;
    n->Y = y;
    all_.push_back(n);
    return n;
  }

  const TcMaper& maper_;
  const std::vector<TGridCell>& occupied_;
  Node openHead_;
  Node* closedHead_ = nullptr;
  std::vector<Node*> all_;
};

// ---------------------------------------------------------------- the Part's cases

TEST(PathFinder, StartOnTheTargetReturnsAtOnceWithAnEmptyPath) {
  PathFinderObjects objects;
  Grid grid(10, 10);
  pathlist->Add(1, 1);  // cleared by the search
  const Result r = Find(grid.maper, 4, 4, 4, 4);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.rx, 4);
  EXPECT_EQ(r.ry, 4);
  EXPECT_TRUE(r.path.empty());
  // The start is already the target, so the search ends before expanding it.
  EXPECT_EQ(cSearchPathClass->LastExpansions(), 0);
}

TEST(PathFinder, OneDiagonalStepHoldsJustTheTarget) {
  PathFinderObjects objects;
  Grid grid(10, 10);
  const Result r = Find(grid.maper, 4, 4, 5, 3);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.path, (std::vector<TGridCell>{{5, 3}}));
  EXPECT_EQ(pathlist->Last()->X, 5);  // the next step
}

TEST(PathFinder, AWalledOrOccupiedTargetIsStillEntered) {
  PathFinderObjects objects;
  Grid grid({
      "...o......",
      "......###.",
      "......#%#.",
      "......#.#.",
      "..........",
  });
  // A wall cell whose one open neighbour lies below it, and an occupied cell.
  for (TGridCell target : {TGridCell{7, 2}, TGridCell{3, 0}}) {
    const Result r = Find(grid.maper, 1, 3, target.X, target.Y);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.rx, target.X);
    EXPECT_EQ(r.ry, target.Y);
    ASSERT_FALSE(r.path.empty());
    EXPECT_EQ(r.path.front(), target);
    EXPECT_EQ(CheckPathShape(grid.maper, grid.occupied, r, 1, 3, target.X, target.Y), "");
  }
  // The occupant also blocks cells it stands on for everyone else.
  EXPECT_FALSE(grid.maper.IsMovable(3, 0));
  EXPECT_TRUE(grid.maper.IsPassable(3, 0));
}

TEST(PathFinder, AnUnreachableTargetUsesTheWholeBudgetAndEndsOnTheBestOpenNode) {
  PathFinderObjects objects;
  // A ring of walls two cells around the target on an open 200 x 200 map.
  Grid grid(200, 200);
  const int32_t tx = 150, ty = 100;
  // The blocked cells form a closed square, corners included, so a diagonal step cannot slip
  // through either.
  for (int32_t d = -2; d <= 2; ++d) {
    grid.Block(tx + d, ty - 2);
    grid.Block(tx + d, ty + 2);
    grid.Block(tx - 2, ty + d);
    grid.Block(tx + 2, ty + d);
  }
  struct Case {
    int32_t sx, sy, budget;
  };
  // Budget: 160 per cell of Manhattan distance, within 3000 .. 12000.
  for (const Case c : {Case{145, 100, 3000}, Case{100, 100, 8000}, Case{20, 100, 12000}}) {
    const Result r = Find(grid.maper, c.sx, c.sy, tx, ty);
    // The search still reports success: ok means that some open cell was left to walk to, so a
    // caller must compare rx and ry with the target to know whether it was reached.
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.rx == tx && r.ry == ty);
    EXPECT_EQ(cSearchPathClass->LastExpansions(), c.budget) << c.sx;
    EXPECT_EQ(CheckPathShape(grid.maper, grid.occupied, r, c.sx, c.sy, tx, ty), "");
    ReferenceSearch ref(grid.maper, grid.occupied);
    if (c.budget == 3000) {
      EXPECT_EQ(ref.FindPath(c.sx, c.sy, tx, ty), r);
    }
  }
}

TEST(PathFinder, AnEnclosedStartFindsNothing) {
  PathFinderObjects objects;
  Grid grid({
      ".....",
      ".###.",
      ".#.#.",
      ".###.",
      ".....",
  });
  pathlist->Add(3, 3);
  int32_t rx = -1, ry = -1;
  cSearchPathClass->SetMaper(&grid.maper);
  // Expanding the start adds no neighbour, so the open list is empty and the search fails; the
  // point added before must be gone all the same.
  EXPECT_FALSE(cSearchPathClass->FindPath(2, 2, 4, 4, rx, ry));
  EXPECT_EQ(pathlist->Count(), 0);
}

TEST(PathFinder, CellsOffTheMapAreBlockedExceptAsTheTarget) {
  PathFinderObjects objects;
  // Larger than the smallest budget, so a search that cannot reach its
  // target runs out of budget rather than of open cells.
  Grid grid(60, 60);
  // Just west of column 0 as the target: entered.
  Result r = Find(grid.maper, 0, 2, -1, 2);
  EXPECT_EQ(r.path, (std::vector<TGridCell>{{-1, 2}}));
  // Two cells west: the cell between lies off the map, so it is never
  // reached; the budget runs out inside the map.
  r = Find(grid.maper, 0, 2, -2, 2);
  EXPECT_TRUE(r.ok);
  EXPECT_GE(r.rx, 0);
  for (const TGridCell& c : r.path) EXPECT_TRUE(c.X >= 0 && c.Y >= 0 && c.X < 60 && c.Y < 60);
  // A start off the map walks in.
  r = Find(grid.maper, -1, 3, 2, 3);
  EXPECT_EQ(CheckPathShape(grid.maper, grid.occupied, r, -1, 3, 2, 3), "");
  EXPECT_EQ(r.rx, 2);
  // With no grid only the target itself can be entered.
  cSearchPathClass->SetMaper(nullptr);
  int32_t rx = 0, ry = 0;
  EXPECT_TRUE(cSearchPathClass->FindPath(3, 3, 4, 4, rx, ry));
  EXPECT_EQ(rx, 4);
  // (5, 5) is two steps from (3, 3), and without a grid the cell between cannot be entered.
  EXPECT_FALSE(cSearchPathClass->FindPath(3, 3, 5, 5, rx, ry));
}

TEST(PathFinder, OccupantsAreReadOncePerSearchAndAvoided) {
  PathFinderObjects objects;
  Grid grid({
      "..........",
      "....o.....",
      "....o.....",
      "....o.....",
      "..........",
  });
  int calls = 0;
  grid.maper.OccupiedCells = [&](std::vector<TGridCell>& cells) {
    ++calls;
    cells.insert(cells.end(), grid.occupied.begin(), grid.occupied.end());
  };
  const Result r = Find(grid.maper, 1, 2, 8, 2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.rx, 8);
  EXPECT_EQ(CheckPathShape(grid.maper, grid.occupied, r, 1, 2, 8, 2), "");
  // The next search sees the occupants of its own time.
  grid.occupied.clear();
  const Result again = Find(grid.maper, 1, 2, 8, 2);
  EXPECT_EQ(calls, 2);
  // The bound means no longer than before. Equal length is possible, as going round the column by
  // diagonal steps still takes seven steps from x 1 to x 8.
  EXPECT_LT(again.path.size(), r.path.size() + 1);
  EXPECT_EQ(ReferenceSearch(grid.maper, grid.occupied).FindPath(1, 2, 8, 2), again);
}

// ---------------------------------------------------------------- same results as the plain search

TEST(PathFinder, IndexedSearchMatchesTheListWalkingSearchOnSeededMazes) {
  PathFinderObjects objects;
  // A fixed seed, with numbers taken straight from the generator by remainder, gives the same
  // mazes on each run, so the maze number in a failure is enough to find it again. Adding or
  // moving a draw changes the mazes after it.
  std::mt19937 rng(20261226);
  int64_t improvements = 0;
  int partial = 0, failed = 0, blockedTargets = 0;
  for (int maze = 0; maze < 320; ++maze) {
    // Mostly small mazes; a few wide open ones give long open lists and,
    // with their target walled in, run out of budget.
    const bool wide = maze % 32 == 0;
    const int32_t w = wide ? 70 : int32_t(8 + rng() % 25), h = wide ? 70 : int32_t(8 + rng() % 25);
    const uint32_t wallPercent = wide ? 8 : 10 + rng() % 35;
    Grid grid(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (rng() % 100 < wallPercent) grid.maper.Flags[size_t(y) * size_t(w) + size_t(x)] = uint8_t(1 + rng() % 3);
    for (uint32_t n = rng() % 12; n > 0; --n) grid.occupied.push_back({int32_t(rng() % w), int32_t(rng() % h)});
    const int32_t sx = int32_t(rng() % w), sy = int32_t(rng() % h);
    // The range is -1 to w and -1 to h, so a target may lie one cell off the map on any side.
    const int32_t tx = int32_t(rng() % (w + 2)) - 1, ty = int32_t(rng() % (h + 2)) - 1;
    // Each 64th maze closes a ring around its target. The IsPassable test is also false off the
    // map, which keeps Block from writing outside the flags.
    if (wide && maze % 64 == 0)
      for (int32_t d = -1; d <= 1; ++d)
        for (TGridCell c : {TGridCell{tx + d, ty - 1}, TGridCell{tx + d, ty + 1}, TGridCell{tx - 1, ty + d},
                            TGridCell{tx + 1, ty + d}})
          if (grid.maper.IsPassable(c.X, c.Y) && !(c.X == tx && c.Y == ty)) grid.Block(c.X, c.Y);
    ReferenceSearch ref(grid.maper, grid.occupied);
    const Result want = ref.FindPath(sx, sy, tx, ty);
    const Result got = Find(grid.maper, sx, sy, tx, ty);
    ASSERT_EQ(got, want) << "maze " << maze << " " << w << "x" << h << " from " << sx << "," << sy << " to " << tx
                         << "," << ty;
    if (got.ok) {
      EXPECT_EQ(CheckPathShape(grid.maper, grid.occupied, got, sx, sy, tx, ty), "") << maze;
    }
    improvements += ref.closedImprovements;
    partial += got.ok && !(got.rx == tx && got.ry == ty);
    failed += !got.ok;
    blockedTargets += !grid.maper.IsMovable(tx, ty);
  }
  // The mazes reach the paths that matter: closed nodes improved and pushed
  // on, budgets run out, enclosed starts, blocked targets.
  EXPECT_GT(improvements, 0);
  EXPECT_GT(partial, 0);
  EXPECT_GT(failed, 0);
  EXPECT_GT(blockedTargets, 0);
}

// ---------------------------------------------------------------- path list

TEST(PathList, PointsRoundTripAndDeleteIgnoresOutsideIndexes) {
  Tpathlist list;
  EXPECT_EQ(list.Last(), nullptr);
  list.Add(3, 4);
  list.Add(-1, 8191);
  list.Add(8192, -1);
  // x goes into the upper 16 bits and y into the lower: 3 * 65536 + 4 = 196612. A -1 must come
  // back negative from either half.
  EXPECT_EQ(list.Points[0], (3 << 16) | 4);
  ASSERT_NE(list.Get(1), nullptr);
  EXPECT_EQ(list.Get(1)->X, -1);
  EXPECT_EQ(list.Get(1)->Y, 8191);
  EXPECT_EQ(list.Get(1)->Index, 1);
  EXPECT_EQ(list.Last()->X, 8192);
  EXPECT_EQ(list.Last()->Y, -1);
  EXPECT_EQ(list.Get(3), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);
  list.Delete(5);
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 3);
  list.Delete(0);
  EXPECT_EQ(list.Get(0)->X, -1);
  list.DeleteLast();
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.DeleteLast();  // empty: nothing
}

// ---------------------------------------------------------------- grid loading

fixtures::MapFixture FlagMap(int32_t w, int32_t h) {
  fixtures::MapFixture m{w, h};
  m.cell = [](int32_t x, int32_t y) {
    fixtures::MapCellFixture c;
    // x and y weigh differently, so swapped axes show: (1, 0) gives 3 and (0, 1) gives 5.
    c.flags = uint8_t((x * 3 + y * 5) % 8);
    c.groundTile = uint16_t(x + 1);
    return c;
  };
  return m;
}

TEST(GridLoading, FlagsOfEveryFullBlockLandInPlaceAndTheRestIsZero) {
  LibraryTestFolder folder;
  // 100 x 90: 2 block columns and 2 block rows; columns 80..99 and rows
  // 80..89 lie in no block.
  folder.Loose("grid.map", fixtures::WriteZimMap2(FlagMap(100, 90)));
  folder.Archive({{"packed.map", fixtures::WriteZimMap2(FlagMap(120, 40))}});
  TcMaper maper;
  maper.cLoadMapFrom("grid.map");
  ASSERT_EQ(maper.Width, 100);
  ASSERT_EQ(maper.Height, 90);
  int wrong = 0;
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      const uint8_t want = x < 80 && y < 80 ? uint8_t((x * 3 + y * 5) % 8) : 0;
      wrong += maper.Flags[size_t(y) * 100 + size_t(x)] != want;
    }
  EXPECT_EQ(wrong, 0);
  // The cell lies past the last full block, so its flags are 0 and it counts as free.
  EXPECT_TRUE(maper.IsMovable(85, 85));
  EXPECT_FALSE(maper.IsMovable(100, 0));
  EXPECT_FALSE(maper.IsMovable(-1, 0));
  EXPECT_FALSE(maper.IsMovable(1, 0));  // flags 3
  maper.cLoadMapFrom("packed.map");     // from the map archive
  EXPECT_EQ(maper.Width, 120);
  EXPECT_EQ(maper.Flags[size_t(39) * 120 + 119], uint8_t((119 * 3 + 39 * 5) % 8));
}

TEST(GridLoading, BadFilesRaiseAndLeaveTheGridAsItWas) {
  LibraryTestFolder folder;
  folder.Loose("good.map", fixtures::WriteZimMap2(FlagMap(40, 40)));
  fixtures::MapFixture magic = FlagMap(40, 40);
  magic.magic = "ZIMMAP1";
  fixtures::MapFixture shortFile = FlagMap(80, 40);
  // The 80 by 40 map holds two blocks; the file ends one byte before the second is complete.
  shortFile.truncateTo = 28 + 19220 + 19219;
  fixtures::MapFixture missingBlocks = FlagMap(400, 400);
  missingBlocks.blockColumns = 1;
  missingBlocks.blockRows = 1;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // Names the error text expected from each file, or null where it must load. A width of 8192 is
  // accepted in edge.map, so cells.map is refused for its 2049 rows or its product of 16785408
  // cells. With 39 rows edge.map holds no whole block, so it needs no cell data.
  const Case cases[] = {
      {"magic.map", fixtures::WriteZimMap2(magic), "Not a valid Image Library File"},
      {"lower.map", [] {
         fixtures::MapFixture m = FlagMap(40, 40);
         m.magic = "zimmap2";  // case-insensitive: fine
         return fixtures::WriteZimMap2(m);
       }(), nullptr},
      {"header.map", [] {
         fixtures::MapFixture m = FlagMap(40, 40);
         m.truncateTo = 27;
         return fixtures::WriteZimMap2(m);
       }(), "Stream read error"},
      {"short.map", fixtures::WriteZimMap2(shortFile), "Stream read error"},
      {"blocks.map", fixtures::WriteZimMap2(missingBlocks), "Stream read error"},
      {"zero.map", fixtures::WriteZimMap2({0, 40}), "Not a valid Image Library File"},
      {"negative.map", fixtures::WriteZimMap2({40, -40}), "Not a valid Image Library File"},
      {"wide.map", fixtures::WriteZimMap2({8193, 1}), "Not a valid Image Library File"},
      {"cells.map", fixtures::WriteZimMap2({8192, 2049, {}, 0, 0}), "Not a valid Image Library File"},
      {"edge.map", fixtures::WriteZimMap2({8192, 39}), nullptr},
  };
  for (const Case& c : cases) {
    folder.Loose(c.name, c.bytes);
    TcMaper maper;
    maper.cLoadMapFrom("good.map");
    ASSERT_EQ(maper.Width, 40);
    if (!c.error) {
      EXPECT_NO_THROW(maper.cLoadMapFrom(c.name)) << c.name;
      continue;
    }
    try {
      maper.cLoadMapFrom(c.name);
      ADD_FAILURE() << c.name << " did not raise";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.name;
    }
    // The files short.map and blocks.map fail after the header has been accepted, so the loader
    // must not touch the grid in use until the whole file has been read.
    EXPECT_EQ(maper.Width, 40) << c.name;
    EXPECT_EQ(maper.Flags.size(), 1600u) << c.name;
  }
}

TEST(GridLoading, MissingOrRefusedNamesChangeNothing) {
  LibraryTestFolder folder;
  folder.Loose("good.map", fixtures::WriteZimMap2(FlagMap(40, 40)));
  TcMaper maper;
  maper.cLoadMapFrom("good.map");
  // A name that is not found or not accepted is no error, unlike a file with bad contents: nothing
  // is raised.
  for (const char* name : {"none.map", "..\\good.map", "", "a/../good.map", "C:\\good.map"}) {
    EXPECT_NO_THROW(maper.cLoadMapFrom(name)) << name;
    EXPECT_EQ(maper.Width, 40) << name;
  }
}

// ---------------------------------------------------------------- module initialisation

TEST(PathFinderModule, TheEngineMakesAndFreesTheThreeObjectsLast) {
  test_support::ScratchProgramFolder folder;
  platform::ScopedMessageBoxRecorder boxes;
  platform::ScopedFakeTextRaster fake;
  RegisterWorldModuleInit();
  RegisterWorldModuleInit();  // once is enough
  EngineInitialize();
  ASSERT_NE(cMaper, nullptr);
  ASSERT_NE(cSearchPathClass, nullptr);
  ASSERT_NE(pathlist, nullptr);
  // The module joins the search to the shared grid itself; the tests above set their own with
  // SetMaper.
  EXPECT_EQ(cSearchPathClass->Maper, cMaper);
  EXPECT_NE(MapPgk, nullptr);  // opened before
  EngineFinalize();
  EXPECT_EQ(cMaper, nullptr);
  EXPECT_EQ(cSearchPathClass, nullptr);
  EXPECT_EQ(pathlist, nullptr);
}

}  // namespace
