/*
 * Connects keys, mouse, clipboard and typed text to the edit model and paints the result. Each
 * input handler lets the model do the work, marks the form for a redraw and calls Change only when
 * the model reports that the text really changed. Positions are byte offsets into the text
 * throughout, and DisplayText turns them into offsets of the shown string for painting. Focus
 * switches text input on and off, and a timer drives the caret.
 */
#include "engine/kw_edit.h"

#include <algorithm>

#include "engine/kw_font.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/mouse_capture.h"

TKwEdit::TKwEdit(platform::Component* owner) : platform::Control(owner) {
  SetFocusable(true);
  cursor = platform::Cursor::Text;
  CaretTimer = platform::EventLoop::Main().AddTimer(400, [this] { CaretTick(); });
}

TKwEdit::~TKwEdit() {
  platform::ReleaseMouseCapture(this);
  // The timer's callback holds this pointer, so it has to be removed before the object is gone.
  if (CaretTimer) platform::EventLoop::Main().RemoveTimer(CaretTimer);
  if (Focused()) platform::SetTextInputActive(false);
}

void TKwEdit::SetText(const std::string& bytes) {
  // The same text again is no change: a change handler that writes back a
  // filtered text (digits only, a clamped count) must come to rest.
  if (bytes == Model.Text()) return;
  Model.SetText(bytes);
  Change();
}

// A negative limit becomes 0, which the model's Insert takes as no limit.
void TKwEdit::SetMaxLength(int32_t n) { Model.MaxLength = std::max(n, 0); }

void TKwEdit::SetPasswordChar(char c) {
  Model.PasswordChar = c;
  KwChanged(KDXForm);
}

void TKwEdit::SetSelStart(int32_t pos) {
  // The clamp handles positions outside the text; MoveCaretTo then snaps one that falls inside a
  // two-byte character.
  Model.MoveCaretTo(std::clamp(pos, 0, int32_t(Model.Text().size())), false);
  KwChanged(KDXForm);
}

void TKwEdit::SetSelLength(int32_t n) {
  Model.SetSelection(Model.SelStart(), n);
  KwChanged(KDXForm);
}

void TKwEdit::SetSelection(int32_t start, int32_t length) {
  Model.SetSelection(start, length);
  KwChanged(KDXForm);
}

void TKwEdit::SelectAll() {
  Model.SelectAll();
  KwChanged(KDXForm);
}

void TKwEdit::CaretTick() {
  CaretOn = Focused() ? !CaretOn : false;
  KwChanged(KDXForm);
}

void TKwEdit::DoEnter() {
  CaretOn = true;
  KwChanged(KDXForm);
  int x = 0, y = 0;
  // Text input gets the box's rectangle as its origin in the form plus the form's own position. It
  // is worked out when the focus arrives.
  OriginInForm(x, y);
  if (platform::Form* f = ParentForm()) {
    x += f->Left();
    y += f->Top();
  }
  platform::SetTextInputActive(true, x, y, Width(), Height());
  platform::Control::DoEnter();
}

void TKwEdit::DoExit() {
  CaretOn = false;
  // An unfinished composition is dropped on leaving, not inserted.
  Model.Composition.clear();
  KwChanged(KDXForm);
  platform::SetTextInputActive(false);
  platform::Control::DoExit();
}

void TKwEdit::Change() {
  KwChanged(KDXForm);
  platform::Control::Change();
}

void TKwEdit::KeyDown(uint16_t& key, platform::ShiftState shift) { HandleKeyDown(key, shift); }

