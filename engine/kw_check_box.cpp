/*
 * Flips and paints a picture check box. Each assigned picture is drawn into a slot the box owns
 * and resizes the control to fit, so the last one assigned sets the size. A state change marks the
 * form, and KdxDraw later picks the picture from the enabled and checked state.
 */
#include "engine/kw_check_box.h"

TKwCheckBox::TKwCheckBox(platform::Component* owner) : platform::Control(owner) {}

TKwCheckBox::~TKwCheckBox() { KDXForm = nullptr; }

void TKwCheckBox::SetChecked(bool b) {
  Checked = b;
  KwChanged(KDXForm);
}

void TKwCheckBox::Assign(std::unique_ptr<TKwImage>& slot, const TKwImage* img) {
  if (!img) return;
  if (!slot) slot = std::make_unique<TKwImage>();
  slot->Setsize(img->Width, img->Height);
  slot->DrawImage(img, 0, 0, false);
  SetBounds(Left(), Top(), img->Width, img->Height);
  KwChanged(KDXForm);
}

void TKwCheckBox::AssignCheckedImage(const TKwImage* img) { Assign(CheckedImage, img); }
void TKwCheckBox::AssignUncheckedImage(const TKwImage* img) { Assign(UncheckedImage, img); }
void TKwCheckBox::AssignDisabledImage(const TKwImage* img) { Assign(DisabledImage, img); }

void TKwCheckBox::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  if (!Enabled()) return;
  platform::Control::MouseDown(b, s, x, y);
  SetChecked(!Checked);
}

void TKwCheckBox::KdxDraw() {
  if (!KwCanDraw(*this, KDXForm)) return;
  // Disabled wins over checked: a disabled box without a disabled picture draws nothing.
  const TKwImage* pic = !Enabled() ? DisabledImage.get() : Checked ? CheckedImage.get() : UncheckedImage.get();
  if (!pic) return;
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  KDXForm->Surface->DrawImage(pic, x, y, Transparent);
}
