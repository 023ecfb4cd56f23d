/*
 * Compares map titles and character names as byte strings in the client's code page, with outer
 * blanks trimmed and the case of single-byte letters ignored. Titles match directly or through one
 * fixed table of region titles. Character names are first cut down by NormalName; NamesMatch
 * reduces one side itself and leaves the other to MatchesNormalName, so a scan over many names can
 * reduce its fixed side once.
 */
#include "shell/play_names.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/codepage.h"

namespace {

using platform::TrimBlanks;

// Equal ignoring the case of single-byte letters only: the second byte of a
// two-byte character may fall in A-Z or a-z, and folding it would make two
// different characters equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    // The length comes from a alone: the sizes are equal and everything before i matched, so both
    // strings stand at the same character boundary.
    const size_t n = platform::CharLenAt(a, i);
    if (n == 1) {
      if (platform::AsciiLower(a[i]) != platform::AsciiLower(b[i])) return false;
    } else if (a.compare(i, n, b, i, n) != 0) {
      return false;
    }
    i += n;
  }
  return true;
}

bool IsRegionTitle(std::string_view trimmed) {
  static const std::string kTitles[] = {
      platform::CpText("장성이남"),     platform::CpText("장성이남북서"), platform::CpText("장성이남북동"),
      platform::CpText("장성이남남서"), platform::CpText("장성이남남동"),
  };
  return std::any_of(std::begin(kTitles), std::end(kTitles),
                     [&](const std::string& t) { return SameIgnoringCase(trimmed, t); });
}

std::string_view CutAt(std::string_view s, char c) {
  const size_t at = s.find(c);
  return at == std::string_view::npos ? s : s.substr(0, at);
}

}  // namespace

bool IsRegionMap(std::string_view title) { return IsRegionTitle(TrimBlanks(title)); }

bool IsSameMapOrRegion(std::string_view a, std::string_view b) {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (SameIgnoringCase(a, b)) return true;
  return IsRegionTitle(a) && IsRegionTitle(b);
}

bool IsSearchReplyText(std::string_view text) {
  static const std::string kMarks[] = {platform::CpText("탐색"), platform::CpText("에 있습니다"),
                                       platform::CpText("님은 ["), platform::CpText("님이 없습니다")};
  return std::any_of(std::begin(kMarks), std::end(kMarks),
                     [&](const std::string& m) { return text.find(m) != std::string_view::npos; });
}

std::string NormalName(std::string_view name) {
  std::string_view s = TrimBlanks(name);
  // The part before the bar wins unless it is blank: "Hero|x" gives "Hero", and "|Hero" gives
  // "Hero" too.
  if (const size_t bar = s.find('|'); bar != std::string_view::npos) {
    const std::string_view before = TrimBlanks(s.substr(0, bar));
    s = before.empty() ? TrimBlanks(s.substr(bar + 1)) : before;
  }
  if (const size_t colon = s.find(':'); colon != std::string_view::npos) s = TrimBlanks(s.substr(0, colon));
  s = TrimBlanks(s);
  // A leading tag ("[guild]name", "<title>name") would leave nothing after
  // the cuts below, so no tagged name could ever match its bare form.
  while (!s.empty() && (s.front() == '[' || s.front() == '<')) {
    const size_t close = s.find(s.front() == '[' ? ']' : '>');
    // An unclosed tag stays in front, so the cuts below leave an empty name, which
    // MatchesNormalName refuses.
    if (close == std::string_view::npos) break;
    s = TrimBlanks(s.substr(close + 1));
  }
  // "[Red]Big Hero(12)" arrives here as "Big Hero(12)", is cut to "Big Hero" and ends as
  // "BigHero".
  s = CutAt(CutAt(CutAt(s, '('), '['), '<');
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (!platform::IsBlankByte(c)) out += c;
  return out;
}

// normal must already be a result of NormalName, since only name is reduced here; its case may
// differ.
bool MatchesNormalName(std::string_view name, std::string_view normal) {
  return !normal.empty() && SameIgnoringCase(NormalName(name), normal);
}

bool NamesMatch(std::string_view a, std::string_view b) { return MatchesNormalName(b, NormalName(a)); }
