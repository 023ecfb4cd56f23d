/*
 * Paints the patcher window's background and banner pixel by pixel and saves them as 24-bit BMP
 * files. Both start as a gradient made by Mix; the background then gets its frame and the banner
 * its name, each painted over the gradient. The colour functions are shared by the drawing and by
 * callers, so a picture and a check against it use the same values.
 */
#include "tests/support/updater_art.h"

#include <filesystem>

#include "engine/kw_image.h"
#include "platform/text_raster.h"
#include "tests/support/image_fixtures.h"

namespace updater_art {

namespace {

// Blends each five-bit channel on its own, without clamping; den must not be 0. Division truncates
// towards zero: from 12 to 5 at 100/201 the step is -700/201 = -3, giving 9.
uint16_t Mix(uint16_t a, uint16_t b, int num, int den) {
  auto ch = [&](int shift) {
    const int x = (a >> shift) & 31, y = (b >> shift) & 31;
    return static_cast<uint16_t>(x + (y - x) * num / den);
  };
  return static_cast<uint16_t>(ch(10) << 10 | ch(5) << 5 | ch(0));
}

TKwImage Exact(int w, int h) {
  TKwImage img;
  img.SetExactSize(w, h);
  return img;
}

// The name in a bold face, centred, with a one-pixel dark shadow.
void DrawName(TKwImage& img, const std::string& name) {
  auto raster = platform::MakeTextRaster();
  raster->SetFont({"Arial", 22, true, false});
  std::vector<platform::GlyphCell> cells;
  int width = 0, height = 0;
  for (char c : name) {
    platform::GlyphCell cell;
    // Going through unsigned char keeps bytes above 127 from turning into huge code points. Each
    // byte is taken as one character.
    raster->Render(static_cast<char32_t>(static_cast<unsigned char>(c)), cell);
    width += cell.width;
    height = std::max(height, cell.height);
    cells.push_back(std::move(cell));
  }
  // Centring needs the total width, which is why all cells are rendered before any is drawn.
  int x0 = (img.Width - width) / 2;
  const int y0 = (img.Height - height) / 2;
  for (const platform::GlyphCell& cell : cells) {
    for (int y = 0; y < cell.height; ++y) {
      for (int x = 0; x < cell.width; ++x) {
        if (!cell.mask[static_cast<size_t>(y) * cell.width + x]) continue;
        // The shadow lands on a pixel visited later, so the letter's own ink can still cover it.
        img.SetPixel(x0 + x + 1, y0 + y + 1, KwRGB(1, 2, 5));
        img.SetPixel(x0 + x, y0 + y, BannerText());
      }
    }
    x0 += cell.width;
  }
}

bool Save(const std::string& path, const TKwImage& img) {
  return fixtures::WriteBytes(path, fixtures::WriteBmpOf(img, 24));
}

}  // namespace

uint16_t BackgroundTop() { return KwRGB(3, 5, 12); }
uint16_t BackgroundBottom() { return KwRGB(1, 2, 5); }
uint16_t FrameColor() { return KwRGB(12, 15, 22); }
uint16_t BannerLeft() { return KwRGB(4, 9, 20); }
uint16_t BannerText() { return KwRGB(30, 27, 16); }

bool WriteUpdaterArt(const std::string& root) {
  const std::string dir = root + "/UI/updater";
  std::error_code ec;
  // An error here is not thrown; a missing folder shows up as a failed Save.
  std::filesystem::create_directories(dir, ec);

  TKwImage back = Exact(294, 206);
  for (int y = 0; y < back.Height; ++y) {
    // Rows 2 to 203 lie inside the frame, so row 2 gets exactly the top colour and row 203
    // (201/201) the bottom one.
    const uint16_t c = Mix(BackgroundTop(), BackgroundBottom(), y - 2, back.Height - 5);
    for (int x = 0; x < back.Width; ++x) back.SetPixel(x, y, c);
  }
  for (int i = 0; i < 2; ++i) {
    for (int x = i; x < back.Width - i; ++x) {
      back.SetPixel(x, i, FrameColor());
      back.SetPixel(x, back.Height - 1 - i, FrameColor());
    }
    for (int y = i; y < back.Height - i; ++y) {
      back.SetPixel(i, y, FrameColor());
      back.SetPixel(back.Width - 1 - i, y, FrameColor());
    }
  }
  // The rows under the banner and the gauge again, so the two sit in the
  // frame: a thin line under each.
  for (int x = 8; x < back.Width - 8; ++x) back.SetPixel(x, 66, KwRGB(7, 9, 15));
  if (!Save(dir + "/UpdaterBackground.bmp", back)) return false;

  TKwImage banner = Exact(274, 54);
  const uint16_t right = KwRGB(10, 4, 16);
  for (int x = 0; x < banner.Width; ++x) {
    const uint16_t c = Mix(BannerLeft(), right, x, banner.Width - 1);
    for (int y = 0; y < banner.Height; ++y) banner.SetPixel(x, y, c);
  }
  DrawName(banner, kServiceName);
  return Save(dir + "/UpdaterBanner.bmp", banner);
}

}  // namespace updater_art
