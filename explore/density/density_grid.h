// The pixels of a density picture: the grid of a print of the same size
// (tools/print_geometry.h), the 480 x 480 square of screen pixels around the
// star scaled to the shorter side and centred, and which of its pixels a
// point of the figure falls in.
//
//   const DensityGrid grid = density_grid(1920, 1080);   // scale 2.25
//   int column, row;
//   if (grid.cell(x, y, column, row)) ++counts[row * grid.width + column];
//
// The cell is worked out from the point's doubles by monotone steps
// (subtract, multiply by a positive scale, add, floor), so a value within
// an interval whose two ends fall in one cell falls in that cell too: the
// guard band of density_count.h rests on that.
#pragma once

#include <cmath>

namespace orbitweave {

struct DensityGrid {
  int width = 640, height = 480;
  double scale = 1;                       // picture pixels per screen pixel
  double centre_x = 320.5, centre_y = 240.5;  // the star, in picture coordinates

  // Picture column (or row) of a screen coordinate; may be outside the picture.
  double column_of(double screen_x) const { return std::floor(centre_x + (screen_x - 320) * scale); }
  double row_of(double screen_y) const { return std::floor(centre_y + (screen_y - 240) * scale); }

  bool cell(double screen_x, double screen_y, int& column, int& row) const {
    const double c = column_of(screen_x), r = row_of(screen_y);
    if (!(c >= 0 && c < width && r >= 0 && r < height)) return false;
    column = static_cast<int>(c);
    row = static_cast<int>(r);
    return true;
  }
};

// A print's scale and centre for width x height (both at least 1).
inline DensityGrid density_grid(int width, int height) {
  DensityGrid grid;
  grid.width = width;
  grid.height = height;
  grid.scale = (width < height ? width : height) / 480.0;
  grid.centre_x = width / 2.0 + 0.5 * grid.scale;
  grid.centre_y = height / 2.0 + 0.5 * grid.scale;
  return grid;
}

}  // namespace orbitweave
