#include "world/object_animation.h"

#include <algorithm>

#include "world/map.h"
#include "world/object_data_list.h"
#include "world/world_caps.h"

namespace {

// The group's other parts, in the rows from y - rows to y + rows div 2 + 2
// and one column per id from the driver's right edge on; each part wraps
// at its own frame count.
void StepGroup(TMap& map, const TObjectDataList& objects, int32_t x, int32_t y, const TObjectRecord& driver,
               int32_t tick) {
  const int32_t firstId = driver.GroupFirstId, lastId = driver.GroupLastId;
  // Held to the map window and to the ids a library can hold, whatever the
  // record says.
  const int64_t columns =
      std::min<int64_t>({int64_t(lastId) - firstId + 1, world_caps::kLibraryIdCount, TMap::kWindowCells});
  const int64_t top = int64_t(y) - driver.GroupRows;
  const int64_t bottom = std::min<int64_t>(int64_t(y) + driver.GroupRows / 2 + 2, top + TMap::kWindowCells - 1);
  const int64_t left = int64_t(x) + driver.Width / 32 - 1;
  for (int64_t gy = top; gy <= bottom; ++gy)
    for (int64_t i = 0; i < columns; ++i) {
      TMapCell* cell = map.GetCellPtr(int32_t(left + i), int32_t(gy));
      if (!cell || cell->ObjectId <= firstId || cell->ObjectId > lastId) continue;
      map.SetCellTick(int32_t(left + i), int32_t(gy), tick);
      const TObjectRecord* rec = objects.GetRecord(cell->ObjectId);
      const int32_t count = rec ? rec->FrameCount : 0;
      cell->ObjectFrame = uint8_t(count > 0 ? (cell->ObjectFrame + 1) % count : 0);
    }
}

}  // namespace

int32_t StepMapObjectFrame(TMap& map, const TObjectDataList& objects, int32_t x, int32_t y, int32_t tick) {
  TMapCell* cell = map.GetCellPtr(x, y);
  if (!cell || cell->ObjectId == 0) return 0;
  const TObjectRecord* rec = objects.GetRecord(cell->ObjectId);
  if (!rec) return cell->ObjectFrame;
  if (rec->AnimKind == 1 && int64_t(map.GetCellTick(x, y)) + rec->FrameDelay < tick) {
    map.SetCellTick(x, y, tick);
    if (rec->GroupFirstId == rec->Id) {
      cell->ObjectFrame = uint8_t(rec->FrameCount > 0 ? (cell->ObjectFrame + 1) % rec->FrameCount : 0);
      StepGroup(map, objects, x, y, *rec, tick);
    }
  }
  return cell->ObjectFrame;
}
