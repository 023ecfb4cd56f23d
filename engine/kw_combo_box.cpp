/*
 * Runs a drop-down choice as two cooperating objects: the combo keeps the items, the selection and
 * the closed face, and the popup shows a scrolling window onto those same items. DropDown builds,
 * places and registers a new popup, and CloseUp unregisters it and parks it in retired_ until the
 * next opening. Mouse and keys both move Lit in the popup and end in CloseUp followed by Choose,
 * which alone raises the change event.
 */
#include "engine/kw_combo_box.h"

#include <algorithm>

#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "engine/kw_form_host.h"
#include "platform/mouse_capture.h"

// ---------------------------------------------------------------- popup

KwComboPopup::KwComboPopup(TKwComboBox* combo) : platform::Form(nullptr), Combo(combo) {
  KwForm = new TKwForm(this);
  KwForm->Color = KwRGB(2, 2, 5);
  KwForm->OnKdxPaint = [this](TKwImage* s) { Draw(s); };
}

KwComboPopup::~KwComboPopup() {
  // The capture is given up before the object dies, so mouse input is not left directed at a freed
  // form.
  platform::ReleaseMouseCapture(this);
  DestroyComponents();
}

// Rows start at y = 1, below the frame line. With RowHeight 14 and TopRow 3, y = 30 gives row 29 /
// 14 = 2 and so item 5. The y < 1 test is needed because integer division would turn y = 0 into
// row 0.
int KwComboPopup::RowAt(int y) const {
  if (y < 1 || RowHeight <= 0) return -1;
  const int row = (y - 1) / RowHeight;
  if (row >= Rows) return -1;
  const int i = TopRow + row;
  return i < int(Combo->Items.size()) ? i : -1;
}

void KwComboPopup::ClampTopRow() {
  // TopRow runs from 0 to 12 for 20 items in 8 rows. The inner max keeps the upper bound at 0 for
  // a short list, as std::clamp needs its bounds in order.
  TopRow = std::clamp(TopRow, 0, std::max(int(Combo->Items.size()) - Rows, 0));
}

// Scrolls no further than needed: with 8 rows from TopRow 0, Lit 10 gives TopRow 3 and sits on the
// last row.
void KwComboPopup::KeepLitVisible() {
  if (Lit < TopRow) TopRow = Lit;
  if (Lit >= TopRow + Rows) TopRow = Lit - Rows + 1;
  ClampTopRow();
  KwForm->Changed();
}

void KwComboPopup::Draw(TKwImage* s) {
  const int W = Width(), H = Height();
  const uint16_t frame = KwRGB(18, 18, 18);
  s->HLineClipped(0, 0, W - 1, frame);
  s->HLineClipped(0, H - 1, W - 1, frame);
  s->VLineClipped(0, 0, H - 1, frame);
  s->VLineClipped(W - 1, 0, H - 1, frame);
  for (int row = 0; row < Rows; ++row) {
    const int i = TopRow + row;
    if (i >= int(Combo->Items.size())) break;
    const int y = 1 + row * RowHeight;
    if (i == Lit) s->FillRect(TKwRect{1, y, W - 1, y + RowHeight}, KwRGB(6, 10, 31));
    KwTextOut(s, 3, y + 1, KwRGB(31, 31, 31), Combo->Items[size_t(i)]);
  }
}

void KwComboPopup::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Form::MouseDown(b, s, x, y);
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
    Combo->CloseUp();  // outside: no choice; this may free the popup
    return;
  }
  Pressed = true;
}

void KwComboPopup::MouseMove(platform::ShiftState s, int x, int y) {
  platform::Form::MouseMove(s, x, y);
  const int i = RowAt(y);
  // Off the rows Lit keeps its last value, so Enter still has a row to choose.
  if (x >= 0 && x < Width() && i >= 0 && i != Lit) {
    Lit = i;
    KwForm->Changed();
  }
}

