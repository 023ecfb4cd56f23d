/*
 * Tracks a button's mouse and held state, picks the picture that matches it and draws that with
 * the caption into the form's surface. The picture setters store private copies, so callers keep
 * ownership of what they pass. Mouse handlers and SetDown only change flags and report changes
 * through KwChanged; KdxDraw turns the flags into pixels by way of ChosenKwImage, CaptionX and
 * CaptionColor.
 */
#include "engine/kw_button.h"

#include "engine/kw_font.h"


int ButtonDrawDepth = 0;

namespace {

// The source must not be null; both callers test it first.
std::unique_ptr<TKwImage> CopyOf(const TKwImage* src) {
  auto img = std::make_unique<TKwImage>(src->Width, src->Height, 0, 0);
  img->DrawImage(src, 0, 0, false);
  return img;
}

// Lowers the depth on every way out of KdxDraw, including its early returns.
struct DrawDepthGuard {
  DrawDepthGuard() { ++ButtonDrawDepth; }
  ~DrawDepthGuard() { --ButtonDrawDepth; }
};

}  // namespace

TKwButton::TKwButton(platform::Component* owner) : platform::Control(owner) {}

TKwButton::~TKwButton() = default;

void TKwButton::Loaded() {
  platform::Control::Loaded();
  // Host pictures set in design mode were only stored, so they become drawn pictures here. Each
  // assignment also resizes the button, so the last picture present decides the final size.
  if (UpImage) AssignUpImage(UpImage.get());
  if (DownImage) AssignDownImage(DownImage.get());
  if (ImageNotEnabled) AssignNotEnabledImage(ImageNotEnabled.get());
  if (ImageMouse) AssignMouseImage(ImageMouse.get());
}

void TKwButton::SetHostPicture(std::unique_ptr<TKwImage>& host, const TKwImage* pic,
                               void (TKwButton::*assign)(const TKwImage*)) {
  host = pic ? CopyOf(pic) : nullptr;
  if (pic && !Designing()) (this->*assign)(host.get());
  AutoSize = false;
}

void TKwButton::SetUpImage(const TKwImage* pic) { SetHostPicture(UpImage, pic, &TKwButton::AssignUpImage); }
void TKwButton::SetDownImage(const TKwImage* pic) {
  SetHostPicture(DownImage, pic, &TKwButton::AssignDownImage);
}
void TKwButton::SetImageMouse(const TKwImage* pic) {
  SetHostPicture(ImageMouse, pic, &TKwButton::AssignMouseImage);
}
void TKwButton::SetImageNotEnabled(const TKwImage* pic) {
  SetHostPicture(ImageNotEnabled, pic, &TKwButton::AssignNotEnabledImage);
}

void TKwButton::Assign(std::unique_ptr<TKwImage>& slot, const TKwImage* img) {
  // The old picture is freed before the copy is made, so img must not be the picture this slot
  // already holds.
  slot.reset();
  if (!img) return;
  slot = CopyOf(img);
  SetBounds(Left(), Top(), img->Width, img->Height);
  KwChanged(KDXForm);
}

void TKwButton::AssignUpImage(const TKwImage* img) { Assign(UpKwImage, img); }
void TKwButton::AssignDownImage(const TKwImage* img) { Assign(DownKwImage, img); }
void TKwButton::AssignMouseImage(const TKwImage* img) { Assign(MouseKwImage, img); }
void TKwButton::AssignNotEnabledImage(const TKwImage* img) { Assign(NotEnabledKwImage, img); }

void TKwButton::SetDown(bool b) {
  PressedLook = b;
  StuckDown = b;
  // Ends any press in progress, so later mouse moves cannot alter the look just set.
  Tracking = false;
  // Storing the painted state stands for the host repaint: nothing is
  // painted by the system here.
  if (b != PaintedDown) PaintedDown = b;
  KwChanged(KDXForm);
}

void TKwButton::SetCaption(const std::string& text) {
  platform::Control::SetCaption(text);
  // The hover look is dropped before the immediate redraw, so the new caption appears in the
  // normal colour until the mouse enters again.
  MouseOver = false;
  KdxDraw();
}

const TKwImage* TKwButton::ChosenKwImage() const {
  const TKwImage* pic;
  // The order is the priority: disabled beats pressed, and pressed beats hover, so a button
  // pressed under the mouse shows the down picture.
  if (!Enabled())
    pic = NotEnabledKwImage.get();
  else if (PressedLook)
    pic = DownKwImage.get();
  else if (MouseOver)
    pic = MouseKwImage.get();
  else
    pic = UpKwImage.get();
  return pic ? pic : UpKwImage.get();
}

void TKwButton::KdxDraw() {
  // Tested before the guard is made, so a nested call returns without touching the depth.
  if (ButtonDrawDepth > 0) return;
  DrawDepthGuard guard;
  if (!KwCanDraw(*this, KDXForm)) return;
  TKwImage* surface = KDXForm->Surface.get();
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  // The picture goes first because the caption lies over it; with no picture at all the caption is
  // still drawn.
  if (const TKwImage* pic = ChosenKwImage()) surface->DrawImage(pic, x, y, Transparent);
  const std::string& text = Caption();
  if (text.empty()) return;
  KwTextOut(surface, x + CaptionX(KwTextWidth(text)), y + TextOffsetY, CaptionColor(), text);
}

uint16_t TKwButton::CaptionColor() const {
  // A hover colour of 0 means none is set, so 0 itself cannot serve as one.
  const uint32_t color = (MouseOver && FontSelColor != 0) ? FontSelColor : FontColor;
  return static_cast<uint16_t>(color & 0xFFFF);
}

int TKwButton::CaptionX(int textWidth) const { return KwAlignedX(alignment, Width(), textWidth); }

// Host repaints are no-ops here (nothing is painted by the system); the
// painted-down flag still records what a host repaint would have shown.
void TKwButton::MouseEnter() {
  platform::Control::MouseEnter();
  MouseOver = true;
  KwChanged(KDXForm);
}

void TKwButton::MouseLeave() {
  platform::Control::MouseLeave();
  MouseOver = false;
  KwChanged(KDXForm);
}

void TKwButton::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Control::MouseDown(b, s, x, y);
  // The base handler has already run, so a held button still passes the event on and only its look
  // stays fixed.
  if (b != platform::MouseButton::Left || StuckDown) return;
  Tracking = true;
  PressedLook = true;
  if (!PaintedDown) PaintedDown = true;
  KwChanged(KDXForm);
}

void TKwButton::MouseMove(platform::ShiftState s, int x, int y) {
  platform::Control::MouseMove(s, x, y);
  // Without a press under way, moves leave the look alone. During one, dragging off the button
  // releases the look and dragging back restores it.
  if (!Tracking) return;
  PressedLook = x >= 0 && x <= Width() && y >= 0 && y <= Height();
  if (PressedLook != PaintedDown) PaintedDown = PressedLook;
}

void TKwButton::MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Control::MouseUp(b, s, x, y);
  // If SetDown(true) took effect during the press, the release leaves the held look in place.
  if (b != platform::MouseButton::Left || StuckDown) return;
  PressedLook = false;
  Tracking = false;
  if (PaintedDown) PaintedDown = false;
  KwChanged(KDXForm);
}
