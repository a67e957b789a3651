// The block point kernel with AVX-512F: eight points at a time. Compiled with
// -mavx512f (this file only); see point_kernels_body.inc.
#include "figure/point_kernels.h"

#ifdef ORBITWEAVE_VECTOR_KERNELS

#include <immintrin.h>

namespace orbitweave {
namespace {

struct Avx512 {
  static constexpr int lanes = 8;
  using V = __m512d;
  using M = __mmask8;
  static constexpr M all = 0xff;

  static V load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V set(double v) { return _mm512_set1_pd(v); }
  static V add(V a, V b) { return _mm512_add_pd(a, b); }
  static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
  static V fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  static V fnma(V a, V b, V c) { return _mm512_fnmadd_pd(a, b, c); }
  // The masked forms, with every lane set: g++ 12 warns about the unmasked
  // ones' undefined pass-through operand.
  static V floor(V v) { return _mm512_mask_roundscale_pd(v, all, v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  static __m512i shift_to_sign(__m512i v) { return _mm512_maskz_slli_epi64(all, v, 62); }
  static V abs(V v) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(0x7fffffffffffffff)));
  }
  static M not_less(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NLT_UQ); }
  static M not_greater(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NGT_UQ); }
  static M no_lanes() { return 0; }
  static M either(M a, M b) { return static_cast<M>(a | b); }
  static unsigned bits(M m) { return m; }
  static V mark_nan(V v, M m) { return _mm512_mask_blend_pd(m, v, _mm512_set1_pd(__builtin_nan(""))); }

  // `shifted` holds 1.5 * 2^52 + k: its low bits are k mod 4.
  static void by_quadrant(V shifted, V sine_r, V cosine_r, V& sine, V& cosine) {
    const __m512i q = _mm512_castpd_si512(shifted);
    const M swap = _mm512_test_epi64_mask(q, _mm512_set1_epi64(1));
    const V s = _mm512_mask_blend_pd(swap, sine_r, cosine_r);
    const V c = _mm512_mask_blend_pd(swap, cosine_r, sine_r);
    // The sine is negative in quadrants 2 and 3, the cosine in 1 and 2.
    const __m512i two = _mm512_set1_epi64(2);
    const __m512i sine_sign = shift_to_sign(_mm512_and_si512(q, two));
    const __m512i cosine_sign = shift_to_sign(_mm512_and_si512(_mm512_add_epi64(q, _mm512_set1_epi64(1)), two));
    sine = _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(s), sine_sign));
    cosine = _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(c), cosine_sign));
  }
};

#include "point_kernels_body.inc"

}  // namespace

int point_kernel_avx512(const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged) {
  return kernel<Avx512>(in, x, y, flagged);
}

void fast_sincos_avx512(const double* phase, int count, double* sine, double* cosine) {
  sincos_only<Avx512>(phase, count, sine, cosine);
}

}  // namespace orbitweave

#endif  // ORBITWEAVE_VECTOR_KERNELS
