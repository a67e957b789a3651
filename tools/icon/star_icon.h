// The programs' icon, one design at every size: the outline of the figure's
// eight-pointed star (each tip joined to the third one on, as the figure of
// 50 degrees with lines draws it) filled in the figure's cyan, with the
// program's yellow star at its centre.
//
//   RgbaImage small = draw_star_icon(16);    // whole pixels, for the panel's grid
//   RgbaImage large = draw_star_icon(256);   // edges smoothed
//   write_text_file("orbitweave.svg", star_icon_svg(), error);
//
// The tips lie on the axes and diagonals, so that the edges fall on the
// pixel grid's lines; the SVG is the same shape, which librsvg draws at any size.
#pragma once

#include <cstdint>
#include <string>

#include "rgba_image.h"

namespace orbitweave {

constexpr std::uint32_t star_icon_colour = 0xFF00AAAA;    // colour 3, the figure's lines
constexpr std::uint32_t star_centre_colour = 0xFFFFFF55;  // colour 14, the program's star

// Below 24 pixels every pixel is opaque or clear, the centre's colour or the
// star's; from there the edges are the shape's share of each pixel.
RgbaImage draw_star_icon(int size);

// The same shape as a 256 x 256 SVG document.
std::string star_icon_svg();

}  // namespace orbitweave
