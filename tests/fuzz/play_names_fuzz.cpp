// Any bytes as character names and map titles (any CP949 sequence, valid or
// not) through the bare-name form and the matches: the form holds no blank
// and never grows, a name matches itself exactly when
// its form is not empty; the matches are symmetric.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "shell/play_names.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view a = input.substr(0, size / 2), b = input.substr(size / 2);
  for (std::string_view text : {a, b, input}) {
    const std::string normal = NormalName(text);
    Check(normal.size() <= text.size());
    for (char c : normal) Check(!platform::IsBlankByte(c));
    Check(NamesMatch(text, text) == !normal.empty());
    Check(IsSameMapOrRegion(text, text));
    IsRegionMap(text);
    IsSearchReplyText(text);
  }
  Check(NamesMatch(a, b) == NamesMatch(b, a));
  Check(IsSameMapOrRegion(a, b) == IsSameMapOrRegion(b, a));
  if (NamesMatch(a, b)) Check(platform::AsciiSameIgnoringCase(NormalName(a), NormalName(b)));
  if (NormalName(a) == NormalName(b)) Check(NamesMatch(a, b) == !NormalName(a).empty());
  return 0;
}
