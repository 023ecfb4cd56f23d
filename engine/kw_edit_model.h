// The single-line edit model under TKwEdit: code-page text with a caret and a
// selection that always sit on character boundaries (never between the lead
// and trail byte of a two-byte character), a maximum length in bytes, a
// read-only flag and a mask character. No drawing and no platform calls here:
// the key, mouse, clipboard and text-input paths of TKwEdit all end in these
// operations, which is what the tables of tests/engine/kw_edit_test.cpp check.
//
// Positions are byte offsets 0 .. size. The selection runs between the anchor
// (where it began) and the caret (where it ends and the caret shows);
// SelStart/SelLength give it as the host edit reported it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class KwEditModel {
 public:
  const std::string& Text() const { return text_; }
  // Replaces the text as given (MaxLength limits only what is typed or
  // pasted); caret to the end, no selection.
  void SetText(std::string_view bytes);

  // 0: no limit. Applies to what is typed or pasted, not to SetText.
  int32_t MaxLength = 0;
  bool ReadOnly = false;
  // 0: none. The shown text has one mask byte per text byte.
  char PasswordChar = 0;
  bool Masked() const { return PasswordChar != 0; }
  std::string ShownText() const;

  int32_t Caret() const { return caret_; }
  int32_t Anchor() const { return anchor_; }
  int32_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  int32_t SelLength() const { return caret_ < anchor_ ? anchor_ - caret_ : caret_ - anchor_; }
  std::string SelText() const { return text_.substr(size_t(SelStart()), size_t(SelLength())); }

  // Selection by start and length, clamped to the text and moved to
  // character boundaries (a start inside a character moves back to its lead
  // byte, an end inside one moves forward past its trail byte). The caret
  // goes to the end of the selection.
  void SetSelection(int32_t start, int32_t length);
  void SelectAll();
  // Caret to pos (snapped back to a boundary); extend keeps the anchor.
  void MoveCaretTo(int32_t pos, bool extend);

  // The boundary before / after pos (pos itself at the ends).
  int32_t PrevBoundary(int32_t pos) const;
  int32_t NextBoundary(int32_t pos) const;
  // pos, or the start of the character pos falls inside.
  int32_t SnapBack(int32_t pos) const;

  // Editing. Each answers whether the text changed. Read-only refuses all.
  // Insert replaces the selection; it keeps only whole characters that fit
  // MaxLength and drops bytes below 0x20 (a single-line edit).
  bool Insert(std::string_view bytes);
  bool Backspace();
  bool Delete();
  bool DeleteSelection();

  // Key moves: left/right by one character, home/end; with extend the
  // selection grows, without it a selection collapses to its side.
  void Left(bool extend);
  void Right(bool extend);
  void Home(bool extend);
  void End(bool extend);

  // Clipboard text of the selection (code-page bytes); empty for an empty
  // selection and always for a masked edit.
  std::string CopyText() const;
  // Cut: the copy text, and the selection deleted; nothing at all for a
  // masked or read-only edit.
  bool Cut(std::string& copied);
  // Paste: the first line of the text inserted as typed.
  bool Paste(std::string_view bytes);

  // The input method's composition, shown at the caret until committed.
  std::string Composition;

 private:
  std::string text_;
  int32_t caret_ = 0;
  int32_t anchor_ = 0;
};
