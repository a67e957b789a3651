// A print of a drawing run as a PDF page through cairo, drawn as a pen
// plotter would: dots are pen taps (zero-length strokes with round caps),
// a linked run one polyline.
//
//   FileOutput out;
//   out.open("print.pdf", error);
//   PdfPrint print(geometry, {640, 480, "px"}, style, recipe, out);
//   print.draw_start(" 3600.1 ", first_x, first_y);
//   print.add_points(xy, count, link);
//   if (!print.finish(error)) ...;                     // then out.commit(error)
//
// The page measures the drawing as a browser measures the SVG (96 pixels to
// the inch) or in millimetres. Its dates come from SOURCE_DATE_EPOCH when it
// is set (a whole number of seconds since 1970) and are left out otherwise,
// so that the same run gives the same bytes. The recipe goes into the
// document information (subject and keywords); empty: none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_output.h"
#include "tools/print_geometry.h"
#include "tools/print_page.h"
#include "tools/svg_print.h"

struct _cairo;
struct _cairo_surface;

namespace orbitweave {

// SOURCE_DATE_EPOCH as a PDF date such as "2027-01-01T16:00:00Z"; nullopt
// when it is not set or not a plain count of seconds.
std::optional<std::string> source_date(const char* source_date_epoch);

class PdfPrint {
 public:
  PdfPrint(const PrintGeometry& geometry, const SvgPage& page, const PrintStyle& style, const std::string& recipe,
           FileOutput& out);
  ~PdfPrint();
  PdfPrint(const PdfPrint&) = delete;
  PdfPrint& operator=(const PdfPrint&) = delete;

  void draw_start(std::string_view echo, double first_x, double first_y);
  void add_points(const double* xy, std::size_t count, bool link);
  bool finish(std::string& error);

 private:
  void set_colour(int screen_colour);
  void stroke_pending();

  PrintGeometry geometry_;
  PrintStyle style_;
  FileOutput& out_;
  bool has_recipe_;
  _cairo_surface* surface_ = nullptr;
  _cairo* cairo_ = nullptr;
  bool path_pending_ = false;
  bool link_ = false;
  double last_x_ = 0, last_y_ = 0;
  std::size_t pending_ = 0;
};

}  // namespace orbitweave
