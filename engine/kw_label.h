// Text labels and image labels of the widget kit, drawn into their window's
// surface by the drawing contract of engine/kw_form.h.
//
// TKwLabel: one line of text with an optional box behind it (BackColor; 0
// gives no box, the surface shows around the glyphs).
// TKwILabel: the icon cell of every inventory, equipment, skill and shop
// window. It composes, once per change, a background picture, the grade
// rings, the main picture, a bottom-right overlay, a top-left corner mark and
// its caption into ComposedImage; each window redraw copies that cell and
// draws the grade glow, which runs around the cell one pixel every 40 ms on
// the platform clock (a visible label with a grade colour keeps its window
// rebuilding every frame).
//
// Grade classes of a colour (5-bit r, g, b), the first that matches:
//   grey r=g=b (2 rings), green g>=r+8 and g>=b+8 (3), blue b>=r+8 and
//   b>=g+8 (4, 1 glow point), purple r>=20 b>=20 g<=10 (5, 2), orange
//   r>=20 g>=16 b<=8 (6, 3), red r>=20 g<=10 b<=10 (7, 4), other (5, 1).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/forms.h"

class TKwLabel : public platform::Control, public KwDrawable {
 public:
  explicit TKwLabel(platform::Component* owner);
  ~TKwLabel() override;

  void KdxDraw() override;

  void SetCaption(const std::string& text) override;
  const std::string& GetCaption() const { return Caption(); }
  void SetFontColor(uint16_t c);
  void SetBackColor(uint16_t c);
  void SetKDXForm(TKwForm* f) { KwMoveToForm(KDXForm, f); }
  // Copied; never drawn into the surface.
  void SetPicture(const TKwImage* pic);

  std::unique_ptr<TKwImage> Picture;
  TKwForm* KDXForm = nullptr;
  uint16_t FontColor = 0x7FFF;
  uint16_t BackColor = 0;
  bool OpaqueBack = false;
  // Bold text: the glyphs drawn a second time one pixel to the right, as a
  // raster font is emboldened (the shared glyph cache holds one style).
  bool Bold = false;
};

enum class KwGradeClass { Grey, Green, Blue, Purple, Orange, Red, Other };
KwGradeClass GradeClassOf(uint16_t grade);
// Each channel * p / 100, capped at 31.
uint16_t ShadeColor(uint16_t c, int p);
// Each channel c + p * (31 - c) / 100, capped at 31.
uint16_t LightenColor(uint16_t c, int p);
// The grade rings inside image (ring 0, the outermost pixels, untouched).
void DrawGradeBorder(TKwImage* image, uint16_t grade);

class TKwILabel : public platform::Control, public KwDrawable {
 public:
  explicit TKwILabel(platform::Component* owner);
  ~TKwILabel() override;

  void Loaded() override;
  void KdxDraw() override;
  bool KdxAnimating() const override { return Visible() && GradeColor != 0; }

  void SetPicture(const TKwImage* pic);
  void SetImage(const TKwImage* img);
  void SetOverlayImage(const TKwImage* img);
  void SetCornerImage(const TKwImage* img);
  void SetBackImage(const TKwImage* img);
  void SetBackColor(uint16_t c);
  void SetGradeColor(uint16_t c);
  void SetCaption(const std::string& text) override;
  const std::string& GetCaption() const { return Caption(); }
  void SetKDXForm(TKwForm* f);

  void Rebuild();
  void DrawGradeGlow();

  void MouseMove(platform::ShiftState s, int x, int y) override;
  void MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) override;

  TKwForm* KDXForm = nullptr;
  bool Closing = false;
  std::unique_ptr<TKwImage> Picture;
  std::unique_ptr<TKwImage> Image;
  std::unique_ptr<TKwImage> OverlayImage;
  std::unique_ptr<TKwImage> CornerImage;
  std::unique_ptr<TKwImage> BackImage;
  uint16_t BackColor = 0;
  platform::NotifyEvent OnPaint;
  int32_t DyeColor = 0;
  int32_t DyeBrightness = 0;
  std::unique_ptr<TKwImage> ComposedImage;
  uint16_t GradeColor = 0;
  // The label's own properties the cell uses: the host font's colour (a
  // system colour, red in the low byte) and the transparent flag.
  uint32_t FontColor = 0;
  bool Transparent = false;
  // The hint text the game hint shows over the cell.
  std::string Hint;

 private:
  void SetCopy(std::unique_ptr<TKwImage>& slot, const TKwImage* img);
  void DrawPicture(const TKwImage* pic, int x, int y);
};
