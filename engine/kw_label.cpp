/*
 * Draws text labels and picture cells into their window's surface. TKwLabel renders its caption
 * into a temporary image on every draw. TKwILabel keeps copies of its pictures instead: its
 * picture, colour and caption setters run Rebuild, which layers everything into ComposedImage, and
 * KdxDraw copies that and adds the moving glow. Border and glow share one classification,
 * GradeClassOf sorting the colour and RuleOf giving the numbers for its class. Once Closing is
 * set, setters, composing and drawing return early.
 */
#include "engine/kw_label.h"

#include <algorithm>

#include "engine/kw_font.h"
#include "platform/clock.h"
#include "platform/log.h"

// ---------------------------------------------------------------- TKwLabel

TKwLabel::TKwLabel(platform::Component* owner) : platform::Control(owner) {}
TKwLabel::~TKwLabel() = default;

void TKwLabel::SetCaption(const std::string& text) {
  platform::Control::SetCaption(text);
  KwChanged(KDXForm);
}

void TKwLabel::SetFontColor(uint16_t c) {
  FontColor = c;
  KwChanged(KDXForm);
}

void TKwLabel::SetBackColor(uint16_t c) {
  BackColor = c;
  KwChanged(KDXForm);
}

void TKwLabel::SetPicture(const TKwImage* pic) { Picture = pic ? std::make_unique<TKwImage>(*pic) : nullptr; }

void TKwLabel::KdxDraw() {
  if (!KwCanDraw(*this, KDXForm)) return;
  const std::string& text = Caption();
  if (text.empty() || Width() <= 0 || Height() <= 0) return;
  TKwImage img(Width(), Height(), 0, 0);
  img.Clear(BackColor);
  const int textX = KwAlignedX(alignment, Width(), KwTextWidth(text) + (Bold ? 1 : 0));
  KwTextOut(&img, textX, 0, FontColor, text);
  if (Bold) KwTextOut(&img, textX + 1, 0, FontColor, text);
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  KDXForm->Surface->DrawImage(&img, x, y, !OpaqueBack);
}

// ---------------------------------------------------------------- grades

namespace {

struct GradeRule {
  int rings;
  int base;
  int step;
  int points;
};

// Base is the first ring's percentage of the grade colour and step the fall per ring; classes with
// 0 points get no glow.
GradeRule RuleOf(KwGradeClass k) {
  switch (k) {
    case KwGradeClass::Grey: return {2, 80, 35, 0};
    case KwGradeClass::Green: return {3, 46, 14, 0};
    case KwGradeClass::Blue: return {4, 70, 14, 1};
    case KwGradeClass::Purple: return {5, 70, 14, 2};
    case KwGradeClass::Orange: return {6, 92, 14, 3};
    case KwGradeClass::Red: return {7, 105, 14, 4};
    case KwGradeClass::Other: break;
  }
  return {5, 105, 18, 1};
}

}  // namespace

// The order of the tests matters because their ranges overlap: (20, 0, 31) meets both the blue and
// the purple test and comes out blue, (20, 31, 0) meets green and orange and comes out green.
KwGradeClass GradeClassOf(uint16_t c) {
  const int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
  if (r == g && g == b) return KwGradeClass::Grey;
  if (g >= r + 8 && g >= b + 8) return KwGradeClass::Green;
  if (b >= r + 8 && b >= g + 8) return KwGradeClass::Blue;
  if (r >= 20 && b >= 20 && g <= 10) return KwGradeClass::Purple;
  if (r >= 20 && g >= 16 && b <= 8) return KwGradeClass::Orange;
  if (r >= 20 && g <= 10 && b <= 10) return KwGradeClass::Red;
  return KwGradeClass::Other;
}

uint16_t ShadeColor(uint16_t c, int p) {
  auto ch = [p](int v) { return std::min(v * p / 100, 31); };
  return KwRGB(ch((c >> 10) & 31), ch((c >> 5) & 31), ch(c & 31));
}

// Moves each channel p percent of its remaining way to 31: at 36 a channel of 11 becomes 11 + 720
// / 100 = 18.
uint16_t LightenColor(uint16_t c, int p) {
  auto ch = [p](int v) { return std::min(v + p * (31 - v) / 100, 31); };
  return KwRGB(ch((c >> 10) & 31), ch((c >> 5) & 31), ch(c & 31));
}

