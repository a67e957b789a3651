// PrintRaster's lines: round-capped strokes whose coverage falls off over a
// pixel at their edge, each row's pixels from the stroke's extent in it.
#include <algorithm>
#include <cmath>

#include "tools/print_raster.h"
#include "tools/print_raster_blend.h"

namespace orbitweave {

void PrintRaster::draw_lines(const std::vector<std::uint32_t>& which, int first_row, int end_row) {
  const double reach = geometry_.line_width / 2 + 0.5;  // coverage falls to 0 there
  const double limit_low = -2, limit_high = width_ + 2.0;
  const double* at = lines_.data();
  for (const std::uint32_t line : which) {
    const std::size_t i = 2 * std::size_t{line};
    const double ax = at[i - 2], ay = at[i - 1], bx = at[i], by = at[i + 1];
    const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy, length = std::sqrt(length2);
    // Past its end a line gives way to the next one where that one paints.
    const bool next = !path_ends_;
    const double next_dx = next ? at[i + 2] - bx : 0, next_dy = next ? at[i + 3] - by : 0;
    const int row_from = std::max(first_row, static_cast<int>(std::floor(std::min(ay, by) - reach - 0.5)));
    const int row_to = std::min(end_row - 1, static_cast<int>(std::ceil(std::max(ay, by) + reach - 0.5)));
    for (int y = row_from; y <= row_to; ++y) {
      const double ey = y + 0.5 - ay;
      // The row's part of the capsule: the two round ends and the band
      // between them, each an interval.
      double low = limit_high, high = limit_low;
      const auto cap = [&](double cx, double e) {
        if (e * e >= reach * reach) return;
        const double s = std::sqrt(reach * reach - e * e);
        low = std::min(low, cx - s);
        high = std::max(high, cx + s);
      };
      cap(ax, ey);
      cap(bx, y + 0.5 - by);
      if (length2 > 0) {
        double lo = limit_low - ax, hi = limit_high - ax;  // x - ax
        if (dy != 0) {
          const double p = (dx * ey - reach * length) / dy, q = (dx * ey + reach * length) / dy;
          lo = std::max(lo, std::min(p, q));
          hi = std::min(hi, std::max(p, q));
        } else if (std::abs(dx * ey) >= reach * length) {
          hi = lo - 1;
        }
        if (dx != 0) {
          const double p = -dy * ey / dx, q = (length2 - dy * ey) / dx;
          lo = std::max(lo, std::min(p, q));
          hi = std::min(hi, std::max(p, q));
        } else if (dy * ey < 0 || dy * ey > length2) {
          hi = lo - 1;
        }
        if (lo <= hi) {
          low = std::min(low, lo + ax);
          high = std::max(high, hi + ax);
        }
      }
      if (low > high) continue;
      // The pixels whose centres lie inside, give or take what rounds to
      // no coverage at all.
      constexpr double slack = 1.0 / 1024;
      const int x_from = std::max(0, static_cast<int>(std::ceil(std::max(low, limit_low) - 0.5 - slack)));
      const int x_to = std::min(width_ - 1, static_cast<int>(std::floor(std::min(high, limit_high) - 0.5 + slack)));
      std::uint8_t* row = coverage_.get() + static_cast<std::size_t>(y) * width_;
      for (int x = x_from; x <= x_to; ++x) {
        const double px = x + 0.5 - ax;
        const double along = px * dx + ey * dy;
        // Behind the line's start is the line before it (or the first
        // point's dot): each joint is painted once.
        if (along <= 0) continue;
        if (along >= length2 && (x + 0.5 - bx) * next_dx + (y + 0.5 - by) * next_dy > 0) continue;
        const double t = std::min(along / length2, 1.0);
        const double qx = px - t * dx, qy = ey - t * dy;
        const double cover = reach - std::sqrt(qx * qx + qy * qy);
        if (cover <= 0) continue;
        const unsigned value = cover >= 1 ? 255 : static_cast<unsigned>(std::lround(cover * 255));
        row[x] = static_cast<std::uint8_t>(row[x] + div255(value * (255u - row[x])));
      }
    }
  }
}

}  // namespace orbitweave
