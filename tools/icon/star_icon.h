// The small icons, drawn at their own size instead of scaled down from the
// rendered figure (which averages to a faint blur there): the figure's
// eight-pointed star, in opaque pixels of the figure's colour on a
// transparent background.
//
//   RgbaImage icon = draw_star_icon(16);     // the star's silhouette, filled
//   RgbaImage crisp = draw_star_icon(32);    // its eight lines, 1 pixel wide
//
// The tips lie 45 degrees apart, as in the figure of 50 degrees with lines,
// turned the few degrees that put one straight up, so that the strokes fall
// on the pixel grid's axes and diagonals.
#pragma once

#include <cstdint>

#include "rgba_image.h"

namespace orbitweave {

constexpr std::uint32_t star_icon_colour = 0xFF00AAAA;  // colour 3, the figure's lines

// Below 24 pixels the silhouette; from there the star of lines that joins
// each tip to the third one on, as the figure's lines cross, 2 pixels wide
// from 40 pixels.
RgbaImage draw_star_icon(int size);

}  // namespace orbitweave
