// A coloured or pictured area that groups other controls. A panel hides the
// controls on it when it is hidden (drawing contract), but it never draws
// them: the form's walk does, in creation order. A black panel without a
// picture shows nothing (colour 0 is transparent); its caption still shows,
// in white at its top-left corner.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/forms.h"

class TKwPanel : public platform::WinControl, public KwDrawable {
 public:
  explicit TKwPanel(platform::Component* owner);
  ~TKwPanel() override;

  void KdxDraw() override;
  void SetPicture(const TKwImage* pic);

  TKwForm* KDXForm = nullptr;
  std::unique_ptr<TKwImage> Picture;
  uint32_t Color = 0;  // system colour, red in the low byte
};
