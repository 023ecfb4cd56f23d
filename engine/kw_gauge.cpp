/*
 * Draws two kinds of bar, each composed into an image of its own that the form's redraw then blits
 * to the surface. The gauge recomposes and marks its form on every setter, and again at draw time
 * if its size changed. The progress bar recomposes when loaded or when a limit or the value is
 * set, and leaves the form unmarked.
 */
#include "engine/kw_gauge.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- TKwGauge

TKwGauge::TKwGauge(platform::Component* owner)
    : platform::Control(owner), GaugeImage(std::make_unique<TKwImage>()) {}
TKwGauge::~TKwGauge() = default;

void TKwGauge::Loaded() {
  platform::Control::Loaded();
  Rebuild();
}

int TKwGauge::FilledWidth() const {
  if (Progress <= 0 || MaxValue <= 0) return 1;
  // Widened first, since the difference of two 32-bit limits can overflow 32 bits.
  const int64_t range = int64_t(MaxValue) - MinValue;
  if (range == 0) return 1;
  const double w = double(Progress) / double(range) * Width();
  // A negative range ends as 1, and the cap keeps the conversion to int within range.
  if (!(w > 0) || w > 1e9) return w > 1e9 ? 1000000000 : 1;
  return std::max(int(w), 1);
}

void TKwGauge::Rebuild() {
  const int W = Width(), H = Height();
  if (W > 0 && H > 0) {
    GaugeImage->Setsize(W, H);
    GaugeImage->Clear(ColorToKwColor(BackColor));
    const int w = FilledWidth();
    const uint16_t fill = ColorToKwColor(w == 1 ? BackColor : ForeColor);
    // Progress above the range gives w beyond the image, hence the limit.
    GaugeImage->FillRect(TKwRect{0, 0, std::min(w, GaugeImage->Width), H}, fill);
  }
  KwChanged(KDXForm);
}

void TKwGauge::SetMinValue(int32_t v) {
  MinValue = v;
  Rebuild();
}
void TKwGauge::SetMaxValue(int32_t v) {
  MaxValue = v;
  Rebuild();
}
void TKwGauge::SetProgress(int32_t v) {
  Progress = v;
  Rebuild();
}
void TKwGauge::SetForeColor(uint32_t c) {
  ForeColor = c;
  Rebuild();
}
void TKwGauge::SetBackColor(uint32_t c) {
  BackColor = c;
  Rebuild();
}

void TKwGauge::KdxDraw() {
  if (!KwCanDraw(*this, KDXForm)) return;
  // Setsize rounds the width up to 4, so the raw width would force a rebuild on every draw. The
  // Dirty mark Rebuild sets here is overwritten when PaintTo finishes.
  if (GaugeImage->Width != AlignWidth4(Width()) || GaugeImage->Height != Height()) Rebuild();
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  KDXForm->Surface->DrawImage(GaugeImage.get(), x, y, Transparent);
}

// ---------------------------------------------------------------- TKwProgressBar

TKwProgressBar::TKwProgressBar(platform::Component* owner) : platform::Control(owner) {
  platform::Control::SetCaption("");
  SetBounds(Left(), Top(), 100, 20);
}
TKwProgressBar::~TKwProgressBar() = default;

void TKwProgressBar::Loaded() {
  platform::Control::Loaded();
  UpdatePicture();
}

// Null empties the slot and keeps the bar's size. The composed image still shows the old picture
// until UpdatePicture runs.
void TKwProgressBar::StoreSizing(std::unique_ptr<TKwImage>& slot, const TKwImage* pic) {
  slot = pic ? std::make_unique<TKwImage>(*pic) : nullptr;
  if (slot && !slot->IsEmpty()) SetBounds(Left(), Top(), slot->Width, slot->Height);
}

void TKwProgressBar::SetPicture(const TKwImage* pic) { StoreSizing(Picture, pic); }
void TKwProgressBar::SetBackPicture(const TKwImage* pic) { StoreSizing(BackPicture, pic); }

void TKwProgressBar::SetMinValue(int32_t v) {
  MinValue = v;
  UpdatePicture();
}
void TKwProgressBar::SetMaxValue(int32_t v) {
  MaxValue = v;
  UpdatePicture();
}
void TKwProgressBar::SetValue(int32_t v) {
  Value = v;
  UpdatePicture();
}

int TKwProgressBar::FilledWidth() const {
  const int64_t range = int64_t(MaxValue) - MinValue;
  if (range == 0 || !Picture) return 0;
  // A picture 101 wide at 50 of 100 gives 50.5, which becomes 50 in the default rounding mode.
  return int(std::nearbyint(double(Picture->Width) * double(Value) / double(range)));
}

void TKwProgressBar::UpdatePicture() {
  auto bmp = std::make_unique<TKwImage>();
  if (BackPicture && !BackPicture->IsEmpty()) {
    *bmp = *BackPicture;  // a plain copy, same exact size
    bmp->TransparentColor = 0;
  }
  const int w = std::min(FilledWidth(), bmp->Width);
  if (w > 0 && Picture && !Picture->IsEmpty()) {
    // With Value 120 of 100, a picture 100 wide and a back picture 150 wide, w is 120 and sw 100,
    // so columns 100 to 119 are filled with 0.
    const int sw = std::min(w, Picture->Width);
    // Rows of the picture stretched over the bitmap's height.
    for (int y = 0; y < bmp->Height; ++y) {
      // A picture 10 high on a bitmap 20 high: row 7 reads source row 3.
      const int sy = int(int64_t(y) * Picture->Height / bmp->Height);
      const uint16_t* src = Picture->Row(sy);
      uint16_t* dst = bmp->Row(y);
      std::copy(src, src + sw, dst);
      // Past the picture's own width the copied rectangle holds nothing.
      std::fill(dst + sw, dst + w, uint16_t(0));
    }
  }
  ComposedPicture = std::move(bmp);
}

void TKwProgressBar::DrawToSurface() {
  if (!KwCanDraw(*this, KDXForm) || !ComposedPicture) return;
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  KDXForm->Surface->DrawImage(ComposedPicture.get(), x, y, true);
}
