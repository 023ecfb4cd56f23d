// The widget form: the off-screen surface of one game window and the way it
// reaches the back buffer.
//
// A window owns one TKwForm and kit controls whose KDXForm names it. Nothing
// is painted by the system: every control draws itself into Surface, and the
// main form calls PaintTo once per frame for each visible window. The surface
// is rebuilt only when Dirty (a control called Changed) or Animating (an
// animated control was drawn last time); a clean window costs one blit.
//
// The drawing contract every kit control follows (KwCanDraw / KwPlace):
//  1. It draws only when not being destroyed, its KDXForm is set, it is
//     Visible, and its parent is the owner window or a visible control
//     (a hidden panel hides what sits on it).
//  2. Its place on the surface is its Left/Top plus, when its parent is not
//     the owner window, the parent's Left/Top: one level only.
//  3. It draws into KDXForm->Surface with the image blits, clipped.
//  4. A change of its look calls KDXForm->Changed().
// Controls implement KwDrawable; RedrawControls walks the owner's components
// in creation order and draws each one that does.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/kw_image.h"
#include "platform/forms.h"

enum TShowMethod { FSM_NONE = 0, FSM_DITHER = 1, FSM_DARKEN = 2, FSM_ImageOveray = 3 };

using TOnKdxPaint = std::function<void(TKwImage* aAnsImage)>;

// What RedrawControls needs of a kit control.
class KwDrawable {
 public:
  virtual ~KwDrawable() = default;
  virtual void KdxDraw() = 0;
  // True when this control's look moves with time and it was drawn: keeps
  // the form rebuilding every frame (image labels with a grade colour).
  virtual bool KdxAnimating() const { return false; }
};

class TKwForm : public platform::Component {
 public:
  explicit TKwForm(platform::Component* owner);
  ~TKwForm() override;

  void Loaded() override;
  void Changed() { Dirty = true; }
  void RedrawControls();
  void PaintTo(TKwImage* Target);

  std::unique_ptr<TKwImage> Surface;
  bool Dirty = false;
  bool Animating = false;
  platform::Form* OwnerForm = nullptr;
  int32_t DitherLevel = 4;
  TShowMethod ShowMethod = FSM_NONE;
  uint32_t Color = 0;  // low 16 bits: the 15-bit clear colour
  std::string ImageFileName;
  bool TransParent = false;
  TOnKdxPaint OnKdxPaint;
  std::unique_ptr<TKwImage> BackImage;
  bool HasBackImage = false;
  int32_t OverlayPercent = 20;
};

// Drawing contract, rule 1: may control c draw into form f now?
bool KwCanDraw(const platform::Control& c, const TKwForm* f);
// Rule 2: c's top-left corner on f's surface.
void KwPlace(const platform::Control& c, const TKwForm* f, int& x, int& y);
// Rule 4 for controls: marks f dirty when it is set.
inline void KwChanged(TKwForm* f) {
  if (f) f->Changed();
}
// The x of a caption textW wide inside a box w wide, by alignment (centre
// rounds toward zero); never below 0.
inline int KwAlignedX(platform::Alignment a, int w, int textW) {
  if (a == platform::Alignment::Left) return 0;
  int x = w - textW;
  if (a == platform::Alignment::Center) x /= 2;
  return x < 0 ? 0 : x;
}
// A control moving from one form to another: the surface it leaves and the
// one it joins both need a rebuild.
inline void KwMoveToForm(TKwForm*& slot, TKwForm* f) {
  KwChanged(slot);
  slot = f;
  KwChanged(slot);
}
