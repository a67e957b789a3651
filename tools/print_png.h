// One print of a drawing run as a PNG picture: the figure's dots and lines
// smooth at the print's size (tools/print_raster.h) over the black page, the
// echo and the star (drawn through cairo), encoded a band of rows at a time
// on every job (platform/files/png_bands.h).
//
//   FileOutput out;
//   out.open("print.png", error);
//   PngPrint print(print_geometry(3840, 2160, 0, true), jobs);
//   print.draw_start(" 3600.1 ", first_x, first_y);   // echo, star, first point
//   print.add_points(xy, count, link);                 // as often as needed
//   if (!print.finish(out, [] { return !stop_requested(); }, error)) ...;   // then out.commit(error)
//
// The picture is the same bytes for every number of jobs. finish returns
// false with an empty error when keep_going said stop.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/file_output.h"
#include "tools/print_geometry.h"
#include "tools/print_raster.h"

namespace orbitweave {

class PngPrint {
 public:
  PngPrint(const PrintGeometry& geometry, unsigned jobs);

  // The echo (unless the geometry has no text) and the first point, in
  // screen coordinates.
  void draw_start(std::string_view echo, double first_x, double first_y);
  void add_points(const double* xy, std::size_t count, bool link) {
    link_ = link;
    raster_.add_points(xy, count, link);
  }
  bool finish(FileOutput& out, const std::function<bool()>& keep_going, std::string& error);

 private:
  // Rows first_row .. first_row + rows - 1 of the page under the points.
  bool draw_page(int first_row, int rows, std::uint8_t* rgb) const;

  PrintGeometry geometry_;
  unsigned jobs_;
  PrintRaster raster_;
  std::string echo_;
  double first_x_ = 0, first_y_ = 0;  // print coordinates
  bool link_ = false;
};

}  // namespace orbitweave
