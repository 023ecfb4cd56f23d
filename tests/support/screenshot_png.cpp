/*
 * Turns a pixel buffer into an 8-bit RGB file through libpng, one converted row at a time, and
 * picks the folder where such output goes. The two functions share no state.
 */
#include "tests/support/screenshot_png.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace test_support {

bool WriteScreenshotPng(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                        int height) {
  // Surplus pixels are allowed and ignored; too few would be read past the end below.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  // libpng reports errors by jumping back here. The row buffer is built before this point, so the
  // return below still frees it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      // The top byte is dropped: 0x00123456 is stored as 0x12, 0x34, 0x56.
      row[x * 3] = static_cast<uint8_t>(p >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  return std::fclose(f) == 0;
}

std::string ArtefactDir() {
  const char* env = std::getenv("CLIENT_ARTEFACT_DIR");
  // A variable that is set but empty counts as unset.
  std::filesystem::path dir = env && *env ? env : std::filesystem::temp_directory_path();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

}  // namespace test_support
