// What the window registry's placement, drag and routing rules read of
// windows that other subsystems build. Each owner fills its entry when its
// window is created; until then the entry is null (or empty) and the rules
// act as if that window were hidden.
#pragma once
#include <functional>

#include "platform/forms.h"
#include "shell/frm_m.h"

struct TKwFormNeighbours {
  platform::Form* FrmWearItem = nullptr;    // equipment window, docked right
  platform::Form* FrmBottom = nullptr;      // bottom bar
  platform::Form* FrmNewMagic = nullptr;    // martial-arts window
  platform::Form* FrmMiniGame = nullptr;
  platform::Form* FrmQuantity = nullptr;    // shared count dialog
  platform::Form* PouchQuantity = nullptr;  // the depository's own count dialog
  platform::Form* FrmDepository = nullptr;  // the pouch window
  // TFrmBottom.HandleCommandHelpMouse (message, surface point, shift).
  std::function<bool(const TSurfaceMouseMessage&, int x, int y, platform::ShiftState)>
      HandleCommandHelpMouse;
  // TFrmDepository.ILabelDragDrop (slot label, drag object, x, y).
  std::function<void(platform::Control*, platform::DragObject*, int x, int y)> ILabelDragDrop;
  // Is the control an image label (TKwILabel)?
  std::function<bool(const platform::Control*)> IsKwILabel;
};

extern TKwFormNeighbours KwFormNeighbours;
