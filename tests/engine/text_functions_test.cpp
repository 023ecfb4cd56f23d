/*
 * Runs the text helpers over tables of inputs and expected results, covering number parsing,
 * splitting, field extraction, validation, quoting, length-prefixed strings and file sizes. Texts
 * are bytes in a Korean double-byte code page, so many rows check that a byte inside a two-byte
 * character is not taken for a separator. Outputs often start with a marker value, which shows
 * that a call cleared them or that a buffer was left untouched past its limit. Only the file size
 * tests need a folder on disk.
 */
#include "engine/text_functions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tests/support/scratch_folder.h"

namespace {

using std::string;

TEST(SafeStrToIntTest, PlainDecimalsOnlyAndNeverOutOfRange) {
  struct Row {
    string text;
    int32_t value;
  };
  // The limit lies below that of the 32-bit type: 2099999999 is read, but 2100000000 gives 0
  // although it would fit. Length counts too, since eleven characters give 0 even when the value
  // is just 1. As 0 is also a valid result, a caller cannot tell a failure from a real zero.
  const Row rows[] = {
      {"0", 0},
      {"5", 5},
      {"-5", -5},
      {"007", 7},
      {"-0", 0},
      {"1999999999", 1999999999},
      {"2099999999", 2099999999},
      {"-999999999", -999999999},
      // Malformed or out of range: 0, never an error.
      {"", 0},
      {"-", 0},
      {"12a", 0},
      {"1-2", 0},
      {"5-", 0},
      {"--5", 0},
      {" 5", 0},
      {"5 ", 0},
      {"+5", 0},
      {"1.5", 0},
      {"1e3", 0},
      {"0x10", 0},
      {string("1\0", 2), 0},
      {"\xB0\xA1", 0},
      {"2100000000", 0},
      {"2147483647", 0},
      {"3000000000", 0},
      {"-2147483648", 0},
      {"12345678901", 0},
      {"00000000001", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(SafeStrToInt(r.text), r.value) << '"' << r.text << '"';
}

struct SplitRow {
  string text;
  string separator;
  string head;
  string rest;
};

TEST(SplitTest, SplitsAtTheFirstSeparatorOnACharacterBoundary) {
  // A separator that is absent and one at the very end give the same result: "abc" and "abc," both
  // yield head "abc" and an empty rest.
  const SplitRow rows[] = {
      {"a,b,c", ",", "a", "b,c"},
      {"abc", ",", "abc", ""},
      {"abc,", ",", "abc", ""},
      {",abc", ",", "", "abc"},
      {",", ",", "", ""},
      {"", ",", "", ""},
      // 'A' is also the trail byte of the two-byte character B0 41: only the
      // 'A' that starts a character splits.
      {"\xB0" "AxAy", "A", "\xB0" "Ax", "y"},
      // A character cut off in front of the separator does not hide it.
      {"\xB0,x", ",", "\xB0", "x"},
      // Bytes that start no character, and a lead byte at the very end.
      {"\xFF,\x80", ",", "\xFF", "\x80"},
      {"ab\x81", ",", "ab\x81", ""},
      {"\x81", "A", "\x81", ""},
  };
  for (const SplitRow& r : rows) {
    // The old values prove that both outputs are assigned even when the result is empty.
    string head = "old", rest = "old";
    SplitAtChar(r.text, head, r.separator[0], rest);
    EXPECT_EQ(head, r.head) << '"' << r.text << '"';
    EXPECT_EQ(rest, r.rest) << '"' << r.text << '"';
  }
}

TEST(SplitTest, SplitAtTextUsesTheWholeSeparator) {
  const string ga = platform::CpText("가");  // B0 A1
  // An empty separator matches nowhere, so the whole text becomes the head.
  const SplitRow rows[] = {
      {"a::b::c", "::", "a", "b::c"},
      {"a:b", "::", "a:b", ""},
      {"abc", "", "abc", ""},
      {ga + "x" + ga, ga, "", "x" + ga},
      // C0 B0 | A1 B0: the bytes B0 A1 straddle two characters.
      {"\xC0\xB0\xA1\xB0", "\xB0\xA1", "\xC0\xB0\xA1\xB0", ""},
      {"ab\xB0", "\xB0\xA1", "ab\xB0", ""},
  };
  for (const SplitRow& r : rows) {
    string head, rest;
    SplitAtText(r.text, head, r.separator, rest);
    EXPECT_EQ(head, r.head) << '"' << r.text << '"';
    EXPECT_EQ(rest, r.rest) << '"' << r.text << '"';
  }
}

TEST(SplitTest, WalksACommaSeparatedTextInPlace) {
  string rest = "1,22,,333,", head;
  std::vector<string> fields;
  // The loop ends when the rest is empty, so the comma after 333 yields no fifth field, while the
  // empty field between 22 and 333 is kept.
  while (!rest.empty()) {
    // The rest is both input and output here, so the function must not overwrite it before it has
    // finished reading the text.
    SplitAtChar(rest, head, ',', rest);
    fields.push_back(head);
  }
  EXPECT_EQ(fields, (std::vector<string>{"1", "22", "", "333"}));
}

TEST(ExtractBetweenTest, ValueBetweenMarkersAndRestFromTheEndMarker) {
  struct Row {
    string text, start, end, value, rest;
  };
  // The rest keeps the end marker, unlike a split, which drops its separator. An empty start
  // marker matches at the beginning and an empty end marker takes everything up to the end. If
  // either marker is not found, both outputs are empty.
  const Row rows[] = {
      {"<a>b</a>tail", "<a>", "</a>", "b", "</a>tail"},
      {"BxAyBz", "A", "B", "y", "Bz"},  // the end marker is looked for after the start
      {"abc", "", "b", "a", "bc"},
      {"abc", "b", "", "c", ""},
      {"abc", "", "", "abc", ""},
      {"AB", "A", "B", "", "B"},
      {"abc", "x", "c", "", ""},
      {"abc", "a", "x", "", ""},
      {"ABA", "AB", "BA", "", ""},  // markers may not overlap
      {"[\xB0]x", "[", "]", "\xB0", "]x"},
      {"[\xB0", "[", "]", "", ""},
  };
  for (const Row& r : rows) {
    string value = "old", rest = "old";
    ExtractBetween(r.text, value, r.start, r.end, rest);
    EXPECT_EQ(value, r.value) << r.text << " " << r.start << " " << r.end;
    EXPECT_EQ(rest, r.rest) << r.text << " " << r.start << " " << r.end;
  }
}

TEST(ExtractBetweenTest, OutputsMayBeTheInput) {
  string text = "key=value;next";
  string value;
  // The text is replaced by its own remainder, so the value has to be taken out before the input
  // is overwritten.
  ExtractBetween(text, value, "=", ";", text);
  EXPECT_EQ(value, "value");
  EXPECT_EQ(text, ";next");
}

TEST(ScanFormatFieldsTest, ReadsBackTheValuesATextWasMadeWith) {
  struct Row {
    string pattern, text;
    int count;
    bool ok;
    string f1, f2, f3;
  };
  const string level = platform::CpText("레벨 %s 경험 %s");
  const string made = platform::CpText("레벨 12 경험 30");
  // The count says how many fields must be read, and the result is true only if each of those is
  // non-empty. Reading stops at the first empty one: "[] :hi" leaves the second field empty as
  // well, while "[Bob] :" fails but keeps Bob. A count of 0 is a failure.
  const Row rows[] = {
      {level, made, 2, true, "12", "30", ""},
      {"[%s] :%s", "[Bob] :hi there", 2, true, "Bob", "hi there", ""},
      {"<%s> :%s", "[Bob] :hi there", 2, false, "", "", ""},
      {"%s :%s", "Bob :hi", 2, true, "Bob", "hi", ""},
      {"[%s] :%s", "[] :hi", 2, false, "", "", ""},
      {"[%s] :%s", "[Bob] :", 2, false, "Bob", "", ""},
      {"[%s] :%s", "[Bob] :hi", 1, true, "Bob", "", ""},
      {"[%s] :%s", "[Bob] :hi", 0, false, "", "", ""},
      {"x%sy%sz%sw", "x1y2z3w", 3, true, "1", "2", "3"},
      {"%s/%s/%s", "a/b/c", 3, true, "a", "b", "c"},
      {"%s/%s/%s", "a/b/", 3, false, "a", "b", ""},
      {"%s/%s", "a/b", 3, false, "a", "b", ""},  // a third field the pattern lacks is empty
      {"no placeholder", "no placeholder", 1, false, "", "", ""},
  };
  for (const Row& r : rows) {
    // All three outputs are cleared, including those beyond the count, so no old value survives a
    // failed or shorter scan.
    string f1 = "old", f2 = "old", f3 = "old";
    EXPECT_EQ(ScanFormatFields(r.text, r.pattern, f1, f2, f3, r.count), r.ok) << r.pattern << " | " << r.text;
    EXPECT_EQ(f1, r.f1) << r.pattern << " | " << r.text;
    EXPECT_EQ(f2, r.f2) << r.pattern << " | " << r.text;
    EXPECT_EQ(f3, r.f3) << r.pattern << " | " << r.text;
  }
}

TEST(ValidatorTest, IdAndEmailCharacterSets) {
  struct Row {
    string text;
    bool alnum;
    bool email;
  };
  // Only the character set is tested: empty text passes, and "a_b" passes as an email without an
  // @. Length and structure have to be checked elsewhere.
  const Row rows[] = {
      {"", true, true},          {"abcXYZ09", true, true}, {"a_b", false, true}, {"me@host.kr", false, true},
      {"a b", false, false},     {"a-b", false, false},    {"\xB0\xA1", false, false},
      {string("a\0b", 3), false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(IsAlphaNumeric(r.text), r.alnum) << r.text;
    EXPECT_EQ(IsValidId(r.text), r.alnum) << r.text;
    EXPECT_EQ(IsValidEmail(r.text), r.email) << r.text;
  }
}

TEST(ValidatorTest, NamesTakeLettersDigitsAndFirstLevelCharacters) {
  struct Row {
    string text;
    bool valid;
  };
  // The two bytes are compared as one code, so B1 41 lies between B0 A1 and D7 F9 although its
  // trail byte is lower than both of theirs. Empty text is valid here too. One bad byte rejects
  // the name, even when a good character follows it, as in A0 B0 A1.
  const Row rows[] = {
      {"", true},
      {platform::CpText("가나") + "ab1", true},
      {platform::CpText("홍길동"), true},
      {"\xB0\xA1", true},   // first code of the range
      {"\xD7\xF9", true},   // last code of the range
      {"\xB1\x41", true},   // in the range with a low trail byte
      {"\xB0\xA0", false},  // just below
      {"\xD7\xFA", false},  // just above
      {"\xD8\xA1", false},  // second level
      {platform::CpText("가 나"), false},
      {"a_b", false},
      {"a.b", false},
      {"ab\xB0", false},    // lead byte at the end
      {"\x9F\xA1", false},  // 0x80-0xA0 is not a lead here
      {"\xA0\xB0\xA1", false},
      // A byte that is not a trail byte does not complete a character, so
      // it cannot smuggle a space, a zero, an apostrophe or a digit into a name.
      {"\xB1 ", false},
      {string("\xB1\0", 2), false},
      {"\xB1'", false},
      {"\xB1" "1", false},
  };
  // The conversion only makes the failure message readable; the check itself gets the code page
  // bytes.
  for (const Row& r : rows) EXPECT_EQ(IsValidName(r.text), r.valid) << platform::ToUtf8(r.text);
}

TEST(EscapeQuoteTest, ApostrophesBecomeTheTwoByteQuote) {
  EXPECT_EQ(platform::CpText("’"), "\xA1\xAF");
  struct Row {
    string text, escaped;
  };
  const string korean = platform::CpText("안녕하세요");
  // Each apostrophe grows from one byte to two, so two of them become four bytes; a length limit
  // has to allow for that.
  const Row rows[] = {
      {"", ""},
      {"it's", "it\xA1\xAFs"},
      {"''", "\xA1\xAF\xA1\xAF"},
      {korean, korean},
      {korean + "'", korean + "\xA1\xAF"},
  };
  for (const Row& r : rows) EXPECT_EQ(EscapeQuote(r.text), r.escaped) << r.text;
  // The chat filter leaves the apostrophe alone, so it does not replace the quoting step.
  EXPECT_EQ(FilterChatText(korean + "'x"), korean + "'x");
}

TEST(LowerAsciiTest, FoldsOnlyTheBytesAToZ) {
  const string korean = platform::CpText("가");  // B0 A1: no byte in A..Z
  // The characters @ and [ sit directly before A and after Z in ASCII, so they catch a range that
  // is one too wide at either end.
  EXPECT_EQ(LowerAscii("Town.OBJ-" + korean + "[Z]@"), "town.obj-" + korean + "[z]@");
  // A byte rule: a trail byte in A..Z is folded like any other.
  EXPECT_EQ(LowerAscii("\x81\x41"), "\x81\x61");
}

TEST(WordStringTest, WriteCapsAt4093AndReadAccepts1To4095) {
  // The filler 0xEE shows afterwards which bytes were never written.
  std::vector<unsigned char> buf(4200, 0xEE);
  string text(5000, 'x');
  text[0] = 'a';
  // The returned size includes the length word: 4093 bytes of text plus 2.
  EXPECT_EQ(SetWordString(buf.data(), buf.size(), text), 4095u);
  EXPECT_EQ(buf[0], 4093 & 0xFF);  // little-endian length
  EXPECT_EQ(buf[1], 4093 >> 8);
  EXPECT_EQ(WordStringSize(buf.data()), 4095u);
  EXPECT_EQ(GetWordString(buf.data(), buf.size()), text.substr(0, 4093));
  EXPECT_EQ(buf[4095], 0xEE) << "nothing written past n + 2";

  struct Row {
    unsigned length;
    size_t expectedLength;
  };
  // The length 4096 would fit in the 4098 bytes after the length word, so it is the limit and not
  // the buffer that refuses it.
  const Row rows[] = {{0, 0}, {1, 1}, {4095, 4095}, {4096, 0}, {0xFFFF, 0}};
  std::vector<unsigned char> src(4100, 'z');
  for (const Row& r : rows) {
    src[0] = static_cast<unsigned char>(r.length & 0xFF);
    src[1] = static_cast<unsigned char>(r.length >> 8);
    EXPECT_EQ(GetWordString(src.data(), src.size()).size(), r.expectedLength) << r.length;
    // The size is simply the stored length plus 2, even for lengths the reader refuses: 0xFFFF
    // gives 65537. The function is given no buffer size, so keeping a step of that size inside the
    // data is up to the caller.
    EXPECT_EQ(WordStringSize(src.data()), r.length + 2u);
  }
}

TEST(WordStringTest, ReadStopsAtAZeroAndNeverPastTheBuffer) {
  // The length claims four bytes, but the zero after "ab" ends the text early and the c is
  // dropped.
  const unsigned char cut[] = {4, 0, 'a', 'b', 0, 'c'};
  EXPECT_EQ(GetWordString(cut, sizeof cut), "ab");
  const unsigned char leadingZero[] = {2, 0, 0, 'c'};
  EXPECT_EQ(GetWordString(leadingZero, sizeof leadingZero), "");
  const unsigned char whole[] = {3, 0, 'a', 'b', 'c'};
  EXPECT_EQ(GetWordString(whole, sizeof whole), "abc");
  // Four bytes leave room for two of the three letters; the result is empty rather than a
  // shortened "ab".
  EXPECT_EQ(GetWordString(whole, sizeof whole - 1), "") << "a length beyond the bytes there reads nothing";
  // A single byte cannot hold the length word, so nothing is read.
  EXPECT_EQ(GetWordString(whole, 1), "");
  EXPECT_EQ(GetWordString(whole, 0), "");
}

TEST(WordStringTest, WriteStaysInsideTheTarget) {
  unsigned char buf[8];
  std::fill(std::begin(buf), std::end(buf), 0xEE);
  // Of the five bytes two go to the length, so "hello" is cut to "hel" and the stored length
  // matches the cut text.
  EXPECT_EQ(SetWordString(buf, 5, "hello"), 5u);
  EXPECT_EQ(GetWordString(buf, 5), "hel");
  EXPECT_EQ(buf[5], 0xEE);
  // With no room for the length word the call reports 0, which differs from the 2 reported for an
  // empty text.
  EXPECT_EQ(SetWordString(buf, 1, "x"), 0u);
  EXPECT_EQ(SetWordString(buf, 8, ""), 2u);
  EXPECT_EQ(WordStringSize(buf), 2u);
  EXPECT_EQ(GetWordString(buf, 8), "");
}

TEST(StrToCharArrayTest, CopiesWithATerminatingZeroInsideTheBuffer) {
  char buf[6];
  std::fill(std::begin(buf), std::end(buf), '#');
  // The result counts the characters copied without the zero. The fourth byte keeps its #, so the
  // remainder of the buffer is not padded.
  EXPECT_EQ(StrToCharArray(buf, 4, "ab"), 2u);
  EXPECT_EQ(string(buf, 4), string("ab\0#", 4));
  // A capacity of 4 holds three characters and the zero.
  EXPECT_EQ(StrToCharArray(buf, 4, "abcdef"), 3u);
  EXPECT_EQ(string(buf, 5), string("abc\0#", 5));
  // With no capacity not even the zero is written, so the a from the previous call is still there.
  EXPECT_EQ(StrToCharArray(buf, 0, "x"), 0u);
  EXPECT_EQ(buf[0], 'a');
}

class FileSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "Data");
    // The temporary stream closes at the end of the statement, so the five bytes are in the file
    // before a test asks for its size.
    std::ofstream(dir_ / "Data" / "Table.bin", std::ios::binary) << "12345";
    std::ofstream(dir_ / "empty.txt", std::ios::binary);
  }
  test_support::ScratchProgramFolder folder_;
  // Members are initialised in the order they are declared, so this has to stay below the folder
  // it takes its path from.
  std::filesystem::path dir_ = folder_.Path();
};

TEST_F(FileSizeTest, SizeOfAGameFileOrMinusOne) {
  EXPECT_EQ(GetFileSizeByName(".\\Data\\Table.bin"), 5);
  // Names match without regard to case and backslashes separate folders, whatever the host file
  // system does.
  EXPECT_EQ(GetFileSizeByName(".\\DATA\\table.BIN"), 5);
  EXPECT_EQ(GetFileSizeByName((dir_ / "Data" / "Table.bin").string()), 5);
  // An existing empty file gives 0, so only -1 means that there is no such file.
  EXPECT_EQ(GetFileSizeByName("empty.txt"), 0);
  EXPECT_EQ(GetFileSizeByName("missing.txt"), -1);
  EXPECT_EQ(GetFileSizeByName("Data"), -1) << "a folder is not a file";
}

}  // namespace
