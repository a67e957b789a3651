/*
 * Works out once how much of each pixel a round dot covers, for a grid of centre positions within
 * a pixel, then paints dots by table lookup instead of redoing the geometry. The constructor
 * settles how fine the grid is and fills the stamps from square_coverage; draw splits a dot's
 * position into a whole pixel and the offset that picks its stamp. Small stamps that fit the width
 * go through fixed-width rows, the rest through a clipped byte loop. Dots have to come from
 * on_grid of the same object, since its grid is their unit.
 */
#include "tools/dot_stamps.h"

#include <cmath>
#include <cstddef>

#include "tools/print_raster_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbitweave {
namespace {

// Slices a pixel is cut into where a dot's edge crosses it.
constexpr int edge_slices = 64;
// The stamps of one dot size together stay within this many bytes; larger
// dots take a coarser grid of offsets, which their size hides.
constexpr std::size_t max_stamp_bytes = std::size_t{16} << 20;

// One row of a stamp over the coverage, P bytes at once (its padding is 0,
// which leaves a byte as it was), in 16-bit lanes: SSE2 on x86-64, where
// every processor has it, else plain code that gives the same bytes.
template <int P>
[[gnu::always_inline]] inline void blend_stamp_row(std::uint8_t* __restrict row, const std::uint8_t* __restrict alpha) {
#if defined(__SSE2__)
  // Rows of 8 bytes take the plain loop below, as a 16-byte load would run past them.
  if constexpr (P % 16 == 0) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    for (int j = 0; j < P; j += 16) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + j));
      // The largest v is 255 * 255 + 128 = 65153, and adding v >> 8 gives 65407, so an unsigned
      // 16-bit lane holds both. The shifts make a rounded division by 255: c = 100 and a = 128
      // give v = 19968, an increase of 78 and the result 178.
      const auto lanes = [&](__m128i c16, __m128i a16) {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a16, _mm_sub_epi16(full, c16)), half);
        return _mm_add_epi16(c16, _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8));
      };
      const __m128i low = lanes(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(a, zero));
      const __m128i high = lanes(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(a, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), _mm_packus_epi16(low, high));
    }
    return;
  }
#endif
  for (int j = 0; j < P; ++j) {
    const auto c = static_cast<std::uint16_t>(row[j]);
    const auto v = static_cast<std::uint16_t>(alpha[j] * static_cast<std::uint16_t>(255 - c) + 128);
    row[j] = static_cast<std::uint8_t>(c + ((v + (v >> 8)) >> 8));
  }
}

// The part of the square [x0, x0 + 1] x [y0, y0 + 1] inside the circle of
// radius r around the origin, 0 to 255.
std::uint8_t square_coverage(double x0, double y0, double r) {
  // The square's nearest point tells whether it lies wholly outside, its farthest corner whether
  // it lies wholly inside; what remains is crossed by the edge and needs the slices.
  const double near_x = std::clamp(0.0, x0, x0 + 1), near_y = std::clamp(0.0, y0, y0 + 1);
  if (near_x * near_x + near_y * near_y >= r * r) return 0;
  const double far_x = std::max(std::abs(x0), std::abs(x0 + 1)), far_y = std::max(std::abs(y0), std::abs(y0 + 1));
  if (far_x * far_x + far_y * far_y <= r * r) return 255;
  // The chord of the circle in each slice, clipped to the square.
  double area = 0;
  for (int i = 0; i < edge_slices; ++i) {
    const double x = x0 + (i + 0.5) / edge_slices;
    if (x * x >= r * r) continue;
    const double half = std::sqrt(r * r - x * x);
    area += std::max(0.0, std::min(y0 + 1, half) - std::max(y0, -half));
  }
  return static_cast<std::uint8_t>(std::lround(std::clamp(area / edge_slices, 0.0, 1.0) * 255));
}

}  // namespace