// Ctrl+A and Ctrl+C act before the window's handler, which then sees key 0. The switch reads key
// only after that handler, so a key it replaces is edited as the replacement, and one it clears
// ends at case 0.
void TKwEdit::HandleKeyDown(uint16_t& key, platform::ShiftState shift) {
  const bool ctrl = (shift & platform::kCtrl) != 0;
  const bool ext = (shift & platform::kShift) != 0;
  if (ctrl && key == 'A') {
    Model.SelectAll();
    KwChanged(KDXForm);
    key = 0;
  } else if (ctrl && key == 'C') {
    // A masked edit gives nothing; the key is consumed all the same.
    if (Model.SelLength() > 0) {
      const std::string copied = Model.CopyText();
      if (!copied.empty()) platform::SetClipboardText(platform::ToUtf8(copied));
      KwChanged(KDXForm);
    }
    key = 0;
  }
  if (key >= VK_LEFT && key <= VK_DOWN) KwChanged(KDXForm);
  platform::Control::KeyDown(key, shift);  // the window's OnKeyDown
  bool changed = false;
  switch (key) {
    case 0:
      return;
    case VK_BACK:
      changed = Model.Backspace();
      break;
    case VK_DELETE:
      changed = Model.Delete();
      break;
    case VK_HOME:
      Model.Home(ext);
      break;
    case VK_END:
      Model.End(ext);
      break;
    case VK_LEFT:
    case VK_UP:
      Model.Left(ext);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      Model.Right(ext);
      break;
    case 'V':
      if (ctrl) changed = Model.Paste(platform::FromUtf8(platform::GetClipboardText()));
      break;
    case 'X':
      if (ctrl) {
        std::string copied;
        changed = Model.Cut(copied);
        // The clipboard is written only after a successful cut, so a masked, read-only or empty
        // selection leaves its content alone.
        if (changed) platform::SetClipboardText(platform::ToUtf8(copied));
      }
      break;
    default:
      return;
  }
  KwChanged(KDXForm);
  // A refused edit, such as Backspace at the start, redraws but raises no change event.
  if (changed) Change();
}

void TKwEdit::KeyUp(uint16_t& key, platform::ShiftState shift) {
  platform::Control::KeyUp(key, shift);
  KwChanged(KDXForm);
}

// Splits the input into characters and offers each one to KeyPress. Change fires once at the end,
// however many characters went in.
void TKwEdit::TextInput(const std::string& bytes) {
  bool changed = false;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t n = platform::CharLenAt(bytes, i);
    std::string ch = bytes.substr(i, n);
    i += n;
    char k = ch[0];
    KeyPress(k);  // the window's OnKeyPress may refuse or replace a key
    if (k == 0) continue;
    // Only a one-byte character takes a replacement from the handler; a two-byte one can be
    // refused but is otherwise inserted as it came.
    if (n == 1) ch[0] = k;
    if (Model.Insert(ch)) changed = true;
  }
  Model.Composition.clear();
  KwChanged(KDXForm);
  if (changed) Change();
}

void TKwEdit::TextComposition(const std::string& bytes) {
  // A read-only edit shows no composition, since its text could not be inserted.
  Model.Composition = Model.ReadOnly ? std::string() : bytes;
  KwChanged(KDXForm);
}

// With "abcd", the selection "bc" and the composition "xyz", this returns "axyzd" with selStart 1,
// selLength 0 and caretByte 4. The model's own text is not touched.
std::string TKwEdit::DisplayText(int32_t& selStart, int32_t& selLength, int32_t& caretByte) const {
  std::string shown = Model.ShownText();
  selStart = Model.SelStart();
  selLength = Model.SelLength();
  caretByte = selStart;
  if (!Model.Composition.empty()) {
    std::string comp = Model.Composition;
    if (Model.Masked()) comp.assign(comp.size(), Model.PasswordChar);
    // The composition replaces the selection while it is being built.
    shown.replace(size_t(selStart), size_t(selLength), comp);
    selLength = 0;
    caretByte = selStart + int32_t(comp.size());
  }
  return shown;
}

// A text 130 pixels wide in a box of 100 starts at -30, which puts its end at the right edge.
int TKwEdit::TextOriginX(int textW) const { return textW > Width() ? Width() - textW : 0; }

