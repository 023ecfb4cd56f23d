// The kit's scrolling list (chat logs, friend and guild lists, shop rows,
// quests, mail, rankings). Items and an image scroll bar are rendered into
// ListImage, the list's own picture, by DrawItems; the window's redraw
// copies that picture into the surface. What the keys, the wheel and the
// scroll buttons move is the selection (ItemIndex), and the view follows it.
//
// Geometry: rows of ItemHeight from (ItemMerginX, ItemMerginY); the scroll
// bar is the column of ScrollWidth at the right edge (less ScrollBarOffsetX):
// up button (0 .. ButtonHeight), thumb at ThumbTop (ThumbHeight high), down
// button (the last ButtonHeight rows). Each scroll part is drawn only when
// its held picture exists, showing the held picture while pressed.
//
// Each item's colour word holds its text colour (low 16 bits) and back
// colour (high 16 bits); 0 means FontColor on no back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/forms.h"

enum TDrawItemState { TIS_None = 0, TIS_Select = 1, TIS_MouseSelect = 2, TIS_Select_and_MouseSelect = 3 };
enum TDrawScrollState {
  TSS_None = 0,
  TSS_TopMoving = 1,
  TSS_BottomMoving = 2,
  TSS_TrackMoving = 3,
  TSS_TopClick = 4,
  TSS_BottomClick = 5,
  TSS_TrackClick = 6,
};

using TOnKdxDrawItem = std::function<void(TKwImage* ASurface, int index, const std::string& aStr,
                                          const TKwRect& Rect, TDrawItemState State, int fx, int fy)>;
using TOnKdxScrollDraw = std::function<void(TKwImage* ASurface, const TKwRect& Rect, TDrawScrollState State)>;
using TonHint = std::function<void(platform::Control* Sender, int aindex)>;

// Where the thumb was grabbed (one for the whole kit: one thumb is dragged
// at a time).
extern int32_t ThumbGrabOffset;
// Called by every list's mouse-leave handling when set.
extern platform::Entry<void(platform::Control* Sender)> ListBoxLeaveHook;

class TKwListBox : public platform::WinControl, public KwDrawable {
 public:
  explicit TKwListBox(platform::Component* owner);
  ~TKwListBox() override;

  void Loaded() override;
  void KdxDraw() override;

  void AddItem(const std::string& text);
  std::string GetItem(int index) const;
  void SetItem(int index, const std::string& text);
  void DeleteItem(int index);
  int Count() const { return static_cast<int>(Items.size()); }
  void Clear();
  void SetItemColor(int index, uint16_t color, uint16_t backColor);
  void SetItemIndex(int i);
  void SetScrollTop(int t);
  void SetWrappedText(const std::string& text);
  void SetBackImage(const TKwImage* pic);
  void SetScrollUpImages(const TKwImage* held, const TKwImage* normal);
  // The thumb's pictures (the name is the one the windows call).
  void SetScrollDownImages(const TKwImage* held, const TKwImage* normal);
  // The down button's pictures.
  void SetScrollTrackImages(const TKwImage* held, const TKwImage* normal);
  void SetScrollBackImage(const TKwImage* pic);
  void ClearScrollImages();
  void SetKDXForm(TKwForm* f) { KDXForm = f; }

  void RecalcLines();
  void KeepSelectionVisible();
  void SelectNext(int n);
  void SelectPrevious(int n);
  void DrawItems();
  void DrawScrollBar();
  int BarX() const;

  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void MouseMove(platform::ShiftState s, int x, int y) override;
  void MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void DblClick() override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool MouseWheel(platform::ShiftState s, int delta, int x, int y) override;
  void KeyDown(uint16_t& key, platform::ShiftState shift) override;
  // The wheel rule: step 1, or 6 when more than 20 rows show; towards the
  // user (delta <= 0) moves down.
  void Wheel(int delta);

  // Published.
  bool boListbox = false;
  TonHint OnHint;
  TKwForm* KDXForm = nullptr;
  uint32_t FontColor = 0x7FFF;
  uint32_t FontSelColor = 255;
  int32_t TextOffsetY = 0;
  int16_t ItemHeight = 12;
  int16_t ItemMerginX = 3;
  int16_t ItemMerginY = 3;
  bool FontEmphasis = false;
  bool ScrollBarView = true;
  int32_t ScrollBarOffsetX = 0;
  TOnKdxDrawItem OnKdxDrawItem;
  TOnKdxScrollDraw OnKdxScrollDraw;

  // State.
  std::unique_ptr<TKwImage> ListImage;
  std::vector<std::string> Items;
  std::vector<uint32_t> ItemColors;  // the items' colour words
  std::unique_ptr<TKwImage> BackPicture;
  std::unique_ptr<TKwImage> UpHeldImage, ThumbHeldImage, DownHeldImage;
  std::unique_ptr<TKwImage> UpImage, ThumbImage, DownImage;
  std::unique_ptr<TKwImage> ScrollBackImage;
  int32_t HoverIndex = -1;
  int32_t VisibleLines = 0;
  int32_t ThumbDragPos = 16;
  int32_t ThumbTop = 16;
  int16_t ScrollWidth = 16, ButtonHeight = 16, ThumbHeight = 16;
  int32_t LastMouseX = 0, LastMouseY = 0;
  bool UpHeld = false, ThumbHeld = false, DownHeld = false;
  bool MouseInside = false;
  int32_t ItemIndex = 0;
  int32_t TopIndex = 0;
  bool ClampOnAdd = true;
  bool SelectionHighlight = true;
  bool HoverBold = false;
  uint8_t TextVAlign = 0;
  uint16_t SelBackColor = 0;

 private:
  bool InItemArea(int x, int y, int barX) const;
  // The bar's x without BarX's upper bound (hover and double-click areas).
  int UnclampedBarX() const;
};
