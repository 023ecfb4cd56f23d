// The bitmap store and its decoders. Every size read from a file is checked
// against the bytes really present before anything is allocated from it.
#include "platform/bitmap.h"

#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/byte_order.h"

namespace platform {

namespace {

// Both limits apply together: 16384 x 16384 is 2^28 pixels, so it passes the side limit and fails
// the pixel limit, while 8192 x 4096 is exactly 2^25 and passes.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(1) << 25;

// Takes 64-bit values so that the product cannot overflow for the 32-bit sizes read from files.
// Unlike SetSize, it refuses zero, so an empty picture counts as malformed.
bool SizeAcceptable(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

[[noreturn]] void Bad(const char* why) { throw std::runtime_error(std::string("Bitmap image is not valid: ") + why); }

// Extracts a channel given by a bit-field mask, scaled to 8 bits.
struct Field {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // A zero mask leaves bits at 0 and must return here, since the search for the lowest set bit
  // would find none. Get then answers 0 for that channel.
  explicit Field(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint8_t Get(uint32_t v) const {
    if (!mask) return 0;
    uint32_t x = (v & mask) >> shift;
    // Wider fields keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (bits >= 8) return uint8_t(x >> (bits - 8));
    // Replicate the high bits into the low ones so that full scale is 255.
    uint32_t out = 0;
    // For a 5-bit 16, two rounds give 16 * 32 + 16 = 528 in 10 bits; dropping the lowest 2 leaves
    // 132.
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | x;
    return uint8_t(out >> (((8 + bits - 1) / bits) * bits - 8));
  }
};

}  // namespace

// Zero sides are allowed and give an empty bitmap. The old pixels are not kept, and at 32 bits the
// new alpha bytes are 0 too, so a fresh canvas is fully transparent.
void Bitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels)
    throw std::length_error("bitmap size out of range");
  // The width must be stored before the buffer is sized, because RowBytes reads it. It reads bits_
  // as well, so callers pick the pixel format first and spare a conversion.
  width_ = width;
  height_ = height;
  data_.assign(RowBytes() * size_t(height), 0);
}

void Bitmap::SetPixelFormat(int bitsPerPixel) {
  // Other depths are ignored without an error, and the bitmap keeps its present format.
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return;
  if (bitsPerPixel == bits_) return;
  std::vector<uint8_t> out(size_t(width_) * size_t(height_) * size_t(bitsPerPixel / 8));
  // The old pixel size has to be taken while bits_ still holds the old depth. Blue, green and red
  // come first in both layouts, so 3 bytes carry over and narrowing drops the alpha.
  const size_t from = BytesPerPixel(), to = size_t(bitsPerPixel / 8);
  const size_t n = size_t(width_) * size_t(height_);
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(&out[i * to], &data_[i * from], 3);
    if (to == 4) out[i * 4 + 3] = 255;
  }
  data_ = std::move(out);
  bits_ = bitsPerPixel;
}

// Outside the bitmap the answer is 0, which a caller cannot tell from a black pixel. Stored bytes
// 1, 2, 3 (blue, green, red) come back as 0x010203, with red lowest.
uint32_t Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* p = ScanLine(y) + size_t(x) * BytesPerPixel();
  return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
}

// The inverse of GetPixel: the top byte of the colour is ignored, writes outside the bitmap are
// dropped, and a 32-bit pixel becomes opaque.
void Bitmap::SetPixel(int x, int y, uint32_t color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = ScanLine(y) + size_t(x) * BytesPerPixel();
  p[0] = uint8_t(color >> 16);
  p[1] = uint8_t(color >> 8);
  p[2] = uint8_t(color);
  if (bits_ == 32) p[3] = 255;
}

