// The single-line text entry of the game windows (chat line, account and
// password fields, counts, prices, search texts). There is no native edit
// control here: the text, caret and selection live in KwEditModel and this
// control turns keys, mouse, clipboard and SDL text input into its
// operations, then shows the state on the window's surface (the text, the
// selection band and a caret blinking every 400 ms).
//
// Keys (after the kit's own Ctrl+A / Ctrl+C and the window's OnKeyDown, which
// may consume a key by setting it to 0): Backspace, Delete, Home, End, Left,
// Right (Up and Down as Left and Right, a single line), each with Shift to
// select; Ctrl+V pastes, Ctrl+X cuts. Typed text arrives through
// platform/text_input.h: every character passes the window's OnKeyPress
// first (a two-byte character as its lead byte); a key set to 0 there is not
// typed. A masked (PasswordChar) edit never gives its text to the clipboard.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kw_edit_model.h"
#include "engine/kw_form.h"
#include "platform/event_loop.h"
#include "platform/forms.h"
#include "platform/text_input.h"

// Virtual-key numbers of the keys the kit controls read.
enum : uint16_t {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_DELETE = 46,
  VK_F4 = 115,
};

class TKwEdit : public platform::Control, public KwDrawable, public platform::TextInputClient {
 public:
  explicit TKwEdit(platform::Component* owner);
  ~TKwEdit() override;

  void KdxDraw() override;
  bool IsEditBox() const override { return true; }

  // The host edit's properties.
  std::string Text() const { return Model.Text(); }
  // Replaces the text (kept whole: MaxLength limits typing and pasting)
  // and fires the change handling.
  void SetText(const std::string& bytes);
  int32_t MaxLength() const { return Model.MaxLength; }
  void SetMaxLength(int32_t n);
  bool ReadOnly() const { return Model.ReadOnly; }
  void SetReadOnly(bool b) { Model.ReadOnly = b; }
  char PasswordChar() const { return Model.PasswordChar; }
  void SetPasswordChar(char c);
  int32_t SelStart() const { return Model.SelStart(); }
  int32_t SelLength() const { return Model.SelLength(); }
  // Caret position (no selection), snapped to a character start.
  void SetSelStart(int32_t pos);
  void SetSelLength(int32_t n);
  void SelectAll();
  void SetSelection(int32_t start, int32_t length);

  void SetFontColor(uint32_t c) { FontColor = c; }  // no redraw
  void SetKDXForm(TKwForm* f) { KDXForm = f; }

  // Every 400 ms: blink while focused, caret off (and a redraw) otherwise.
  void CaretTick();
  // The kit's key handling, then the window's OnKeyDown, then editing.
  void HandleKeyDown(uint16_t& key, platform::ShiftState shift);

  // The x origin of a shown text textW wide (a text wider than the box
  // keeps its end in view) and the byte position nearest a point of the box
  // (mouse selection).
  int TextOriginX(int textW) const;
  int32_t PositionAt(int x) const;

  // Control handlers.
  void KeyDown(uint16_t& key, platform::ShiftState shift) override;
  void KeyUp(uint16_t& key, platform::ShiftState shift) override;
  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void MouseMove(platform::ShiftState s, int x, int y) override;
  void MouseUp(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;
  void Change() override;

  // Text input.
  void TextInput(const std::string& bytes) override;
  void TextComposition(const std::string& bytes) override;

  KwEditModel Model;
  bool CaretOn = false;
  bool TransParent = false;
  platform::TimerId CaretTimer = 0;
  TKwForm* KDXForm = nullptr;
  uint32_t FontColor = 16777215;
  int32_t TextOffsetY = 0;

 private:
  // The text as shown: masked, with the composition at the caret.
  std::string DisplayText(int32_t& selStart, int32_t& selLength, int32_t& caretByte) const;
  bool selecting_ = false;
};
