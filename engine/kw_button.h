// The image button of every game window: four pictures (normal, pressed,
// hover, disabled) and an optional caption, drawn into the window's surface
// by the drawing contract of engine/kw_form.h. Clicks and the other mouse
// events reach the window through the usual control events; the button only
// tracks its look:
//   normal, hover (MouseOver), pressed (PressedLook while Tracking),
//   held (StuckDown by SetDown, pressed look until SetDown(false)),
//   disabled (Enabled false: the disabled picture whatever else holds).
// A missing picture falls back to the up picture, then to none.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/forms.h"

// Kit-wide guard: while a button draws, no other button draws.
extern int ButtonDrawDepth;

class TKwButton : public platform::Control, public KwDrawable {
 public:
  explicit TKwButton(platform::Component* owner);
  ~TKwButton() override;

  void Loaded() override;
  void KdxDraw() override;

  // Pictures given as pictures of the host (design-time style): copied, and
  // outside design mode converted and assigned at once.
  void SetUpImage(const TKwImage* pic);
  void SetDownImage(const TKwImage* pic);
  void SetImageMouse(const TKwImage* pic);
  void SetImageNotEnabled(const TKwImage* pic);

  // The way most windows give pictures (loaded from archives): none frees
  // the state's picture and stops (size unchanged, no redraw); otherwise an
  // opaque copy is stored, the button takes its size, the form is dirty.
  void AssignUpImage(const TKwImage* img);
  void AssignDownImage(const TKwImage* img);
  void AssignMouseImage(const TKwImage* img);
  void AssignNotEnabledImage(const TKwImage* img);

  void SetDown(bool b);
  void SetCaption(const std::string& text) override;
  const std::string& GetCaption() const { return Caption(); }
  void SetKDXForm(TKwForm* f) { KwMoveToForm(KDXForm, f); }
  TKwForm* GetKDXForm() const { return KDXForm; }

  // The picture the current state shows (null: none), by the choice rule.
  const TKwImage* ChosenKwImage() const;
  // The caption's colour (hover colour only when set) and its x inside the
  // button for a text of the given width (by alignment, at least 0).
  uint16_t CaptionColor() const;
  int CaptionX(int textWidth) const;

  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void MouseMove(platform::ShiftState s, int x, int y) override;
  void MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) override;

  // Host pictures, as given.
  std::unique_ptr<TKwImage> UpImage, DownImage, ImageNotEnabled, ImageMouse;
  // The pictures drawn into the surface.
  std::unique_ptr<TKwImage> UpKwImage, DownKwImage, NotEnabledKwImage, MouseKwImage;
  bool PressedLook = false;
  bool StuckDown = false;
  bool PaintedDown = false;
  bool Tracking = false;
  bool MouseOver = false;
  TKwForm* KDXForm = nullptr;
  uint32_t FontColor = 0;
  int32_t TextOffsetY = 0;
  uint32_t FontSelColor = 0;
  // The label's own properties the button uses.
  bool Transparent = false;
  bool AutoSize = false;

 private:
  void Assign(std::unique_ptr<TKwImage>& slot, const TKwImage* img);
  void SetHostPicture(std::unique_ptr<TKwImage>& host, const TKwImage* pic,
                      void (TKwButton::*assign)(const TKwImage*));
};
