/*
 * Compares pictures with expected colours and turns differences into a readable text.
 * CheckImageMatches verifies the size, expands its function into one fact per pixel and hands them
 * to CheckPixelFacts; a failure on either path goes through Failed, which saves the picture and
 * adds its path to the message.
 */
#include "tests/support/pixel_checks.h"

#include <cstdio>

#include "tests/support/screenshot_png.h"

namespace test_support {

namespace {

std::string Hex(uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

std::string Failed(const TKwImage& image, const std::string& what, const std::string& tag) {
  const std::string path = ArtefactDir() + "/" + tag + ".png";
  const bool saved = SaveImagePng(image, path);
  return what + (saved ? " (picture: " + path + ")" : " (picture not saved)");
}

}  // namespace

bool SaveImagePng(const TKwImage& image, const std::string& path) {
  // The loop and the writer depend on the buffer holding exactly width x height pixels, so a
  // mismatch is refused.
  if (image.IsEmpty() || image.Bits.size() != size_t(image.Width) * size_t(image.Height)) return false;
  std::vector<uint32_t> rgb(image.Bits.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    const uint16_t c = image.Bits[i];
    // Repeating the top bits fills the whole 8-bit range: 0 stays 0, 16 becomes 132 and 31 becomes
    // 255.
    auto spread = [](uint32_t v) { return (v << 3) | (v >> 2); };
    rgb[i] = (spread((c >> 10) & 31) << 16) | (spread((c >> 5) & 31) << 8) | spread(c & 31);
  }
  return WriteScreenshotPng(path, rgb, image.Width, image.Height);
}

std::string CheckPixelFacts(const TKwImage& image, const std::vector<PixelFact>& facts, const std::string& tag) {
  std::string what;
  int wrong = 0;
  for (const PixelFact& f : facts) {
    const uint16_t got = image.GetPixel(f.x, f.y);
    if (got == f.colour) continue;
    // Only the first five differences are spelled out, but wrong keeps counting so the message
    // gives the true total.
    if (++wrong <= 5)
      what += "(" + std::to_string(f.x) + "," + std::to_string(f.y) + ") is " + Hex(got) + ", not " + Hex(f.colour) + "; ";
  }
  if (!wrong) return std::string();
  return Failed(image, std::to_string(wrong) + " pixel facts fail: " + what, tag);
}

std::string CheckImageMatches(const TKwImage& image, int32_t width, int32_t height,
                              const std::function<uint16_t(int32_t, int32_t)>& expected, const std::string& tag) {
  // With the wrong size, expected is not called at all.
  if (image.Width != width || image.Height != height || image.Bits.size() != size_t(width) * size_t(height))
    return Failed(image,
                  "picture is " + std::to_string(image.Width) + "x" + std::to_string(image.Height) + " with " +
                      std::to_string(image.Bits.size()) + " pixels, not " + std::to_string(width) + "x" +
                      std::to_string(height),
                  tag);
  std::vector<PixelFact> facts;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) facts.push_back({x, y, expected(x, y)});
  return CheckPixelFacts(image, facts, tag);
}

}  // namespace test_support
