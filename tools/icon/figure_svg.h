// The scalable icon: the figure as an SVG drawing, from the same path that
// the program plots, point for point, so that it is sharp at any size.
//
//   const std::string svg = figure_svg({.increment_degrees = 50, .points = 1000});
//   write_text_file("orbitweave.svg", svg, error);
//
// The lines between successive points in the figure's cyan, the star at
// the centre in yellow, on a transparent square that just holds them.
#pragma once

#include <cstdint>
#include <string>

namespace orbitweave {

struct SvgFigure {
  double increment_degrees = 50;
  std::uint64_t points = 1000;  // the first included, as the render tool counts them
};

std::string figure_svg(const SvgFigure& figure);

}  // namespace orbitweave
