/*
 * Scans a keyed image row by row and records where its opaque pixels lie, all rows sharing one run
 * list that each row indexes by First and Count.
 */
#include "engine/kw_image_runs.h"

TKwOpaqueRuns TKwOpaqueRuns::Build(const uint16_t* pixels, int32_t width, int32_t height, uint16_t key) {
  TKwOpaqueRuns out;
  out.Key = key;
  out.Width = width;
  out.Height = height;
  out.Rows.resize(std::size_t(height));
  std::vector<Run> row;
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* p = pixels + std::size_t(y) * std::size_t(width);
    row.clear();
    int32_t opaque = 0;
    for (int32_t x = 0; x < width;) {
      while (x < width && p[x] == key) ++x;
      const int32_t start = x;
      while (x < width && p[x] != key) ++x;
      if (x > start) {
        row.push_back({start, x - start});
        opaque += x - start;
      }
    }
    RowRuns& r = out.Rows[std::size_t(y)];
    r.First = uint32_t(out.Runs.size());
    if (row.empty()) continue;
    // Two runs with 8 opaque pixels between them average 4, so the row becomes one run from its
    // first opaque pixel to its last. A single short run already is that extent.
    if (int64_t(opaque) < int64_t(kMinMeanRun) * int64_t(row.size()) && row.size() > 1) {
      r.Dense = true;
      r.Count = 1;
      out.Runs.push_back({row.front().X, row.back().X + row.back().N - row.front().X});
    } else {
      r.Count = uint32_t(row.size());
      out.Runs.insert(out.Runs.end(), row.begin(), row.end());
    }
  }
  out.Runs.shrink_to_fit();
  return out;
}
