// The block point kernel with AVX2 and FMA: four points at a time. Compiled
// with -mavx2 -mfma (this file only); see point_kernels_body.inc.
#include "figure/point_kernels.h"

#ifdef ORBITWEAVE_VECTOR_KERNELS

#include <immintrin.h>

namespace orbitweave {
namespace {

struct Avx2 {
  static constexpr int lanes = 4;
  using V = __m256d;
  using M = __m256d;  // all ones in a marked lane

  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V set(double v) { return _mm256_set1_pd(v); }
  static V add(V a, V b) { return _mm256_add_pd(a, b); }
  static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
  static V fnma(V a, V b, V c) { return _mm256_fnmadd_pd(a, b, c); }
  static V floor(V v) { return _mm256_round_pd(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  static V abs(V v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
  static M not_less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NLT_UQ); }
  static M not_greater(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NGT_UQ); }
  static M no_lanes() { return _mm256_setzero_pd(); }
  static M either(M a, M b) { return _mm256_or_pd(a, b); }
  static unsigned bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
  static V mark_nan(V v, M m) { return _mm256_blendv_pd(v, _mm256_set1_pd(__builtin_nan("")), m); }

  // `shifted` holds 1.5 * 2^52 + k: its low bits are k mod 4.
  static void by_quadrant(V shifted, V sine_r, V cosine_r, V& sine, V& cosine) {
    const __m256i q = _mm256_castpd_si256(shifted);
    const __m256i odd = _mm256_cmpeq_epi64(_mm256_and_si256(q, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(1));
    const V swap = _mm256_castsi256_pd(odd);
    const V s = _mm256_blendv_pd(sine_r, cosine_r, swap);
    const V c = _mm256_blendv_pd(cosine_r, sine_r, swap);
    // The sine is negative in quadrants 2 and 3, the cosine in 1 and 2.
    const __m256i two = _mm256_set1_epi64x(2);
    const __m256i sine_sign = _mm256_slli_epi64(_mm256_and_si256(q, two), 62);
    const __m256i cosine_sign = _mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(q, _mm256_set1_epi64x(1)), two), 62);
    sine = _mm256_xor_pd(s, _mm256_castsi256_pd(sine_sign));
    cosine = _mm256_xor_pd(c, _mm256_castsi256_pd(cosine_sign));
  }
};

#include "point_kernels_body.inc"

}  // namespace

int point_kernel_avx2(const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged) {
  return kernel<Avx2>(in, x, y, flagged);
}

void fast_sincos_avx2(const double* phase, int count, double* sine, double* cosine) {
  sincos_only<Avx2>(phase, count, sine, cosine);
}

}  // namespace orbitweave

#endif  // ORBITWEAVE_VECTOR_KERNELS
