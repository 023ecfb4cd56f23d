// Blank trimming for texts read from files and messages: every byte up to
// the space (controls included) goes at both ends, as the game's text
// routines trim.
#pragma once
#include <string_view>

inline std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}
