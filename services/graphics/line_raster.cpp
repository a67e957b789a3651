#include "services/graphics/line_raster.h"

#include <algorithm>

namespace orbitweave::line_raster {
namespace {

// Floor and ceiling of a / b for b > 0, whatever the sign of a.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return -floor_div(-a, b); }

// Narrows [lo, hi] (major steps) to the steps whose minor offset lies in
// [k_lo, k_hi]; the offset never decreases, so the steps form one interval.
void keep_minor_range(std::int64_t a, std::int64_t b, std::int64_t k_lo, std::int64_t k_hi, std::int64_t& lo,
                      std::int64_t& hi) {
  if (b == 0) {
    if (k_lo > 0 || k_hi < 0) hi = lo - 1;
    return;
  }
  // offset(i) >= K  <=>  2 b i >= 2 a K - a
  if (k_lo > 0) lo = std::max(lo, ceil_div(2 * a * k_lo - a, 2 * b));
  // offset(i) <= K  <=>  2 b i < 2 a (K + 1) - a
  if (k_hi < 0) {
    hi = lo - 1;
  } else {
    hi = std::min(hi, floor_div(2 * a * (k_hi + 1) - a - 1, 2 * b));
  }
}

}  // namespace

Steps clipped_steps(const ClipRect& clip, int x1, int y1, int y_step, bool x_major, std::int64_t a, std::int64_t b) {
  std::int64_t lo = 0, hi = a;
  auto keep_axis = [&](int start, int step, int low, int high, bool major) {
    // Offsets d (0 upwards) with low <= start + step * d <= high.
    const std::int64_t d_lo = step > 0 ? std::int64_t{low} - start : std::int64_t{start} - high;
    const std::int64_t d_hi = step > 0 ? std::int64_t{high} - start : std::int64_t{start} - low;
    if (major) {
      lo = std::max(lo, d_lo);
      hi = std::min(hi, d_hi);
    } else {
      keep_minor_range(a, b, d_lo, d_hi, lo, hi);
    }
  };
  keep_axis(x1, 1, clip.left, clip.right, x_major);
  keep_axis(y1, y_step, clip.top, clip.bottom, !x_major);
  return {lo, hi};
}

}  // namespace orbitweave::line_raster
