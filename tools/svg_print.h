// A print of a drawing run as an SVG drawing, written by hand so that it
// stays small and opens in every viewer however many points it holds.
//
//   FileOutput out;
//   out.open("print.svg", error);
//   SvgPrint print(geometry, {640, 480, "px"}, style, recipe, out);
//   print.draw_start(" 3600.1 ", first_x, first_y);   // background, echo, star, first point
//   print.add_points(xy, count, link);                 // as often as needed
//   if (!print.finish(error)) ...;                     // then out.commit(error)
//
// A dot is a pen tap: a zero-length stroke with round caps, one short path
// command ("M x y h0"), as wide as the dot; a linked run is a polyline with
// round joins. Paths are cut into elements of bounded size (svg_taps_per_path
// taps, or a polyline of svg_points_per_polyline points: renderers that
// stroke a polyline as one polygon slow down with the square of its
// crossings), in groups that carry their style, with a line break every few
// dozen commands, so that no line and no attribute grows past what XML
// parsers take by default. Coordinates are
// given to a hundredth of the page's unit (a print pixel, or a millimetre).
// The recipe goes into <title>, <desc> and <metadata>; empty: none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/file_output.h"
#include "tools/print_geometry.h"
#include "tools/print_page.h"

namespace orbitweave {

inline constexpr std::size_t svg_taps_per_path = 4000;
inline constexpr std::size_t svg_points_per_polyline = 128;

// The drawing's size in `unit` ("px" or "mm"); the geometry is in the same unit.
struct SvgPage {
  double width = 640, height = 480;
  std::string unit = "px";
};

class SvgPrint {
 public:
  SvgPrint(const PrintGeometry& geometry, const SvgPage& page, const PrintStyle& style, std::string recipe,
           FileOutput& out);

  void draw_start(std::string_view echo, double first_x, double first_y);
  void add_points(const double* xy, std::size_t count, bool link);
  bool finish(std::string& error);

 private:
  void open_path(int colour, double width, bool link);
  void close_path();
  void close_group();
  void command_written();
  void number(double value);
  void flush();

  PrintGeometry geometry_;
  SvgPage page_;
  PrintStyle style_;
  std::string recipe_;
  FileOutput& out_;
  std::string text_;  // written to the output a few kB at a time
  bool path_open_ = false;
  bool group_open_ = false;
  bool group_linked_ = false;
  int group_colour_ = -1;
  std::size_t commands_ = 0;
  double last_x_ = 0, last_y_ = 0;  // the end of the linked path
};

// Characters that XML text and attributes cannot hold as they are, escaped.
std::string xml_escaped(std::string_view text);

}  // namespace orbitweave
