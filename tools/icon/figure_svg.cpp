#include "figure_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "figure/drawing_run.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"

namespace orbitweave {
namespace {

// Where the program centres the figure, and the star's radius there.
constexpr double centre_x = 320;
constexpr double centre_y = 240;
constexpr double star_radius = 4;
// Room around the farthest point for the line's width.
constexpr double margin = 2;

void append_number(std::string& text, double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
  text.append(digits, end);
}

}  // namespace

std::string figure_svg(const SvgFigure& figure) {
  // The arms as the program turns them: built-in parameters, phases reset,
  // every point the end of the third arm.
  ParameterReader reader(english_parameter_text());
  FigureParameters arms;
  load_figure_parameters(reader, arms);
  reset_phases(reader, arms);
  PathState path;
  path.increment_radians = degrees_to_radians(figure.increment_degrees);
  path.link = true;
  std::vector<std::pair<double, double>> points;
  double reach = star_radius;
  for (std::uint64_t i = 0; i < figure.points; ++i) {
    advance_arms(path, arms);
    points.emplace_back(path.x, path.y);
    reach = std::max({reach, std::fabs(path.x - centre_x), std::fabs(path.y - centre_y)});
  }
  const double half = std::ceil(reach + margin);

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  svg += " width=\"256\" height=\"256\" viewBox=\"";
  append_number(svg, centre_x - half);
  svg += ' ';
  append_number(svg, centre_y - half);
  svg += ' ';
  append_number(svg, 2 * half);
  svg += ' ';
  append_number(svg, 2 * half);
  svg += "\">\n<circle fill=\"none\" stroke=\"#ffff55\" stroke-width=\"1\" cx=\"320\" cy=\"240\" r=\"4\"/>\n";
  svg += "<path fill=\"none\" stroke=\"#00aaaa\" stroke-width=\"1\" stroke-linejoin=\"round\" d=\"";
  for (std::size_t i = 0; i < points.size(); ++i) {
    // A few points to a line keeps the file readable.
    svg += i == 0 ? "M" : (i % 6 == 0 ? "\nL" : " L");
    append_number(svg, points[i].first);
    svg += ' ';
    append_number(svg, points[i].second);
  }
  svg += "\"/>\n</svg>\n";
  return svg;
}

}  // namespace orbitweave
