// The AVX2 form of the keyed row, the run-list blit, and the choice between
// their forms, made once by what the processor offers.
#include "engine/kw_image_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define KW_HAVE_AVX2_PATH 1
#endif

namespace kw_rows {
namespace {

#if defined(KW_HAVE_AVX2_PATH)
// The same keyed row sixteen pixels at a time, for processors with AVX2;
// chosen once at start-up, called once per row.
__attribute__((target("avx2"))) void RowKeyedAvx2(uint16_t* d, const uint16_t* s, int32_t n, uint16_t key) {
  int32_t i = 0;
  const __m256i k = _mm256_set1_epi16(int16_t(key));
  for (; i + 16 <= n; i += 16) {
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i m = _mm256_cmpeq_epi16(sv, k);
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(sv, dv, m));
  }
  RowKeyed(d + i, s + i, n - i, key);
}
#endif

// n pixels from s to d (distinct images). Above one vector's width the last
// vector overlaps the one before it instead of a scalar tail; below it two
// overlapping words do the same.
inline void CopySmall(uint16_t* d, const uint16_t* s, uint32_t n) {
  if (n >= 4) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 4, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 4, &b, 8);
  } else if (n >= 2) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 2, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 2, &b, 4);
  } else if (n == 1) {
    d[0] = s[0];
  }
}

// The copies below pick a fixed set of overlapping stores by the run's
// length class, so the runs of a sprite (all shorter than a few vectors)
// are copied with no loop whose trip count changes from row to row; only
// runs longer than four vectors loop.
#if defined(__SSE2__)
inline void CopySse2(uint16_t* d, const uint16_t* s, uint32_t n) {
  if (n < 8) return CopySmall(d, s, n);
  auto move = [d, s](uint32_t at) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at)));
  };
  if (n <= 16) {
    move(0);
    move(n - 8);
    return;
  }
  if (n <= 32) {
    move(0);
    move(8);
    move(n - 16);
    move(n - 8);
    return;
  }
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) move(i);
  if (i < n) move(n - 8);
}
#define KW_RUN_COPY CopySse2
#else
inline void CopyPlain(uint16_t* d, const uint16_t* s, uint32_t n) { std::memcpy(d, s, size_t(n) * 2); }
#define KW_RUN_COPY CopyPlain
#endif

// The destination pixels of a shade run, darkened where they are.
inline void ShadeRun(uint16_t* d, uint32_t n, const uint16_t* table) {
  if (table) {
    for (uint32_t i = 0; i < n; ++i) d[i] = table[d[i]];
  } else {
    for (uint32_t i = 0; i < n; ++i) d[i] = uint16_t((d[i] >> 1) & 0x3DEF);
  }
}

// The loop over the runs, the same for each copy routine: the runs of the
// rows drawn are walked as one list, each placed by its own row, so no
// loop over the rows sits around them. Whole rows (the common, unclipped
// or only vertically clipped draw) copy each run as it is; a window cut on
// the left or right cuts each run to it. Shade runs carry no pixels of
// their own.
#define KW_RUNS_BLIT_BODY(COPY)                                                                 \
  const TKwRun* const all = runs.Runs.data();                                                   \
  const TKwRun* const stop = all + runs.RowFirst[size_t(sy + h)];                                \
  const uint16_t* p = runs.Pixels.data() + runs.RowPixel[size_t(sy)];                          \
  if (sx == 0 && w == runs.Width) {                                                             \
    for (const TKwRun* k = all + runs.RowFirst[size_t(sy)]; k < stop; ++k) {                    \
      uint16_t* const t = d + size_t(int32_t(k->Y) - sy) * dw + k->X;                          \
      if (k->Shade) {                                                                           \
        ShadeRun(t, k->N, table);                                                               \
        continue;                                                                               \
      }                                                                                         \
      COPY(t, p, k->N);                                                                         \
      p += k->N;                                                                                \
    }                                                                                           \
    return;                                                                                     \
  }                                                                                             \
  const int32_t end = sx + w;                                                                   \
  for (const TKwRun* k = all + runs.RowFirst[size_t(sy)]; k < stop; ++k) {                      \
    const int32_t a = std::max<int32_t>(k->X, sx), b = std::min<int32_t>(k->X + k->N, end);     \
    if (b > a) {                                                                                \
      uint16_t* const t = d + size_t(int32_t(k->Y) - sy) * dw + (a - sx);                      \
      if (k->Shade)                                                                             \
        ShadeRun(t, uint32_t(b - a), table);                                                    \
      else                                                                                      \
        COPY(t, p + (a - k->X), uint32_t(b - a));                                               \
    }                                                                                           \
    if (!k->Shade) p += k->N;                                                                   \
  }

