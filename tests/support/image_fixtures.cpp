/*
 * Turns pixels held in memory into complete image files, byte by byte for BMP and the game's own
 * containers and through libpng and libjpeg for the other two, so tests need no stored pictures.
 * The BMP helpers all fill a BmpPicture and end in WriteBmp, which packs the rows first because
 * the header needs their size. The container writers take an optional count that overrides the
 * true one, so a header can disagree with its contents. The rest makes small game images and
 * writes finished bytes to disk.
 */
#include "tests/support/image_fixtures.h"

#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/byte_order.h"

namespace fixtures {

namespace {

// Keeps the low byte only, so callers shift the channel they want down and need no mask.
void P8(std::vector<uint8_t>& o, uint32_t v) { o.push_back(uint8_t(v)); }
using platform::AppendLe16;
using platform::AppendLe32;

// One stored row of a plain BMP, padded to 4 bytes.
std::vector<uint8_t> PackRow(const BmpPicture& p, int y) {
  std::vector<uint8_t> row;
  const uint32_t* px = p.pixels.data() + size_t(y) * size_t(p.width);
  switch (p.bitsPerPixel) {
    case 1:
    case 4: {
      // Eight pixels to a byte at 1 bit, two at 4 bits.
      const int per = 8 / p.bitsPerPixel;
      for (int x = 0; x < p.width; x += per) {
        // The leftmost pixel takes the highest bits: 4-bit indexes 3 and 10 give 0x3A. Places past
        // the row's end stay 0, so a row of three still fills two bytes.
        uint8_t b = 0;
        for (int k = 0; k < per; ++k)
          if (x + k < p.width) b |= uint8_t((px[x + k] & ((1u << p.bitsPerPixel) - 1)) << (8 - p.bitsPerPixel * (k + 1)));
        row.push_back(b);
      }
      break;
    }
    case 8:
      for (int x = 0; x < p.width; ++x) row.push_back(uint8_t(px[x]));
      break;
    case 16:
      for (int x = 0; x < p.width; ++x) AppendLe16(row, px[x]);
      break;
    case 24:
      // Low byte first, so a 0xRRGGBB value is stored as blue, green, red.
      for (int x = 0; x < p.width; ++x) {
        row.push_back(uint8_t(px[x]));
        row.push_back(uint8_t(px[x] >> 8));
        row.push_back(uint8_t(px[x] >> 16));
      }
      break;
    case 32:
      for (int x = 0; x < p.width; ++x) AppendLe32(row, px[x]);
      break;
  }
  while (row.size() % 4) row.push_back(0);
  return row;
}

// Run-length rows: runs of equal indexes as encoded runs, end-of-line after
// each row, end-of-bitmap at the end.
std::vector<uint8_t> PackRle(const BmpPicture& p) {
  std::vector<uint8_t> o;
  const bool four = p.bitsPerPixel == 4;
  for (int s = 0; s < p.height; ++s) {
    // Encoded rows are always written bottom row first; topDown has no effect on their order.
    int y = p.height - 1 - s;
    const uint32_t* px = p.pixels.data() + size_t(y) * size_t(p.width);
    int x = 0;
    while (x < p.width) {
      // The run length has to fit one byte, so 300 equal pixels become runs of 255 and 45. In 8
      // bits the row 5 5 5 2 gives 03 05 01 02 and then the end-of-line pair 00 00.
      int n = 1;
      while (x + n < p.width && n < 255 && px[x + n] == px[x]) ++n;
      o.push_back(uint8_t(n));
      // A 4-bit run alternates between the two halves of this byte, so both hold the same index.
      o.push_back(four ? uint8_t(((px[x] & 15) << 4) | (px[x] & 15)) : uint8_t(px[x]));
      x += n;
    }
    o.push_back(0);
    o.push_back(0);
  }
  o.push_back(0);
  o.push_back(1);
  return o;
}

}  // namespace

std::vector<uint8_t> WriteBmp(const BmpPicture& p) {
  const bool indexed = p.bitsPerPixel <= 8;
  // An indexed picture with colorsUsed 0 gets the full table, 256 entries at 8 bits. A nonzero
  // colorsUsed shortens the table, and the pixel offset moves with it.
  const size_t paletteEntries = indexed ? (p.colorsUsed ? p.colorsUsed : (size_t(1) << p.bitsPerPixel)) : 0;
  const size_t headerSize = p.coreHeader ? 12 : 40;
  const size_t entrySize = p.coreHeader ? 3 : 4;
  const size_t masks = p.bitFields565 ? 12 : 0;
  std::vector<uint8_t> data;
  if (p.rle) {
    data = PackRle(p);
  } else {
    for (int s = 0; s < p.height; ++s) {
      std::vector<uint8_t> row = PackRow(p, p.topDown ? s : p.height - 1 - s);
      data.insert(data.end(), row.begin(), row.end());
    }
  }
  // Where the pixels start, counted from the start of the file: an 8-bit picture with the 40-byte
  // header and a full palette has 14 + 40 + 256 * 4 = 1078. The masks and palette written below
  // must add up to the same number.
  const size_t offset = 14 + headerSize + masks + paletteEntries * entrySize;
  std::vector<uint8_t> o;
  o.push_back('B');
  o.push_back('M');
  AppendLe32(o, uint32_t(offset + data.size()));
  AppendLe32(o, 0);
  AppendLe32(o, uint32_t(offset));
  AppendLe32(o, uint32_t(headerSize));
  if (p.coreHeader) {
    AppendLe16(o, uint32_t(p.width));
    AppendLe16(o, uint32_t(p.topDown ? -p.height : p.height));
    AppendLe16(o, 1);
    AppendLe16(o, uint32_t(p.bitsPerPixel));
  } else {
    AppendLe32(o, uint32_t(p.width));
    // A negative height is how the format marks rows stored from the top down, matching the row
    // order chosen above.
    AppendLe32(o, uint32_t(p.topDown ? -p.height : p.height));
    AppendLe16(o, 1);
    AppendLe16(o, uint32_t(p.bitsPerPixel));
    // The format's compression codes: 1 for 8-bit runs, 2 for 4-bit runs, 3 for colour masks, 0
    // for plain rows.
    AppendLe32(o, p.rle ? (p.bitsPerPixel == 8 ? 1u : 2u) : p.bitFields565 ? 3u : 0u);
    AppendLe32(o, uint32_t(data.size()));
    AppendLe32(o, 2835);
    AppendLe32(o, 2835);
    AppendLe32(o, p.colorsUsed);
    AppendLe32(o, 0);
  }
  // The masks stand between the 40-byte header and the pixels, in the order red, green, blue.
  if (p.bitFields565) {
    AppendLe32(o, 0xF800);
    AppendLe32(o, 0x07E0);
    AppendLe32(o, 0x001F);
  }
  for (size_t i = 0; i < paletteEntries; ++i) {
    // Entries past the given palette are black, so a short list still fills the table.
    uint32_t c = i < p.palette.size() ? p.palette[i] : 0;
    P8(o, c);        // blue
    P8(o, c >> 8);   // green
    P8(o, c >> 16);  // red
    // The short header's palette has three bytes an entry; the other has a fourth, unused one.
    if (!p.coreHeader) P8(o, 0);
  }
  o.insert(o.end(), data.begin(), data.end());
  return o;
}

std::vector<uint8_t> WriteBmpOf(const TKwImage& image, int bitsPerPixel) {
  BmpPicture p;
  p.width = image.Width;
  p.height = image.Height;
  p.bitsPerPixel = bitsPerPixel;
  p.pixels.resize(size_t(image.Width) * size_t(image.Height));
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    uint16_t v = image.Bits[i];
    // Five bits widen by a plain factor of 8, so 31 becomes 248, not 255. Dropping the low three
    // bits again gives back the exact value, so a picture can make the round trip unchanged.
    uint32_t r = ((v >> 10) & 31) * 8, g = ((v >> 5) & 31) * 8, b = (v & 31) * 8;
    // This layout suits 24 and 32 bits. Lower depths would take the low bits of this value as they
    // are.
    p.pixels[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  return WriteBmp(p);
}

std::vector<uint8_t> WriteBmp8(int width, int height, const std::vector<uint32_t>& palette,
                               const std::vector<uint8_t>& indexes, bool topDown) {
  BmpPicture p;
  p.width = width;
  p.height = height;
  p.bitsPerPixel = 8;
  p.topDown = topDown;
  p.palette = palette;
  p.pixels.assign(indexes.begin(), indexes.end());
  // Missing indexes become 0 and surplus ones are cut, so PackRow can read width * height values.
  p.pixels.resize(size_t(width) * size_t(height));
  return WriteBmp(p);
}

std::vector<uint8_t> WriteZim0(const std::vector<uint32_t>& palette, const std::vector<Zim0Picture>& pictures,
                               std::optional<int32_t> count) {
  std::vector<uint8_t> o = {'Z', 'I', 'M', '0'};
  // Without an override this is the number of pictures; a test can pass more or fewer than follow.
  AppendLe32(o, uint32_t(count.value_or(int32_t(pictures.size()))));
  AppendLe32(o, 0);
  // The table always has 256 entries, and red comes first here, unlike in a BMP palette.
  for (size_t i = 0; i < 256; ++i) {
    uint32_t c = i < palette.size() ? palette[i] : 0;
    P8(o, c >> 16);  // red
    P8(o, c >> 8);   // green
    P8(o, c);        // blue
    P8(o, 0);
  }
  for (const auto& pic : pictures) {
    AppendLe32(o, uint32_t(pic.width));
    AppendLe32(o, uint32_t(pic.height));
    AppendLe32(o, uint32_t(pic.px));
    AppendLe32(o, uint32_t(pic.py));
    AppendLe32(o, 0);
    // The indexes go in as given, with no row padding and no check against width * height; the
    // caller must supply the right number.
    o.insert(o.end(), pic.indexes.begin(), pic.indexes.end());
  }
  return o;
}

std::vector<uint8_t> WriteZim1(const std::vector<TKwImage>& images, uint32_t transparentColor,
                               std::optional<int32_t> count) {
  std::vector<uint8_t> o = {'Z', 'I', 'M', '1'};
  AppendLe32(o, uint32_t(count.value_or(int32_t(images.size()))));
  AppendLe32(o, transparentColor);
  // The room that the palette takes in a ZIM0 file, 256 * 4 bytes, stays zero here, because the
  // pixels are 16-bit colours and not indexes.
  o.insert(o.end(), 1024, 0);
  for (const auto& im : images) {
    AppendLe32(o, uint32_t(im.Width));
    AppendLe32(o, uint32_t(im.Height));
    AppendLe32(o, uint32_t(im.Px));
    AppendLe32(o, uint32_t(im.Py));
    AppendLe32(o, 0);
    for (uint16_t v : im.Bits) AppendLe16(o, v);
  }
  return o;
}

std::vector<uint8_t> WriteEffectLib(char kind, const std::vector<EffectOffset>& entries,
                                    const std::vector<std::vector<uint8_t>>& bmps, std::optional<uint16_t> count) {
  // The layout depends on the kind: where the count stands, where the entries start, how long each
  // one is and where its offsets lie. Kind '2' differs from the default only in starting its
  // entries at 58.
  size_t countAt = 16, first = 52, entry = 38, pxAt = 4;
  if (kind == '0') countAt = 6, first = 115, entry = 47, pxAt = 5;
  if (kind == '2') first = 58;
  std::vector<uint8_t> o(first, 0);
  o[0] = 'E';
  o[1] = 'F';
  o[2] = 'D';
  o[3] = uint8_t(kind);
  const uint16_t n = count.value_or(uint16_t(entries.size()));
  // Written into the zero-filled header in place, so an override does not shift what follows.
  platform::WriteLe16(&o[countAt], n);
  for (const auto& e : entries) {
    // The position is taken before the resize, since it is where the new entry begins.
    size_t at = o.size();
    o.resize(at + entry, 0);
    // Entry bytes that are not read get a recognisable filler (never "BM").
    for (size_t i = 0; i < entry; ++i) o[at + i] = uint8_t(0xA0 + i);
    // The cast keeps the low 16 bits, so an offset of -3 is stored as 0xFFFD.
    platform::WriteLe16(&o[at + pxAt], uint16_t(e.px));
    platform::WriteLe16(&o[at + pxAt + 2], uint16_t(e.py));
  }
  // The pictures follow the whole entry table, one after another with no padding, so their order
  // is the only link to the entries.
  for (const auto& b : bmps) o.insert(o.end(), b.begin(), b.end());
  return o;
}

namespace {
void PngAppend(png_structp png, png_bytep data, png_size_t n) {
  // The pointer given to png_set_write_fn comes back here, so libpng's output grows the caller's
  // vector.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Nothing to flush in memory, but an explicit function keeps libpng from using its default flush.
void PngFlush(png_structp) {}
}  // namespace

std::vector<uint8_t> WritePng(int width, int height, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
    // libpng takes the bytes as red, green, blue, alpha, while the input has alpha in the top
    // byte.
    rgba[i * 4] = uint8_t(argb[i] >> 16);
    rgba[i * 4 + 1] = uint8_t(argb[i] >> 8);
    rgba[i * 4 + 2] = uint8_t(argb[i]);
    rgba[i * 4 + 3] = uint8_t(argb[i] >> 24);
  }
  // These point into rgba, which must not be resized before png_write_image is done.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[size_t(y)] = rgba.data() + size_t(y) * size_t(width) * 4;
  // libpng reports an error by jumping back to this point. The buffers are built before it, so the
  // jump skips none of their destructors, and the caller gets an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngAppend, PngFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> WriteJpeg(int width, int height, const std::vector<uint32_t>& argb) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The standard handler ends the process on a fatal error, so there is no failure result to
  // return.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  // libjpeg allocates the buffer with malloc and updates both variables, which is why free and not
  // delete releases it.
  jpeg_mem_dest(&c, &buf, &len);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  // The format is lossy even at 95, so decoded colours have to be compared with a tolerance.
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t v = argb[size_t(y) * size_t(width) + size_t(x)];
      // Alpha is dropped, since the format has no channel for it.
      row[size_t(x) * 3] = uint8_t(v >> 16);
      row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(v);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  // Only after finishing are the last bytes in the buffer and its length final.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(buf, buf + len);
  std::free(buf);
  return out;
}

TKwImage PatternImage(int32_t w, int32_t h, uint16_t seed) {
  TKwImage im;
  im.SetExactSize(w, h);
  // Red follows x and green follows y, each repeating after 32; the third channel changes from one
  // 32-pixel block to the next, so shifted blocks differ. With seed 0, the pixel at x 33, y 2 gets
  // 1, 2, 1. The added bit 0x0400 keeps every pixel nonzero.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      im.Bits[size_t(y) * w + x] = uint16_t(KwRGB((x + seed) & 31, y & 31, ((x >> 5) + (y >> 5) + seed) & 31) | 0x0400);
  return im;
}

std::unique_ptr<TKwImage> SolidImage(int w, int h, uint16_t c) {
  auto img = std::make_unique<TKwImage>(w, h, 0, 0);
  img->Clear(c);
  return img;
}

TKwImage SolidPicture(int32_t w, int32_t h, int32_t px, int32_t py, uint16_t c) {
  TKwImage im(w, h, px, py);
  im.Clear(c);
  return im;
}

// The border lies inside the rectangle: at x 10 with w 5 the sides are columns 10 and 14. Corners
// are set twice, and a width or height of 1 gives a single line.
void DrawFrame(TKwImage& img, int x, int y, int w, int h, uint16_t c) {
  for (int i = x; i < x + w; ++i) {
    img.SetPixel(i, y, c);
    img.SetPixel(i, y + h - 1, c);
  }
  for (int j = y; j < y + h; ++j) {
    img.SetPixel(x, j, c);
    img.SetPixel(x + w - 1, j, c);
  }
}

TKwImage BlankPicture(int w, int h, int px, int py) {
  TKwImage im;
  // The pixels are not cleared here; they are as SetExactSize leaves them.
  im.SetExactSize(w, h);
  im.Px = px;
  im.Py = py;
  return im;
}

void PutPixel(TKwImage& im, int x, int y, uint16_t c) {
  // Points outside the image are ignored, so shapes may run over its edges.
  if (x >= 0 && y >= 0 && x < im.Width && y < im.Height) im.Row(y)[x] = c;
}

bool WriteBytes(const std::string& diskPath, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::path p(diskPath);
  // The result is not looked at, because a folder that could not be made shows up when the file
  // fails to open. A bare file name has no parent and skips this.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(diskPath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace fixtures
