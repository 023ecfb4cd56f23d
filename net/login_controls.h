// What the login logic needs of the login window's controls. The window
// built on the widget kit implements it; TLoginControlState keeps the same
// state without any window (start-up without a surface, tests), so the state
// machine, the buttons and the keys run the same either way.
#pragma once
#include <string>
#include <vector>

class TLoginControls {
 public:
  enum Edit { kEdID, kEdPass };
  // The two colours the logic paints the edits in.
  enum EditPaint { kButtonFace, kBlack };

  virtual ~TLoginControls() = default;
  virtual std::string EditText(Edit e) const = 0;
  virtual void SetEditText(Edit e, const std::string& text) = 0;
  virtual bool EditEnabled(Edit e) const = 0;
  virtual void SetEditEnabled(Edit e, bool on) = 0;
  virtual void PaintEdit(Edit e, EditPaint paint) = 0;
  virtual void FocusEdit(Edit e) = 0;
  virtual bool LoginButtonEnabled() const = 0;
  virtual void SetLoginButtonEnabled(bool on) = 0;
  virtual void SetNewUserButton(bool visible, bool enabled) = 0;
  virtual void SetInfoText(const std::string& text) = 0;
  virtual std::string InfoText() const = 0;
};

// The controls' state without a window. Fields are public for the tests.
class TLoginControlState : public TLoginControls {
 public:
  struct EditState {
    std::string text;
    bool enabled = true;
    EditPaint paint = kBlack;
  };
  EditState edits[2];
  bool loginEnabled = false;  // both buttons are disabled at creation
  bool newUserVisible = true;
  bool newUserEnabled = false;
  std::string info;
  int focused = -1;  // the edit that has the focus, -1 none

  std::string EditText(Edit e) const override { return edits[e].text; }
  void SetEditText(Edit e, const std::string& text) override { edits[e].text = text; }
  bool EditEnabled(Edit e) const override { return edits[e].enabled; }
  void SetEditEnabled(Edit e, bool on) override { edits[e].enabled = on; }
  void PaintEdit(Edit e, EditPaint paint) override { edits[e].paint = paint; }
  void FocusEdit(Edit e) override { focused = e; }
  bool LoginButtonEnabled() const override { return loginEnabled; }
  void SetLoginButtonEnabled(bool on) override { loginEnabled = on; }
  void SetNewUserButton(bool visible, bool enabled) override {
    newUserVisible = visible;
    newUserEnabled = enabled;
  }
  void SetInfoText(const std::string& text) override { info = text; }
  std::string InfoText() const override { return info; }
};

// One of the (hidden) choice boxes: its items, the selected index and the text.
struct TLoginChoiceBox {
  std::vector<std::string> Items;
  int ItemIndex = -1;
  std::string Text;
  void SetItems(std::vector<std::string> items) {
    Items = std::move(items);
    ItemIndex = -1;
  }
  void Select(int index) {
    ItemIndex = index;
    Text = index >= 0 && static_cast<size_t>(index) < Items.size() ? Items[index] : std::string();
  }
};
