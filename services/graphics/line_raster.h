// The screen's line rasteriser: the pixels of the stepping midpoint method
// (from the left end; ties step the minor axis), each from a closed form, so
// that no pixel waits on the one before; clipped to a rectangle.
//
//   line_pixels(pixels, clip, x1, y1, x2, y2, colour);   // Surface::line_to's pixels
//
// Inline, for the loop that draws a figure's lines one after another; a line
// that leaves the clip takes an out-of-line path for its range of steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/screen_pixel.h"
#include "services/graphics/surface.h"

namespace orbitweave {

namespace line_raster {

// Major step i sets one pixel, at minor offset floor((2 b i + a) / (2 a))
// (a the major length, b the minor, b <= a): what the error term of the
// stepping rasteriser holds, ties included. Here it is
// floor((i M + 2^39) / 2^40), M being b 2^40 / a plus a surplus s >= 0: an
// offset that is an integer is reached exactly or passed by i s, and one
// that is not lies at least 2^40 / (2 a) below the next integer, so i s <=
// a s must stay below that.
//   - a < 1024: M = b ceil(2^40 / a), s < b <= a, a s < a^2 < 2^39 / a.
//   - otherwise: M = b (2^40 / a in double) truncated, plus 2; the double
//     product is within 2^-12 of the truth, so s lies in (0, 2.001], and a s
//     stays below 2^39 / a for every a below 2^18 (coordinates have 16 bits).
constexpr int reciprocal_count = 1024;
constexpr int fraction_bits = 40;
constexpr std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);

struct Reciprocals {
  std::uint64_t of[reciprocal_count];
};
constexpr Reciprocals make_reciprocals() {
  Reciprocals r{};
  for (int a = 1; a < reciprocal_count; ++a) {
    r.of[a] = ((std::uint64_t{1} << fraction_bits) + static_cast<std::uint64_t>(a) - 1) / static_cast<std::uint64_t>(a);
  }
  return r;
}
inline constexpr Reciprocals reciprocals = make_reciprocals();

inline std::uint64_t slope(std::int64_t a, std::int64_t b) {
  if (a < reciprocal_count) return static_cast<std::uint64_t>(b) * reciprocals.of[a];
  return static_cast<std::uint64_t>(static_cast<double>(b) * (0x1p40 / static_cast<double>(a))) + 2;
}

struct Steps {
  std::int64_t lo, hi;  // the major steps to draw; none when lo > hi
};
// The steps of the line from (x1, y1), a long, b across, whose pixels lie in
// the clip.
Steps clipped_steps(const ClipRect& clip, int x1, int y1, int y_step, bool x_major, std::int64_t a, std::int64_t b);

}  // namespace line_raster

// Lines shorter than this take the path without a branch on their length.
inline constexpr int short_line = 16;

// known_inside: the caller has seen both ends lie in the clip.
template <bool known_inside = false>
inline void line_pixels(std::uint8_t* pixels, const ClipRect& clip, int x1, int y1, int x2, int y2,
                        std::uint8_t colour) {
  // From the left end; a vertical line is the same pixels either way.
  const bool swap = x1 > x2;
  const int from_x = swap ? x2 : x1, from_y = swap ? y2 : y1, to_x = swap ? x1 : x2, to_y = swap ? y1 : y2;
  const int dx = to_x - from_x, dy = from_y < to_y ? to_y - from_y : from_y - to_y;
  const std::ptrdiff_t y_stride = from_y < to_y ? screen_width : -screen_width;
  const bool x_major = dx >= dy;
  const std::int64_t a = x_major ? dx : dy;
  const std::int64_t b = x_major ? dy : dx;
  const std::ptrdiff_t major = x_major ? 1 : y_stride;
  const std::ptrdiff_t minor_stride = x_major ? y_stride : 1;
  const bool inside = known_inside || (from_x >= clip.left && to_x <= clip.right &&
                                       std::min(from_y, to_y) >= clip.top && std::max(from_y, to_y) <= clip.bottom);
  // Offsets from the first pixel of the screen, made a pointer only once
  // they are on it.
  auto pixel = [pixels, minor_stride](std::uint64_t m, std::ptrdiff_t at) {
    return pixels + at + static_cast<std::ptrdiff_t>(m >> line_raster::fraction_bits) * minor_stride;
  };
  const std::ptrdiff_t first = std::ptrdiff_t{from_y} * screen_width + from_x;

  if (inside && a < short_line) {
    // The figure's commonest line: a fixed number of stores, those past the
    // end repeating its last pixel (the end point itself).
    const std::uint64_t step = static_cast<std::uint64_t>(b) * line_raster::reciprocals.of[a];
    std::uint8_t* const last = pixels + std::ptrdiff_t{to_y} * screen_width + to_x;
    std::uint64_t minor = line_raster::half;
    std::ptrdiff_t along = first;
#pragma GCC unroll 16
    for (int j = 0; j < short_line; ++j) {
      store_pixel(j < a ? pixel(minor, along) : last, colour);
      minor += step;
      along += major;
    }
    return;
  }

  const std::uint64_t step = line_raster::slope(a, b);
  std::int64_t lo = 0, count = a + 1;
  if (!inside) {
    const line_raster::Steps steps =
        line_raster::clipped_steps(clip, from_x, from_y, from_y < to_y ? 1 : -1, x_major, a, b);
    if (steps.lo > steps.hi) return;
    lo = steps.lo;
    count = steps.hi - steps.lo + 1;
  }
  std::uint64_t minor = static_cast<std::uint64_t>(lo) * step + line_raster::half;
  std::ptrdiff_t along = first + static_cast<std::ptrdiff_t>(lo) * major;
  for (; count >= 4; count -= 4) {
    store_pixel(pixel(minor, along), colour);
    store_pixel(pixel(minor + step, along + major), colour);
    store_pixel(pixel(minor + 2 * step, along + 2 * major), colour);
    store_pixel(pixel(minor + 3 * step, along + 3 * major), colour);
    minor += 4 * step;
    along += 4 * major;
  }
  for (; count > 0; --count) {
    store_pixel(pixel(minor, along), colour);
    minor += step;
    along += major;
  }
}

}  // namespace orbitweave
