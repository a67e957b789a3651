// The block point kernel for the web page: WebAssembly SIMD128, two points
// at a time, without fused operations (see point_kernels_unfused.inc).
// Compiled only by emscripten, with -msimd128 (cmake/point_kernels.cmake).
#include "figure/point_kernels.h"

#ifdef ORBITWEAVE_WASM_KERNEL

#include <wasm_simd128.h>

namespace orbitweave {
namespace {

struct Simd128 {
  static constexpr int lanes = 2;
  using V = v128_t;
  using M = v128_t;  // all ones in a marked lane

  static V load(const double* p) { return wasm_v128_load(p); }
  static void store(double* p, V v) { wasm_v128_store(p, v); }
  static V set(double v) { return wasm_f64x2_splat(v); }
  static V add(V a, V b) { return wasm_f64x2_add(a, b); }
  static V sub(V a, V b) { return wasm_f64x2_sub(a, b); }
  static V mul(V a, V b) { return wasm_f64x2_mul(a, b); }
  static V floor(V v) { return wasm_f64x2_floor(v); }
  static V abs(V v) { return wasm_f64x2_abs(v); }
  static M not_less(V a, V b) { return wasm_v128_not(wasm_f64x2_lt(a, b)); }
  static M not_greater(V a, V b) { return wasm_v128_not(wasm_f64x2_gt(a, b)); }
  static M no_lanes() { return wasm_i64x2_splat(0); }
  static M either(M a, M b) { return wasm_v128_or(a, b); }
  static unsigned bits(M m) { return static_cast<unsigned>(wasm_i64x2_bitmask(m)); }
  static V mark_nan(V v, M m) { return wasm_v128_bitselect(wasm_f64x2_splat(__builtin_nan("")), v, m); }

  // `shifted` holds 1.5 * 2^52 + k: its low bits are k mod 4.
  static void by_quadrant(V shifted, V sine_r, V cosine_r, V& sine, V& cosine) {
    const V one = wasm_i64x2_splat(1);
    const V swap = wasm_i64x2_eq(wasm_v128_and(shifted, one), one);
    const V s = wasm_v128_bitselect(cosine_r, sine_r, swap);
    const V c = wasm_v128_bitselect(sine_r, cosine_r, swap);
    // The sine is negative in quadrants 2 and 3, the cosine in 1 and 2.
    const V two = wasm_i64x2_splat(2);
    const V sine_sign = wasm_i64x2_shl(wasm_v128_and(shifted, two), 62);
    const V cosine_sign = wasm_i64x2_shl(wasm_v128_and(wasm_i64x2_add(shifted, one), two), 62);
    sine = wasm_v128_xor(s, sine_sign);
    cosine = wasm_v128_xor(c, cosine_sign);
  }
};

#include "point_kernels_unfused.inc"

}  // namespace

int point_kernel_simd128(const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged) {
  return unfused_kernel<Simd128>(in, x, y, flagged);
}

void fast_sincos_simd128(const double* phase, int count, double* sine, double* cosine) {
  unfused_sincos_only<Simd128>(phase, count, sine, cosine);
}

}  // namespace orbitweave

#endif  // ORBITWEAVE_WASM_KERNEL
