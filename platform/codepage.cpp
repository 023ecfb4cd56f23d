#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
namespace {

const char* IconvName(CodePage cp) { return cp == CodePage::CP949 ? "CP949" : "GBK"; }

struct IconvCloser {
  void operator()(void* cd) const {
    if (cd != nullptr && cd != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd));
  }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

// Runs iconv over `in`, calling onBad for each input byte it cannot take.
// Returns the converted bytes.
template <typename OnBad>
std::string Convert(const char* to, const char* from, std::string_view in, OnBad onBad) {
  IconvHandle cd(iconv_open(to, from));
  if (cd.get() == reinterpret_cast<void*>(-1)) return std::string();
  std::string out;
  out.reserve(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[1024];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof(buf);
    size_t r = iconv(static_cast<iconv_t>(cd.get()), &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: skip the offending input.
    size_t skip = onBad(src, left, out);
    if (skip > left) skip = left;
    src += skip;
    left -= skip;
    iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

size_t Utf8SeqLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::string ToUtf8(std::string_view bytes, CodePage cp) {
  return Convert("UTF-8", IconvName(cp), bytes, [&](const char* at, size_t left, std::string& out) -> size_t {
    out += "\xEF\xBF\xBD";
    // A valid lead byte with a bad trail: drop only the lead so the trail
    // byte (often ASCII) is read on its own.
    (void)at;
    (void)left;
    return 1;
  });
}

std::string FromUtf8(std::string_view utf8, CodePage cp, bool* lossless) {
  bool ok = true;
  std::string out = Convert(IconvName(cp), "UTF-8", utf8, [&](const char* at, size_t left, std::string&) -> size_t {
    ok = false;
    size_t n = Utf8SeqLen(static_cast<unsigned char>(*at));
    // Skip a whole character when it is well formed, else one byte.
    for (size_t i = 1; i < n; ++i) {
      if (i >= left || (static_cast<unsigned char>(at[i]) & 0xC0) != 0x80) return 1;
    }
    return n;
  });
  if (lossless) *lossless = ok;
  return out;
}

const std::string& CpText(std::string_view utf8) {
  static std::mutex mu;
  static std::map<std::string, std::string, std::less<>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(utf8);
  if (it == cache.end()) it = cache.emplace(std::string(utf8), FromUtf8(utf8, CodePage::CP949)).first;
  return it->second;
}

size_t CharLenAt(std::string_view bytes, size_t pos) {
  if (pos >= bytes.size()) return 0;
  unsigned char c = static_cast<unsigned char>(bytes[pos]);
  if (c >= 0x81 && c <= 0xFE && pos + 1 < bytes.size()) return 2;
  return 1;
}

}  // namespace platform
