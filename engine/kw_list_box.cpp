/*
 * Keeps a list of text rows and paints the visible ones, with background and scroll bar, into
 * ListImage. Items and ItemColors run in parallel, so whatever adds or removes a row must change
 * both. Most changes end in DrawItems, which settles VisibleLines and TopIndex through
 * RecalcLines, repaints ListImage and puts it on the window's surface; KdxDraw alone just copies
 * the finished image. Mouse, wheel and keys move the selection, the first visible row and the
 * thumb, and then repaint the same way.
 */
#include "engine/kw_list_box.h"

#include <algorithm>

#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "platform/codepage.h"
#include "platform/mouse_capture.h"

// One value serves all list boxes: MouseDown sets it when a thumb is grabbed, and MouseMove
// subtracts it so the thumb does not jump to the pointer.
int32_t ThumbGrabOffset = 0;
platform::Entry<void(platform::Control*)> ListBoxLeaveHook;

namespace {

// The picture rule: none changes nothing; otherwise the slot takes the
// picture's size, the picture drawn in colour-keyed, cropped to its content.
void StorePicture(std::unique_ptr<TKwImage>& slot, const TKwImage* pic) {
  if (!pic) return;
  if (!slot)
    slot = std::make_unique<TKwImage>(pic->Width, pic->Height, 0, 0);
  else
    slot->Setsize(pic->Width, pic->Height);
  slot->DrawImage(pic, 0, 0, true);
  slot->CropToContent();
}

}  // namespace

TKwListBox::TKwListBox(platform::Component* owner)
    : platform::WinControl(owner), ListImage(std::make_unique<TKwImage>()) {
  SetFocusable(true);
}

// A list destroyed during a thumb drag must not stay behind as the capture's target.
TKwListBox::~TKwListBox() { platform::ReleaseMouseCapture(this); }

void TKwListBox::Loaded() {
  platform::WinControl::Loaded();
  if (ItemHeight != 0) VisibleLines = (Height() - 2 * ItemMerginY) / ItemHeight;
}

void TKwListBox::AddItem(const std::string& text) {
  Items.push_back(text);
  ItemColors.push_back(0);
  if (ClampOnAdd) KeepSelectionVisible();
  DrawItems();
}

std::string TKwListBox::GetItem(int index) const {
  if (index < 0 || index >= Count()) return {};
  return Items[size_t(index)];
}

void TKwListBox::SetItem(int index, const std::string& text) {
  if (index >= 0 && index < Count()) Items[size_t(index)] = text;
  DrawItems();
}

void TKwListBox::DeleteItem(int index) {
  if (index < 0 || index >= Count()) return;
  Items.erase(Items.begin() + index);
  ItemColors.erase(ItemColors.begin() + index);
  DrawItems();
}

void TKwListBox::Clear() {
  Items.clear();
  ItemColors.clear();
  TopIndex = 0;
  ThumbTop = ButtonHeight;
  DrawItems();
}

// Packs the text colour into the low 16 bits and the background into the high 16. A word of 0
// means the list's own colours, so 0 on 0 cannot be asked for. The change shows at the next
// DrawItems.
void TKwListBox::SetItemColor(int index, uint16_t color, uint16_t backColor) {
  if (index < 0 || index >= Count()) return;
  ItemColors[size_t(index)] = uint32_t(color) | (uint32_t(backColor) << 16);
}

// Puts a row beyond the first page on the last visible line: with 10 lines, row 14 gives TopIndex
// 5. An i of -1 leaves no row selected.
void TKwListBox::SetItemIndex(int i) {
  ItemIndex = i;
  TopIndex = i < VisibleLines ? 0 : i - VisibleLines + 1;
  DrawItems();
}

// RecalcLines comes first because the limit depends on VisibleLines. With 30 rows, 10 lines,
// height 200 and ButtonHeight 16, t = 10 gives m = 20 and ThumbTop 16 + 10 * 152 / 20 = 92.
void TKwListBox::SetScrollTop(int t) {
  t = std::max(t, 0);
  RecalcLines();
  const int m = std::max(Count() - VisibleLines, 0);
  TopIndex = std::min(t, m);
  ThumbTop = m == 0 ? ButtonHeight : ButtonHeight + TopIndex * (Height() - 3 * ButtonHeight) / m;
  DrawItems();
}

void TKwListBox::SetWrappedText(const std::string& text) {
  Items.clear();
  ItemColors.clear();
  std::string rest = text, head;
  while (!rest.empty()) {
    CutTextByWidth(rest, Width(), head);
    if (head.empty()) {
      // Not even one character fits: it gets a line of its own rather
      // than the cutting going round for ever.
      const size_t n = platform::CharLenAt(rest, 0);
      head = rest.substr(0, n);
      rest.erase(0, n);
    }
    Items.push_back(head);
    ItemColors.push_back(0);
  }
  DrawItems();
}