void DrawGradeBorder(TKwImage* image, uint16_t grade) {
  if (!image || grade == 0 || image->Width <= 4 || image->Height <= 4) return;
  const int w = image->Width, h = image->Height;
  const GradeRule rule = RuleOf(GradeClassOf(grade));
  // Small images get fewer rings than their class allows, but at least one: a red grade on 16 x 16
  // pixels gets 16 / 2 - 4 = 4 of its 7.
  const int n = std::max(std::min(std::min(w, h) / 2 - 4, rule.rings), 1);
  for (int i = 1; i <= n; ++i) {
    // Rings darken inward to a floor of 18 percent: purple runs 70, 56, 42, 28 and then 18, where
    // the step alone would give 14.
    const int p = std::max(rule.base - rule.step * (i - 1), 18);
    const uint16_t color = ShadeColor(grade, p);
    if (i > w - 1 - i || i > h - 1 - i) continue;
    for (int x = i; x <= w - 1 - i; ++x) {
      image->SetPixel(x, i, color);
      image->SetPixel(x, h - 1 - i, color);
    }
    for (int y = i + 1; y <= h - 2 - i; ++y) {
      image->SetPixel(i, y, color);
      image->SetPixel(w - 1 - i, y, color);
    }
  }
  image->SetPixel(1, 1, 0);
  image->SetPixel(w - 2, 1, 0);
  image->SetPixel(1, h - 2, 0);
  image->SetPixel(w - 2, h - 2, 0);
}

// ---------------------------------------------------------------- TKwILabel

TKwILabel::TKwILabel(platform::Component* owner) : platform::Control(owner) {
  ComposedImage = std::make_unique<TKwImage>();
  ComposedImage->TransparentColor = 0;
}

// Closing is set before hiding, so a setter, rebuild or draw reached from SetVisible returns at
// once, and KDXForm no longer points at the window.
TKwILabel::~TKwILabel() {
  Closing = true;
  KDXForm = nullptr;
  SetVisible(false);
}

void TKwILabel::Loaded() {
  platform::Control::Loaded();
  SetBounds(Left(), Top(), AlignWidth4(Width()), Height());
  if (Picture) SetPicture(Picture.get());
}

// The new copy is made before the old one is released, so img may point at the image the slot
// already holds.
void TKwILabel::SetCopy(std::unique_ptr<TKwImage>& slot, const TKwImage* img) {
  if (Closing) return;
  slot = img ? std::make_unique<TKwImage>(*img) : nullptr;
  Rebuild();
}

void TKwILabel::SetPicture(const TKwImage* pic) {
  if (Closing) return;
  if (pic != Picture.get()) Picture = pic ? std::make_unique<TKwImage>(*pic) : nullptr;
  SetImage(Picture && !Picture->IsEmpty() ? Picture.get() : nullptr);
}

void TKwILabel::SetImage(const TKwImage* img) { SetCopy(Image, img); }
void TKwILabel::SetOverlayImage(const TKwImage* img) { SetCopy(OverlayImage, img); }
void TKwILabel::SetCornerImage(const TKwImage* img) { SetCopy(CornerImage, img); }
void TKwILabel::SetBackImage(const TKwImage* img) { SetCopy(BackImage, img); }

void TKwILabel::SetBackColor(uint16_t c) {
  if (Closing) return;
  BackColor = c;
  Rebuild();
}

void TKwILabel::SetGradeColor(uint16_t c) {
  if (Closing) return;
  GradeColor = c;
  if (ComposedImage) Rebuild();
  KwChanged(KDXForm);
}

void TKwILabel::SetCaption(const std::string& text) {
  if (Closing) return;
  platform::Control::SetCaption(text);
  Rebuild();
  KwChanged(KDXForm);
}

void TKwILabel::SetKDXForm(TKwForm* f) {
  if (!Closing) KDXForm = f;
}

// DyeColor and DyeBrightness are plain fields read while composing, so a change to them shows
// after the next Rebuild.
void TKwILabel::DrawPicture(const TKwImage* pic, int x, int y) {
  if (!pic) return;
  if (DyeColor != 0)
    ComposedImage->DrawImageTinted(pic, x, y, static_cast<uint16_t>(DyeColor), DyeBrightness);
  else
    ComposedImage->DrawImage(pic, x, y, Transparent);
}

void TKwILabel::Rebuild() {
  if (Closing || Destroying() || !ComposedImage) return;
  const int w = Width(), h = Height();
  // The image has to end up exactly as wide as the label: were a 30 pixel label left with a 32
  // pixel image, this test and the one in KdxDraw would fail on every frame.
  if (ComposedImage->Width != w || ComposedImage->Height != h) {
    ComposedImage->Setsize(w, h);
    // Keep the label's exact size (Setsize rounds widths up to 4).
    ComposedImage->Width = std::max(w, 0);
    ComposedImage->Height = std::max(h, 0);
    ComposedImage->Bits.assign(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0);
    ComposedImage->Right = w - 1;
    ComposedImage->Bottom = h - 1;
  }
  ComposedImage->Clear(BackColor);
  // A cell without main picture, overlay or corner mark shows neither its background picture nor
  // its rings, just BackColor and the caption.
  if (Image || OverlayImage || CornerImage) {
    if (BackImage) DrawPicture(BackImage.get(), (w - BackImage->Width) / 2, (h - BackImage->Height) / 2);
    if (GradeColor != 0) DrawGradeBorder(ComposedImage.get(), GradeColor);
    if (Image) DrawPicture(Image.get(), (w - Image->Width) / 2, (h - Image->Height) / 2);
    if (OverlayImage) DrawPicture(OverlayImage.get(), w - OverlayImage->Width, h - OverlayImage->Height);
    if (CornerImage) DrawPicture(CornerImage.get(), 0, 0);
  }
  const std::string& text = Caption();
  if (!text.empty()) {
    const uint16_t color = ColorToKwColor(FontColor);
    const int textW = KwTextWidth(text);
    if (textW > w) {
      // The height of a line of two-byte characters, plus 5.
      const int step = KwTextHeight("\xB0\xA1") + 5;
      std::string rest = text, head;
      int y = 0;
      while (!rest.empty()) {
        // A line that would not fit whole is dropped: with h 40 and step 17, lines go at 0 and 17,
        // and the third would end at 51.
        if (y + step > h) break;
        const size_t before = rest.size();
        CutTextByWidth(rest, w, head);
        if (head.empty() && rest.size() == before) break;  // nothing fits
        KwTextOut(ComposedImage.get(), 0, y, color, head);
        y += step;
      }
    } else {
      KwTextOut(ComposedImage.get(), KwAlignedX(alignment, w, textW), 0, color, text);
    }
  }
  KwChanged(KDXForm);
}

