// The item-text store: the first text for a name stays, the cuts at 64 and
// 255 bytes (never through a double-byte character), '^' as CR LF, and the
// cap on the number of texts.
#include "character/item_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "character/character_caps.h"
#include "platform/codepage.h"

namespace {

TEST(ItemText, TheFirstTextForANameStays) {
  TcItemTextClass texts;
  texts.AddText("Sword", "first");
  texts.AddText("Sword", "second");
  EXPECT_EQ(texts.GetText("Sword"), "first");
  EXPECT_EQ(texts.Count(), 1);
  EXPECT_EQ(texts.GetText("sword"), "");
  EXPECT_EQ(texts.Find("Swor"), nullptr);
  texts.AddText("", "nameless");
  EXPECT_EQ(texts.Count(), 1);
}

TEST(ItemText, CaretsComeBackAsLineBreaks) {
  TcItemTextClass texts;
  texts.AddText("a", "one^two");
  texts.AddText("b", "^x^^");
  EXPECT_EQ(texts.GetText("a"), "one\r\ntwo");
  EXPECT_EQ(texts.GetText("b"), "\r\nx\r\n\r\n");
  EXPECT_EQ(texts.Find("a")->Text.Get(), "one^two");  // stored as sent
}

TEST(ItemText, LongTextsAreCutBeforeADoubleByteCharacter) {
  TcItemTextClass texts;
  texts.AddText("plain", std::string(300, 'x'));
  EXPECT_EQ(texts.GetText("plain"), std::string(255, 'x'));
  const std::string ga = platform::CpText("가");
  ASSERT_EQ(ga.size(), 2u);
  // 254 single bytes, then a double-byte character across the 255th byte.
  texts.AddText("split", std::string(254, 'x') + ga + "tail");
  EXPECT_EQ(texts.GetText("split"), std::string(254, 'x'));
  texts.AddText("fits", std::string(253, 'x') + ga + "tail");
  EXPECT_EQ(texts.GetText("fits"), std::string(253, 'x') + ga);
  EXPECT_EQ(CutWholeChars(std::string(63, 'n') + ga, 64), std::string(63, 'n'));
}

TEST(ItemText, NamesTheIndexCannotHoldAreNotKept) {
  TcItemTextClass texts;
  texts.AddText(std::string(63, 'n'), "kept");
  texts.AddText(std::string(64, 'm'), "not kept");
  EXPECT_EQ(texts.GetText(std::string(63, 'n')), "kept");
  EXPECT_EQ(texts.Find(std::string(64, 'm')), nullptr);
  EXPECT_EQ(texts.Count(), 1);
}

TEST(ItemText, TheStoreStopsAtItsCap) {
  TcItemTextClass texts;
  // Names in key order, so each goes in at the end of the index.
  char name[16];
  for (int32_t i = 0; i < kMaxItemTexts - 1; ++i) {
    std::snprintf(name, sizeof name, "n%05d", int(i));
    texts.AddText(name, "t");
  }
  texts.AddText("last", "kept");
  EXPECT_EQ(texts.Count(), kMaxItemTexts);
  texts.AddText("over", "dropped");
  EXPECT_EQ(texts.Count(), kMaxItemTexts);
  EXPECT_EQ(texts.GetText("last"), "kept");
  EXPECT_EQ(texts.Find("over"), nullptr);
  texts.Clear();
  EXPECT_EQ(texts.Count(), 0);
  EXPECT_EQ(texts.Find("last"), nullptr);
}

}  // namespace
