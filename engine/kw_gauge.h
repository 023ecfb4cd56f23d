// Two bars of the widget kit.
//
// TKwGauge: a two-colour bar; the filled part is Progress / (MaxValue -
// MinValue) of the width in ForeColor over BackColor (system colours, red in
// the low byte). An empty gauge, or one whose range is empty, shows only
// BackColor.
// TKwProgressBar: BackPicture with the left Value / (MaxValue - MinValue) of
// Picture over it. A new value shows at the window's next redraw (the
// setters do not mark the form). An empty range (MaxValue = MinValue) shows
// the back picture alone.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/forms.h"

class TKwGauge : public platform::Control, public KwDrawable {
 public:
  explicit TKwGauge(platform::Component* owner);
  ~TKwGauge() override;

  void Loaded() override;
  void KdxDraw() override;
  void Rebuild();
  // The filled width by the rule above (1 stands for empty).
  int FilledWidth() const;

  void SetMinValue(int32_t v);
  void SetMaxValue(int32_t v);
  void SetProgress(int32_t v);
  void SetForeColor(uint32_t c);
  void SetBackColor(uint32_t c);
  void SetKDXForm(TKwForm* f) { KDXForm = f; }

  // Enter and leave do nothing (the events do not fire).
  void MouseEnter() override {}
  void MouseLeave() override {}

  int32_t MinValue = 0;
  int32_t MaxValue = 100;
  int32_t Progress = 0;
  uint32_t ForeColor = 0;         // black
  uint32_t BackColor = 0xFFFFFF;  // white
  TKwForm* KDXForm = nullptr;
  bool Transparent = false;
  std::unique_ptr<TKwImage> GaugeImage;
};

class TKwProgressBar : public platform::Control, public KwDrawable {
 public:
  explicit TKwProgressBar(platform::Component* owner);
  ~TKwProgressBar() override;

  void Loaded() override;
  // The form's redraw calls DrawToSurface.
  void KdxDraw() override { DrawToSurface(); }
  void DrawToSurface();
  void UpdatePicture();
  // The width of Picture shown, rounded half to even; 0 for an empty range.
  int FilledWidth() const;

  void SetPicture(const TKwImage* pic);
  void SetBackPicture(const TKwImage* pic);
  void SetMinValue(int32_t v);
  void SetMaxValue(int32_t v);
  void SetValue(int32_t v);
  void SetKDXForm(TKwForm* f) { KDXForm = f; }

  std::unique_ptr<TKwImage> ComposedPicture;
  std::unique_ptr<TKwImage> BackPicture;
  std::unique_ptr<TKwImage> Picture;
  int32_t MinValue = 0;
  int32_t MaxValue = 100;
  int32_t Value = 0;
  TKwForm* KDXForm = nullptr;

 private:
  // Copies pic into slot; a picture with pixels sizes the bar to itself.
  void StoreSizing(std::unique_ptr<TKwImage>& slot, const TKwImage* pic);
};
