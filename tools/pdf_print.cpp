/*
 * Draws a run on one PDF page through cairo, which streams the bytes into the caller's FileOutput
 * as it goes. The constructor lays down the page and its units, draw_start puts down the first
 * point, add_points gathers path commands and strokes them in batches, and finish strokes the rest
 * and closes the page. draw_start has to come before add_points, because a linked run continues
 * from the position it stores. Cairo holds on to its first error and ignores later drawing, so the
 * status is looked at only in finish.
 */
#include "tools/pdf_print.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>

#include "services/command_line/option_values.h"
#include "tools/echo_runs.h"

namespace orbitweave {
namespace {

constexpr double star_radius_px = 4;  // on the screen
// Strokes of this many commands at a time, as the SVG's elements.
constexpr std::size_t commands_per_stroke = 4000;

// A failed write becomes cairo's own error state, which finish reads back later.
cairo_status_t write_to_output(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<FileOutput*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// PDF lengths are points, 72 to the inch: a 640 x 480 px page becomes 480 x 360 points, and a
// millimetre about 2.83.
double points_per_unit(const SvgPage& page) { return page.unit == "mm" ? 72 / 25.4 : 72.0 / 96.0; }

}  // namespace

std::optional<std::string> source_date(const char* source_date_epoch) {
  std::uint64_t seconds = 0;
  // Up to the year 9999: what the date's four digits can hold.
  if (source_date_epoch == nullptr || !read_whole_number(source_date_epoch, 0, 253402300799ULL, seconds)) {
    return std::nullopt;
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // UTC, so that the time zone of the machine does not change the bytes.
  if (gmtime_r(&time, &utc) == nullptr) return std::nullopt;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(text);
}

PdfPrint::PdfPrint(const PrintGeometry& geometry, const SvgPage& page, const PrintStyle& style,
                   const std::string& recipe, FileOutput& out)
    : geometry_(geometry), style_(style), out_(out), has_recipe_(!recipe.empty()) {
  const double scale = points_per_unit(page);
  surface_ = cairo_pdf_surface_create_for_stream(write_to_output, &out_, page.width * scale, page.height * scale);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "orbitweave-render");
  // An empty date is left out; cairo's default is the time of the run.
  const std::optional<std::string> date = source_date(std::getenv("SOURCE_DATE_EPOCH"));
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, date ? date->c_str() : "");
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_MOD_DATE, date ? date->c_str() : "");
  if (!recipe.empty()) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_SUBJECT, recipe.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_KEYWORDS, recipe.c_str());
  }
  cairo_ = cairo_create(surface_);
  // From here on coordinates and line widths are in the page's own units, which is why the
  // background below is filled with the unscaled width and height.
  cairo_scale(cairo_, scale, scale);
  cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_ROUND);
  if (style_.background) {
    const Rgb& c = *style_.background;
    cairo_set_source_rgb(cairo_, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
    cairo_rectangle(cairo_, 0, 0, page.width, page.height);
    cairo_fill(cairo_);
  }
}

PdfPrint::~PdfPrint() {
  // Destroying an unfinished surface finishes it and can still write, so the FileOutput has to
  // outlive this object.
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

void PdfPrint::set_colour(int screen_colour) {
  const Rgb c = style_.colour_of(screen_colour);
  cairo_set_source_rgb(cairo_, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

void PdfPrint::draw_start(std::string_view echo, double first_x, double first_y) {
  const PrintGeometry& g = geometry_;
  if (has_recipe_) {
    std::string_view increment = echo;
    while (!increment.empty() && increment.front() == ' ') increment.remove_prefix(1);
    while (!increment.empty() && increment.back() == ' ') increment.remove_suffix(1);
    const std::string title = "orbitweave, increment " + std::string(increment);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  }
  if (g.text) {
    set_colour(3);
    for_each_echo_run(echo, g, [&](double left, double top, double width, double height) {
      cairo_rectangle(cairo_, left, top, width, height);
    });
    cairo_fill(cairo_);
    set_colour(14);
    cairo_set_line_width(cairo_, g.line_width);
    // Without a new sub-path the arc would be joined by a line to any current point.
    cairo_new_sub_path(cairo_);
    cairo_arc(cairo_, g.x(320), g.y(240), star_radius_px * g.scale, 0, 2 * std::numbers::pi);
    cairo_stroke(cairo_);
  }
  last_x_ = g.x(first_x);
  last_y_ = g.y(first_y);
  set_colour(3);
  cairo_set_line_width(cairo_, 2 * g.dot_radius);
  cairo_move_to(cairo_, last_x_, last_y_);
  // A line of no length still prints with round caps: a dot 2 * dot_radius across.
  cairo_line_to(cairo_, last_x_, last_y_);
  cairo_stroke(cairo_);
}

// xy holds count pairs, x before y, in screen coordinates. Keep link the same for the whole run:
// segments left pending by one call take the colour and width of the latest call's flag.
void PdfPrint::add_points(const double* xy, std::size_t count, bool link) {
  const PrintGeometry& g = geometry_;
  link_ = link;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = g.x(xy[2 * i]), y = g.y(xy[2 * i + 1]);
    if (link) {
      // A stroke clears the path, so the next batch starts again at the last point drawn. 10000
      // linked points make strokes of 4000, 4000 and 2000 that meet end to end, the last one left
      // for finish.
      if (!path_pending_) cairo_move_to(cairo_, last_x_, last_y_);
      cairo_line_to(cairo_, x, y);
      last_x_ = x;
      last_y_ = y;
    } else {
      // A line to the point itself just after the move is kept: the tap.
      cairo_move_to(cairo_, x, y);
      cairo_line_to(cairo_, x, y);
    }
    path_pending_ = true;
    if (++pending_ == commands_per_stroke) stroke_pending();
  }
  if (!link) stroke_pending();
}

void PdfPrint::stroke_pending() {
  if (!path_pending_) return;
  set_colour(link_ ? 3 : 11);
  cairo_set_line_width(cairo_, link_ ? geometry_.line_width : 2 * geometry_.dot_radius);
  cairo_stroke(cairo_);
  path_pending_ = false;
  pending_ = 0;
}

// False with a message only for cairo's own errors. When the output itself has failed this returns
// true and leaves error alone; that failure stays with the FileOutput.
bool PdfPrint::finish(std::string& error) {
  stroke_pending();
  cairo_status_t status = cairo_status(cairo_);
  if (status == CAIRO_STATUS_SUCCESS) {
    // Finishing writes the end of the document, so a write can fail as late as this and the status
    // is read again afterwards.
    cairo_surface_finish(surface_);
    status = cairo_surface_status(surface_);
  }
  if (status != CAIRO_STATUS_SUCCESS && !out_.failed()) {
    error = "cannot draw " + out_.path() + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace orbitweave