// Decodes into a local bitmap that replaces this one at the very end, so a throw on the way leaves
// the present pixels and *consumed as they were.
void Bitmap::LoadFromBmp(std::span<const uint8_t> bytes, size_t* consumed) {
  const uint8_t* f = bytes.data();
  const size_t size = bytes.size();
  // 26 bytes are the file header plus the smallest info header, enough for the fixed fields read
  // next, the last of which ends at byte 18.
  if (size < 14 + 12 || f[0] != 'B' || f[1] != 'M') Bad("signature");
  const uint32_t fileSize = ReadLe32(f + 2);
  const uint32_t dataOffset = ReadLe32(f + 10);
  const uint32_t hsize = ReadLe32(f + 14);
  if (hsize != 12 && hsize != 40 && hsize != 52 && hsize != 56 && hsize != 64 && hsize != 108 && hsize != 124)
    Bad("header size");
  if (size < 14 + size_t(hsize)) Bad("short header");
  const uint8_t* h = f + 14;
  int64_t width, height;
  int bpp;
  uint32_t compression = 0, clrUsed = 0;
  // The 12-byte header has 16-bit sizes and no compression or colour count, so those two keep
  // their zero defaults: plain pixels and a full palette.
  if (hsize == 12) {
    width = ReadLe16(h + 4);
    height = int16_t(ReadLe16(h + 6));
    bpp = ReadLe16(h + 10);
  } else {
    width = int32_t(ReadLe32(h + 4));
    height = int32_t(ReadLe32(h + 8));
    bpp = ReadLe16(h + 14);
    compression = ReadLe32(h + 16);
    clrUsed = ReadLe32(h + 32);
  }
  const bool topDown = height < 0;
  // Negating in 64 bits matters for a stored height of -2^31, whose positive value does not fit in
  // 32 bits. The size check that follows then refuses it.
  if (topDown) height = -height;
  if (!SizeAcceptable(width, height)) Bad("dimensions");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Bad("bit depth");
  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields.
  if (compression > 3 || (compression == 1 && bpp != 8) || (compression == 2 && bpp != 4) ||
      (compression == 3 && bpp != 16 && bpp != 32) || ((compression == 1 || compression == 2) && topDown))
    Bad("compression");

  // Palette.
  uint8_t pal[256][3] = {};
  if (bpp <= 8) {
    const size_t entry = hsize == 12 ? 3 : 4;
    // A zero count means a full palette, 16 entries at 4 bits. The cap keeps a larger stored count
    // inside pal, and entries the file does not supply stay black.
    size_t n = clrUsed ? clrUsed : (size_t(1) << bpp);
    if (n > 256) n = 256;
    const size_t at = 14 + hsize;
    if (at + n * entry > size) Bad("palette");
    for (size_t i = 0; i < n; ++i) {
      pal[i][0] = f[at + i * entry];
      pal[i][1] = f[at + i * entry + 1];
      pal[i][2] = f[at + i * entry + 2];
    }
  }

  // Colour masks for 16 and 32 bits.
  Field rf, gf, bf;
  if (bpp == 16) {
    // These are the defaults when the file gives no masks: 5 bits per channel, so 0x7C00 decodes
    // to red 255 with green and blue 0.
    rf = Field(0x7C00), gf = Field(0x03E0), bf = Field(0x001F);
  } else if (bpp == 32) {
    rf = Field(0xFF0000), gf = Field(0xFF00), bf = Field(0xFF);
  }
  if (compression == 3) {
    const uint8_t* m = nullptr;
    if (hsize >= 52) {
      // Headers of 52 bytes and more contain the masks themselves, and the header length check has
      // already covered these 12 bytes. After a shorter header they follow as separate data.
      m = h + 40;
    } else {
      if (14 + 40 + 12 > size) Bad("masks");
      m = f + 14 + 40;
    }
    rf = Field(ReadLe32(m)), gf = Field(ReadLe32(m + 4)), bf = Field(ReadLe32(m + 8));
  }

  if (dataOffset >= size) Bad("data offset");
  const uint8_t* data = f + dataOffset;
  const size_t avail = size - dataOffset;
  // Stored rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) /
  // 32 = 3 words, so 12 bytes.
  const size_t stride = ((size_t(width) * size_t(bpp) + 31) / 32) * 4;
  size_t used = 0;

  Bitmap out;
  // Set before SetSize, which works out the buffer from this depth.
  out.bits_ = bpp == 32 ? 32 : 24;
  if (compression == 0 || compression == 3) {
    // The whole pixel block must be there before anything is allocated.
    if (stride * size_t(height) > avail) Bad("truncated pixel data");
    used = stride * size_t(height);
  } else if (uint64_t(width) * uint64_t(height) > uint64_t(avail) * 256 + 65536) {
    // Run-length data can describe more pixels than it has bytes, but not
    // without bound: a picture this much larger than its data is refused
    // before its pixels are allocated.
    Bad("run-length data too short for its size");
  }
  out.SetSize(int(width), int(height));
  const size_t bpx = out.BytesPerPixel();

  // Turns a stored row into a top-down one: in a bottom-up picture 4 rows high, stored row 0 lands
  // on row 3. It does no range check, so callers pass coordinates inside the picture.
  auto put = [&](int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    uint8_t* p = out.ScanLine(topDown ? y : int(height) - 1 - y) + size_t(x) * bpx;
    p[0] = b;
    p[1] = g;
    p[2] = r;
    if (bpx == 4) p[3] = a;
  };

  if (compression == 0 || compression == 3) {
    for (int y = 0; y < height; ++y) {  // y counts stored rows
      const uint8_t* row = data + size_t(y) * stride;
      for (int x = 0; x < width; ++x) {
        switch (bpp) {
          case 1: {
            // The leftmost pixel is the highest bit: pixel 10 is in byte 1 at bit 7 - 2 = 5.
            int i = (row[x >> 3] >> (7 - (x & 7))) & 1;
            put(x, y, pal[i][0], pal[i][1], pal[i][2], 255);
            break;
          }
          case 4: {
            int i = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
            put(x, y, pal[i][0], pal[i][1], pal[i][2], 255);
            break;
          }
          case 8: {
            int i = row[x];
            put(x, y, pal[i][0], pal[i][1], pal[i][2], 255);
            break;
          }
          case 16: {
            uint32_t v = ReadLe16(row + x * 2);
            put(x, y, bf.Get(v), gf.Get(v), rf.Get(v), 255);
            break;
          }
          case 24:
            put(x, y, row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255);
            break;
          case 32: {
            uint32_t v = ReadLe32(row + x * 4);
            // An uncompressed 32-bit pixel keeps its stored fourth byte as alpha. A bit-field
            // pixel is made opaque, since no alpha mask is read.
            if (compression == 0)
              put(x, y, row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
            else
              put(x, y, bf.Get(v), gf.Get(v), rf.Get(v), 255);
            break;
          }
        }
      }
    }
  } else {
    // Run-length data: every read is checked against the bytes present;
    // pixels the stream never reaches stay palette entry 0's colour.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) put(x, y, pal[0][0], pal[0][1], pal[0][2], 255);
    const bool four = compression == 2;
    size_t i = 0;
    int x = 0, y = 0;
    // Pixels past the right edge are dropped but still counted, so an overlong run does not wrap
    // onto the next row.
    auto pix = [&](int idx) {
      if (x < width && y < height) put(x, y, pal[idx][0], pal[idx][1], pal[idx][2], 255);
      ++x;
    };
    while (i + 1 < avail && y < height) {
      uint8_t a = data[i], b = data[i + 1];
      i += 2;
      // A non-zero first byte repeats the second. In RLE4 the two halves alternate: 5 and 0x3C
      // give indexes 3, 12, 3, 12, 3.
      if (a > 0) {
        for (int k = 0; k < a; ++k) pix(four ? ((k & 1) ? (b & 15) : (b >> 4)) : b);
      } else if (b == 0) {
        x = 0;
        ++y;
      } else if (b == 1) {
        break;
      } else if (b == 2) {
        // A delta moves the position right and onward by the next two bytes; the pixels it skips
        // keep the fill colour.
        if (i + 1 >= avail) break;
        x += data[i];
        y += data[i + 1];
        i += 2;
      } else {
        // A count of 3 or more introduces literal indexes, padded to an even length. Five RLE4
        // pixels take 3 bytes, and i moves on by 4.
        const size_t nbytes = four ? (size_t(b) + 1) / 2 : size_t(b);
        if (i + nbytes > avail) break;
        for (int k = 0; k < b; ++k) pix(four ? ((k & 1) ? (data[i + k / 2] & 15) : (data[i + k / 2] >> 4)) : data[i + k]);
        i += (nbytes + 1) & ~size_t(1);
      }
    }
    // The padding step can carry i one past the end when the last literal block has an odd length.
    used = std::min(i, avail);
  }

  *this = std::move(out);
  if (consumed) {
    // With pixels ending at byte 66 of a 100-byte buffer, a stored size of 0 gives 66, 80 stays 80
    // and 1000 gives 100.
    size_t end = size_t(dataOffset) + used;
    size_t c = fileSize;
    if (c < end) c = end;
    if (c > size) c = size;
    *consumed = c;
  }
}

void Bitmap::LoadFromFile(const std::string& diskPath) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(diskPath, bytes)) throw std::runtime_error("Cannot open file \"" + diskPath + "\"");
  LoadFromBmp(bytes);
}

