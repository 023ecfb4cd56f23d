// The image check box: a checked, an unchecked and a disabled picture. Any
// mouse button pressed on an enabled box flips it once (after the window's
// OnMouseDown); OnClick follows on the release, so click handlers see the
// new state. SetChecked changes the state without any event.
#pragma once
#include <memory>

#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/forms.h"

class TKwCheckBox : public platform::Control, public KwDrawable {
 public:
  explicit TKwCheckBox(platform::Component* owner);
  ~TKwCheckBox() override;

  void KdxDraw() override;
  void SetChecked(bool b);
  void AssignCheckedImage(const TKwImage* img);
  void AssignUncheckedImage(const TKwImage* img);
  void AssignDisabledImage(const TKwImage* img);
  void SetKDXForm(TKwForm* f) { KwMoveToForm(KDXForm, f); }
  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;

  std::unique_ptr<TKwImage> CheckedImage, UncheckedImage, DisabledImage;
  TKwForm* KDXForm = nullptr;
  bool Checked = false;
  bool Transparent = false;

 private:
  void Assign(std::unique_ptr<TKwImage>& slot, const TKwImage* img);
};
