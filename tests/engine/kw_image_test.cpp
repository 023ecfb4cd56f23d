#include "engine/kw_image.h"

#include <gtest/gtest.h>

TEST(KwImageCore, CreateRoundsWidthAndKeyedDrawSkipsKey) {
  TKwImage dst(10, 5);
  EXPECT_EQ(dst.Width, 12);
  TKwImage src(4, 1);
  src.Bits = {0, 7, 0, 9};
  dst.Clear(3);
  dst.DrawImage(&src, 0, 0, true);
  EXPECT_EQ(dst.GetPixel(0, 0), 3);
  EXPECT_EQ(dst.GetPixel(1, 0), 7);
  EXPECT_EQ(dst.GetPixel(3, 0), 9);
}
