/*
 * Keeps item descriptions under their item names so that a text can be looked up for display.
 * AddText cuts both strings to their field sizes and hands the record to AddRecord, which stores a
 * copy: FList owns it and FIndex points to it by name. Lookups use the index alone, so the two
 * must change together.
 */
#include "character/item_text.h"

#include "character/character_caps.h"
#include "platform/codepage.h"

TcItemTextClass* ItemTextClass = nullptr;

std::string_view CutWholeChars(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = 0;
  // Walks from the start because a double-byte character can only be told from its lead byte. With
  // two double-byte characters and maxBytes 3, the second would end at 4, so the cut falls at 2.
  while (end < text.size()) {
    const size_t n = platform::CharLenAt(text, end);
    if (end + n > maxBytes) break;
    end += n;
  }
  return text.substr(0, end);
}

TcItemTextClass::~TcItemTextClass() { Clear(); }

void TcItemTextClass::AddText(std::string_view name, std::string_view text) {
  TItemTextRecord rec;
  rec.Name.Set(CutWholeChars(name, 64));
  rec.Text.Set(CutWholeChars(text, 255));
  AddRecord(rec);
}

void TcItemTextClass::AddRecord(const TItemTextRecord& record) {
  if (int32_t(FList.size()) >= kMaxItemTexts) return;
  const std::string name = record.Name.Get();
  // The index holds keys of up to 63 bytes; a longer name could never be
  // found again, so it is not kept.
  if (name.size() > TStringKeyClass::kMaxKeyLength || FIndex.Select(name)) return;
  auto copy = std::make_unique<TItemTextRecord>(record);
  // A refused key returns before the push, so the copy is freed and FList holds only records the
  // index can find.
  if (!FIndex.Insert(name, copy.get())) return;  // blank name
  FList.push_back(std::move(copy));
}

const TItemTextRecord* TcItemTextClass::Find(std::string_view name) const {
  if (name.size() > TStringKeyClass::kMaxKeyLength) return nullptr;
  return static_cast<const TItemTextRecord*>(FIndex.Select(name));
}

std::string TcItemTextClass::GetText(std::string_view name) const {
  const TItemTextRecord* rec = Find(name);
  if (!rec) return std::string();
  std::string out;
  for (char c : rec->Text.Get()) {
    if (c == '^')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

void TcItemTextClass::Clear() {
  // The index goes first because it points into the records that FList frees.
  FIndex.Clear();
  FList.clear();
}
