/*
 * Renders a PNG print in bands of rows, laying the page down first and the points' coverage over
 * it. Start, points and finish come in that order: draw_start fixes where the first point lies,
 * raster_ gathers coverage from the points added after it, and finish completes that coverage
 * before it encodes anything. The encoder then asks for bands through a callback, which calls
 * draw_page and blends one colour over the result. The cairo work inside draw_page runs one band
 * at a time.
 */
#include "tools/print_png.h"

#include <cairo.h>

#include <cstring>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/files/png_bands.h"
#include "base/vga_palette.h"
#include "tools/echo_runs.h"

namespace orbitweave {
namespace {

constexpr double star_radius_px = 4;  // on the screen

void set_source(cairo_t* cairo, const Rgb& c) {
  cairo_set_source_rgb(cairo, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

}  // namespace

// A style that names no background gets a white page.
PngPrint::PngPrint(const PrintGeometry& geometry, unsigned jobs, const PrintStyle& style, std::string recipe)
    : geometry_(geometry),
      jobs_(jobs),
      style_(style),
      background_(style.background.value_or(Rgb{255, 255, 255})),
      recipe_(std::move(recipe)),
      raster_(geometry, jobs) {}

// Must come before the points: a linked path's first line starts here. The members keep print
// coordinates for draw_page, while raster_ takes the screen ones and converts them itself.
void PngPrint::draw_start(std::string_view echo, double first_x, double first_y) {
  echo_ = echo;
  first_x_ = geometry_.x(first_x);
  first_y_ = geometry_.y(first_y);
  raster_.set_start(first_x, first_y);
}

bool PngPrint::draw_page(int first_row, int rows, std::uint8_t* rgb) const {
  const PrintGeometry& g = geometry_;
  // Most bands are black: only the echo's, the star's and the first point's
  // rows go through cairo, one band at a time (its caches are shared).
  const auto reaches = [&](double top, double bottom) { return bottom >= first_row && top < first_row + rows; };
  // The stroke reaches half a line width beyond the circle, so a whole line width leaves room to
  // spare.
  const double star = star_radius_px * g.scale + g.line_width;
  const bool drawn = (g.text && reaches(g.text_top, g.text_top + font_glyph_height * g.scale + 1)) ||
                     (g.text && reaches(g.y(240) - star - 1, g.y(240) + star + 1)) ||
                     reaches(first_y_ - g.dot_radius - 1, first_y_ + g.dot_radius + 1);
  if (!drawn) {
    const std::size_t pixels = static_cast<std::size_t>(rows) * static_cast<std::size_t>(g.width);
    if (background_.red == 0 && background_.green == 0 && background_.blue == 0) {
      std::memset(rgb, 0, pixels * 3);
    } else {
      for (std::size_t i = 0; i < pixels; ++i) {
        rgb[3 * i] = background_.red;
        rgb[3 * i + 1] = background_.green;
        rgb[3 * i + 2] = background_.blue;
      }
    }
    return true;
  }
  // Shared by all PngPrint objects and held until the return; plain bands above have returned
  // without waiting for it.
  static std::mutex cairo_mutex;
  const std::lock_guard<std::mutex> lock(cairo_mutex);
  // Each job's page buffer lives from band to band (see png_bands.cpp).
  thread_local std::vector<unsigned char> page;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, g.width);
  page.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows));
  cairo_surface_t* surface = cairo_image_surface_create_for_data(page.data(), CAIRO_FORMAT_RGB24, g.width, rows, stride);
  cairo_t* cairo = cairo_create(surface);
  // Drawing below uses whole-page rows: with first_row 64, page row 70 lands on buffer row 6, and
  // cairo clips the rest.
  cairo_translate(cairo, 0, -first_row);
  set_source(cairo, background_);
  cairo_paint(cairo);
  if (g.text) {
    // The echo's glyphs pixel by pixel, in runs along each row, at the
    // figure's scale from the corner: as the screen's row 1 shows it.
    set_source(cairo, style_.colour_of(3));
    for_each_echo_run(echo_, g, [&](double left, double top, double width, double height) {
      cairo_rectangle(cairo, left, top, width, height);
    });
    cairo_fill(cairo);
    set_source(cairo, style_.colour_of(14));
    cairo_set_line_width(cairo, g.line_width);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, g.x(320), g.y(240), star_radius_px * g.scale, 0, 2 * std::numbers::pi);
    cairo_stroke(cairo);
  }
  set_source(cairo, style_.colour_of(3));
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, first_x_, first_y_, g.dot_radius, 0, 2 * std::numbers::pi);
  cairo_fill(cairo);
  cairo_surface_flush(surface);
  // Cairo keeps an error in the context once one occurs, a failed surface included, so one check
  // here answers for the drawing calls above.
  const bool ok = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    const unsigned char* data = page.data();
    for (int r = 0; r < rows; ++r) {
      const unsigned char* from = data + static_cast<std::size_t>(r) * stride;
      std::uint8_t* to = rgb + static_cast<std::size_t>(r) * g.width * 3;
      for (int x = 0; x < g.width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + 4 * x, sizeof pixel);
        // RGB24 packs a pixel into a native-endian 32-bit word with red in bits 16 to 23:
        // 0x00112233 gives the bytes 0x11, 0x22, 0x33.
        to[3 * x] = static_cast<std::uint8_t>(pixel >> 16);
        to[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
        to[3 * x + 2] = static_cast<std::uint8_t>(pixel);
      }
    }
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
  return ok;
}

bool PngPrint::finish(FileOutput& out, const std::function<bool()>& keep_going, std::string& error) {
  // Draws a linked path's pending last line and waits for the drawing thread, so that blend_rows
  // reads complete coverage.
  raster_.end_path();
  const PngBands picture{.width = static_cast<std::uint32_t>(geometry_.width),
                         .height = static_cast<std::uint32_t>(geometry_.height),
                         .pixels = PngPixels::rgb8,
                         .level = 1,  // as small as the default here, and several times as fast
                         .recipe = recipe_};
  const Rgb colour = style_.colour_of(link_ ? 3 : 11);
  const bool written = write_banded_png(
      out, picture, jobs_,
      [&](std::uint32_t first_row, std::uint32_t rows, std::uint8_t* rgb) {
        // The page must be down first, because blend_rows mixes the colour into the bytes already
        // in rgb.
        if (!draw_page(static_cast<int>(first_row), static_cast<int>(rows), rgb)) return false;
        raster_.blend_rows(static_cast<int>(first_row), static_cast<int>(rows), rgb, picture.row_bytes(), colour);
        return true;
      },
      keep_going, error);
  // A page that cairo could not draw gives the file up too.
  if (!written && error.empty() && keep_going()) error = "cannot draw " + out.path() + ": out of memory";
  return written;
}

}  // namespace orbitweave
