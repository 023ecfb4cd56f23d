#include "engine/kw_form.h"

#include "platform/paths.h"

TKwForm::TKwForm(platform::Component* owner)
    : platform::Component(owner),
      Surface(std::make_unique<TKwImage>(32, 32, 0, 0)),
      OwnerForm(dynamic_cast<platform::Form*>(owner)),
      BackImage(std::make_unique<TKwImage>(32, 32, 0, 0)) {}

TKwForm::~TKwForm() {
  Dirty = false;
  Animating = false;
  OnKdxPaint = nullptr;
  OwnerForm = nullptr;
}

void TKwForm::Loaded() {
  if (Designing() || !OwnerForm) return;
  Surface->Setsize(OwnerForm->Width(), OwnerForm->Height());
  if (!ImageFileName.empty()) {
    // A back picture that is there but does not read (logged by the loader)
    // leaves the window at its layout size, its controls over the background
    // colour; a missing one still gives the stand-in picture's size.
    const bool there = platform::PathExists(ImageFileName);
    HasBackImage = BackImage->LoadFromFile(ImageFileName) || !there;
  }
}

void TKwForm::RedrawControls() {
  Animating = false;
  if (!OwnerForm || OwnerForm->Destroying()) return;
  const auto& list = OwnerForm->ComponentList();
  // By index: a draw handler may add components at run time.
  for (size_t i = 0; i < list.size(); ++i) {
    platform::Component* c = list[i];
    if (!c || c->Destroying()) continue;
    auto* d = dynamic_cast<KwDrawable*>(c);
    if (!d) continue;
    d->KdxDraw();
    if (d->KdxAnimating()) Animating = true;
  }
  if (OnKdxPaint) OnKdxPaint(Surface.get());
}

void TKwForm::PaintTo(TKwImage* Target) {
  if (Destroying() || !OwnerForm || OwnerForm->Destroying() || !OwnerForm->Visible()) return;
  if (Dirty || Animating) {
    const uint16_t clear = static_cast<uint16_t>(Color & 0xFFFF);
    // Setsize rounds the width up to 4: compare with that, or a window whose
    // width is not a multiple of 4 would get a new surface every rebuild.
    const int w = HasBackImage ? BackImage->Width : OwnerForm->Width();
    const int h = HasBackImage ? BackImage->Height : OwnerForm->Height();
    if (Surface->Width != AlignWidth4(w) || Surface->Height != h) Surface->Setsize(w, h);
    Surface->Clear(clear);
    if (HasBackImage) Surface->DrawImage(BackImage.get(), 0, 0, false);
    RedrawControls();
  }
  Dirty = Animating;
  if (!Target) return;
  const int x = OwnerForm->Left();
  const int y = OwnerForm->Top();
  switch (ShowMethod) {
    case FSM_NONE:
      Target->DrawImage(Surface.get(), x, y, TransParent);
      break;
    case FSM_DITHER:
      Target->DrawImageDither(Surface.get(), x, y, DitherLevel, TransParent);
      break;
    case FSM_DARKEN:
      Target->DrawImageRemap(Surface.get(), x, y, 31, DarkerBy5Table);
      break;
    case FSM_ImageOveray:
      Target->DrawImageOverlay(Surface.get(), x, y, OverlayPercent);
      break;
  }
}

bool KwCanDraw(const platform::Control& c, const TKwForm* f) {
  if (c.Designing() || c.Destroying() || !f || !c.Visible()) return false;
  const platform::WinControl* p = c.Parent();
  if (!p) return false;
  return p == f->OwnerForm || p->Visible();
}

void KwPlace(const platform::Control& c, const TKwForm* f, int& x, int& y) {
  x = c.Left();
  y = c.Top();
  const platform::WinControl* p = c.Parent();
  if (p && f && p != f->OwnerForm) {
    x += p->Left();
    y += p->Top();
  }
}
