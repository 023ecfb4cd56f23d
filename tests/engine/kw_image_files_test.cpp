/*
 * Feeds pictures built in memory or in a scratch program folder to the TKwImage loaders, and
 * checks the 5-5-5 pixels, the errors and the files written back. LoadFromStream and
 * LoadFrom8BitStream raise on bad data, LoadPictureFromMemory returns false, and LoadFromFile
 * works on top of such readers and puts a fallback picture in place of a file it cannot use. The
 * 8-bit reader also lifts dark channels, which tells it apart from the general one when both could
 * read a file.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/kw_image_files.h"
#include "platform/bitmap.h"
#include "platform/paths.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

// Bitwise CRC-32 as PNG uses it, needed to keep a header chunk valid after a test has changed its
// size fields. 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial
// is mixed in without a branch.
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// Packs red into the high byte, the opposite of the bitmap's GetPixel, which returns red in the
// low byte.
uint32_t Rgb(int r, int g, int b) { return uint32_t(r << 16 | g << 8 | b); }

class ProgramFolder : public ::testing::Test {
 protected:
  // ASSERT leaves only this helper: a failed write marks the test as failed, but the calling test
  // goes on.
  void Put(const std::string& rel, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(fixtures::WriteBytes(folder_.File(rel), bytes));
  }
  // The fallback picture: a 3 x 2 image of one colour.
  void PutFallback() {
    TKwImage fb(3, 2);
    // Width and Bits are set together so that the picture holds exactly 3 x 2 pixels, whatever the
    // constructor chose.
    fb.Width = 3;
    fb.Bits.assign(6, KwRGB(9, 9, 9));
    Put("UI/item/missing_image.bmp", fixtures::WriteBmpOf(fb));
  }
  static bool IsFallback(const TKwImage& im) {
    return im.Width == 3 && im.Height == 2 && im.GetPixel(2, 1) == KwRGB(9, 9, 9);
  }
  test_support::ScratchProgramFolder folder_;
};

// A 5 x 3 picture whose pixels are all different.
fixtures::BmpPicture FiveByThree(int bpp) {
  // With a width of 5, rows of each depth below 32 bits need padding to reach a multiple of four
  // bytes: 24 bits give 15 bytes, padded to 16. At 1 bit there are only two indices, so the pixels
  // alternate.
  fixtures::BmpPicture p;
  p.width = 5;
  p.height = 3;
  p.bitsPerPixel = bpp;
  const int colours = bpp == 1 ? 2 : 15;
  if (bpp <= 8)
    for (int i = 0; i < 16 && i < (1 << bpp); ++i) p.palette.push_back(Rgb(i * 16, 255 - i * 16, i * 8));
  for (int i = 0; i < 15; ++i) {
    switch (bpp) {
      case 1: case 4: case 8: p.pixels.push_back(uint32_t(i % colours)); break;
      case 16: p.pixels.push_back(KwRGB(i, 31 - i, i * 2)); break;
      default: p.pixels.push_back(0xFF000000u | Rgb(i * 16, 255 - i * 16, i * 8));
    }
  }
  return p;
}

// What the picture's pixel i must become.
uint16_t Expected(const fixtures::BmpPicture& p, int i) {
  uint32_t v = p.pixels[size_t(i)];
  if (p.bitsPerPixel <= 8) v = p.palette[v];
  if (p.bitsPerPixel == 16 && !p.bitFields565) return uint16_t(v);
  // The 6-bit green loses its low bit. Pixel 1 is written as KwRGB(1, 30, 2), or 0x07C2; read as
  // 5-6-5 that is red 0, green 62 and blue 2, so KwRGB(0, 31, 2) is expected.
  if (p.bitsPerPixel == 16) return KwRGB((v >> 11) & 31, ((v >> 5) & 63) >> 1, v & 31);
  return KwRGB(int((v >> 16) & 255) >> 3, int((v >> 8) & 255) >> 3, int(v & 255) >> 3);
}

}  // namespace

TEST(BmpDecode, EveryDepthAndRowOrder) {
  struct Case {
    const char* what;
    int bpp;
    bool topDown, rle, fields, core;
  };
  const Case cases[] = {
      {"1 bit", 1, false, false, false, false},    {"4 bit", 4, false, false, false, false},
      {"8 bit", 8, false, false, false, false},    {"8 bit top-down", 8, true, false, false, false},
      {"16 bit 5-5-5", 16, false, false, false, false}, {"16 bit 5-6-5", 16, false, false, true, false},
      {"24 bit", 24, false, false, false, false},  {"24 bit top-down", 24, true, false, false, false},
      {"32 bit", 32, false, false, false, false},  {"RLE8", 8, false, true, false, false},
      {"RLE4", 4, false, true, false, false},      {"core header 8 bit", 8, false, false, false, true},
      {"core header 24 bit", 24, false, false, false, true},
  };
  for (const auto& c : cases) {
    fixtures::BmpPicture p = FiveByThree(c.bpp);
    p.topDown = c.topDown;
    p.rle = c.rle;
    p.bitFields565 = c.fields;
    p.coreHeader = c.core;
    // Pixels 1, 4, 7, 10 and 13 copy the one before, so the data mixes pairs with single pixels.
    if (c.rle)  // runs: make neighbours equal now and then
      for (size_t i = 1; i < p.pixels.size(); i += 3) p.pixels[i] = p.pixels[i - 1];
    TKwImage im;
    ASSERT_NO_THROW(im.LoadFromStream(fixtures::WriteBmp(p))) << c.what;
    ASSERT_EQ(im.Width, 5) << c.what;
    ASSERT_EQ(im.Height, 3) << c.what;
    // Bits is compared in top-first order for each case, so bottom-up and top-down files must give
    // the same image.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(im.Bits[size_t(i)], Expected(p, i)) << c.what << " pixel " << i;
  }
}

TEST(BmpDecode, BadFilesRaiseWithoutReadingPastTheEnd) {
  const std::vector<uint8_t> good = fixtures::WriteBmp(FiveByThree(24));
  auto with = [&](size_t at, std::vector<uint8_t> patch) {
    // Each bad file is a copy of a good one with a single header field overwritten, so that
    // nothing else can cause the error. The fields are little-endian: offset 10 is the data
    // offset, 18 the width, 22 the height, 28 the bit depth and 30 the compression.
    auto b = good;
    std::copy(patch.begin(), patch.end(), b.begin() + long(at));
    return b;
  };
  fixtures::BmpPicture shortPal = FiveByThree(8);
  auto shortPalette = fixtures::WriteBmp(shortPal);
  shortPalette.resize(54 + 100);  // palette cut off
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  fixtures::BmpPicture rle = FiveByThree(8);
  rle.rle = true;
  auto hugeRle = fixtures::WriteBmp(rle);
  std::copy_n(std::vector<uint8_t>{0x80, 0x3E, 0, 0, 0xD0, 0x07, 0, 0}.begin(), 8, hugeRle.begin() + 18);  // 16000 x 2000
  // The most negative height, 0x80000000, has no positive counterpart in 32 bits, so it cannot
  // simply be negated as other top-down heights are. The file with truncated pixels lacks a single
  // byte, and that is enough to raise.
  const Case cases[] = {
      {"empty", {}},
      {"run-length picture far larger than its data", hugeRle},
      {"wrong magic", with(0, {'M', 'B'})},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
      {"pixels truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"zero width", with(18, {0, 0, 0, 0})},
      {"zero height", with(22, {0, 0, 0, 0})},
      {"huge width", with(18, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"huge height", with(22, {0x00, 0x00, 0x01, 0x00})},
      {"most negative height", with(22, {0x00, 0x00, 0x00, 0x80})},
      {"width times height overflows", with(18, {0x00, 0x40, 0, 0})},
      {"data offset past the end", with(10, {0xFF, 0xFF, 0, 0})},
      {"odd bit depth", with(28, {7, 0})},
      {"unknown compression", with(30, {9, 0, 0, 0})},
      {"short palette", shortPalette},
  };
  for (const auto& c : cases) {
    TKwImage im = fixtures::PatternImage(2, 2);
    EXPECT_THROW(im.LoadFromStream(c.bytes), std::runtime_error) << c.what;
  }
}

TEST(Bmp8Reader, ReadsRowsAndLiftsDarkChannels) {
  // Width 5 keeps its exact width; row padding is skipped.
  std::vector<uint32_t> pal = {Rgb(0, 0, 0), Rgb(4, 0, 200), Rgb(255, 8, 7), Rgb(16, 24, 255)};
  std::vector<uint8_t> idx = {1, 2, 3, 0, 1,  //
                              3, 3, 2, 2, 1};
  for (bool topDown : {false, true}) {
    TKwImage im;
    im.TransparentColor = 77;
    im.LoadFrom8BitStream(fixtures::WriteBmp8(5, 2, pal, idx, topDown));
    ASSERT_EQ(im.Width, 5);
    ASSERT_EQ(im.Height, 2);
    EXPECT_EQ(im.TransparentColor, 77u);  // untouched
    // A channel that is not 0 but would shift down to 0 becomes 1: 4 >> 3 is 0, so it is lifted,
    // while a true 0 stays 0 and 200 >> 3 gives 25 as usual.
    EXPECT_EQ(im.GetPixel(0, 0), KwRGB(1, 0, 25));
    EXPECT_EQ(im.GetPixel(1, 0), KwRGB(31, 1, 1));
    EXPECT_EQ(im.GetPixel(3, 0), 0);
    EXPECT_EQ(im.GetPixel(4, 1), KwRGB(1, 0, 25));
    EXPECT_EQ(im.GetPixel(0, 1), KwRGB(2, 3, 31));
  }
  // The same colour through the general (24-bit) path is not lifted.
  fixtures::BmpPicture p;
  p.width = 1;
  p.height = 1;
  p.pixels = {Rgb(4, 0, 200)};
  TKwImage im;
  im.LoadFromStream(fixtures::WriteBmp(p));
  EXPECT_EQ(im.GetPixel(0, 0), KwRGB(0, 0, 25));
}

TEST(Bmp8Reader, MessagesForBadFiles) {
  std::vector<uint32_t> pal = {Rgb(1, 2, 3)};
  const auto good = fixtures::WriteBmp8(5, 2, pal, std::vector<uint8_t>(10, 0));
  auto with = [&](size_t at, std::vector<uint8_t> patch) {
    auto b = good;
    std::copy(patch.begin(), patch.end(), b.begin() + long(at));
    return b;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // The data offset 0xFFFFFFF0 plus the 16 bytes of pixels, two rows of 5 padded to 8, is exactly
  // 0 in 32 bits, so a bounds check on a wrapped sum would let it pass.
  const Case cases[] = {
      {with(0, {'B', 'X'}), "Not a valid bitmap file"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 10), "Not a valid bitmap file"},
      {with(28, {24, 0}), "The image must be an 8bpp (256 color) image"},
      {with(30, {1, 0, 0, 0}), "The image must be uncompressed (RGB encoded)"},
      {std::vector<uint8_t>(good.begin(), good.end() - 1), "Not a valid bitmap file"},
      {with(10, {0xF0, 0xFF, 0xFF, 0xFF}), "Not a valid bitmap file"},
      {with(18, {0xFF, 0xFF, 0xFF, 0x7F}), "Could not allocate memory for bitmap bits"},
      {with(22, {0x00, 0x00, 0x00, 0x80}), "Could not allocate memory for bitmap bits"},
  };
  for (const auto& c : cases) {
    // A plain try block instead of EXPECT_THROW, because the message text is compared as well.
    try {
      TKwImage im;
      im.LoadFrom8BitStream(c.bytes);
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A colour count above 256 is cut to the 256-entry block, not trusted.
  auto many = with(46, {0x00, 0x10, 0, 0});
  TKwImage im;
  ASSERT_NO_THROW(im.LoadFrom8BitStream(many));
  // The count of 4096 was cut, and palette entry 0 is still read: its channels 1, 2 and 3 are each
  // lifted to 1.
  EXPECT_EQ(im.GetPixel(4, 1), KwRGB(1, 1, 1));
}

TEST(BmpWrite, SixteenBitBottomUpWithRowPadding) {
  TKwImage im(4, 2);
  im.Bits = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> out = {0xEE};  // appends
  im.SaveToStream(out);
  // One byte was there before, then come 54 of header and 4 x 2 pixels of two bytes. The indices
  // below therefore add 1 to the file offset.
  ASSERT_EQ(out.size(), 1u + 54u + 16u);
  EXPECT_EQ(out[1], 'B');
  EXPECT_EQ(out[3], 70);                // file size
  EXPECT_EQ(out[1 + 10], 54);           // data offset
  EXPECT_EQ(out[1 + 28], 16);           // bits per pixel
  EXPECT_EQ(out[1 + 22], 2);            // positive height
  EXPECT_EQ(out[1 + 54], 5);            // bottom row first
  EXPECT_EQ(out[1 + 54 + 8], 1);

  // Odd width: each row padded by one pixel; reading it back gives the image.
  TKwImage odd = fixtures::PatternImage(3, 2);
  std::vector<uint8_t> bytes;
  odd.SaveToStream(bytes);
  EXPECT_EQ(bytes.size(), 54u + 2u * 8u);
  TKwImage back;
  back.LoadFromStream(bytes);
  EXPECT_EQ(back.Width, 3);
  EXPECT_EQ(back.Bits, odd.Bits);

  platform::Bitmap bmp;
  odd.SaveToBitmap(bmp);
  EXPECT_EQ(bmp.Width(), 3);
  // The bitmap fills the low three bits of a channel from its top three: 31 becomes 248, and 248 |
  // (248 >> 5) is 255. The mask drops the bits that the shift moves across from the neighbouring
  // channel.
  EXPECT_EQ(bmp.GetPixel(2, 1), KwColorToColor(odd.GetPixel(2, 1)) | ((KwColorToColor(odd.GetPixel(2, 1)) >> 5) & 0x070707));
}

TEST(PictureDecode, PngAndJpegBecome32BitWithTheBlackRule) {
  // Opaque black is lifted to (1, 1, 1); transparent black stays 0.
  std::vector<uint32_t> px = {0xFF000000, 0x00000000, 0xFFFF8040, 0x80102030};
  platform::Bitmap bmp;
  ASSERT_TRUE(LoadBitmapWithGdiPlus(fixtures::WritePng(2, 2, px), &bmp));
  ASSERT_EQ(bmp.PixelFormat(), 32);
  EXPECT_EQ(bmp.GetPixel(0, 0), 0x010101u);
  EXPECT_EQ(bmp.GetPixel(1, 0), 0u);
  EXPECT_EQ(bmp.GetPixel(0, 1), 0x4080FFu);  // top row first, red low
  // Four bytes per pixel, so byte 7 is the fourth byte of the second pixel, its alpha.
  EXPECT_EQ(bmp.ScanLine(1)[7], 0x80);        // alpha kept

  TKwImage im;
  ASSERT_TRUE(im.LoadPictureFromMemory(fixtures::WritePng(2, 2, px)));
  EXPECT_EQ(im.Width, 2);
  EXPECT_EQ(im.GetPixel(0, 1), KwRGB(31, 16, 8));
  EXPECT_EQ(im.GetPixel(1, 1), KwRGB(2, 4, 6));

  std::vector<uint32_t> grey(16 * 8, 0xFF808080);
  ASSERT_TRUE(im.LoadPictureFromMemory(fixtures::WriteJpeg(16, 8, grey)));
  EXPECT_EQ(im.Width, 16);
  EXPECT_EQ(im.Height, 8);
  uint16_t c = im.GetPixel(5, 5);
  // JPEG is lossy, so the grey 0x80, which is 16 after the shift, may be off by one.
  EXPECT_NEAR((c >> 10) & 31, 16, 1);

  // A PNG header claiming 16384 x 2048 over a few bytes is refused.
  auto big = fixtures::WritePng(2, 2, px);
  std::copy_n(std::vector<uint8_t>{0, 0, 0x40, 0, 0, 0, 0x08, 0}.begin(), 8, big.begin() + 16);
  // The checksum covers the 4-byte chunk type at offset 12 and the 13 data bytes after it, and is
  // stored high byte first at 29. With a stale one the file could be refused for its checksum
  // instead of its size.
  const uint32_t crc = Crc32(big.data() + 12, 17);  // keep the header chunk valid
  for (int i = 0; i < 4; ++i) big[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
  EXPECT_FALSE(im.LoadPictureFromMemory(big));

  // Broken data: false, image and bitmap unchanged.
  auto png = fixtures::WritePng(2, 2, px);
  for (auto bytes : {std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), std::vector<uint8_t>{0xFF, 0xD8, 0xFF},
                     std::vector<uint8_t>{1, 2, 3}}) {
    EXPECT_FALSE(im.LoadPictureFromMemory(bytes));
    // 16 is the width of the JPEG loaded above, the last picture that was read successfully.
    EXPECT_EQ(im.Width, 16);
  }
}

TEST_F(ProgramFolder, LoadFromFileChoosesTheReaderByExtension) {
  PutFallback();
  std::vector<uint32_t> px = {0xFFF80000, 0xFF00F800};
  Put("UI/Pic.PNG", fixtures::WritePng(2, 1, px));
  TKwImage im;
  EXPECT_TRUE(im.LoadFromFile(".\\ui\\pic.png"));  // names resolve without regard to case
  ASSERT_EQ(im.Width, 2);
  EXPECT_EQ(im.GetPixel(0, 0), KwRGB(31, 0, 0));

  Put("a.bmp", fixtures::WriteBmp8(5, 1, {Rgb(4, 0, 200)}, {0, 0, 0, 0, 0}));
  EXPECT_TRUE(im.LoadFromFile(".\\a.bmp"));
  EXPECT_EQ(im.Width, 5);
  EXPECT_EQ(im.GetPixel(4, 0), KwRGB(1, 0, 25));  // the 8-bit reader lifts

  Put("b.bmp", fixtures::WriteBmpOf(fixtures::PatternImage(6, 2)));
  EXPECT_TRUE(im.LoadFromFile(".\\b.bmp"));
  EXPECT_EQ(im.Bits, fixtures::PatternImage(6, 2).Bits);
}

TEST_F(ProgramFolder, Utf8NamedPicturesLoadByTheirOwnName) {
  PutFallback();
  Put("UI/etc/角色信息窗口.bmp", fixtures::WriteBmpOf(fixtures::PatternImage(6, 2)));
  TKwImage im;
  // The two loaders get the same bytes and differ in how they read the name: this one takes it as
  // UTF-8.
  EXPECT_TRUE(im.LoadFromFileUtf8(".\\UI\\etc\\角色信息窗口.bmp"));
  EXPECT_EQ(im.Bits, fixtures::PatternImage(6, 2).Bits);
  // The code-page reading of the same bytes names no file: the fallback.
  EXPECT_FALSE(im.LoadFromFile(".\\UI\\etc\\角色信息窗口.bmp"));
  EXPECT_TRUE(IsFallback(im));
  EXPECT_FALSE(im.LoadFromFileUtf8(".\\UI\\etc\\없는.bmp"));
  EXPECT_TRUE(IsFallback(im));
}

TEST_F(ProgramFolder, MissingOrBrokenFilesLoadTheFallback) {
  PutFallback();
  Put("broken.bmp", {'B', 'M', 1, 2, 3});
  Put("broken.png", {0x89, 'P', 'N', 'G', 0, 0});
  auto bmp8 = fixtures::WriteBmp8(4, 4, {Rgb(1, 1, 1)}, std::vector<uint8_t>(16, 0));
  bmp8.resize(bmp8.size() - 3);
  Put("short8.bmp", bmp8);
  for (const char* name : {".\\nothere.png", ".\\nothere.bmp", ".\\broken.bmp", ".\\broken.png", ".\\short8.bmp",
                           ".\\nothere.jpg"}) {
    // Starts at 7 x 7, a size no file here has, so a 3 x 2 result can only come from the fallback.
    TKwImage im = fixtures::PatternImage(7, 7);
    EXPECT_FALSE(im.LoadFromFile(name)) << name << ": the fallback is no success";
    EXPECT_TRUE(IsFallback(im)) << name;
  }
}

TEST_F(ProgramFolder, WithoutFallbackTheImageIsKeptOrEmptied) {
  // Asking for the missing fallback itself does not recurse; the image keeps
  // what it held.
  TKwImage im = fixtures::PatternImage(7, 7);
  im.LoadFromFile(".\\UI\\item\\missing_image.bmp");
  EXPECT_EQ(im.Width, 7);
  im.LoadFromFile(".\\nothere.png");
  EXPECT_EQ(im.Width, 7);
  // A broken BMP releases the pixels: the image is empty and still safe.
  Put("broken.bmp", {'B', 'M', 1, 2, 3});
  im.LoadFromFile(".\\broken.bmp");
  EXPECT_TRUE(im.IsEmpty());
  TKwImage dst(8, 8);
  // An empty image must work both as source and as target, and saving it writes just the 54 header
  // bytes.
  dst.DrawImage(&im, 0, 0, true);
  im.DrawImage(&dst, 0, 0, true);
  std::vector<uint8_t> out;
  im.SaveToStream(out);
  EXPECT_EQ(out.size(), 54u);

  // The fallback file present but broken: reported on stderr, the image
  // stays empty.
  Put("UI/item/missing_image.bmp", {'B', 'M'});
  // The first file fails and then the fallback fails too. Only stderr tells the two apart, since
  // the call returns false either way.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(im.LoadFromFile(".\\broken.bmp"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("fallback picture .\\UI\\item\\missing_image.bmp: "), std::string::npos);
  EXPECT_TRUE(im.IsEmpty());
}

TEST(PaintAndFill, PaintClipsOntoTheCanvas) {
  platform::Bitmap canvas;
  canvas.SetPixelFormat(32);
  canvas.SetSize(3, 2);
  TKwImage im(4, 1);
  im.Bits = {KwRGB(1, 2, 3), KwRGB(31, 0, 0), KwRGB(0, 31, 0), KwRGB(0, 0, 31)};
  // At x = -1 the first pixel falls off the left edge, so the red one lands in column 0 and the
  // blue one in column 2.
  PaintKwImage(canvas, -1, 1, &im);
  PaintKwImage(canvas, 0, 0, nullptr);
  // Red is in the low byte, and 31 becomes 31 << 3 = 0xF8: painting leaves the low three bits at
  // 0, unlike SaveToBitmap.
  EXPECT_EQ(canvas.GetPixel(0, 1), 0x0000F8u);
  EXPECT_EQ(canvas.GetPixel(2, 1), 0xF80000u);
  EXPECT_EQ(canvas.GetPixel(0, 0), 0u);

  FillBitmap(canvas, 0x123456);
  // Filling also changes the pixel format, from the 32 bits set above to 24.
  EXPECT_EQ(canvas.PixelFormat(), 24);
  EXPECT_EQ(canvas.GetPixel(2, 1), 0x123456u);
}