void TKwListBox::SetBackImage(const TKwImage* pic) { StorePicture(BackPicture, pic); }
void TKwListBox::SetScrollUpImages(const TKwImage* held, const TKwImage* normal) {
  StorePicture(UpHeldImage, held);
  StorePicture(UpImage, normal);
}
// These are the pictures drawn at ThumbTop, the moving part of the bar; the lower button's come in
// through SetScrollTrackImages.
void TKwListBox::SetScrollDownImages(const TKwImage* held, const TKwImage* normal) {
  StorePicture(ThumbHeldImage, held);
  StorePicture(ThumbImage, normal);
}
void TKwListBox::SetScrollTrackImages(const TKwImage* held, const TKwImage* normal) {
  StorePicture(DownHeldImage, held);
  StorePicture(DownImage, normal);
}
void TKwListBox::SetScrollBackImage(const TKwImage* pic) { StorePicture(ScrollBackImage, pic); }

// Blanks the pixels but keeps the slots, so DrawScrollBar still finds them set and goes on drawing
// them at their old sizes.
void TKwListBox::ClearScrollImages() {
  for (auto* slot : {&UpHeldImage, &ThumbHeldImage, &DownHeldImage, &UpImage, &ThumbImage, &DownImage,
                     &ScrollBackImage})
    if (*slot) (*slot)->Clear(0);
}

void TKwListBox::RecalcLines() {
  if (ItemHeight == 0) ItemHeight = 12;
  VisibleLines = std::max((Height() - 2 * ItemMerginY) / ItemHeight, 1);
  if (TopIndex < 0) TopIndex = 0;
  if (Count() - VisibleLines < TopIndex) TopIndex = Count() - VisibleLines;
  // Needed a second time, since a list shorter than the view makes the line above negative: 3 rows
  // in 10 lines give -7.
  if (TopIndex < 0) TopIndex = 0;
}

void TKwListBox::KeepSelectionVisible() {
  const int count = Count();
  if (count == 0) {
    ItemIndex = -1;
  } else {
    ItemIndex = std::clamp(ItemIndex, 0, count - 1);
    TopIndex = std::clamp(TopIndex, 0, count - 1);
    if (ItemIndex < TopIndex) TopIndex = ItemIndex;
    if (ItemIndex >= TopIndex + VisibleLines) TopIndex = ItemIndex - VisibleLines + 1;
  }
  if (count - 1 < TopIndex + VisibleLines) {
    TopIndex = std::min(std::max(count - VisibleLines, 0), std::max(count - 1, 0));
    ThumbTop = Height() - 2 * ButtonHeight;
  } else {
    // Here count - VisibleLines is at least TopIndex + 1, so the division below cannot be by zero.
    TopIndex = std::clamp(TopIndex, 0, std::max(count - 1, 0));
    ThumbTop = ButtonHeight + TopIndex * (Height() - 3 * ButtonHeight) / (count - VisibleLines);
  }
}

// ItemIndex may overshoot the list for a moment; KeepSelectionVisible clamps it, which is how
// KeyDown reaches the last row with a step of Count().
void TKwListBox::SelectNext(int n) {
  ItemIndex += n;
  KeepSelectionVisible();
  DrawItems();
}

void TKwListBox::SelectPrevious(int n) {
  ItemIndex -= n;
  KeepSelectionVisible();
  DrawItems();
}

int TKwListBox::BarX() const {
  return std::clamp(Width() - ScrollWidth - int(ScrollBarOffsetX), 0, std::max(Width() - ScrollWidth, 0));
}

// Differs from BarX when the offset is negative: with width 200, ScrollWidth 16 and offset -10 it
// gives 194 where BarX stops at 184. Hovering and double clicks measure against this one.
int TKwListBox::UnclampedBarX() const { return std::max(Width() - ScrollWidth - int(ScrollBarOffsetX), 0); }

// The bounds are strict, so y - ItemMerginY is above 0 for any hit and the callers' row division
// never starts from a negative number.
bool TKwListBox::InItemArea(int x, int y, int barX) const {
  return ItemMerginX < x && x < barX - ItemMerginX && ItemMerginY < y && y < Height() - ItemMerginY;
}