void KwComboPopup::MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Form::MouseUp(b, s, x, y);
  if (b != platform::MouseButton::Left) return;
  // The release of the press that opened the list comes here too: only a
  // release on a row, or of a press made in the list, decides anything.
  const int i = (x >= 0 && x < Width()) ? RowAt(y) : -1;
  if (i >= 0) {
    // The list closes first, so a change handler finds it closed. If that handler opens it again,
    // DropDown frees this popup through retired_, so no member may be touched after Choose.
    TKwComboBox* combo = Combo;
    combo->CloseUp();
    combo->Choose(i);
  } else if (Pressed) {
    Pressed = false;
  }
}

bool KwComboPopup::MouseWheel(platform::ShiftState, int delta, int, int) {
  // One row per wheel event, whatever the size of delta. Lit stays on its item and may scroll out
  // of view.
  TopRow += delta > 0 ? -1 : 1;
  ClampTopRow();
  KwForm->Changed();
  return true;
}

// ---------------------------------------------------------------- combo

TKwComboBox::TKwComboBox(platform::Component* owner)
    : platform::Control(owner), ArrowImage(std::make_unique<TKwImage>(32, 32, 0, 0)) {
  SetFocusable(true);
}

// An open popup must leave the host's list before the members that own it are destroyed.
TKwComboBox::~TKwComboBox() { CloseUp(); }

void TKwComboBox::Loaded() {
  platform::Control::Loaded();
  if (Picture && !Picture->IsEmpty()) *ArrowImage = *Picture;
}

void TKwComboBox::SetPicture(const TKwImage* pic) {
  Picture = pic ? std::make_unique<TKwImage>(*pic) : nullptr;
  if (Picture && !Picture->IsEmpty()) *ArrowImage = *Picture;
  KwChanged(KDXForm);
}

void TKwComboBox::SetItemIndex(int i) {
  // An index out of range clears the selection and the text together.
  if (i < 0 || i >= int(Items.size())) {
    itemIndex_ = -1;
    text_.clear();
  } else {
    itemIndex_ = i;
    text_ = Items[size_t(i)];
  }
  KwChanged(KDXForm);
}

void TKwComboBox::SetText(const std::string& t) {
  text_ = t;
  // Text that matches no item is kept with index -1; among equal items the first is selected.
  auto it = std::find(Items.begin(), Items.end(), t);
  itemIndex_ = it == Items.end() ? -1 : int(it - Items.begin());
  KwChanged(KDXForm);
}

void TKwComboBox::ClearItems() {
  CloseUp();
  Items.clear();
  itemIndex_ = -1;
  text_.clear();
  KwChanged(KDXForm);
}

void TKwComboBox::Choose(int i) {
  // Choosing the current item again is ignored, so it raises no change event.
  if (i < 0 || i >= int(Items.size()) || i == itemIndex_) return;
  itemIndex_ = i;
  text_ = Items[size_t(i)];
  Change();
}

void TKwComboBox::Change() {
  KwChanged(KDXForm);
  platform::Control::Change();
}

void TKwComboBox::DoExit() {
  CloseUp();
  platform::Control::DoExit();
}

void TKwComboBox::DropDown() {
  if (popup_) return;
  if (OnDropDown) OnDropDown(this);
  // OnDropDown may have opened the list itself or emptied the items, so both are tested after it.
  if (popup_ || Items.empty()) return;
  retired_.reset();
  auto p = std::make_unique<KwComboPopup>(this);
  // Three items give 3 rows, and fifty give DropDownCount. The inner max keeps the clamp bounds in
  // order when that count is 0 or negative.
  p->Rows = std::clamp(int(Items.size()), 1, std::max(DropDownCount, 1));
  p->RowHeight = std::max(KwTextHeight("0"), 12) + 2;
  const int h = p->Rows * p->RowHeight + 2;
  int x = 0, y = 0;
  OriginInForm(x, y);
  if (platform::Form* f = ParentForm()) {
    x += f->Left();
    y += f->Top();
  }
  // Below the face, or above it when the surface ends first.
  int top = y + Height();
  // A face at y = 560, 20 high, with a list 114 high would end at 694, so the list goes to 560 -
  // 114 = 446. Without room above either, it stays below.
  if (top + h > 600 && y - h >= 0) top = y - h;
  p->SetBounds(x, top, std::max(Width(), 8), h);
  p->Lit = itemIndex_ >= 0 ? itemIndex_ : 0;
  p->KeepLitVisible();
  p->Show();
  p->KwForm->Changed();
  popup_ = std::move(p);
  HostAddKwForm(popup_.get(), popup_->KwForm);
  HostBringKwFormToFront(popup_.get(), popup_->KwForm);
  platform::SetMouseCapture(popup_.get());
  KwChanged(KDXForm);
}

