// One print of a drawing run through cairo: a PNG picture with smooth dots
// and lines, an SVG drawing or a PDF page, on the program's palette. The
// caller hands over the path's points as the run computes them.
//
//   FileOutput out;
//   out.open("print.svg", error);
//   CairoPrint print(PrintKind::svg, print_geometry(3840, 2160, 0, true), out);
//   print.draw_start(" 3600.1 ", first_x, first_y);   // echo, star, first point
//   print.add_points(xy, count, link);                 // as often as needed
//   if (!print.finish(error)) ...;                     // then out.commit(error)
//
// Dots are filled circles; a linked run is one path in a vector print, and
// stroked piece by piece in a PNG print so that a long run stays responsive.
// The file's bytes go to the FileOutput only; committing it is the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/file_output.h"
#include "tools/print_geometry.h"
#include "tools/print_page.h"

struct _cairo;
struct _cairo_surface;

namespace orbitweave {

enum class PrintKind { png, svg, pdf };

class CairoPrint {
 public:
  // A PNG print with no background is transparent; its recipe goes into a
  // text chunk (empty: none).
  CairoPrint(PrintKind kind, const PrintGeometry& geometry, FileOutput& out, const PrintStyle& style = {},
             std::string recipe = {});
  ~CairoPrint();
  CairoPrint(const CairoPrint&) = delete;
  CairoPrint& operator=(const CairoPrint&) = delete;

  // The black screen, the echo text and the star (unless the geometry has no
  // text), and the first point in colour 3. Coordinates are the screen's.
  void draw_start(std::string_view echo, double first_x, double first_y);
  // Points after the first: x, y pairs in screen coordinates.
  void add_points(const double* xy, std::size_t count, bool link);
  // Draws what is pending and writes the file into the output.
  bool finish(std::string& error);

 private:
  void stroke_pending();

  void set_colour(int colour);

  PrintKind kind_;
  PrintStyle style_;
  std::string recipe_;
  PrintGeometry geometry_;
  FileOutput& out_;
  _cairo_surface* surface_ = nullptr;
  _cairo* cairo_ = nullptr;
  bool path_pending_ = false;
  double last_x_ = 0, last_y_ = 0;  // the end of the linked path, print coordinates
};

}  // namespace orbitweave
