// Matching a text against a shape where 'd' stands for any digit, for lines
// that carry the date and time ("dddd-dd-dd dd:dd:dd").
#pragma once
#include <cctype>
#include <string>

namespace test_support {

// True when `text` starts with `shape`.
inline bool StartsWithShape(const std::string& text, const std::string& shape) {
  if (text.size() < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
      return false;
  }
  return true;
}

}  // namespace test_support