void TKwComboBox::CloseUp() {
  if (!popup_) return;
  // popup_ is emptied before the calls below, so a nested CloseUp, for instance from DoExit,
  // returns at once.
  std::unique_ptr<KwComboPopup> p = std::move(popup_);
  platform::ReleaseMouseCapture(p.get());
  HostRemoveKwForm(p.get(), p->KwForm);
  p->Hide();
  KwChanged(KDXForm);
  // Kept until the next drop-down: the popup's own handler may be on the
  // stack (a click in the list closes it).
  retired_ = std::move(p);
}

void TKwComboBox::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::Control::MouseDown(b, s, x, y);
  if (b == platform::MouseButton::Left) DroppedDown() ? CloseUp() : DropDown();
}

void TKwComboBox::KeyDown(uint16_t& key, platform::ShiftState shift) {
  platform::Control::KeyDown(key, shift);
  const int n = int(Items.size());
  // A key the base handler set to 0 goes no further. Past this test n is at least 1, so n - 1 is a
  // valid index.
  if (key == 0 || n == 0) return;
  if (KwComboPopup* p = popup_.get()) {
    switch (key) {
      case VK_UP: p->Lit = std::max(p->Lit - 1, 0); break;
      case VK_DOWN: p->Lit = std::min(p->Lit + 1, n - 1); break;
      case VK_PRIOR: p->Lit = std::max(p->Lit - p->Rows, 0); break;
      case VK_NEXT: p->Lit = std::min(p->Lit + p->Rows, n - 1); break;
      case VK_HOME: p->Lit = 0; break;
      case VK_END: p->Lit = n - 1; break;
      case VK_RETURN: {
        // Lit is read before closing, and the choice comes last, when the change handler may open
        // a new list.
        const int lit = p->Lit;
        CloseUp();
        Choose(lit);
        key = 0;
        return;
      }
      case VK_ESCAPE:
      case VK_F4:
        CloseUp();
        key = 0;
        return;
      default: return;
    }
    p->KeepLitVisible();
    key = 0;
    return;
  }
  if ((key == VK_DOWN && (shift & platform::kAlt)) || key == VK_F4) {
    DropDown();
    key = 0;
    return;
  }
  switch (key) {
    case VK_UP:
    // With nothing selected (-1), Up gives max(-2, 0) and Down gives min(0, n - 1), so both choose
    // item 0. At either end Choose gets the current index and does nothing, but the key is still
    // consumed.
    case VK_LEFT: Choose(std::max(itemIndex_ - 1, 0)); break;
    case VK_DOWN:
    case VK_RIGHT: Choose(std::min(itemIndex_ + 1, n - 1)); break;
    case VK_HOME: Choose(0); break;
    case VK_END: Choose(n - 1); break;
    default: return;
  }
  key = 0;
}

void TKwComboBox::KdxDraw() {
  if (!KwCanDraw(*this, KDXForm)) return;
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  TKwImage* surface = KDXForm->Surface.get();
  if (FaceColor != 0) surface->FillRect(TKwRect{x, y, x + Width(), y + Height()}, FaceColor);
  if (Picture && !Picture->IsEmpty()) surface->DrawImage(ArrowImage.get(), x + Width() - ArrowImage->Width, y, true);
  // The text is drawn last and so lies over the arrow where the two meet.
  if (!text_.empty()) KwTextOut(surface, x + 2, y + 2, TextColor, text_);
}
