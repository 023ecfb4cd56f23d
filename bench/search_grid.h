// The path search's benchmark grid: 256 x 256 cells, 10 % walls, the target
// walled in on the far side, and 200 cells for characters to stand on.
#pragma once
#include <random>
#include <vector>

#include "world/path_finder.h"

struct SearchGrid {
  static constexpr int32_t kSide = 256, kStartX = 30, kStartY = 128, kTargetX = 220, kTargetY = 128;
  TcMaper maper;
  std::vector<TGridCell> occupants;

  SearchGrid() {
    maper.Width = maper.Height = kSide;
    maper.Flags.assign(size_t(kSide) * kSide, 0);
    std::mt19937 rng(7);
    for (uint8_t& f : maper.Flags) f = rng() % 10 == 0 ? 1 : 0;
    for (int32_t d = -2; d <= 2; ++d)
      for (TGridCell c : {TGridCell{kTargetX + d, kTargetY - 2}, TGridCell{kTargetX + d, kTargetY + 2},
                          TGridCell{kTargetX - 2, kTargetY + d}, TGridCell{kTargetX + 2, kTargetY + d}})
        maper.Flags[size_t(c.Y) * kSide + size_t(c.X)] = 1;
    maper.Flags[size_t(kStartY) * kSide + kStartX] = 0;
    while (occupants.size() < 200) {
      const TGridCell c{int32_t(rng() % 120), int32_t(64 + rng() % 128)};
      if (!(c.X == kStartX && c.Y == kStartY)) occupants.push_back(c);
    }
  }
};
