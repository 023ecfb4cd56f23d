// Row kernels for TKwImage's blits. Each works on n pixels of one row; the
// caller has clipped, so every pixel of d[0..n) and s[0..n) exists, and d and
// s are rows of two distinct images. They run eight pixels at a time with
// SSE2 selects and finish with a scalar tail; they are inline so that each
// blit's row loop compiles into one piece.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/kw_pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kw_rows {

// Pixels equal to key keep d, others copy s.
inline void RowKeyed(uint16_t* d, const uint16_t* s, int32_t n, uint16_t key) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi16(int16_t(key));
  for (; i + 8 <= n; i += 8) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i m = _mm_cmpeq_epi16(sv, k);
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, sv)));
  }
#endif
  for (; i < n; ++i) {
    uint16_t m = uint16_t(-(s[i] == key));
    d[i] = uint16_t((d[i] & m) | (s[i] & ~m));
  }
}

// The keyed copy fastest on this processor (sixteen pixels at a time where
// AVX2 is there); pick it once and keep it.
using KeyedRowFn = void (*)(uint16_t* d, const uint16_t* s, int32_t n, uint16_t key);
KeyedRowFn PickKeyedRow();

// A keyed draw by the source's runs: only the opaque pixels are read and
// copied (from the run list's own copy of them), the transparent spans
// between them are stepped over untested. d is the destination pixel where
// source column sx of row sy lands, its rows dw pixels apart. Draws columns
// sx .. sx+w-1 of source rows sy .. sy+h-1, each run cut to them. Shade
// runs darken the destination through table, or halve each channel when
// table is null.
using RunsBlitFn = void (*)(uint16_t* d, size_t dw, const TKwRuns& runs, int32_t sx, int32_t sy, int32_t w,
                            int32_t h, const uint16_t* table);
RunsBlitFn PickRunsBlit();
// Every form this processor can run, plainest first (PickRunsBlit takes
// the last), so that each can be checked against the others.
std::vector<RunsBlitFn> RunsBlitForms();
// The run list of pixels (width x height, row after row): pixels equal to
// shadeKey make shade runs, then those equal to key are skipped, the rest
// copied. Art whose runs are on average shorter than kMinAverageRun pixels
// is marked for the row kernels instead.
inline constexpr int32_t kMinAverageRun = 8;
TKwRuns MakeRuns(const uint16_t* pixels, int32_t width, int32_t height, uint32_t key,
                 uint32_t shadeKey = kNoShadeKey);

// Per channel: s > d ? (w*d + (32-w)*s) >> 5 : d, for non-transparent s.
inline uint16_t OverlayPixel(uint16_t dv, uint16_t sv, int32_t w) {
  uint16_t out = 0;
  for (int sh = 0; sh <= 10; sh += 5) {
    int dc = (dv >> sh) & 31, sc = (sv >> sh) & 31;
    int mixed = (w * dc + (32 - w) * sc) >> 5;
    int gt = -(sc > dc);
    out = uint16_t(out | (((mixed & gt) | (dc & ~gt)) << sh));
  }
  return out;
}

// Every non-zero s paints color; zero keeps d.
inline void RowMask(uint16_t* d, const uint16_t* s, int32_t n, uint16_t color) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i z = _mm_setzero_si128();
  const __m128i c = _mm_set1_epi16(int16_t(color));
  for (; i + 8 <= n; i += 8) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i m = _mm_cmpeq_epi16(sv, z);  // 0 keeps the destination
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, c)));
  }
#endif
  for (; i < n; ++i) {
    uint16_t m = uint16_t(-(s[i] == 0));
    d[i] = uint16_t((d[i] & m) | (color & ~m));
  }
}

// Key pixels take table[d], transparent ones keep d, others copy s. The
// select runs eight at a time; only the key pixels (the shadow, a minority)
// then go through the table.
inline void RowRemapTable(uint16_t* d, const uint16_t* s, int32_t n, uint16_t trans, uint16_t key,
                          const uint16_t* table) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi16(int16_t(key));
  const __m128i t = _mm_set1_epi16(int16_t(trans));
  for (; i + 8 <= n; i += 8) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i keep = _mm_or_si128(_mm_cmpeq_epi16(sv, k), _mm_cmpeq_epi16(sv, t));
    const int keepBits = _mm_movemask_epi8(keep);
    if (keepBits != 0xFFFF) {
      __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, sv)));
    }
    unsigned keyBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(sv, k))) & 0x5555u;
    while (keyBits) {
      const int j = __builtin_ctz(keyBits) >> 1;
      d[i + j] = table[d[i + j]];
      keyBits &= keyBits - 1;
    }
  }
#endif
  for (; i < n; ++i) {
    uint16_t sv = s[i], dv = d[i];
    uint16_t shaded = table[dv];
    uint16_t mk = uint16_t(-(sv == key));
    uint16_t mt = uint16_t(-(sv == trans) & ~mk);
    d[i] = uint16_t((shaded & mk) | (dv & mt) | (sv & ~(mk | mt)));
  }
}

