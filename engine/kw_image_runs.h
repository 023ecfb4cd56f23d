// Where a keyed image is opaque: per row, the runs of pixels that differ
// from the transparent value, so a keyed blit copies them and never looks
// at what is transparent. Rows whose runs are short on average (noise,
// dithered art) keep only their opaque extent and go through the branch-free
// keyed kernel over it: copying two-pixel runs one by one costs more than
// selecting eight pixels at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct TKwOpaqueRuns {
  struct Run {
    int32_t X = 0, N = 0;  // pixels X .. X+N-1 of the row are opaque
  };
  struct RowRuns {
    uint32_t First = 0;   // index of the row's first run in Runs
    uint32_t Count = 0;   // runs of the row (0: nothing opaque)
    bool Dense = false;   // one run: the opaque extent, drawn with the kernel
  };

  // What the runs were built from; they hold for nothing else.
  uint64_t Generation = 0;
  uint32_t Key = 0;
  int32_t Width = 0, Height = 0;
  std::vector<RowRuns> Rows;
  std::vector<Run> Runs;

  // Rows whose runs average fewer pixels than this are kept dense.
  static constexpr int32_t kMinMeanRun = 8;

  // The runs of `rows` (height rows of width pixels, row after row) against
  // the 16-bit key.
  static TKwOpaqueRuns Build(const uint16_t* pixels, int32_t width, int32_t height, uint16_t key);
};
