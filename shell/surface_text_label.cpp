/*
 * Composes the caption in a temporary image that KdxDraw copies to the form's surface, while the
 * setters that alter the picture call KwChanged for the form.
 */
#include "shell/surface_text_label.h"

#include "engine/kw_font.h"
#include "engine/kw_image.h"

void TSurfaceTextLabel::SetCaption(const std::string& text) {
  if (text == Caption()) return;
  platform::Control::SetCaption(text);
  KwChanged(KDXForm);
}

void TSurfaceTextLabel::SetFontColor(uint16_t c) {
  if (c == FontColor) return;
  FontColor = c;
  KwChanged(KDXForm);
}

void TSurfaceTextLabel::SetBackColor(uint16_t c) {
  if (c == BackColor) return;
  BackColor = c;
  KwChanged(KDXForm);
}

void TSurfaceTextLabel::SetFontBold(bool b) { FontBold = b; }

// Both forms are told: the old one loses the label, the new one gains it.
void TSurfaceTextLabel::SetKDXForm(TKwForm* f) {
  KwChanged(KDXForm);
  KDXForm = f;
  KwChanged(KDXForm);
}

void TSurfaceTextLabel::SetBounds(int left, int top, int width, int height) {
  platform::Control::SetBounds(left, top, width, height);
  KwChanged(KDXForm);
}

void TSurfaceTextLabel::KdxDraw() {
  if (!KwCanDraw(*this, KDXForm)) return;
  const std::string& text = Caption();
  if (text.empty() || Width() <= 0 || Height() <= 0) return;
  TKwImage box(Width(), Height());
  box.Clear(BackColor);
  if (KwFontClass) {
    int tx = 0;
    // With Width 100, a 40-wide text starts at 30 centred or 60 right-aligned; a 130-wide one
    // gives a negative start, raised to 0 so its beginning stays visible.
    if (alignment != platform::Alignment::Left) {
      tx = Width() - KwTextWidth(text);
      if (alignment == platform::Alignment::Center) tx /= 2;  // toward zero
      if (tx < 0) tx = 0;
    }
    KwTextOut(&box, tx, 0, FontColor, text);
  }
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  KDXForm->Surface->DrawImage(&box, x, y, !OpaqueBack);
}
