#include "world/object_animation.h"

#include <algorithm>

#include "world/map.h"
#include "world/object_data_list.h"

namespace {

void NextFrame(TMapCell& cell, int32_t frameCount) {
  cell.ObjectFrame = uint8_t(cell.ObjectFrame + 1);
  if (frameCount <= 0 || cell.ObjectFrame >= frameCount) cell.ObjectFrame = 0;
}

}  // namespace

int32_t StepMapObjectFrame(TMap& map, const TObjectDataList& objects, int32_t x, int32_t y, int32_t tick) {
  TMapCell* cell = map.GetCellPtr(x, y);
  if (!cell || cell->ObjectId == 0) return 0;
  const TObjectRecord* rec = objects.GetRecord(cell->ObjectId);
  if (!rec) return 0;
  if (rec->AnimKind != 1) return cell->ObjectFrame;
  if (map.GetCellTick(x, y) + rec->FrameDelay < tick) {
    map.SetCellTick(x, y, tick);
    if (rec->GroupFirstId == rec->Id) {
      NextFrame(*cell, rec->FrameCount);
      const int32_t first = rec->GroupFirstId, last = rec->GroupLastId;
      const int32_t left = x + rec->Width / 32 - 1;
      // The window holds no more cells than this in either direction.
      const int32_t columns = std::min(last - first + 1, TMap::kWindowCells);
      const int32_t rows = std::clamp(rec->GroupRows, 0, TMap::kWindowCells);
      for (int32_t row = y - rows; row <= y + rows / 2 + 2; ++row)
        for (int32_t col = left; col < left + columns; ++col) {
          TMapCell* part = map.GetCellPtr(col, row);
          if (!part || part->ObjectId <= first || part->ObjectId > last) continue;
          map.SetCellTick(col, row, tick);
          NextFrame(*part, rec->FrameCount);
        }
    }
  }
  return cell->ObjectFrame;
}
