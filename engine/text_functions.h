// Free functions the whole client uses on game text: cutting comma-separated
// texts, numbers that never raise, pulling values out of texts built from a
// "%s" pattern, word strings in message buffers, and the checks on what a
// player types into the account and character windows.
//
// All texts are byte strings in the game's double-byte code page (CP949).
// The searches only match at character boundaries, so a marker can never
// match the trail byte of a two-byte character; a lead byte counts as the
// start of a two-byte character only when a valid trail byte follows it, so a
// character cut off in front of a separator does not hide the separator.
//
// Outputs may be the same string as the input text: the usual walk is
// SplitAtChar(rest, head, ',', rest).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii_text.h"

// head = the text before the first separator, rest = the text after it; when
// the separator does not occur, head = the whole text and rest = empty.
void SplitAtChar(std::string_view text, std::string& head, char separator, std::string& rest);

// The same with a separator of several bytes. An empty separator does not
// occur.
void SplitAtText(std::string_view text, std::string& head, std::string_view separator, std::string& rest);

// value = the text between the first start marker and the first end marker
// after it; rest = the text from that end marker on (end marker included).
// An empty start marker means the start of the text, an empty end marker up
// to the end of the text (rest then empty). When the start marker does not
// occur, or the end marker is given and does not occur after it, value and
// rest are empty.
void ExtractBetween(std::string_view text, std::string& value, std::string_view startMarker,
                    std::string_view endMarker, std::string& rest);

// Pulls up to three values (count 0-3) out of a text made from a pattern with
// "%s" placeholders. The pattern is cut at its first three "%s" into literal
// pieces p0..p3; each field is the text between its two pieces, each search
// starting from the previous end marker. True when every requested field was
// found non-empty. The fields are cleared first.
bool ScanFormatFields(std::string_view text, std::string_view pattern, std::string& field1,
                      std::string& field2, std::string& field3, int count);

// A plain decimal (an optional leading '-' and digits) of at most 10 bytes
// whose ten-digit forms start below "21"; anything else gives 0. Never fails.
std::int32_t SafeStrToInt(std::string_view text);

// Every byte a digit or an ASCII letter; true for an empty text.
bool IsAlphaNumeric(std::string_view text);
// Account names and passwords: the same test as IsAlphaNumeric.
bool IsValidId(std::string_view text);
// Every byte a digit, an ASCII letter, '@', '.' or '_'; true for an empty text.
bool IsValidEmail(std::string_view text);
// Digits, ASCII letters and two-byte characters whose code (lead * 256 +
// trail) lies in 0xB0A1 .. 0xD7F9; true for an empty text. A byte from 0xA1
// up must be followed by a trail byte; any other byte fails the text.
bool IsValidName(std::string_view text);

// The text with every apostrophe replaced by the two-byte right single
// quotation mark of the code page (bytes A1 AF).
std::string EscapeQuote(std::string_view text);

// The chat line and the chat display pass every text through this; it
// returns the text unchanged.
std::string FilterChatText(std::string_view text);

// Word strings: a little-endian u16 length n, then n bytes, no terminator.
constexpr std::size_t kWordStringMaxWrite = 4093;
constexpr std::size_t kWordStringMaxRead = 4095;

// Writes the word string of the text into target, which holds capacity bytes:
// n = min(length, 4093), further cut so that n + 2 fits the capacity (nothing
// is written when the capacity is below 2). Returns the bytes written (n + 2,
// or 0).
std::size_t SetWordString(void* target, std::size_t capacity, std::string_view text);

// The text of the word string at source, of which available bytes may be
// read: when 1 <= n <= 4095 and the n bytes are all there, those bytes cut at
// the first zero byte among them; otherwise empty.
std::string GetWordString(const void* source, std::size_t available);

// n + 2 for the word string at record (two readable bytes).
std::uint32_t WordStringSize(const void* record);

// The size in bytes of the file at a game path (resolved under the program
// folder), or -1 when there is no such file.
std::int64_t GetFileSizeByName(std::string_view path);

// Copies the text's bytes and a terminating zero into target, which holds
// capacity bytes; a text that does not fit is cut to capacity - 1 bytes.
// Nothing is written when capacity is 0. Returns the bytes copied before the
// zero.
std::size_t StrToCharArray(char* target, std::size_t capacity, std::string_view text);

// ASCII-only case folding: bytes A to Z become a to z, every other byte
// (two-byte characters included) stays.
std::string LowerAscii(std::string_view text);

// Game text is trimmed of every byte up to the space at both ends.
using platform::TrimBlanks;
