// The registry of game windows drawn on the surface (index 0 on top), their
// placement, the title-area move and the mouse routing that delivers input to
// them: a class of its own that the main form owns and forwards its window
// host calls to (engine/kw_form_host.h). The display queries it needs (client
// size, scaling) come from that host.
//
// KwFormNeighbours is what the placement, drag and routing rules read of
// windows that other subsystems build. Each owner fills its entry when its
// window is created; until then the entry is null (or unfilled) and the rules
// act as if that window were hidden.
#pragma once
#include <vector>

#include "platform/entry.h"
#include "platform/forms.h"

class TKwForm;
class TKwFormHost;
class TPaintLabel;

// ---- Window registry entry ---------------------------------------------
struct TKwFormEntry {
  platform::Form* Form = nullptr;
  // The parent the form had before it was registered (given back on removal).
  platform::WinControl* SavedParent = nullptr;
  TKwForm* KwForm = nullptr;
};

// One mouse message offered to the surface routing (client coordinates of
// the main form, before mapping to the surface).
struct TSurfaceMouseMessage {
  enum Kind {
    Move,
    LeftDown,
    LeftUp,
    LeftDblClick,
    RightDown,
    RightUp,
    MiddleDown,
    MiddleUp,
    Wheel,
  };
  Kind kind = Move;
  int clientX = 0;
  int clientY = 0;
  platform::ShiftState shift = 0;
  int wheelDelta = 0;
};

struct TKwFormNeighbours {
  platform::Form* FrmWearItem = nullptr;    // equipment window, docked right
  platform::Form* FrmBottom = nullptr;      // bottom bar
  platform::Form* FrmNewMagic = nullptr;    // martial-arts window
  platform::Form* FrmMiniGame = nullptr;
  platform::Form* FrmQuantity = nullptr;    // shared count dialog
  platform::Form* PouchQuantity = nullptr;  // the depository's own count dialog
  platform::Form* FrmDepository = nullptr;  // the pouch window
  // TFrmBottom.HandleCommandHelpMouse (message, surface point, shift).
  platform::Entry<bool(const TSurfaceMouseMessage&, int x, int y, platform::ShiftState)>
      HandleCommandHelpMouse;
  // TFrmDepository.ILabelDragDrop (slot label, drag object, x, y).
  platform::Entry<void(platform::Control*, platform::DragObject*, int x, int y)> ILabelDragDrop;
  // Is the control an image label (TKwILabel)?
  platform::Entry<bool(const platform::Control*)> IsKwILabel;
};

extern TKwFormNeighbours KwFormNeighbours;

class TWindowRegistry {
 public:
  // `host` answers the display queries; `playArea` gets the mouse wherever
  // no window is (the main form's paint label).
  explicit TWindowRegistry(const TKwFormHost& host) : host_(host) {}
  ~TWindowRegistry();
  TWindowRegistry(const TWindowRegistry&) = delete;
  TWindowRegistry& operator=(const TWindowRegistry&) = delete;

  TPaintLabel* PlayArea = nullptr;

  std::vector<TKwFormEntry*> KwFormList;  // index 0 = topmost
  platform::Form* DragForm = nullptr;
  int DragGrabX = 0, DragGrabY = 0;
  int32_t LastDragMoveTick = 0;
  int MouseSurfaceX = 0, MouseSurfaceY = 0;
  platform::Control* HoverControl = nullptr;
  platform::Control* PressedControl = nullptr;
  int PressX = 0, PressY = 0;
  platform::Control* RightPressedControl = nullptr;
  uint8_t SurfaceDragActive = 0;

  int AddKwForm(platform::Form* form, TKwForm* kwForm);
  void RemoveKwForm(platform::Form* form, TKwForm* kwForm);
  void BringKwFormToFront(platform::Form* form, TKwForm* kwForm);
  // Frees every entry (the main form going away).
  void Clear();
  // The registered surface of a form, or null.
  TKwForm* KwFormOf(platform::Form* form) const;
  void RestoreKwFormParents();
  void AttachKwFormParents();
  bool IsNewMagicAboveWearItem() const;
  void PlaceForm(platform::Form* form, int kind);
  void StartFormDrag(platform::Form* form, int grabX, int grabY);
  void UpdateFormDrag(int32_t tick);
  // Offers a mouse message to the windows drawn on the surface; true when
  // it was handled (not passed on to the play area's default handling).
  bool RouteSurfaceMouse(const TSurfaceMouseMessage& msg);
  // Sends the mouse-leave notice to HoverControl and clears it.
  void EndHover();
  // A control going away must not stay the hover, press or drag target,
  // nor a window freed without RemoveKwForm in the list.
  void ForgetDestroyedControl(platform::Control* c);
  // The mouse cursor shown over the surface (set by the routing).
  platform::Cursor SurfaceCursor = platform::Cursor::Default;
  void SetSurfaceCursor(platform::Cursor c);
  // The three ends of the routing: a control, a window's background, the
  // play area. Points: control/window-local, then the surface point.
  bool RouteToControl(const TSurfaceMouseMessage& m, platform::Form* target,
                      platform::Control* c, int x, int y, int sx, int sy);
  bool RouteToWindow(const TSurfaceMouseMessage& m, platform::Form* target, int x, int y,
                     int sx, int sy);
  bool RouteToPlayArea(const TSurfaceMouseMessage& m, int sx, int sy);

 private:
  bool RouteToCapture(const TSurfaceMouseMessage& m, platform::Control* cap);
  const TKwFormHost& host_;
};