void TKwListBox::DrawItems() {
  const int W = Width(), H = Height();
  // Compared with the aligned width because Setsize rounds widths up; against the plain width an
  // unaligned list would get a new image on every repaint.
  if (ListImage->Width != AlignWidth4(W) || ListImage->Height != H) {
    ListImage = std::make_unique<TKwImage>();
    if (W > 0 && H > 0) ListImage->Setsize(W, H);
  }
  RecalcLines();
  ListImage->Clear(0);
  if (BackPicture) ListImage->DrawImage(BackPicture.get(), 0, 0, true);
  const int iw = ScrollBarView ? W - ScrollWidth - ItemMerginX : W - 2 * ItemMerginX;
  // Two pixels taller than the row pitch, so the bottom of a row reaches into the next one, which
  // is drawn later and over it.
  const int ih = ItemHeight + 2;
  if (iw > 0 && ih > 0) {
    TKwImage item(iw, ih, 0, 0);
    for (int row = 0; row < VisibleLines; ++row) {
      const int r = TopIndex + row;
      if (r < 0 || r >= Count()) break;
      TDrawItemState state = r == HoverIndex ? TIS_MouseSelect : TIS_None;
      const uint32_t word = ItemColors[size_t(r)];
      uint16_t fc = word ? uint16_t(word & 0xFFFF) : uint16_t(FontColor & 0xFFFF);
      const uint16_t bc = word ? uint16_t(word >> 16) : 0;
      if (r == ItemIndex) {
        if (SelectionHighlight) {
          // A FontSelColor of 31 leaves the selected row its own text colour.
          if (FontSelColor != 31) fc = uint16_t(FontSelColor & 0xFFFF);
          item.Clear(SelBackColor);
        } else {
          item.Clear(bc);
        }
        state = state == TIS_MouseSelect ? TIS_Select_and_MouseSelect : TIS_Select;
      } else {
        item.Clear(bc);
      }
      const std::string& text = Items[size_t(r)];
      int y = 0;
      // 0 sets the text at the top, 2 at the bottom, anything else in the middle: a 12 pixel text
      // in an 18 pixel row starts at 0, 6 or 3.
      if (TextVAlign != 0) {
        y = ItemHeight - KwTextHeight(text);
        if (TextVAlign != 2) y /= 2;
      }
      // The dark copy goes first, one pixel down and right, so that the text covers it and leaves
      // a shadow.
      if (FontEmphasis) KwTextOut(&item, 1, y + 1, KwRGB(3, 3, 3), text);
      KwTextOut(&item, 0, y, fc, text);
      if (HoverBold && (state == TIS_MouseSelect || state == TIS_Select_and_MouseSelect))
        KwTextOut(&item, 1, y, fc, text);
      if (OnKdxDrawItem) OnKdxDrawItem(&item, r, text, TKwRect{}, state, 0, y);
      ListImage->DrawImage(&item, ItemMerginX, ItemMerginY + row * ItemHeight, true);
    }
  }
  if (ScrollBarView) DrawScrollBar();
  if (KDXForm) KdxDraw();
  KwChanged(KDXForm);
}

// Whether a button or the thumb is drawn at all hangs on its held picture: with just the normal
// one set, nothing appears.
void TKwListBox::DrawScrollBar() {
  const int bx = BarX();
  const int H = Height();
  auto centred = [&](const TKwImage* p) { return bx + (ScrollWidth - p->Width) / 2; };
  TDrawScrollState state = TSS_None;
  if (ScrollBackImage) ListImage->DrawImage(ScrollBackImage.get(), centred(ScrollBackImage.get()), 0, true);
  if (UpHeldImage) {
    const TKwImage* p = UpHeld ? UpHeldImage.get() : UpImage.get();
    if (UpHeld) state = TSS_TopClick;
    if (p) ListImage->DrawImage(p, centred(p), 0, true);
  }
  if (DownHeldImage) {
    const TKwImage* p = DownHeld ? DownHeldImage.get() : DownImage.get();
    if (DownHeld) state = TSS_BottomClick;
    if (p) ListImage->DrawImage(p, centred(p), H + (ButtonHeight - p->Height) / 2 - ButtonHeight, true);
  }
  if (ThumbHeldImage) {
    const TKwImage* p = ThumbHeld ? ThumbHeldImage.get() : ThumbImage.get();
    if (ThumbHeld) state = TSS_TrackClick;
    if (p) ListImage->DrawImage(p, centred(p), ThumbTop, true);
  }
  if (OnKdxScrollDraw) OnKdxScrollDraw(ListImage.get(), TKwRect{bx, 0, bx + ScrollWidth, H}, state);
  KwChanged(KDXForm);
}

void TKwListBox::KdxDraw() {
  if (!KwCanDraw(*this, KDXForm)) return;
  int x, y;
  KwPlace(*this, KDXForm, x, y);
  KDXForm->Surface->DrawImage(ListImage.get(), x, y, true);
}

