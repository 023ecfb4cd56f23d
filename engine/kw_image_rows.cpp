// The AVX2 form of the keyed row and the choice between it and the SSE2
// kernel, made once by what the processor offers.
#include "engine/kw_image_rows.h"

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

}  // namespace

KeyedRowFn PickKeyedRow() {
#if defined(KW_HAVE_AVX2_PATH)
  if (__builtin_cpu_supports("avx2")) return RowKeyedAvx2;
#endif
  return RowKeyed;
}

}  // namespace kw_rows
