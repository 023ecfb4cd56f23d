// Pixel-fact checks on TKwImage for tests: each gives "" when the picture
// holds every fact, else a description of the first differences, and then
// saves the picture as "<tag>.png" in test_support::ArtefactDir() so the
// failure can be looked at. Plain library code: no test framework in here.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/kw_image.h"

namespace test_support {

struct PixelFact {
  int32_t x = 0, y = 0;
  uint16_t colour = 0;
};

std::string CheckPixelFacts(const TKwImage& image, const std::vector<PixelFact>& facts, const std::string& tag);
// The picture is width x height with its buffer of that size, and every
// pixel is expected(x, y).
std::string CheckImageMatches(const TKwImage& image, int32_t width, int32_t height,
                              const std::function<uint16_t(int32_t, int32_t)>& expected, const std::string& tag);

// A pixel read back from the window (0xRRGGBB) as the 15-bit colour the
// frame presented: the top five bits of each byte. The frame's 32-bit form
// puts each channel there (31 shows as 248); a renderer that takes the
// 15-bit texture widens it by repeating the bits (31 shows as 255).
constexpr uint16_t PresentedTo555(uint32_t rgb) {
  return uint16_t(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31));
}

// The channels of a 15-bit colour, and its brightness test for drawn text
// (the three channels together at 66 of 93 or more).
constexpr int Red5(uint16_t c) { return (c >> 10) & 31; }
constexpr int Green5(uint16_t c) { return (c >> 5) & 31; }
constexpr int Blue5(uint16_t c) { return c & 31; }
constexpr bool Bright555(uint16_t c) { return Red5(c) + Green5(c) + Blue5(c) >= 66; }

// A picture as a PNG, each 5-bit channel spread over 8 bits.
bool SaveImagePng(const TKwImage& image, const std::string& path);

}  // namespace test_support