void RunsBlit(uint16_t* d, size_t dw, const TKwRuns& runs, int32_t sx, int32_t sy, int32_t w, int32_t h,
              const uint16_t* table) {
  KW_RUNS_BLIT_BODY(KW_RUN_COPY)
}

#if defined(KW_HAVE_AVX2_PATH)
// (Macros, not lambdas: a lambda would not take the function's AVX2 target.)
#define KW_LOAD(at) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + (at)))
#define KW_STORE(at, v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + (at)), v)
__attribute__((target("avx2"))) inline void CopyAvx2(uint16_t* d, const uint16_t* s, uint32_t n) {
  if (n < 16) {
    if (n < 8) return CopySmall(d, s, n);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 8), b);
    return;
  }
  if (n <= 32) {
    const __m256i a = KW_LOAD(0), b = KW_LOAD(n - 16);
    KW_STORE(0, a);
    KW_STORE(n - 16, b);
    return;
  }
  if (n <= 64) {
    const __m256i a = KW_LOAD(0), b = KW_LOAD(16), c = KW_LOAD(n - 32), e = KW_LOAD(n - 16);
    KW_STORE(0, a);
    KW_STORE(16, b);
    KW_STORE(n - 32, c);
    KW_STORE(n - 16, e);
    return;
  }
  uint32_t i = 0;
  for (; i + 16 <= n; i += 16) KW_STORE(i, KW_LOAD(i));
  if (i < n) KW_STORE(n - 16, KW_LOAD(n - 16));
}
#undef KW_LOAD
#undef KW_STORE

__attribute__((target("avx2"))) void RunsBlitAvx2(uint16_t* d, size_t dw, const TKwRuns& runs, int32_t sx,
                                                  int32_t sy, int32_t w, int32_t h, const uint16_t* table) {
  KW_RUNS_BLIT_BODY(CopyAvx2)
}
#endif

}  // namespace

TKwRuns MakeRuns(const uint16_t* pixels, int32_t width, int32_t height, uint32_t key, uint32_t shadeKey) {
  TKwRuns out;
  out.Width = width;
  out.Height = height;
  out.Key = key;
  out.ShadeKey = shadeKey;
  if (width > 0xFFFF || height > 0xFFFF) {  // past 16 bits: nothing to gain on such strips
    out.UseKernels = true;
    return out;
  }
  // 1 shade, 0 copy, -1 skip; the shade key goes first, as in the kernels.
  auto kind = [key, shadeKey](uint16_t v) { return v == shadeKey ? 1 : v == key ? -1 : 0; };
  out.RowFirst.reserve(size_t(height) + 1);
  out.RowPixel.reserve(size_t(height) + 1);
  int64_t drawn = 0;
  for (int32_t y = 0; y < height; ++y) {
    out.RowFirst.push_back(uint32_t(out.Runs.size()));
    out.RowPixel.push_back(uint32_t(out.Pixels.size()));
    const uint16_t* row = pixels + size_t(y) * size_t(width);
    for (int32_t x = 0; x < width;) {
      const int k = kind(row[x]);
      if (k < 0) {
        ++x;
        continue;
      }
      const int32_t start = x;
      while (x < width && kind(row[x]) == k) ++x;
      out.Runs.push_back({uint16_t(start), uint16_t(x - start), uint16_t(k), uint16_t(y)});
      drawn += x - start;
      if (k == 0) out.Pixels.insert(out.Pixels.end(), row + start, row + x);
    }
  }
  out.RowFirst.push_back(uint32_t(out.Runs.size()));
  out.RowPixel.push_back(uint32_t(out.Pixels.size()));
  if (int64_t(out.Runs.size()) * kMinAverageRun > drawn) {
    out.UseKernels = true;
    out.RowFirst = {};
    out.Runs = {};
    out.RowPixel = {};
    out.Pixels = {};
  }
  return out;
}

std::vector<RunsBlitFn> RunsBlitForms() {
  std::vector<RunsBlitFn> forms{RunsBlit};
#if defined(KW_HAVE_AVX2_PATH)
  if (__builtin_cpu_supports("avx2")) forms.push_back(RunsBlitAvx2);
#endif
  return forms;
}

RunsBlitFn PickRunsBlit() { return RunsBlitForms().back(); }

KeyedRowFn PickKeyedRow() {
#if defined(KW_HAVE_AVX2_PATH)
  if (__builtin_cpu_supports("avx2")) return RowKeyedAvx2;
#endif
  return RowKeyed;
}

}  // namespace kw_rows