// Measures the text up to each character boundary and keeps the nearest. With characters 8 pixels
// wide, origin 0 and x = 13, the distances are 13, 5, 3, 11, so the answer is after the second
// character. On a tie the earlier position stays, because only a smaller distance replaces it.
int32_t TKwEdit::PositionAt(int x) const {
  const std::string shown = Model.ShownText();
  int32_t s, n, c;
  const int x0 = TextOriginX(KwTextWidth(DisplayText(s, n, c)));
  int32_t best = 0;
  int bestDist = std::abs(x - x0);
  int32_t pos = 0;
  while (pos < int32_t(Model.Text().size())) {
    pos = Model.NextBoundary(pos);
    const int d = std::abs(x - (x0 + KwTextWidth(std::string_view(shown).substr(0, size_t(pos)))));
    if (d < bestDist) {
      bestDist = d;
      best = pos;
    }
  }
  return best;
}

void TKwEdit::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Control::MouseDown(b, s, x, y);
  if (b == platform::MouseButton::Left) {
    Model.MoveCaretTo(PositionAt(x), (s & platform::kShift) != 0);
    selecting_ = true;
    // The capture keeps the drag coming when the mouse leaves the box.
    platform::SetMouseCapture(this);
  }
  KwChanged(KDXForm);
}

void TKwEdit::MouseMove(platform::ShiftState s, int x, int y) {
  platform::Control::MouseMove(s, x, y);
  // selecting_ makes sure the drag began in this box; a button held down elsewhere and moved
  // across it selects nothing.
  if ((s & platform::kLeftButton) && selecting_) {
    Model.MoveCaretTo(PositionAt(x), true);
    KwChanged(KDXForm);
  }
}

void TKwEdit::MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Control::MouseUp(b, s, x, y);
  if (b == platform::MouseButton::Left) {
    selecting_ = false;
    platform::ReleaseMouseCapture(this);
  }
  KwChanged(KDXForm);
}

void TKwEdit::KdxDraw() {
  if (!KwCanDraw(*this, KDXForm)) return;
  const int W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  int32_t s, n, caretByte;
  const std::string shown = DisplayText(s, n, caretByte);
  const uint16_t color = static_cast<uint16_t>(FontColor & 0xFFFF);
  // The text is drawn into an image the size of the box, so whatever sticks out at either side is
  // cut off there and not painted over the form.
  TKwImage img(W, H, 0, 0);
  const int textW = KwTextWidth(shown);
  const int x0 = TextOriginX(textW);
  const int32_t len = int32_t(shown.size());
  s = std::clamp(s, 0, len);
  // Limiting s first and then n to len - s keeps the three substr calls below within the string.
  n = std::clamp(n, 0, len - s);
  if (n < 1) {
    KwTextOut(&img, x0, TextOffsetY, color, shown);
  } else {
    const std::string before = shown.substr(0, size_t(s));
    const std::string sel = shown.substr(size_t(s), size_t(n));
    const std::string after = shown.substr(size_t(s + n));
    const int bandX = x0 + KwTextWidth(before);
    const int bandW = std::max(KwTextWidth(sel), 1);
    int h = KwTextHeight(sel);
    // The band takes its height from the selected text, then from a digit, then from the box, so
    // it is at least one row high.
    if (h < 1) h = KwTextHeight("0");
    if (h < 1) h = H;
    const int top = std::max(TextOffsetY, 0);
    const int bottom = std::min(top + h, H - 1);
    const uint16_t band = KwRGB(6, 10, 31);
    for (int row = top; row <= bottom; ++row) img.HLineClipped(bandX, row, bandW - 1, band);
    KwTextOut(&img, x0, TextOffsetY, color, before);
    KwTextOut(&img, bandX, TextOffsetY, KwRGB(31, 31, 31), sel);
    KwTextOut(&img, bandX + bandW, TextOffsetY, color, after);
  }
  if (CaretOn) {
    const int cx = x0 + KwTextWidth(std::string_view(shown).substr(0, size_t(std::clamp(caretByte, 0, len))));
    if (cx >= 0 && cx < W) {
      KwTextOut(&img, cx, TextOffsetY, color, "|");
      KwTextOut(&img, cx, TextOffsetY + 1, color, "|");
    }
  }
  int px, py;
  KwPlace(*this, KDXForm, px, py);
  KDXForm->Surface->DrawImage(&img, px, py, true);
}
