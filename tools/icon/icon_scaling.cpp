/*
 * Finds the square around a given centre that holds the drawn pixels of a screen picture, and
 * scales such a square to an icon by averaging areas. Black and fully transparent pixels count as
 * background in both steps, and rows above first_row are ignored. Coverage goes into the icon's
 * alpha while the colour comes from figure pixels alone, so edges fade out instead of darkening.
 */
#include "icon_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orbitweave {
namespace {

bool is_figure(std::uint32_t pixel) { return alpha_of(pixel) != 0 && (pixel & 0xFFFFFF) != 0; }

// How much of source pixel `index` lies in [from, to), both in source pixels.
double overlap(int index, double from, double to) {
  // Pixel 2 against [0, 2.5) gives 0.5; a pixel outside the range gives 0, not a negative weight.
  return std::max(0.0, std::min<double>(index + 1, to) - std::max<double>(index, from));
}

struct Sums {
  double weight = 0;
  double alpha = 0;
  double red = 0;
  double green = 0;
  double blue = 0;
};

std::uint32_t to_channel(double value) { return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

}  // namespace

std::optional<IconSquare> figure_square(const RgbaImage& screen, int centre_x, int centre_y, int first_row) {
  // -1 stands for no figure pixel found, since a single one at the centre has reach 0 and gives a
  // square of side 1.
  int reach = -1;
  for (int y = std::max(first_row, 0); y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (is_figure(screen.at(x, y))) reach = std::max({reach, std::abs(x - centre_x), std::abs(y - centre_y)});
    }
  }
  if (reach < 0) return std::nullopt;
  // The square can extend past the screen's edges; scale_icon treats that part as background.
  return IconSquare{centre_x - reach, centre_y - reach, 2 * reach + 1};
}

RgbaImage scale_icon(const RgbaImage& screen, IconSquare square, int first_row, int size) {
  RgbaImage icon(size, size);
  const double step = static_cast<double>(square.side) / size;
  for (int row = 0; row < size; ++row) {
    const double from_y = row * step;
    const double to_y = (row + 1) * step;
    for (int column = 0; column < size; ++column) {
      const double from_x = column * step;
      const double to_x = (column + 1) * step;
      Sums sums;
      for (int sy = static_cast<int>(from_y); sy < to_y && sy < square.side; ++sy) {
        const double weight_y = overlap(sy, from_y, to_y);
        for (int sx = static_cast<int>(from_x); sx < to_x && sx < square.side; ++sx) {
          const double weight = weight_y * overlap(sx, from_x, to_x);
          // Counted before the background is skipped, so that empty area lowers the alpha.
          sums.weight += weight;
          const int x = square.left + sx;
          const int y = square.top + sy;
          if (x < 0 || y < first_row || y < 0 || x >= screen.width || y >= screen.height) continue;
          const std::uint32_t pixel = screen.at(x, y);
          if (!is_figure(pixel)) continue;
          const double alpha = weight * alpha_of(pixel);
          sums.alpha += alpha;
          sums.red += alpha * red_of(pixel);
          sums.green += alpha * green_of(pixel);
          sums.blue += alpha * blue_of(pixel);
        }
      }
      const std::uint32_t alpha = sums.weight > 0 ? to_channel(sums.alpha / sums.weight) : 0;
      // Leaves the pixel as the image was created, and keeps the divisions below from dividing by
      // zero.
      if (alpha == 0) continue;
      // Half covered by opaque pixels with red 170, an icon pixel gets alpha 128 and still red
      // 170.
      icon.at(column, row) = argb(alpha, to_channel(sums.red / sums.alpha), to_channel(sums.green / sums.alpha),
                                  to_channel(sums.blue / sums.alpha));
    }
  }
  return icon;
}

}  // namespace orbitweave
