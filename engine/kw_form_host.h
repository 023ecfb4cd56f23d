// What a game window needs of the main form it is drawn on: a place in the
// window list (add, remove, raise), placement against the docked windows,
// the title-area move, and the display-mode queries that map the 800x600
// surface onto the real window. Windows, the combo box's drop-down and the
// login window reach the main form only through this interface; the main
// form installs itself as the host when it is made and removes itself when
// it goes. Without a host (tests of a lone window, tools) windows stay
// unregistered and the queries answer as the plain 800x600 window would.
#pragma once

namespace platform {
class Form;
}
class TKwForm;

class TKwFormHost {
 public:
  virtual ~TKwFormHost() = default;

  // The window list the frame paints from, index 0 on top.
  virtual int AddKwForm(platform::Form* form, TKwForm* kwForm) = 0;
  virtual void RemoveKwForm(platform::Form* form, TKwForm* kwForm) = 0;
  virtual void BringKwFormToFront(platform::Form* form, TKwForm* kwForm) = 0;

  // Placement kinds 0..5 (left, top, right, bottom, centre of the whole
  // view, centre of the free view) against the docked windows.
  virtual void PlaceForm(platform::Form* form, int kind) = 0;
  // The title-area move: follows the mouse until EndFormDrag or a release.
  virtual void StartFormDrag(platform::Form* form, int grabX, int grabY) = 0;
  virtual void EndFormDrag() = 0;

  // Display mode 0, 1 or 2; scaled in modes 1 and 2.
  virtual int GetDisplayMode() const = 0;
  virtual bool IsScaledMode() const = 0;
  // The real window's client size.
  virtual int ClientW() const = 0;
  virtual int ClientH() const = 0;
  // A client point onto the surface, and a surface rectangle back onto the
  // client (the input-method box of an edit is placed with it).
  virtual void ScalePoint(int& x, int& y) const = 0;
  virtual void SurfaceRectToClient(int& x, int& y, int& w, int& h) const = 0;
  // The width of the world view (800 less a docked equipment window).
  virtual int PlayViewWidth() const = 0;
};

// The host in force, or null.
TKwFormHost* KwFormHost();
void SetKwFormHost(TKwFormHost* host);
// Clears the host only when it is `host` (a host going away).
void ClearKwFormHost(TKwFormHost* host);

// Registration through the host in force; nothing without one.
void HostAddKwForm(platform::Form* form, TKwForm* kwForm);
void HostRemoveKwForm(platform::Form* form, TKwForm* kwForm);
void HostBringKwFormToFront(platform::Form* form, TKwForm* kwForm);
