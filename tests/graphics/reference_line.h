// The line rasteriser of the release before the chain-free one, kept as it
// was for the tests that compare the two pixel by pixel.
//
//   reference_draw_line(pixels, clip, x1, y1, x2, y2, colour);
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/screen_pixel.h"
#include "services/graphics/surface.h"

namespace orbitweave::reference {

// Floor and ceiling of a / b for b > 0, whatever the sign of a.
inline std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return -floor_div(-a, b); }

// The rasteriser's minor-axis offset after `i` major steps of a line with
// major length `a` > 0 and minor length `b` (0 <= b <= a), in closed form:
// floor((2 b i + a) / (2 a)), the same sequence that stepping the error term
// from pixel 0 gives, so a clipped line can start at any step.
inline std::int64_t minor_offset(std::int64_t a, std::int64_t b, std::int64_t i) { return floor_div(2 * b * i + a, 2 * a); }

// Narrows [lo, hi] (major steps) to the steps whose minor offset lies in
// [k_lo, k_hi]; the offset never decreases, so the steps form one interval.
inline void keep_minor_range(std::int64_t a, std::int64_t b, std::int64_t k_lo, std::int64_t k_hi, std::int64_t& lo,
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

inline void reference_draw_line(std::uint8_t* pixels, const ClipRect& clip, int x1, int y1, int x2, int y2,
                                std::uint8_t colour) {
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y1 < y2 ? y2 - y1 : y1 - y2;
  const int y_step = y1 < y2 ? 1 : -1;

  if (dy == 0) {
    if (y1 < clip.top || y1 > clip.bottom) return;
    const int from = std::max(x1, clip.left);
    const int to = std::min(x2, clip.right);
    if (from <= to) fill_pixels(pixels + y1 * screen_width + from, static_cast<std::size_t>(to - from + 1), colour);
    return;
  }

  // Along the major axis, step i = 0 .. length sets one pixel; the minor
  // offset k and error term e are those the rasteriser holds after step i.
  // Clipping only narrows the range of steps, and the first kept step's k and
  // e come from the closed form, so the pixels drawn are exactly the visible
  // part of the unclipped line.
  const bool x_major = dx >= dy;
  const std::int64_t a = x_major ? dx : dy;
  const std::int64_t b = x_major ? dy : dx;
  std::int64_t lo = 0;
  std::int64_t hi = a;
  auto inside = [&clip](int x, int y) { return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom; };
  const bool whole_line = inside(x1, y1) && inside(x2, y2);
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
  if (!whole_line) {
    keep_axis(x1, 1, clip.left, clip.right, x_major);
    keep_axis(y1, y_step, clip.top, clip.bottom, !x_major);
    if (lo > hi) return;
  }

  const int y_stride = y_step * screen_width;
  // The figure's short lines step the minor axis in no predictable pattern,
  // so the steps are selected without branches.
  const std::ptrdiff_t major_step = x_major ? 1 : y_stride;
  const std::ptrdiff_t minor_step = x_major ? y_stride : 1;
  const int minor_up = static_cast<int>(2 * b);
  const int minor_down = static_cast<int>(2 * b - 2 * a);
  struct Cursor {
    std::uint8_t* pixel;
    int error;
  };
  // The rasteriser as it stands after step i, from the closed form.
  auto cursor_at = [&](std::int64_t i) {
    const std::int64_t k = i == 0 ? 0 : minor_offset(a, b, i);
    const int x = x1 + static_cast<int>(x_major ? i : k);
    const int y = y1 + y_step * static_cast<int>(x_major ? k : i);
    return Cursor{pixels + y * screen_width + x, static_cast<int>(2 * b - a + 2 * b * i - 2 * a * k)};
  };
  // Masks rather than conditions, so that no compiler turns them into branches.
  auto step = [&](Cursor& c) {
    const int stay = c.error >> 31;  // all ones when the minor axis does not step
    c.pixel += major_step + (minor_step & ~static_cast<std::ptrdiff_t>(stay));
    c.error += minor_down + ((minor_up - minor_down) & stay);
  };

  // A long line is cut into four quarters stepped side by side: each step
  // waits on the one before through the error term, four chains of them
  // overlap. Each quarter starts from the closed form, so the pixels are the
  // same as one chain's.
  const std::int64_t pixel_count = hi - lo + 1;
  constexpr std::int64_t chains = 4, chained_from = 64;
  if (pixel_count < chained_from) {
    Cursor c = cursor_at(lo);
    store_pixel(c.pixel, colour);
    for (std::int64_t i = lo; i < hi; ++i) {
      step(c);
      store_pixel(c.pixel, colour);
    }
    return;
  }
  // Four named cursors, not an array: an array would live in memory, and
  // every pixel store, a byte store that may alias anything, would make the
  // compiler store and reload the cursors around it.
  const std::int64_t quarter = pixel_count / chains;
  Cursor c0 = cursor_at(lo), c1 = cursor_at(lo + quarter), c2 = cursor_at(lo + 2 * quarter),
         c3 = cursor_at(lo + 3 * quarter);
  store_pixel(c0.pixel, colour);
  store_pixel(c1.pixel, colour);
  store_pixel(c2.pixel, colour);
  store_pixel(c3.pixel, colour);
  for (std::int64_t i = 1; i < quarter; ++i) {
    step(c0);
    step(c1);
    step(c2);
    step(c3);
    store_pixel(c0.pixel, colour);
    store_pixel(c1.pixel, colour);
    store_pixel(c2.pixel, colour);
    store_pixel(c3.pixel, colour);
  }
  // The last quarter takes the pixels that did not divide evenly.
  for (std::int64_t i = lo + chains * quarter; i <= hi; ++i) {
    step(c3);
    store_pixel(c3.pixel, colour);
  }
}

}  // namespace orbitweave::reference