DotStamps::DotStamps(double radius) {
  const double r = radius;
  // A radius of 2.5 gives reach 4, side 9 and rows padded to 16 bytes. Sides over 32 stay unpadded
  // and are left to the byte loop in draw.
  const int reach = static_cast<int>(std::ceil(r)) + 1;
  const int side = 2 * reach + 1;
  const int stride = side <= 8 ? 8 : side <= 16 ? 16 : side <= 32 ? 32 : side;
  // Halving the grid quarters the number of stamps: a radius of 200 takes 403 x 403 bytes a stamp,
  // too much for 256 of them, so grid_ drops to 8 and 64 are made.
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(side);
  while (grid_ > 1 && bytes * static_cast<std::size_t>(grid_ * grid_) > max_stamp_bytes) grid_ /= 2;
  stamps_.resize(static_cast<std::size_t>(grid_ * grid_));
  for (int sy = 0; sy < grid_; ++sy) {
    for (int sx = 0; sx < grid_; ++sx) {
      Stamp& stamp = stamps_[static_cast<std::size_t>(sy * grid_ + sx)];
      const double cx = static_cast<double>(sx) / grid_, cy = static_cast<double>(sy) / grid_;
      stamp.left = stamp.top = -reach;
      stamp.width = stamp.height = side;
      stamp.stride = stride;
      stamp.alpha.assign(bytes, 0);
      stamp.span.assign(2 * static_cast<std::size_t>(side), 0);
      for (int i = 0; i < side; ++i) {
        // A row without coverage keeps these values, which the min below turns into the empty span
        // 0 to 0.
        int first = side, end = 0;
        for (int j = 0; j < side; ++j) {
          const std::uint8_t a = square_coverage(j - reach - cx, i - reach - cy, r);
          stamp.alpha[static_cast<std::size_t>(i * stride + j)] = a;
          if (a != 0) {
            first = std::min(first, j);
            end = j + 1;
          }
        }
        stamp.span[2 * static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::min(first, end));
        stamp.span[2 * static_cast<std::size_t>(i) + 1] = static_cast<std::uint16_t>(end);
      }
    }
  }
  top_ = stamps_.front().top;
  height_ = stamps_.front().height;
}

void DotStamps::draw(const std::vector<Dot>& dots, std::uint8_t* coverage, int width, int first_row,
                     int end_row) const {
  const Stamp& shape = stamps_.front();
  for (const Dot& dot : dots) {
    const std::int32_t at[2] = {dot.x, dot.y};
    // Rounding down keeps the offset within 0 to grid_ - 1 for negative positions too: on a grid
    // of 16, -5 is pixel -1 with offset 11, where plain division would leave offset -5, which no
    // stamp has.
    const int iy = floor_div(at[1], grid_);
    const int top = iy + shape.top;
    if (top >= end_row || top + shape.height <= first_row) continue;
    const int ix = floor_div(at[0], grid_);
    const Stamp& stamp = stamps_[static_cast<std::size_t>((at[1] - iy * grid_) * grid_ + (at[0] - ix * grid_))];
    const int left = ix + stamp.left;
    const int row_from = std::max(first_row - top, 0), row_to = std::min(end_row - top, stamp.height);
    // Rows count from the picture's top, so coverage points at row 0 even when first_row is
    // further down.
    std::uint8_t* const corner = coverage + static_cast<std::ptrdiff_t>(top) * width + left;
    const std::uint8_t* const alphas = stamp.alpha.data();
    // The fixed-width rows also write back their padding, so the whole stride has to fit in the
    // width, or they would touch the next row's bytes.
    if (left >= 0 && left + stamp.stride <= width && stamp.stride <= 32) {
      switch (stamp.stride) {
        case 8:
          for (int r = row_from; r < row_to; ++r) blend_stamp_row<8>(corner + r * width, alphas + r * 8);
          break;
        case 16:
          for (int r = row_from; r < row_to; ++r) blend_stamp_row<16>(corner + r * width, alphas + r * 16);
          break;
        default:
          for (int r = row_from; r < row_to; ++r) blend_stamp_row<32>(corner + r * width, alphas + r * 32);
          break;
      }
      continue;
    }
    for (int r = row_from; r < row_to; ++r) {
      // With left = -3 the first three columns are skipped; a span cut off entirely leaves from >=
      // to and draws nothing.
      const int from = std::max<int>(stamp.span[2 * static_cast<std::size_t>(r)], -left);
      const int to = std::min<int>(stamp.span[2 * static_cast<std::size_t>(r) + 1], width - left);
      std::uint8_t* row = coverage + static_cast<std::size_t>(top + r) * width + left;
      const std::uint8_t* alpha = stamp.alpha.data() + static_cast<std::size_t>(r) * stamp.stride;
      for (int j = from; j < to; ++j) row[j] = static_cast<std::uint8_t>(row[j] + div255(alpha[j] * (255u - row[j])));
    }
  }
}

}  // namespace orbitweave
