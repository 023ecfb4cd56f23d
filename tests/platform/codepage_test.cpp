/*
 * Checks conversion between UTF-8 and the Korean and Chinese code pages, including damaged input,
 * and the stepping over one- and two-byte characters.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, RoundTripsKorean) {
  std::string cp = platform::FromUtf8("연결실패!!!");
  // Four Korean syllables of two bytes each and three ASCII marks make 11.
  EXPECT_EQ(cp.size(), 11u);
  EXPECT_EQ(platform::ToUtf8(cp), "연결실패!!!");
}

TEST(CodePage, InvalidCp949IsReplacedNotCrashed) {
  // The literals are split before "a" because a hex escape would otherwise take that letter as
  // another digit.
  struct Row { std::string in, out; } rows[] = {
      {"\xC7", "\xEF\xBF\xBD"},                      // lead byte cut at the end
      {"\xC7\x01" "a", "\xEF\xBF\xBD\x01" "a"},      // lead byte with a control trail
      {"\xFF\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // bytes with no mapping
      {"", ""},
      {"abc", "abc"},
  };
  for (const auto& r : rows) EXPECT_EQ(platform::ToUtf8(r.in), r.out);
}

TEST(CodePage, UnrepresentableCharactersAreDropped) {
  bool lossless = true;
  EXPECT_EQ(platform::FromUtf8("a\xF0\x9F\x98\x80" "b", platform::CodePage::CP949, &lossless), "ab");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(platform::FromUtf8("a\xC3" "b", platform::CodePage::CP949, &lossless), "ab");  // malformed UTF-8
  // The flag is still false from before, so a clean conversion has to set it back to true.
  EXPECT_EQ(platform::FromUtf8("ab", platform::CodePage::CP949, &lossless), "ab");
  EXPECT_TRUE(lossless);
}

TEST(CodePage, Gbk) {
  std::string g = platform::FromUtf8("弹起", platform::CodePage::GBK);
  EXPECT_EQ(g.size(), 4u);
  EXPECT_EQ(platform::ToUtf8(g, platform::CodePage::GBK), "弹起");
}

TEST(CodePage, CharLenAt) {
  // Characters start at offsets 0, 1, 3 and 4; offset 5 is the end and has length 0.
  std::string s = "a\xC7\xD1" "b\xC7";
  EXPECT_EQ(platform::CharLenAt(s, 0), 1u);
  EXPECT_EQ(platform::CharLenAt(s, 1), 2u);
  EXPECT_EQ(platform::CharLenAt(s, 3), 1u);
  EXPECT_EQ(platform::CharLenAt(s, 4), 1u);  // cut lead byte counts alone
  EXPECT_EQ(platform::CharLenAt(s, 5), 0u);
}

}  // namespace
