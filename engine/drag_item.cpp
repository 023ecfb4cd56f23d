/*
 * Creates and frees the shared drag item; repeated calls are harmless.
 */
#include "engine/drag_item.h"

TDragItem* DragItem = nullptr;

void CreateDragItem() {
  if (!DragItem) DragItem = new TDragItem;
}

void FreeDragItem() {
  delete DragItem;
  DragItem = nullptr;
}