// As RowRemapTable with each channel of d halved in place of the table.
inline void RowRemapHalve(uint16_t* d, const uint16_t* s, int32_t n, uint16_t trans, uint16_t key) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi16(int16_t(key));
  const __m128i t = _mm_set1_epi16(int16_t(trans));
  const __m128i ch = _mm_set1_epi16(0x3DEF);
  for (; i + 8 <= n; i += 8) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i mk = _mm_cmpeq_epi16(sv, k);
    __m128i mt = _mm_andnot_si128(mk, _mm_cmpeq_epi16(sv, t));
    __m128i half = _mm_and_si128(_mm_srli_epi16(dv, 1), ch);
    __m128i r = _mm_or_si128(_mm_and_si128(mk, half), _mm_and_si128(mt, dv));
    r = _mm_or_si128(r, _mm_andnot_si128(_mm_or_si128(mk, mt), sv));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
  }
#endif
  for (; i < n; ++i) {
    uint16_t sv = s[i], dv = d[i];
    // Each channel halved: the shift moves every channel's low bit into the
    // channel below it, the mask removes those.
    uint16_t half = uint16_t((dv >> 1) & 0x3DEF);
    uint16_t mk = uint16_t(-(sv == key));
    uint16_t mt = uint16_t(-(sv == trans) & ~mk);
    d[i] = uint16_t((half & mk) | (dv & mt) | (sv & ~(mk | mt)));
  }
}

// OverlayPixel for every s but trans (which keeps d); bit 15 of d is kept.
inline void RowOverlay(uint16_t* d, const uint16_t* s, int32_t n, uint16_t trans, int32_t w) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i t = _mm_set1_epi16(int16_t(trans));
  const __m128i c31 = _mm_set1_epi16(31);
  const __m128i wv = _mm_set1_epi16(int16_t(w));
  const __m128i iw = _mm_set1_epi16(int16_t(32 - w));
  for (; i + 8 <= n; i += 8) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i out = _mm_setzero_si128();
    for (int sh = 0; sh <= 10; sh += 5) {
      __m128i cnt = _mm_cvtsi32_si128(sh);
      __m128i dc = _mm_and_si128(_mm_srl_epi16(dv, cnt), c31);
      __m128i sc = _mm_and_si128(_mm_srl_epi16(sv, cnt), c31);
      __m128i mixed = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(wv, dc), _mm_mullo_epi16(iw, sc)), 5);
      __m128i gt = _mm_cmpgt_epi16(sc, dc);
      __m128i ch = _mm_or_si128(_mm_and_si128(gt, mixed), _mm_andnot_si128(gt, dc));
      out = _mm_or_si128(out, _mm_sll_epi16(ch, cnt));
    }
    // Bit 15 of the destination is not a channel: the overlay keeps it.
    out = _mm_or_si128(out, _mm_and_si128(dv, _mm_set1_epi16(int16_t(0x8000))));
    __m128i mt = _mm_cmpeq_epi16(sv, t);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(mt, dv), _mm_andnot_si128(mt, out)));
  }
#endif
  for (; i < n; ++i) {
    uint16_t sv = s[i], dv = d[i];
    uint16_t o = uint16_t(OverlayPixel(dv, sv, w) | (dv & 0x8000));
    uint16_t mt = uint16_t(-(sv == trans));
    d[i] = uint16_t((dv & mt) | (o & ~mt));
  }
}

// The same for a source with no transparent value.
inline void RowOverlayAll(uint16_t* d, const uint16_t* s, int32_t n, int32_t w) {
  for (int32_t i = 0; i < n; ++i) d[i] = uint16_t(OverlayPixel(d[i], s[i], w) | (d[i] & 0x8000));
}

// Channel-wise sum saturating at 31.
inline void RowAdd(uint16_t* d, const uint16_t* s, int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i c31 = _mm_set1_epi16(31);
  for (; i + 8 <= n; i += 8) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i out = _mm_setzero_si128();
    for (int sh = 0; sh <= 10; sh += 5) {
      __m128i cnt = _mm_cvtsi32_si128(sh);
      __m128i dc = _mm_and_si128(_mm_srl_epi16(dv, cnt), c31);
      __m128i sc = _mm_and_si128(_mm_srl_epi16(sv, cnt), c31);
      out = _mm_or_si128(out, _mm_sll_epi16(_mm_min_epi16(_mm_add_epi16(dc, sc), c31), cnt));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  for (; i < n; ++i) {
    uint16_t out = 0;
    for (int sh = 0; sh <= 10; sh += 5) {
      int c = ((d[i] >> sh) & 31) + ((s[i] >> sh) & 31);
      out = uint16_t(out | (std::min(c, 31) << sh));
    }
    d[i] = out;
  }
}

}  // namespace kw_rows
