// The drop-down choice of the widget kit. Its closed face is drawn into the
// window's surface (the arrow picture at the right edge, the text in white);
// its list drops down as a popup window of the kit: a form of its own,
// registered with the main form on top of every other window while open,
// holding the mouse capture so that a click outside it closes it.
//
// Mouse: a left press on the face opens the list; in the list the row under
// the mouse is lit and a release on a row chooses it; a press outside the
// list closes it without a choice. Keys while open: Up/Down move the lit
// row, Page Up/Down by a page, Enter chooses it, Escape closes; while
// closed: Up/Left and Down/Right choose the previous and next item, F4 or
// Alt+Down opens. Choosing a different item fires the change handling (the
// form is marked, then the window's OnChange).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/forms.h"

class TKwComboBox;

// The dropped-down list.
class KwComboPopup : public platform::Form {
 public:
  explicit KwComboPopup(TKwComboBox* combo);
  ~KwComboPopup() override;

  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void MouseMove(platform::ShiftState s, int x, int y) override;
  void MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  bool MouseWheel(platform::ShiftState s, int delta, int x, int y) override;

  void Draw(TKwImage* surface);
  int RowAt(int y) const;  // item index, -1 outside
  void KeepLitVisible();
  // Keeps the first shown row inside the list.
  void ClampTopRow();

  TKwComboBox* Combo;
  TKwForm* KwForm = nullptr;  // owned by the form
  int RowHeight = 14;
  int Rows = 1;
  int TopRow = 0;
  int Lit = -1;
  bool Pressed = false;  // a press began inside the list
};

class TKwComboBox : public platform::Control, public KwDrawable {
 public:
  explicit TKwComboBox(platform::Component* owner);
  ~TKwComboBox() override;

  void Loaded() override;
  void KdxDraw() override;

  void SetKDXForm(TKwForm* f) { KwMoveToForm(KDXForm, f); }
  void SetPicture(const TKwImage* pic);

  // The host combo's items, selection and text.
  std::vector<std::string> Items;
  int ItemIndex() const { return itemIndex_; }
  // Selects without the change event (as setting the host's index).
  void SetItemIndex(int i);
  const std::string& Text() const { return text_; }
  void SetText(const std::string& t);
  void AddItem(const std::string& t) { Items.push_back(t); }
  void ClearItems();

  bool DroppedDown() const { return popup_ != nullptr; }
  void DropDown();
  void CloseUp();
  // A choice from the list or the keys: the change handling when it differs.
  void Choose(int i);

  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void KeyDown(uint16_t& key, platform::ShiftState shift) override;
  void Change() override;
  // Losing the keys closes the list (its window hidden, another control
  // focused), as a drop-down list closes when its box loses focus.
  void DoExit() override;

  std::unique_ptr<TKwImage> Picture;
  std::unique_ptr<TKwImage> ArrowImage;
  // The closed face: filled with FaceColor unless it is 0, text in TextColor.
  uint16_t FaceColor = 0;
  uint16_t TextColor = 0x7FFF;
  // Runs before the list opens, so its owner can refill the items.
  platform::NotifyEvent OnDropDown;
  TKwForm* KDXForm = nullptr;
  int DropDownCount = 8;
  KwComboPopup* Popup() const { return popup_.get(); }

 private:
  std::unique_ptr<KwComboPopup> popup_;
  std::unique_ptr<KwComboPopup> retired_;
  int itemIndex_ = -1;
  std::string text_;
};