// An empty file succeeds with an empty buffer. The length is checked before the resize, so a
// refused file costs no memory; a read that fails later leaves `out` already resized.
bool ReadWholeFile(const std::string& diskPath, std::vector<uint8_t>& out, size_t maxBytes) {
  std::ifstream in(diskPath, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff len = in.tellg();
  if (len < 0 || uint64_t(len) > maxBytes) return false;
  in.seekg(0, std::ios::beg);
  out.resize(size_t(len));
  if (len > 0 && !in.read(reinterpret_cast<char*>(out.data()), len)) return false;
  return true;
}

// ---------------------------------------------------------------- PNG

namespace {

// The read position libpng's callback advances; pos never passes bytes.size().
struct PngReader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  // Comparing with the bytes left avoids an overflowing sum. png_error does not return, so the
  // copy runs only when the data is there.
  if (n > r->bytes.size() - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->bytes.data() + r->pos, n);
  r->pos += n;
}

void PngWarn(png_structp, png_const_charp) {}
// Jumps back to DecodePng's setjmp, since libpng requires that an error handler does not return.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, Bitmap& out) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngWarn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngReader reader{bytes, 0};
  Bitmap result;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, PngRead);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // Deflate expands at most about 1032 times: a picture whose pixels could
  // not come out of this many bytes is refused before it is allocated.
  if (!SizeAcceptable(w, h) || uint64_t(w) * h > uint64_t(bytes.size()) * 1100) png_error(png, "size");
  int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  // These transforms bring the various PNG layouts to one row format, 4 bytes a pixel in the order
  // blue, green, red, alpha, which is what ScanLine rows hold at 32 bits.
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Adds an opaque fourth byte where the picture has no alpha; real alpha is left alone.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  // Must follow the transforms and precede the row size query, which otherwise would describe the
  // untransformed rows.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "layout");
  result.SetPixelFormat(32);
  result.SetSize(int(w), int(h));
  rows.resize(h);
  // The pointers go straight into the bitmap's buffer, so it must not be resized until the picture
  // has been read.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = result.ScanLine(int(y));
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  out = std::move(result);
  return true;
}

