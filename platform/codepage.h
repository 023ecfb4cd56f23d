// Conversion between the game's code-page bytes (CP949, some GBK) and UTF-8.
// Game text stays code-page bytes everywhere; these run only at the edges
// (glyphs, text input, clipboard, message boxes, file names on disk).
#pragma once
#include <string>
#include <string_view>

namespace platform {

enum class CodePage { CP949, GBK };

// Code-page bytes to UTF-8. A byte sequence the code page does not define
// becomes U+FFFD; a lead byte cut off at the end too. Never reads past the end.
std::string ToUtf8(std::string_view bytes, CodePage cp = CodePage::CP949);

// UTF-8 to code-page bytes. Characters the code page cannot hold, and
// malformed UTF-8, are dropped; *lossless (when given) tells whether any was.
std::string FromUtf8(std::string_view utf8, CodePage cp = CodePage::CP949, bool* lossless = nullptr);

// The one helper for game-text literals written in UTF-8 in the source:
// returns their CP949 bytes, converted once and kept.
const std::string& CpText(std::string_view utf8);

// Byte length of the character that starts at bytes[pos] in a CP949 (or GBK)
// string: 2 for a lead byte (0x81..0xFE) followed by a trail byte, else 1.
size_t CharLenAt(std::string_view bytes, size_t pos);

}  // namespace platform
