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

// What the frame shows on a 32-bit window for a 15-bit colour: each 5-bit
// channel moved to the top of its byte (31 shows as 248).
constexpr uint32_t PresentedRgb(uint16_t c) {
  return uint32_t((c >> 10) & 31) << 19 | uint32_t((c >> 5) & 31) << 11 | uint32_t(c & 31) << 3;
}

// A picture as a PNG, each 5-bit channel spread over 8 bits.
bool SaveImagePng(const TKwImage& image, const std::string& path);

}  // namespace test_support
