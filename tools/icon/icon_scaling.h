// Turning a rendered screen into square icons: find the square that just
// holds the figure around its centre, make the black background transparent,
// and average areas down to the icon's size.
//
//   const IconSquare square = figure_square(screen, 320, 240, 16);
//   RgbaImage icon = scale_icon(screen, square, 48);
#pragma once

#include <optional>

#include "rgba_image.h"

namespace orbitweave {

// A square of the screen, `side` pixels wide; it may reach past the edges.
struct IconSquare {
  int left = 0;
  int top = 0;
  int side = 0;
};

// The smallest square centred on pixel (centre_x, centre_y) that holds every
// pixel that is not black, ignoring the rows above `first_row` (where the
// screen echoes the increment). Nothing when the screen holds no figure.
std::optional<IconSquare> figure_square(const RgbaImage& screen, int centre_x, int centre_y, int first_row);

// The square scaled to size x size: black, the rows above `first_row` and
// whatever lies past the screen's edges count as transparent, and each icon
// pixel is the area average of the part of the square it covers, weighted by
// alpha so that the figure's colour does not darken at its edges.
RgbaImage scale_icon(const RgbaImage& screen, IconSquare square, int first_row, int size);

}  // namespace orbitweave
