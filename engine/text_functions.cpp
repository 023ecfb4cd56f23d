#include "engine/text_functions.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool IsTrailByte(unsigned char c) {
  return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}

// Length of the character at pos: 2 for a lead byte followed by a valid trail
// byte, else 1. A lone lead byte (a character cut off by a byte limit) is one
// byte, so the separator after it is still seen.
std::size_t CharLen(std::string_view text, std::size_t pos) {
  if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos])) &&
      IsTrailByte(static_cast<unsigned char>(text[pos + 1]))) {
    return 2;
  }
  return 1;
}

// First occurrence of needle at a character boundary at or after from (itself
// a boundary), or npos. An empty needle does not occur.
std::size_t FindAtBoundary(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty()) return std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= text.size(); i += CharLen(text, i)) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
  }
  return std::string_view::npos;
}

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Assigns both outputs from views into the input text only after both were
// built, since either output may be the input's own storage.
void AssignPair(std::string& first, std::string_view a, std::string& second, std::string_view b) {
  std::string x(a);
  std::string y(b);
  first = std::move(x);
  second = std::move(y);
}

}  // namespace

void SplitAtChar(std::string_view text, std::string& head, char separator, std::string& rest) {
  SplitAtText(text, head, std::string_view(&separator, 1), rest);
}

void SplitAtText(std::string_view text, std::string& head, std::string_view separator, std::string& rest) {
  std::size_t at = FindAtBoundary(text, separator, 0);
  if (at == std::string_view::npos) {
    AssignPair(head, text, rest, std::string_view());
    return;
  }
  AssignPair(head, text.substr(0, at), rest, text.substr(at + separator.size()));
}

void ExtractBetween(std::string_view text, std::string& value, std::string_view startMarker,
                    std::string_view endMarker, std::string& rest) {
  std::size_t from = 0;
  if (!startMarker.empty()) {
    std::size_t at = FindAtBoundary(text, startMarker, 0);
    if (at == std::string_view::npos) {
      value.clear();
      rest.clear();
      return;
    }
    from = at + startMarker.size();
  }
  if (endMarker.empty()) {
    AssignPair(value, text.substr(from), rest, std::string_view());
    return;
  }
  std::size_t end = FindAtBoundary(text, endMarker, from);
  if (end == std::string_view::npos) {
    value.clear();
    rest.clear();
    return;
  }
  AssignPair(value, text.substr(from, end - from), rest, text.substr(end));
}

bool ScanFormatFields(std::string_view text, std::string_view pattern, std::string& field1,
                      std::string& field2, std::string& field3, int count) {
  // Literal pieces around the first three placeholders.
  std::string_view piece[4];
  std::string_view remaining = pattern;
  int cut = 0;
  for (; cut < 3; ++cut) {
    std::size_t at = remaining.find("%s");
    if (at == std::string_view::npos) break;
    piece[cut] = remaining.substr(0, at);
    remaining = remaining.substr(at + 2);
  }
  piece[cut] = remaining;

  std::string f[3];
  std::string rest;
  bool found = false;
  if (count > 0) {
    ExtractBetween(text, f[0], piece[0], piece[1], rest);
    found = !f[0].empty();
    for (int i = 1; found && i < count && i < 3; ++i) {
      std::string from = std::move(rest);
      ExtractBetween(from, f[i], piece[i], piece[i + 1], rest);
      found = !f[i].empty();
    }
  }
  field1 = std::move(f[0]);
  field2 = std::move(f[1]);
  field3 = std::move(f[2]);
  return found;
}

std::int32_t SafeStrToInt(std::string_view text) {
  if (text.empty() || text.size() > 10) return 0;
  if (text.size() == 10) {
    // Ten-digit numbers from 2100000000 up would not fit; the same cut keeps
    // every accepted number inside the signed 32-bit range.
    if (text[0] > '2') return 0;
    if (text[0] == '2' && text[1] > '0') return 0;
  }
  if (text == "-") return 0;
  bool negative = text[0] == '-';
  std::int64_t value = 0;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

bool IsAlphaNumeric(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsAsciiAlnum(static_cast<unsigned char>(c)); });
}

bool IsValidId(std::string_view text) { return IsAlphaNumeric(text); }

bool IsValidEmail(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    return IsAsciiAlnum(c) || c == '@' || c == '.' || c == '_';
  });
}

bool IsValidName(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsAsciiAlnum(c)) {
      ++i;
      continue;
    }
    if (c < 0xA1 || i + 1 >= text.size()) return false;
    unsigned char trail = static_cast<unsigned char>(text[i + 1]);
    // Only a real trail byte completes the character: a space, a zero or an
    // apostrophe after a lead byte would otherwise pass inside a name.
    if (!IsTrailByte(trail)) return false;
    unsigned code = c * 256u + trail;
    if (code < 0xB0A1 || code > 0xD7F9) return false;
    i += 2;
  }
  return true;
}

std::string EscapeQuote(std::string_view text) {
  // An apostrophe is never a trail byte, so a byte walk is a character walk.
  const std::string& quote = platform::CpText("’");
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\'') {
      out += quote;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string FilterChatText(std::string_view text) { return std::string(text); }

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::size_t SetWordString(void* target, std::size_t capacity, std::string_view text) {
  if (capacity < 2) return 0;
  std::size_t n = std::min({text.size(), kWordStringMaxWrite, capacity - 2});
  auto* out = static_cast<unsigned char*>(target);
  platform::WriteLe16(out, static_cast<uint32_t>(n));
  if (n) std::memcpy(out + 2, text.data(), n);
  return n + 2;
}

std::string GetWordString(const void* source, std::size_t available) {
  if (available < 2) return std::string();
  const auto* in = static_cast<const unsigned char*>(source);
  std::size_t n = platform::ReadLe16(in);
  if (n < 1 || n > kWordStringMaxRead || n > available - 2) return std::string();
  const char* bytes = reinterpret_cast<const char*>(in + 2);
  const void* zero = std::memchr(bytes, 0, n);
  if (zero) n = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes);
  return std::string(bytes, n);
}

std::uint32_t WordStringSize(const void* record) {
  const auto* in = static_cast<const unsigned char*>(record);
  return platform::ReadLe16(in) + 2u;
}

std::int64_t GetFileSizeByName(std::string_view path) {
  std::string disk = platform::ResolvePath(path);
  std::int64_t size = 0;
  return platform::IsRegularFile(disk, &size) ? size : -1;
}

std::size_t StrToCharArray(char* target, std::size_t capacity, std::string_view text) {
  if (capacity == 0) return 0;
  std::size_t n = std::min(text.size(), capacity - 1);
  if (n) std::memcpy(target, text.data(), n);
  target[n] = '\0';
  return n;
}