// ---------------------------------------------------------------- JPEG

namespace {

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to mgr, and JpegFail casts it to the
  // whole struct to reach the jump buffer.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process.
void JpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// Drops warnings and traces, so damage that libjpeg can carry on past does not fail the decode.
void JpegQuiet(j_common_ptr, int) {}

}  // namespace

bool DecodeJpeg(std::span<const uint8_t> bytes, Bitmap& out) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  // Everything that needs a destructor lives outside the jump's reach.
  Bitmap* result = new Bitmap();
  std::vector<uint8_t>* line = new std::vector<uint8_t>();
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete result;
    delete line;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // The source reads the caller's bytes in place, so they must live until the decompressor is
  // destroyed.
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Even a flat JPEG needs some bits per 8 x 8 block; far larger pictures
  // than the data could carry are refused before anything is allocated.
  if (!SizeAcceptable(cinfo.image_width, cinfo.image_height) ||
      uint64_t(cinfo.image_width) * cinfo.image_height > uint64_t(bytes.size()) * 2048 + 65536) {
    jpeg_destroy_decompress(&cinfo);
    delete result;
    delete line;
    return false;
  }
  // Has to be set after the header is read, which picks a default, and before decompression
  // starts.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (!SizeAcceptable(cinfo.output_width, cinfo.output_height) || cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    delete result;
    delete line;
    return false;
  }
  result->SetPixelFormat(32);
  result->SetSize(int(cinfo.output_width), int(cinfo.output_height));
  line->resize(size_t(cinfo.output_width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = line->data();
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    int y = int(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    uint8_t* d = result->ScanLine(y);
    for (unsigned x = 0; x < cinfo.output_width; ++x) {
      // libjpeg delivers red first, the bitmap stores blue first, hence the swapped indexes.
      d[x * 4] = (*line)[x * 3 + 2];
      d[x * 4 + 1] = (*line)[x * 3 + 1];
      d[x * 4 + 2] = (*line)[x * 3];
      d[x * 4 + 3] = 255;
    }
  }
  // Raises an error if rows are still outstanding, so leaving the loop early ends in false and not
  // in a partial picture.
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  out = std::move(*result);
  delete result;
  delete line;
  return true;
}

// Chooses by the leading bytes alone. BMP data is not recognised here and gives false, with `out`
// untouched.
bool DecodePicture(std::span<const uint8_t> bytes, Bitmap& out) {
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return DecodePng(bytes, out);
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes, out);
  return false;
}

}  // namespace platform
