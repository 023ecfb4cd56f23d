// Feeds arbitrary bytes (any CP949 sequence, valid or not) to the text helpers
// that parse outside text, and checks what each promises about its outputs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_functions.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  // The word-string reader sees the raw bytes with their real size.
  std::string word = GetWordString(data, size);
  Check(word.size() <= kWordStringMaxRead && (size < 2 || word.size() <= size - 2));
  Check(word.find('\0') == std::string::npos);

  // The first byte splits the rest into a text and a marker (or pattern).
  if (size == 0) return 0;
  size_t markerLength = static_cast<unsigned char>(input[0]) % 5;
  std::string_view body = input.substr(1);
  std::string_view marker = body.substr(0, std::min(markerLength, body.size()));
  std::string_view text = body.substr(marker.size());

  std::string head, rest;
  if (!marker.empty()) {
    SplitAtChar(text, head, marker[0], rest);
    Check((head == text && rest.empty()) || head + marker[0] + rest == text);
  }
  SplitAtText(text, head, marker, rest);
  Check((head == text && rest.empty()) || head + std::string(marker) + rest == text);

  // Markers: the first half and the second half of the marker bytes.
  std::string_view startMarker = marker.substr(0, marker.size() / 2);
  std::string_view endMarker = marker.substr(marker.size() / 2);
  std::string value;
  ExtractBetween(text, value, startMarker, endMarker, rest);
  Check(text.find(value) != std::string_view::npos);
  Check(EndsWith(text, rest));
  if (!rest.empty()) Check(rest.substr(0, endMarker.size()) == endMarker);

  // The whole body as a pattern applied to itself and to the text.
  std::string f1, f2, f3;
  int count = static_cast<unsigned char>(input[0]) >> 5 & 3;
  if (ScanFormatFields(text, body, f1, f2, f3, count)) {
    Check(count >= 1 && !f1.empty() && (count < 2 || !f2.empty()) && (count < 3 || !f3.empty()));
  }

  int32_t number = SafeStrToInt(text);
  if (number != 0) {
    Check(text.size() <= 10);
    char* end = nullptr;
    std::string copy(text);
    long long parsed = std::strtoll(copy.c_str(), &end, 10);
    Check(end == copy.c_str() + copy.size() && parsed == number);
    Check(number > -1000000000 && number < 2100000000);
  }

  Check(IsValidId(text) == IsAlphaNumeric(text));
  if (IsAlphaNumeric(text)) Check(IsValidEmail(text) && IsValidName(text));
  (void)IsValidName(text);

  std::string escaped = EscapeQuote(text);
  size_t quotes = 0;
  for (char c : text) quotes += c == '\'';
  Check(escaped.size() == text.size() + quotes && escaped.find('\'') == std::string::npos);
  Check(FilterChatText(text) == text);

  // Writing into a buffer of any size stays inside it and reads back.
  size_t capacity = static_cast<unsigned char>(input[0]);
  std::vector<unsigned char> buffer(capacity + 1, 0xA5);
  size_t written = SetWordString(buffer.data(), capacity, text);
  Check(written <= capacity && buffer[capacity] == 0xA5);
  if (written) {
    Check(WordStringSize(buffer.data()) == written);
    std::string back = GetWordString(buffer.data(), capacity);
    std::string_view stored = text.substr(0, written - 2);
    Check(back == stored.substr(0, stored.find('\0')));
  }
  std::vector<char> chars(capacity + 1, '#');
  size_t copied = StrToCharArray(chars.data(), capacity, text);
  Check(capacity == 0 || (copied < capacity && chars[copied] == '\0'));
  Check(chars[capacity] == '#');
  return 0;
}
