/*
 * Checks how appearance records are built from bytes: in full, from a shorter compact form, and
 * from input that ends early. Known values are placed at known offsets and the result is compared
 * field by field or as raw memory, which also exposes a byte that lands in the wrong field. The
 * last test looks up item dye indexes around the edges where the answer changes.
 */
#include "world/char_feature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "world/item_dye.h"

namespace {

// Every byte of the record survives a read and a copy: a marker at each
// offset comes back at that offset and nowhere else.
TEST(CharFeature, EveryOffsetRoundTrips) {
  for (size_t at = 0; at < sizeof(TCharFeature); ++at) {
    std::vector<uint8_t> raw(sizeof(TCharFeature), 0);
    raw[at] = 0xA5;
    TCharFeature f = ReadCharFeature(raw.data(), raw.size());
    TCharFeature copy = f;
    uint8_t back[sizeof(TCharFeature)];
    std::memcpy(back, &copy, sizeof back);
    for (size_t i = 0; i < sizeof back; ++i) EXPECT_EQ(back[i], i == at ? 0xA5 : 0) << at << " " << i;
  }
}

TEST(CharFeature, FieldsReadLittleEndianAtTheirOffsets) {
  std::vector<uint8_t> raw(61, 0);
  // A layer is a shape byte followed by a dye byte, starting at offset 7, so layer 9 sits at 25
  // and 26.
  raw[7 + 2 * 9] = 10;  // weapon shape
  raw[8 + 2 * 9] = 5;   // weapon dye
  raw[27] = 0x34, raw[28] = 0x12;
  raw[45] = 9;
  raw[59] = 0x96;
  TCharFeature f = ReadCharFeature(raw.data(), raw.size());
  EXPECT_EQ(f.Layers[9].Shape, 10);
  EXPECT_EQ(f.Layers[9].Dye, 5);
  // The unary plus hands gtest a copy: its macros take references, which cannot bind to a packed
  // field such as this one at offset 27.
  EXPECT_EQ(+f.MonsterSprite, 0x1234);
  EXPECT_EQ(+f.Title, 9);
  EXPECT_EQ(+f.CountValue, 150);
}

TEST(CharFeature, ShortInputReadsAsZerosPastItsEnd) {
  std::vector<uint8_t> raw(61, 0xFF);
  // The bytes behind the given length are 0xFF too, so reading on past 3 would show as a nonzero
  // SexFlag.
  TCharFeature f = ReadCharFeature(raw.data(), 3);
  EXPECT_EQ(f.Race, 0xFF);
  EXPECT_EQ(f.Posture, 0xFF);
  EXPECT_EQ(f.SexFlag, 0);
  EXPECT_EQ(+f.CountValue, 0);
  TCharFeature none = ReadCharFeature(nullptr, 0);
  EXPECT_EQ(none.Race, 0);
}

TEST(CharFeature, CompactFormExpandsIntoItsFieldsOnly) {
  const uint8_t compact[14] = {3, 1, 5, 0, 0x2C, 0x01, 7, 2, 0x10, 0x27, 120, 0, 4, 2};
  TCharFeature f = ExpandCharFeature(compact, sizeof compact);
  EXPECT_EQ(f.Race, 3);
  EXPECT_EQ(f.Humanoid, 1);
  EXPECT_EQ(+f.Lift, 5);
  EXPECT_EQ(+f.MonsterSprite, 300);
  EXPECT_EQ(f.ActionTable, 7);
  EXPECT_EQ(f.DisplayMode, 2);
  EXPECT_EQ(+f.AttackTime, 10000);
  EXPECT_EQ(+f.WalkTime, 120);
  EXPECT_EQ(f.Posture, 4);
  EXPECT_EQ(f.MarkerColor, 2);
  // Everything else is zero.
  TCharFeature expected;
  std::memset(&expected, 0, sizeof expected);
  expected.Race = 3, expected.Humanoid = 1, expected.Lift = 5, expected.MonsterSprite = 300;
  expected.ActionTable = 7, expected.DisplayMode = 2, expected.AttackTime = 10000, expected.WalkTime = 120;
  expected.Posture = 4, expected.MarkerColor = 2;
  EXPECT_EQ(std::memcmp(&f, &expected, sizeof f), 0);
  // A cut compact form reads as zeros past its end.
  TCharFeature cut = ExpandCharFeature(compact, 2);
  EXPECT_EQ(cut.Humanoid, 1);
  EXPECT_EQ(+cut.Lift, 0);
}

TEST(ItemDye, TableEntriesAndOutsideIndexes) {
  // Brightness becomes 3 at index 16 and falls back to 0 at 48, while the colour already drops to
  // 0 after 43.
  struct Case {
    int32_t index, color, brightness;
  } cases[] = {{0, 0, 0},      {1, 16912, 0},  {15, 32767, 0}, {16, 0, 3},   {28, 31744, 3}, {31, 32767, 3},
               {32, 65535, 3}, {43, 65535, 3}, {44, 0, 3},     {47, 0, 3},   {48, 0, 0},     {200, 0, 0},
               {-1, 0, 0}};
  for (const Case& c : cases) {
    TItemDyeColor d = GetItemDyeColor(c.index);
    EXPECT_EQ(d.Color, c.color) << c.index;
    EXPECT_EQ(d.Brightness, c.brightness) << c.index;
  }
}

}  // namespace
