#include "tools/print_geometry.h"

#include <algorithm>

#include "services/command_line/command_line_reply.h"
#include "services/command_line/option_values.h"

namespace orbitweave {
namespace {

// The square around the star that every figure fits in: its reach of
// 231.46 pixels each way and the screen's margin of 8.54 above and below.
constexpr double figure_square_px = 480;

}  // namespace

PrintGeometry print_geometry(int width, int height, double dot_radius, bool text) {
  PrintGeometry print;
  print.width = width;
  print.height = height;
  print.scale = std::min(width, height) / figure_square_px;
  // The screen's pixel centres sit half a pixel into the print's pixels.
  print.centre_x = width / 2.0 + 0.5 * print.scale;
  print.centre_y = height / 2.0 + 0.5 * print.scale;
  // A screen dot is one pixel: a round dot of the same area (pi r^2 = scale^2)
  // keeps the print as bright as the screen; never less than a pixel across.
  print.dot_radius = dot_radius > 0 ? dot_radius : std::max(0.5, dot_radius_per_scale * print.scale);
  print.line_width = std::max(0.75, 0.3 * print.scale);
  print.text = text;
  return print;
}

bool read_print_size(std::string_view text, int& width, int& height, std::string& error) {
  const std::size_t by = text.find_first_of("xX");
  std::uint64_t w = 0, h = 0;
  if (by == std::string_view::npos || !read_whole_number(text.substr(0, by), 0, UINT64_MAX, w) ||
      !read_whole_number(text.substr(by + 1), 0, UINT64_MAX, h)) {
    error = fill_in("'{}' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160", text);
    return false;
  }
  if (w < 1 || h < 1 || w > max_print_side_px || h > max_print_side_px) {
    error = "each side must be from 1 to " + std::to_string(max_print_side_px) + " pixels, not " + fill_in("{}", text);
    return false;
  }
  if (static_cast<long long>(w * h) > max_print_area_px) {
    error = fill_in("{}", text) + " is more than " + std::to_string(max_print_area_px) + " pixels in all";
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace orbitweave
