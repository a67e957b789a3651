// The web page's kernel (point_kernels_unfused.inc) over plain doubles, two
// lanes as in SIMD128, for the native tests: the same operations in the same
// order, so a native test suite checks the arithmetic the page runs. Built
// with -ffp-contract=off, as everything is; no program calls it.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "figure/point_kernels.h"

namespace orbitweave {
namespace {

struct Portable {
  static constexpr int lanes = 2;
  struct V {
    double v[lanes];
  };
  using M = unsigned;  // bit i for lane i

  template <class F>
  static V each(F f) {
    return V{{f(0), f(1)}};
  }
  template <class F>
  static M each_bit(F f) {
    return (f(0) ? 1u : 0u) | (f(1) ? 2u : 0u);
  }
  static V load(const double* p) { return V{{p[0], p[1]}}; }
  static void store(double* p, V v) { p[0] = v.v[0], p[1] = v.v[1]; }
  static V set(double v) { return V{{v, v}}; }
  static V add(V a, V b) { return each([&](int i) { return a.v[i] + b.v[i]; }); }
  static V sub(V a, V b) { return each([&](int i) { return a.v[i] - b.v[i]; }); }
  static V mul(V a, V b) { return each([&](int i) { return a.v[i] * b.v[i]; }); }
  static V floor(V v) { return each([&](int i) { return std::floor(v.v[i]); }); }
  static V abs(V v) { return each([&](int i) { return std::fabs(v.v[i]); }); }
  static M not_less(V a, V b) { return each_bit([&](int i) { return !(a.v[i] < b.v[i]); }); }
  static M not_greater(V a, V b) { return each_bit([&](int i) { return !(a.v[i] > b.v[i]); }); }
  static M no_lanes() { return 0; }
  static M either(M a, M b) { return a | b; }
  static unsigned bits(M m) { return m; }
  static V mark_nan(V v, M m) { return each([&](int i) { return (m >> i) & 1 ? std::nan("") : v.v[i]; }); }

  // `shifted` holds 1.5 * 2^52 + k: its low bits are k mod 4.
  static void by_quadrant(V shifted, V sine_r, V cosine_r, V& sine, V& cosine) {
    for (int i = 0; i < lanes; ++i) {
      std::uint64_t q;
      std::memcpy(&q, &shifted.v[i], sizeof q);
      const bool swap = (q & 1) != 0;
      const double s = swap ? cosine_r.v[i] : sine_r.v[i];
      const double c = swap ? sine_r.v[i] : cosine_r.v[i];
      sine.v[i] = (q & 2) != 0 ? -s : s;
      cosine.v[i] = ((q + 1) & 2) != 0 ? -c : c;
    }
  }
};

#include "point_kernels_unfused.inc"

}  // namespace

int point_kernel_portable(const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged) {
  return unfused_kernel<Portable>(in, x, y, flagged);
}

void fast_sincos_portable(const double* phase, int count, double* sine, double* cosine) {
  unfused_sincos_only<Portable>(phase, count, sine, cosine);
}

}  // namespace orbitweave