void TKwILabel::KdxDraw() {
  if (Closing || !ComposedImage || !KwCanDraw(*this, KDXForm)) return;
  try {
    if (ComposedImage->Width != Width() || ComposedImage->Height != Height()) Rebuild();
    int x, y;
    KwPlace(*this, KDXForm, x, y);
    KDXForm->Surface->DrawImage(ComposedImage.get(), x, y, Transparent);
    // The glow goes onto the surface, not into ComposedImage, so its old positions need no erasing
    // from the cell.
    if (GradeColor != 0) DrawGradeGlow();
    if (OnPaint) OnPaint(this);
  } catch (...) {
    // A broken cell must not stop the rest of the window from drawing. It
    // would fail again every frame, so only the run's first such fault is
    // reported.
    static bool reported = false;
    if (!reported) {
      reported = true;
      platform::LogCaughtException("picture label " + Name + " draw");
    }
  }
}

void TKwILabel::DrawGradeGlow() {
  if (!KDXForm || !KDXForm->Surface || GradeColor == 0) return;
  const KwGradeClass k = GradeClassOf(GradeColor);
  if (k == KwGradeClass::Grey || k == KwGradeClass::Green) return;
  if (Width() <= 3 || Height() <= 3) return;
  int L, T;
  KwPlace(*this, KDXForm, L, T);
  const int x0 = L + 1, y0 = T + 1, x1 = L + Width() - 2, y1 = T + Height() - 2;
  const int a = Width() - 2, b = Height() - 2;
  if (a <= 1 || b <= 1) return;
  // Pixels on the outline of the a x b box, the corners counted once: a 40 x 40 label has a = b =
  // 38 and P = 148.
  const int P = 2 * a + 2 * b - 4;
  if (P <= 0) return;
  const int points = RuleOf(k).points;
  const int phase = int((platform::NowMs() / 40) % uint32_t(P));
  const bool warm = k == KwGradeClass::Orange || k == KwGradeClass::Red;
  TKwImage* surface = KDXForm->Surface.get();
  for (int j = 0; j <= 5; ++j) {
    // Six neighbouring pixels make up each glow point, lightened by 36 percent at j = 0 down to 16
    // at j = 5; orange and red add 20 to each.
    const int q = std::max(36 - 4 * j, 16) + (warm ? 20 : 0);
    const uint16_t color = LightenColor(GradeColor, q);
    for (int m = 0; m < points; ++m) {
      // Points are spread evenly along the outline, starting from the middle of the top edge: with
      // P 148, three points sit 0, 49 and 98 pixels on.
      const int s = (m * P / points + phase + j + a / 2) % P;
      int px, py;
      // The position runs clockwise over four sides that share no corner. With a = b = 38 the top
      // takes 0 to 37, the right 38 to 74, the bottom 75 to 111 and the left 112 to 147. Point m
      // travels m pixels further inside.
      if (s < a) {
        px = x0 + s;
        py = y0 + m;
        if (py > y1) continue;
      } else if (s < a + b - 1) {
        px = x1 - m;
        py = y0 + 1 + (s - a);
        if (px < x0) continue;
      } else if (s < 2 * a + b - 2) {
        px = x1 - 1 - (s - (a + b - 1));
        py = y1 - m;
        if (py < y0) continue;
      } else {
        px = x0 + m;
        py = y1 - 1 - (s - (2 * a + b - 2));
        if (px > x1) continue;
      }
      surface->SetPixel(px, py, color);
    }
  }
}

void TKwILabel::MouseMove(platform::ShiftState s, int x, int y) {
  if (Closing || Destroying() || !ComposedImage) return;
  platform::Control::MouseMove(s, x, y);
}

void TKwILabel::MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  if (Closing) return;
  platform::Control::MouseUp(b, s, x, y);
}
