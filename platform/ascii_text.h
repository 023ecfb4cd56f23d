// Byte-level helpers for names, switches and settings text: ASCII case
// folding (bytes outside A-Z, including every byte of a two-byte code-page
// character, are left as they are) and blank trimming.
#pragma once
#include <string>
#include <string_view>

namespace platform {

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiLowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}
inline std::string AsciiUpperCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

inline bool AsciiSameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// `s` without the bytes `isBlank` accepts at either end.
template <class IsBlank>
std::string_view TrimBytes(std::string_view s, IsBlank isBlank) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Blank trimming for texts read from files and messages: every byte up to
// the space (controls included) goes at both ends.
constexpr bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= ' '; }
inline std::string_view TrimBlanks(std::string_view s) { return TrimBytes(s, IsBlankByte); }

}  // namespace platform
