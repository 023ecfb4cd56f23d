/*
 * Keeps the text of a single-line edit as bytes, with two offsets, caret_ and anchor_, whose span
 * is the selection. Moves set the caret and, unless extending, pull the anchor along; edits remove
 * the span and insert at the caret. Both offsets must stay on character starts, so positions from
 * outside pass through SnapBack. ReadOnly and MaxLength bind the editing operations, not SetText.
 */
#include "engine/kw_edit_model.h"

#include <algorithm>

#include "platform/codepage.h"

namespace {

// Whole characters of bytes, control bytes dropped, at most room bytes.
std::string FitChars(std::string_view bytes, size_t room) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t n = platform::CharLenAt(bytes, i);
    const auto b = static_cast<unsigned char>(bytes[i]);
    // 0x80 and 0xFF are kept as characters of their own; any other lone high byte is dropped.
    if (n == 1 && b >= 0x80 && b != 0x80 && b != 0xFF) {
      // A lead byte without its trail byte: not a character.
      i += 1;
      continue;
    }
    if (n == 1 && b < 0x20) {
      i += 1;
      continue;
    }
    // Stops at the first character that does not fit: with room for 3 bytes, two two-byte
    // characters leave only the first.
    if (out.size() + n > room) break;
    out.append(bytes.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

void KwEditModel::SetText(std::string_view bytes) {
  // The limit is the player's: text set by the program is kept whole (a
  // longer name or count from the server must read back as it was given).
  text_.assign(bytes);
  caret_ = anchor_ = int32_t(text_.size());
  Composition.clear();
}

std::string KwEditModel::ShownText() const {
  if (!PasswordChar) return text_;
  // One mask character per byte, so offsets into the text are valid in the shown string too.
  return std::string(text_.size(), PasswordChar);
}

// Walks from the start, because a byte's role depends on those before it. If a two-byte character
// fills bytes 1 and 2, position 2 gives 1 and position 3 stays 3.
int32_t KwEditModel::SnapBack(int32_t pos) const {
  if (pos <= 0) return 0;
  if (pos >= int32_t(text_.size())) return int32_t(text_.size());
  size_t i = 0;
  while (i < text_.size()) {
    const size_t n = platform::CharLenAt(text_, i);
    if (i + n > size_t(pos)) return int32_t(i);
    i += n;
  }
  return int32_t(text_.size());
}

int32_t KwEditModel::PrevBoundary(int32_t pos) const {
  pos = SnapBack(pos);
  if (pos == 0) return 0;
  // One byte back may land inside a character, and the snap then takes its start.
  return SnapBack(pos - 1);
}

int32_t KwEditModel::NextBoundary(int32_t pos) const {
  pos = SnapBack(pos);
  if (pos >= int32_t(text_.size())) return int32_t(text_.size());
  return pos + int32_t(platform::CharLenAt(text_, size_t(pos)));
}

void KwEditModel::SetSelection(int32_t start, int32_t length) {
  const int32_t size = int32_t(text_.size());
  start = std::clamp(start, 0, size);
  length = std::max(length, 0);
  // The sum is made in 64 bits, so a huge length meant as "to the end" cannot overflow.
  int32_t end = int32_t(std::min<int64_t>(int64_t(start) + length, size));
  start = SnapBack(start);
  // An end inside a character moves forward to take in the whole of it, while the start moves
  // back.
  if (SnapBack(end) != end) end = NextBoundary(end);
  anchor_ = start;
  caret_ = end;
}

void KwEditModel::SelectAll() {
  anchor_ = 0;
  caret_ = int32_t(text_.size());
}

void KwEditModel::MoveCaretTo(int32_t pos, bool extend) {
  caret_ = SnapBack(pos);
  if (!extend) anchor_ = caret_;
}

bool KwEditModel::DeleteSelection() {
  if (ReadOnly || SelLength() == 0) return false;
  const int32_t s = SelStart();
  text_.erase(size_t(s), size_t(SelLength()));
  caret_ = anchor_ = s;
  return true;
}

bool KwEditModel::Insert(std::string_view bytes) {
  if (ReadOnly) return false;
  const size_t kept = text_.size() - size_t(SelLength());
  size_t room = bytes.size();
  // The selection counts as free space: 10 bytes with 4 selected and a limit of 12 leave room for
  // 12 - 6 = 6.
  if (MaxLength > 0) room = kept >= size_t(MaxLength) ? 0 : size_t(MaxLength) - kept;
  const std::string add = FitChars(bytes, room);
  // Returning before DeleteSelection keeps the selected text when nothing can be inserted.
  if (add.empty()) return false;
  DeleteSelection();
  text_.insert(size_t(caret_), add);
  caret_ += int32_t(add.size());
  anchor_ = caret_;
  return true;
}

bool KwEditModel::Backspace() {
  if (ReadOnly) return false;
  if (SelLength() > 0) return DeleteSelection();
  if (caret_ == 0) return false;
  // Moving only the anchor selects the previous character, which DeleteSelection then removes;
  // Delete does the same forwards.
  anchor_ = PrevBoundary(caret_);
  return DeleteSelection();
}

bool KwEditModel::Delete() {
  if (ReadOnly) return false;
  if (SelLength() > 0) return DeleteSelection();
  if (caret_ >= int32_t(text_.size())) return false;
  anchor_ = NextBoundary(caret_);
  return DeleteSelection();
}

void KwEditModel::Left(bool extend) {
  // A plain Left drops a selection and stops at its start without a further step; Right stops at
  // its end.
  if (!extend && SelLength() > 0) {
    caret_ = anchor_ = SelStart();
    return;
  }
  MoveCaretTo(PrevBoundary(caret_), extend);
}

void KwEditModel::Right(bool extend) {
  if (!extend && SelLength() > 0) {
    caret_ = anchor_ = SelStart() + SelLength();
    return;
  }
  MoveCaretTo(NextBoundary(caret_), extend);
}

void KwEditModel::Home(bool extend) { MoveCaretTo(0, extend); }
void KwEditModel::End(bool extend) { MoveCaretTo(int32_t(text_.size()), extend); }

std::string KwEditModel::CopyText() const {
  if (Masked()) return {};
  return SelText();
}

bool KwEditModel::Cut(std::string& copied) {
  copied.clear();
  if (Masked() || ReadOnly || SelLength() == 0) return false;
  copied = SelText();
  return DeleteSelection();
}

bool KwEditModel::Paste(std::string_view bytes) {
  // Only the first line is pasted. Without a line break eol is npos and substr takes everything; a
  // leading break leaves nothing, and Insert returns false.
  const size_t eol = bytes.find_first_of("\r\n");
  return Insert(bytes.substr(0, eol));
}
