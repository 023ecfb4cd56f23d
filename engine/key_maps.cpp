#include "engine/key_maps.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii_text.h"

namespace {

// Byte-string order: unsigned bytes, then the shorter first.
int CompareKeys(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Blank: every byte is a space or a control byte (what trimming removes).
bool IsBlankKey(std::string_view key) { return platform::TrimBlanks(key).empty(); }

// The search loop shared by both maps. compareMiddle(m) compares the key at
// position m with the search key (<0, 0, >0). low/high/middle with middle
// rounding towards zero; when the key is absent the insertion place is
// middle + 1 if high >= 0, else middle: the position of the first key greater
// than the search key.
template <class CompareMiddle>
int HalvingSearch(int count, CompareMiddle compareMiddle, int* place) {
  int low = 0;
  int high = count - 1;
  int middle = (low + high) / 2;
  while (high >= low) {
    int c = compareMiddle(middle);
    if (c == 0) return middle;
    if (c > 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
    middle = (low + high) / 2;
  }
  if (place) *place = high >= 0 ? middle + 1 : middle;
  return -1;
}

}  // namespace

TStringKeyClass::~TStringKeyClass() = default;

int TStringKeyClass::Search(std::string_view key, int* place) const {
  return HalvingSearch(
      Count(), [&](int m) { return CompareKeys(entries_[static_cast<std::size_t>(m)].Key(), key); }, place);
}

bool TStringKeyClass::Insert(std::string_view key, void* item) {
  if (IsBlankKey(key)) return false;
  // Presence and place are decided on the stored (cut) form: decided on the
  // full form, an over-long key would never equal its own stored entry and
  // every further Insert of it would add a duplicate.
  std::string_view stored = key.substr(0, std::min(key.size(), kMaxKeyLength));
  int place = 0;
  if (Search(stored, &place) >= 0) return false;
  Entry entry;
  entry.length = static_cast<std::uint8_t>(stored.size());
  std::memcpy(entry.key, stored.data(), stored.size());
  entry.item = item;
  entries_.insert(entries_.begin() + place, entry);
  return true;
}

void* TStringKeyClass::Select(std::string_view key) const {
  int i = Search(key, nullptr);
  return i >= 0 ? entries_[static_cast<std::size_t>(i)].item : nullptr;
}

int TStringKeyClass::IndexOf(std::string_view key) const { return Search(key, nullptr); }

bool TStringKeyClass::Delete(std::string_view key) {
  int i = Search(key, nullptr);
  if (i < 0) return false;
  entries_.erase(entries_.begin() + i);
  return true;
}

void TStringKeyClass::Clear() { entries_.clear(); }

TStringKeyListClass::~TStringKeyListClass() = default;

void* TStringKeyListClass::GetItem(int position) const {
  if (position < 0 || position >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(position)].item;
}

TIntegerKeyClass::~TIntegerKeyClass() = default;

int TIntegerKeyClass::Search(std::int32_t key, int* place) const {
  return HalvingSearch(
      static_cast<int>(entries_.size()),
      [&](int m) {
        std::int32_t k = entries_[static_cast<std::size_t>(m)].key;
        return k == key ? 0 : (k > key ? 1 : -1);
      },
      place);
}

bool TIntegerKeyClass::Insert(std::int32_t key, void* item) {
  int place = 0;
  if (Search(key, &place) >= 0) return false;
  entries_.insert(entries_.begin() + place, Entry{key, item});
  return true;
}

void* TIntegerKeyClass::Select(std::int32_t key) const {
  int i = Search(key, nullptr);
  return i >= 0 ? entries_[static_cast<std::size_t>(i)].item : nullptr;
}

bool TIntegerKeyClass::Delete(std::int32_t key) {
  int i = Search(key, nullptr);
  if (i < 0) return false;
  entries_.erase(entries_.begin() + i);
  return true;
}

void TIntegerKeyClass::Clear() { entries_.clear(); }
