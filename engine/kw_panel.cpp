/*
 * Draws a panel into its form's surface: the held picture when it has pixels, else a fill of Color
 * at the panel's size, with the caption last so it lies on top.
 */
#include "engine/kw_panel.h"

#include "engine/kw_font.h"

TKwPanel::TKwPanel(platform::Component* owner) : platform::WinControl(owner) {}
TKwPanel::~TKwPanel() = default;

// Holds a copy; null brings back the colour fill.
void TKwPanel::SetPicture(const TKwImage* pic) { Picture = pic ? std::make_unique<TKwImage>(*pic) : nullptr; }

void TKwPanel::KdxDraw() {
  // The panel's own parent is not consulted.
  if (Destroying() || !KDXForm || !Visible()) return;
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  TKwImage* surface = KDXForm->Surface.get();
  if (Picture && !Picture->IsEmpty()) {
    surface->DrawImage(Picture.get(), x, y, true);
  } else if (Width() > 0 && Height() > 0) {
    TKwImage img(Width(), Height(), 0, 0);
    img.Clear(ColorToKwColor(Color));
    surface->DrawImage(&img, x, y, true);
  }
  if (!Caption().empty()) KwTextOut(surface, x, y, KwRGB(31, 31, 31), Caption());
}