void TKwListBox::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::WinControl::MouseDown(b, s, x, y);
  const int bx = BarX();
  const int H = Height();
  // A click below the last row gives an index past the list; DrawItems then highlights nothing and
  // DblClick ignores it. For example, y 45 with margin 3, height 14 and TopIndex 5 gives 42 / 14 +
  // 5 = 8.
  if (InItemArea(x, y, bx) && ItemHeight != 0) ItemIndex = (y - ItemMerginY) / ItemHeight + TopIndex;
  if (Count() - 1 < VisibleLines) {
    TopIndex = 0;
    ThumbTop = ButtonHeight;
  } else if (bx < x && x < bx + ScrollWidth) {
    if (0 < y && y < ButtonHeight) {
      UpHeld = true;
      SelectPrevious(1);
    } else if (H - ButtonHeight < y && y < H) {
      DownHeld = true;
      SelectNext(1);
    } else if (ThumbTop < y && y < ThumbTop + ThumbHeight) {
      ThumbHeld = true;
      ThumbGrabOffset = y - ThumbTop;
      // The drag follows the mouse outside the list until the release.
      platform::SetMouseCapture(this);
    }
  }
  DrawItems();
}

void TKwListBox::MouseMove(platform::ShiftState s, int x, int y) {
  platform::WinControl::MouseMove(s, x, y);
  LastMouseX = x;
  LastMouseY = y;
  const int H = Height();
  const int bxFree = UnclampedBarX();
  if (InItemArea(x, y, bxFree) && ItemHeight != 0) {
    const int row = (y - ItemMerginY) / ItemHeight + TopIndex;
    if (row != HoverIndex) {
      HoverIndex = row;
      if (HoverBold) DrawItems();
    }
    if (OnHint) OnHint(this, row);
  }
  if (ThumbHeld) {
    // The inner max keeps the upper bound from falling below the lower one in a list less than
    // three buttons high, which std::clamp does not allow.
    ThumbTop = std::clamp(y - ThumbGrabOffset, int(ButtonHeight), std::max(H - 2 * ButtonHeight, int(ButtonHeight)));
    // The view follows the pointer, not the drawn thumb. With height 200, ButtonHeight 16, 30 rows
    // and 10 lines, y 108 gives position 92 and TopIndex 20 * 76 / 152 = 10. At y 180 the position
    // 164 is past 152 and snaps to 168, so the last page, TopIndex 20, can be reached.
    ThumbDragPos = std::max(y - ButtonHeight, int(ButtonHeight));
    if (ThumbDragPos > H - 3 * ButtonHeight) ThumbDragPos = H - 2 * ButtonHeight;
    const int track = H - 3 * ButtonHeight;
    // A list too short for a track has nowhere to drag the view to.
    if (Count() - 1 > VisibleLines && track > 0) {
      TopIndex = (Count() - VisibleLines) * (ThumbDragPos - ButtonHeight) / track;
      DrawItems();
    }
  }
}

void TKwListBox::MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  platform::WinControl::MouseUp(b, s, x, y);
  UpHeld = ThumbHeld = DownHeld = false;
  platform::ReleaseMouseCapture(this);
}

void TKwListBox::DblClick() {
  const int bxFree = UnclampedBarX();
  if (!InItemArea(LastMouseX, LastMouseY, bxFree)) return;
  if (ItemIndex < 0 || ItemIndex >= Count()) return;
  platform::WinControl::DblClick();
}

void TKwListBox::MouseEnter() { MouseInside = true; }

void TKwListBox::MouseLeave() {
  MouseInside = false;
  ListBoxLeaveHook(this);
}

bool TKwListBox::MouseWheel(platform::ShiftState s, int delta, int x, int y) {
  platform::WinControl::MouseWheel(s, delta, x, y);
  if (!MouseInside) return false;
  Wheel(delta);
  return true;
}

// The wheel moves the selection, and the view follows it. Views of more than 20 lines go 6 rows a
// notch, and a delta of 0 counts as down.
void TKwListBox::Wheel(int delta) {
  if (!MouseInside) return;
  const int step = VisibleLines > 20 ? 6 : 1;
  if (delta <= 0)
    SelectNext(step);
  else
    SelectPrevious(step);
}

void TKwListBox::KeyDown(uint16_t& key, platform::ShiftState shift) {
  // The base handler takes key by reference and may change it, so the switch works on the value as
  // it came in.
  const uint16_t k = key;
  platform::WinControl::KeyDown(key, shift);
  switch (k) {
    case VK_PRIOR: SelectPrevious(VisibleLines); break;
    case VK_NEXT: SelectNext(VisibleLines); break;
    case VK_END: SelectNext(Count()); break;
    case VK_HOME: SelectPrevious(Count()); break;
    case VK_LEFT:
    case VK_UP: SelectPrevious(1); break;
    case VK_RIGHT:
    case VK_DOWN: SelectNext(1); break;
    default: break;
  }
}
