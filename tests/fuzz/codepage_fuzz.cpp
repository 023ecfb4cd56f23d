// Any bytes through the code-page conversion both ways, as game text and as
// UTF-8: never reads past the input, character lengths stay inside it, and
// what survives a round trip is code-page text again.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (platform::CodePage cp : {platform::CodePage::CP949, platform::CodePage::GBK}) {
    const std::string utf8 = platform::ToUtf8(bytes, cp);
    bool lossless = false;
    const std::string back = platform::FromUtf8(utf8, cp, &lossless);
    // What a round trip kept is code-page text: it goes round again as it is.
    Check(platform::FromUtf8(platform::ToUtf8(back, cp), cp) == back);
    bool ignored = false;
    platform::FromUtf8(bytes, cp, &ignored);
  }
  for (size_t pos = 0; pos < size;) {
    const size_t n = platform::CharLenAt(bytes, pos);
    Check(n == 1 || n == 2);
    Check(pos + n <= size);
    pos += n;
  }
  return 0;
}
