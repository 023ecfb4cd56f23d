// What a drag between windows carries. One shared instance, DragItem, serves
// every window (the engine's start-up creates it); the main form keeps a
// second one for drags that start on the play area. A start-drag handler
// fills every field it knows (the others 0) and hands the item over as the
// drag object; drop handlers read the fields. Nothing clears them after a
// drop: they keep the last drag's values until the next start-drag.
//
// Source window codes: 1 inventory slots, 2 wear slots (fashion slot + 100)
// and the character picture, 3 play area, 4 basic martial-art slots,
// 5 martial-art slots, 7 depository, 28 shortcut bar, 47 and 48 the rising
// martial-art pages, 49 the best martial-art page.
#pragma once
#include <cstdint>

#include "platform/forms.h"

class TDragItem : public platform::DragObject {
 public:
  int32_t SourceSlot = 0;    // the source control's Tag
  uint32_t SourceId = 0;     // ground item or object id, else 0
  int32_t SourceWindow = 0;  // code above
  int16_t X = 0;             // position of a play-area drag, else 0
  int16_t Y = 0;
};

extern TDragItem* DragItem;

// Engine start-up and end: create and free DragItem.
void CreateDragItem();
void FreeDragItem();
