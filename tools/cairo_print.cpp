/*
 * Draws one run's figure on a cairo surface, an image in memory for PNG and a stream for SVG and
 * PDF. The constructor sets up the surface, draw_start paints the background and the first point,
 * add_points adds lines or dots, and finish strokes what is left and sends the remaining bytes
 * through write_to_output. draw_start has to come before add_points, because it sets the place
 * where a linked path begins. That place and path_pending_ carry an open line from one add_points
 * call to the next.
 */
#include "tools/cairo_print.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <numbers>

#include "base/vga_palette.h"
#include "services/graphics/font.h"

namespace orbitweave {
namespace {

// A vector page is measured as a browser measures the SVG: 96 pixels to the
// inch, so a PDF page of W x H pixels is 0.75 W x 0.75 H points.
constexpr double points_per_pixel = 72.0 / 96.0;
constexpr double star_radius_px = 4;  // on the screen

// closure is the FileOutput whose address was given to cairo with this function. A refused write
// turns into a cairo error status, which finish reads.
cairo_status_t write_to_output(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<FileOutput*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void set_colour(cairo_t* cairo, int colour) {
  const Rgb& c = vga_palette[colour];
  cairo_set_source_rgb(cairo, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

}  // namespace

// out is kept by reference and has to outlive the print, since vector surfaces may write to it
// until they are finished or destroyed.
CairoPrint::CairoPrint(PrintKind kind, const PrintGeometry& geometry, FileOutput& out)
    : kind_(kind), geometry_(geometry), out_(out) {
  switch (kind) {
    case PrintKind::png:
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, geometry.width, geometry.height);
      break;
    case PrintKind::svg:
      surface_ = cairo_svg_surface_create_for_stream(write_to_output, &out_, geometry.width, geometry.height);
      cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PX);
      break;
    case PrintKind::pdf:
      surface_ = cairo_pdf_surface_create_for_stream(write_to_output, &out_, geometry.width * points_per_pixel,
                                                     geometry.height * points_per_pixel);
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "orbitweave-render");
      break;
  }
  cairo_ = cairo_create(surface_);
  // All drawing stays in print pixels and only the PDF's matrix converts: a width of 3840 pixels
  // is a page of 2880 points, and x = 3840 lands on its right edge.
  if (kind == PrintKind::pdf) cairo_scale(cairo_, points_per_pixel, points_per_pixel);
  // A PNG line is stroked in pieces that share an end point; round caps cover the joint there as a
  // round join would.
  cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_ROUND);
}

CairoPrint::~CairoPrint() {
  // The context holds its own reference to the surface, so the surface goes away only after both
  // calls. A vector surface that finish never reached is finished here.
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

void CairoPrint::draw_start(std::string_view echo, double first_x, double first_y) {
  const PrintGeometry& g = geometry_;
  set_colour(cairo_, 0);
  cairo_rectangle(cairo_, 0, 0, g.width, g.height);
  cairo_fill(cairo_);
  if (g.text) {
    // The echo's glyphs pixel by pixel, in runs along each row, at the
    // figure's scale from the corner: as the screen's row 1 shows it.
    set_colour(cairo_, 3);
    for (std::size_t column = 0; column < echo.size(); ++column) {
      const std::uint8_t* rows = glyph_rows(static_cast<std::uint8_t>(echo[column]));
      for (int y = 0; y < font_glyph_height; ++y) {
        for (int x = 0; x < font_glyph_width;) {
          // Bit 0x80 is the leftmost pixel. A row of 0x3c skips x = 0 and 1, starts a run at 2 and
          // stops at 6, which gives one rectangle four pixels wide.
          if ((rows[y] & (0x80 >> x)) == 0) {
            ++x;
            continue;
          }
          const int start = x;
          while (x < font_glyph_width && (rows[y] & (0x80 >> x)) != 0) ++x;
          cairo_rectangle(cairo_, (static_cast<double>(column) * font_glyph_width + start) * g.scale,
                          y * g.scale, (x - start) * g.scale, g.scale);
        }
      }
    }
    cairo_fill(cairo_);
    set_colour(cairo_, 14);
    cairo_set_line_width(cairo_, g.line_width);
    cairo_new_sub_path(cairo_);
    cairo_arc(cairo_, g.x(320), g.y(240), star_radius_px * g.scale, 0, 2 * std::numbers::pi);
    cairo_stroke(cairo_);
  }
  // Kept in print coordinates, so that the first linked add_points can start its line from this
  // point.
  last_x_ = g.x(first_x);
  last_y_ = g.y(first_y);
  set_colour(cairo_, 3);
  cairo_new_sub_path(cairo_);
  cairo_arc(cairo_, last_x_, last_y_, g.dot_radius, 0, 2 * std::numbers::pi);
  cairo_fill(cairo_);
}

void CairoPrint::add_points(const double* xy, std::size_t count, bool link) {
  const PrintGeometry& g = geometry_;
  if (link) {
    // Moves only when no path is open: a move within a pending path would break it into separate
    // lines, while after a stroke the path is empty and has to resume at the last point.
    if (!path_pending_) cairo_move_to(cairo_, last_x_, last_y_);
    for (std::size_t i = 0; i < count; ++i) {
      last_x_ = g.x(xy[2 * i]);
      last_y_ = g.y(xy[2 * i + 1]);
      cairo_line_to(cairo_, last_x_, last_y_);
    }
    path_pending_ = true;
    if (kind_ == PrintKind::png) stroke_pending();
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Without a new sub-path, cairo_arc would draw a line from the end of the previous circle to
    // this one.
    cairo_new_sub_path(cairo_);
    cairo_arc(cairo_, g.x(xy[2 * i]), g.y(xy[2 * i + 1]), g.dot_radius, 0, 2 * std::numbers::pi);
  }
  // The fill takes in whatever path is open, and dots do not move last_x_ and last_y_, so one
  // print has to keep to a single value of link.
  set_colour(cairo_, 11);
  cairo_fill(cairo_);
}

void CairoPrint::stroke_pending() {
  if (!path_pending_) return;
  set_colour(cairo_, 3);
  cairo_set_line_width(cairo_, geometry_.line_width);
  cairo_stroke(cairo_);
  // cairo_stroke clears the path, so the next linked piece has to begin with a move.
  path_pending_ = false;
}

// Returns false with a message for cairo's own failures only. When out_ itself has failed, the
// result is still true and error is left alone, so the caller has to learn of that from out_.
bool CairoPrint::finish(std::string& error) {
  stroke_pending();
  cairo_status_t status = cairo_status(cairo_);
  if (status == CAIRO_STATUS_SUCCESS) {
    if (kind_ == PrintKind::png) {
      cairo_surface_flush(surface_);
      status = cairo_surface_write_to_png_stream(surface_, write_to_output, &out_);
    } else {
      // Finishing writes the end of the document, so the status is read only afterwards.
      cairo_surface_finish(surface_);
      status = cairo_surface_status(surface_);
    }
  }
  if (status != CAIRO_STATUS_SUCCESS && !out_.failed()) {
    error = "cannot draw " + out_.path() + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace orbitweave
