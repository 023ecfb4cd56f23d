// A one-line text label drawn into a window's surface: the caption in its
// font colour on a box of its back colour, aligned left, right or centred.
// The bottom bar's rows and labels and the stage strip's captions use it
// until the widget kit's own labels take their place; its members carry the
// kit label's names so that the change is a type change only.
//
// Drawing (by the contract of engine/kw_form.h): an empty caption draws
// nothing, not even the box; otherwise a Width x Height box of BackColor with
// the caption at y 0, copied to the surface with colour 0 left out unless
// OpaqueBack (a back colour of 0 gives no box).
#pragma once
#include <cstdint>
#include <string>

#include "engine/kw_form.h"
#include "platform/forms.h"

class TSurfaceTextLabel : public platform::Control, public KwDrawable {
 public:
  explicit TSurfaceTextLabel(platform::Component* owner) : platform::Control(owner) {}

  void KdxDraw() override;

  void SetCaption(const std::string& text) override;
  const std::string& GetCaption() const { return Caption(); }
  void SetFontColor(uint16_t c);
  void SetBackColor(uint16_t c);
  void SetFontBold(bool b);
  void SetKDXForm(TKwForm* f);
  void SetBounds(int left, int top, int width, int height) override;

  TKwForm* KDXForm = nullptr;
  uint16_t FontColor = 0x7FFF;
  uint16_t BackColor = 0;
  bool OpaqueBack = false;
  // The font's weight. Surface text is drawn by the shared glyph cache in
  // one weight, so this is kept as the label's state only.
  bool FontBold = false;

 protected:
  void VisibleChanged() override { KwChanged(KDXForm); }
};
