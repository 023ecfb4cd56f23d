/*
 * Checks two pure conversions by table: a volume in hundredths of a decibel to a gain of 0 to 128,
 * and a pan to a level of 0 to 255 for each side.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AudioTest, VolumeToGainTable) {
  // The gain follows 128 * 10^(volume / 2000), rounded: -2000 gives 12.8, so 13. Above -10000 it
  // never drops below 1, so -4998 gives 1 although the formula yields 0.4.
  struct Case {
    int32_t volume;
    int gain;
  };
  for (const Case& c : std::vector<Case>{{0, 128},
                                         {500, 128},     // above full: full
                                         {-600, 64},     // about half the amplitude
                                         {-2000, 13},    // a tenth
                                         {-4000, 1},
                                         {-4998, 1},     // still a sound
                                         {-9999, 1},
                                         {-10000, 0},    // silent
                                         {-20000, 0},
                                         {INT32_MIN, 0}}) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(platform::AudioGainOfVolume(c.volume), c.gain);
  }
}

TEST(AudioTest, PanCutsTheFarSide) {
  // Only the side away from the pan is cut: 2000 leaves 255 / 10 = 25.5, so 26. INT32_MIN has no
  // positive int32 counterpart, so plain negation would overflow.
  struct Case {
    int32_t pan;
    int left, right;
  };
  for (const Case& c : std::vector<Case>{{0, 255, 255},
                                         {2000, 26, 255},   // right: the left side 20 dB down
                                         {-2000, 255, 26},
                                         {600, 128, 255},
                                         {10000, 0, 255},   // the far side silent
                                         {-10000, 255, 0},
                                         {INT32_MIN, 255, 0}}) {
    SCOPED_TRACE(c.pan);
    const platform::AudioSides s = platform::AudioSidesOfPan(c.pan);
    EXPECT_EQ(s.left, c.left);
    EXPECT_EQ(s.right, c.right);
  }
}

}  // namespace
