/*
 * Reads the options that shape a picture, refuses combinations that make no sense, and works out
 * the point counts and print measurements that follow from them. read_picture_option stores one
 * option at a time in PictureOptions; the checks across options wait for
 * picture_combination_problem, since they need the whole command line. resolve_period_points then
 * turns a count given in periods into points, and print_setup lays out the raster and vector
 * prints. print_setup reports no errors, so it relies on the combination check having passed.
 */
#include "tools/picture_options.h"

#include <algorithm>
#include <cmath>

#include "figure/figure_period.h"
#include "services/command_line/option_values.h"
#include "tools/render_options.h"
#include "tools/sheet_list.h"

namespace orbitweave {
namespace {

// The ids start at first_picture_option; read_picture_option answers not_mine for an id outside
// this list.
enum PictureOption : int {
  option_background = first_picture_option, option_pen, option_page, option_margin, option_dpi, option_pen_width,
  option_no_recipe, option_redraw, option_period, option_sweep, option_frame_delay
};

// The third member marks an option that takes a value. The two without it, --no-recipe and
// --period, have cases that never look at given.value.
constexpr OptionRule rules[] = {
    {"--background", option_background, true}, {"--pen", option_pen, true},
    {"--page", option_page, true},             {"--margin", option_margin, true},
    {"--dpi", option_dpi, true},               {"--pen-width", option_pen_width, true},
    {"--no-recipe", option_no_recipe},         {"--redraw", option_redraw, true},
    {"--period", option_period},               {"--sweep", option_sweep, true},
    {"--frame-delay", option_frame_delay, true},
};

// The complaint for --frame-delay spells this limit out in its text, so change both together.
constexpr double max_frame_delay_s = 655.35;  // a GIF frame's 16 bits of hundredths

std::string named(const GivenOption& given, const std::string& reason) {
  return std::string(given.name) + ": " + reason;
}

// Quotes a value for a complaint, cut after 40 characters so that a huge argument cannot flood the
// message.
std::string shortened(std::string_view text) {
  constexpr std::size_t longest = 40;
  std::string result(1, '\'');
  result.append(text.substr(0, longest)).append(text.size() > longest ? "...'" : "'");
  return result;
}

// The square of the figure in a print of w x h, less the margin all round.
PrintGeometry fitted(double width, double height, double margin, bool text) {
  PrintGeometry g;
  g.width = static_cast<int>(std::lround(width));
  g.height = static_cast<int>(std::lround(height));
  // The screen's 480 rows fill the shorter side less both margins: 210 x 297 with a margin of 10
  // gives 190 / 480, about 0.396 per screen pixel. A margin of half the shorter side or more would
  // make this zero or negative. Only the stored width and height are rounded; scale and centre use
  // the exact sizes.
  g.scale = (std::min(width, height) - 2 * margin) / 480;
  // The screen's pixel centres sit half a pixel into the print's pixels.
  g.centre_x = width / 2 + 0.5 * g.scale;
  g.centre_y = height / 2 + 0.5 * g.scale;
  g.text = text;
  g.text_left = g.text_top = margin;
  return g;
}

}  // namespace

std::span<const OptionRule> picture_option_rules() { return rules; }

// Three answers: nullopt when the text does not end in "period" and may be a plain number, 0 with
// a complaint when the multiple is bad, otherwise the multiple. "period" gives 1, "3period" gives
// 3 and "0period" is refused, so 0 cannot be mistaken for a valid K.
std::optional<std::uint64_t> read_period_multiple(std::string_view text, std::string& complaint) {
  constexpr std::string_view word = "period";
  if (text.size() < word.size() || text.substr(text.size() - word.size()) != word) return std::nullopt;
  const std::string_view multiple = text.substr(0, text.size() - word.size());
  std::uint64_t k = 1;
  if (!multiple.empty() && !read_whole_number(multiple, 1, max_period_multiple, k)) {
    complaint = "--points: " + shortened(text) + " is not period or Kperiod with K from 1 to " +
                std::to_string(max_period_multiple);
    return 0;
  }
  return k;
}

PictureOptionReading read_picture_option(const GivenOption& given, PictureOptions& picture, std::string& complaint) {
  std::string reason;
  std::uint64_t number = 0;
  switch (given.id) {
    case option_background:
    case option_pen: {
      std::optional<Rgb>& colour = given.id == option_background ? picture.style.background : picture.style.pen;
      if (!read_print_colour(given.value, colour, reason, given.id == option_background)) {
        complaint = named(given, reason);
        return PictureOptionReading::refused;
      }
      picture.styled = true;
      return PictureOptionReading::ok;
    }
    case option_page: {
      // Read into a local, so that a refused value leaves the page unset.
      PaperPage page;
      if (!read_paper_page(given.value, page, reason)) {
        complaint = named(given, reason);
        return PictureOptionReading::refused;
      }
      picture.page = page;
      return PictureOptionReading::ok;
    }
    case option_margin:
    case option_pen_width: {
      Length length;
      if (!read_length(given.value, length, reason, given.id == option_pen_width)) {
        complaint = named(given, reason);
        return PictureOptionReading::refused;
      }
      (given.id == option_margin ? picture.margin : picture.pen_width) = length;
      return PictureOptionReading::ok;
    }
    case option_dpi:
      if (!read_whole_number(given.value, 1, max_print_dpi, number)) {
        complaint = named(given, shortened(given.value) + " is not a whole number from 1 to " +
                                     std::to_string(max_print_dpi));
        return PictureOptionReading::refused;
      }
      picture.dpi = static_cast<int>(number);
      // picture.dpi has a value even when the option is absent, and print_setup uses it; this flag
      // tells the combination check that it was given.
      picture.have_dpi = true;
      return PictureOptionReading::ok;
    case option_no_recipe: picture.recipe = false; return PictureOptionReading::ok;
    case option_redraw: picture.redraw = std::string(given.value); return PictureOptionReading::ok;
    case option_period: picture.period = true; return PictureOptionReading::ok;
    case option_sweep:
      // The list goes straight into picture, so a sweep refused for being too short may stay
      // there; do not use picture after a refusal.
      if (!read_sheet_list(given.value, picture.sweep, reason, &picture.sweep_texts)) {
        complaint = named(given, reason);
        return PictureOptionReading::refused;
      }
      if (picture.sweep.size() < 2) {
        complaint = named(given, "a sweep needs two increments at least");
        return PictureOptionReading::refused;
      }
      picture.sweep_text = std::string(given.value);
      return PictureOptionReading::ok;
    case option_frame_delay: {
      double seconds = 0;
      // Written as a negated comparison so that a NaN is refused too. The lower bound is one
      // hundredth of a second, the smallest delay that does not round to nothing.
      if (read_decimal(given.value, seconds) != ValueReading::ok || !(seconds >= 0.01) ||
          seconds > max_frame_delay_s) {
        complaint = named(given, shortened(given.value) + " is not a number of seconds from 0.01 to 655.35");
        return PictureOptionReading::refused;
      }
      // Rounded, because 0.29 * 100 comes out just under 29 and a plain cast would make it 28.
      picture.frame_delay_cs = static_cast<int>(std::lround(seconds * 100));
      picture.have_frame_delay = true;
      return PictureOptionReading::ok;
    }
    default: return PictureOptionReading::not_mine;
  }
}

// Gives the first problem found, or an empty string. The sweep's rules come before the page's, so
// a sweep with a print option is told about the sweep.
std::string picture_combination_problem(const RenderOptions& read, bool have_increment, bool have_frames) {
  const PictureOptions& p = read.picture;
  const bool outputs = !read.output.empty() || !read.animation.empty() || !read.svg.empty() || !read.pdf.empty();
  if (p.period) {
    if (!have_increment) return "--period needs --increment";
    if (outputs || !read.sheet.empty() || !p.sweep.empty()) return "--period: only with --increment and --language";
    return {};
  }
  if (!p.sweep.empty()) {
    if (have_increment) return "--increment: not with --sweep, whose list gives the increments";
    if (read.animation.empty()) return "--sweep needs --animation";
    if (have_frames) return "--frames: not with --sweep, which draws a frame per increment";
    if (!read.output.empty() || read.is_print()) return "--sweep: only with --animation";
  }
  if (p.have_frame_delay && read.animation.empty()) return "--frame-delay: only with --animation";
  if (p.page && read.print_width > 0) return "--page: not with --print-size";
  if (p.margin && !p.page) return "--margin: only with --page";
  if (p.have_dpi && !(p.page && !read.output.empty())) return "--dpi: only with --page and --output";
  if ((p.styled || p.pen_width) && !read.is_print()) {
    return p.styled ? "--background and --pen: only with --print-size, --page, --svg or --pdf"
                    : "--pen-width: only with --print-size, --page, --svg or --pdf";
  }
  if (p.page) {
    // The same conversion as in print_setup, so that the margin checked is the margin drawn. On a
    // page 210 mm wide, 105 mm is refused, which keeps the scale in fitted above zero.
    const double margin = p.margin ? p.margin->millimetres(96) : page_margin_mm;
    if (2 * margin >= std::min(p.page->width_mm, p.page->height_mm)) return "--margin: leaves nothing of the page";
    std::string error;
    // Only a PNG has pixels to run out of; an SVG or PDF alone may be any page size.
    if (!read.output.empty() && !page_fits_raster(*p.page, p.dpi, error)) return error;
  }
  return {};
}

bool page_fits_raster(const PaperPage& page, int dpi, std::string& error) {
  // Held in long long because two sides that fit an int can have an area that does not, such as
  // 50000 x 50000.
  const long long w = page.width_px(dpi), h = page.height_px(dpi);
  if (w > max_print_side_px || h > max_print_side_px || w * h > max_print_area_px) {
    error = "--dpi: " + page.name + " at " + std::to_string(dpi) + " dpi is " + std::to_string(w) + "x" +
            std::to_string(h) + " pixels, more than a PNG print holds";
    return false;
  }
  return true;
}

bool points_of_periods(const std::string& increment, bool dutch, std::uint64_t multiple, std::uint64_t& points,
                       std::string& error) {
  FigurePeriod period;
  if (!figure_period(increment, dutch ? dutch_parameter_text() : english_parameter_text(), period)) {
    error = "--points: the increment '" + increment.substr(0, 40) + "' has no exact period";
    return false;
  }
  // Dividing the limit avoids a product that would wrap round: with multiple 3, a period above
  // 6148914691236517205 is refused. multiple must be at least 1, and period.points counts only
  // when fits is set.
  if (!period.fits || period.points > UINT64_MAX / multiple) {
    error = "--points: the figure of " + increment.substr(0, 40) + " closes only after " +
            (period.fits ? std::to_string(multiple) + " x " + std::to_string(period.points)
                         : period_text(period.exponents)) +
            " points, past 2^64";
    return false;
  }
  points = period.points * multiple;
  return true;
}

// Needs the increments and the language already read, because the period is worked out from the
// increment's text and the chosen parameter text. Zero periods means that the count was given
// otherwise and stays as it is.
bool resolve_period_points(RenderOptions& read, std::string& problem) {
  if (read.picture.points_periods == 0) return true;
  if (!read.sheet.empty()) {
    // A sheet gets one count per increment and leaves read.points alone. sheet_texts must run
    // parallel to sheet, as both are walked by the same index.
    read.picture.sheet_points.assign(read.sheet.size(), 0);
    for (std::size_t i = 0; i < read.sheet.size(); ++i) {
      if (!points_of_periods(read.picture.sheet_texts[i], read.dutch, read.picture.points_periods,
                             read.picture.sheet_points[i], problem)) {
        return false;
      }
    }
    return true;
  }
  // A sweep's frames each have their own.
  if (!read.picture.sweep.empty()) return true;
  return points_of_periods(read.increment_text, read.dutch, read.picture.points_periods, read.points, problem);
}

PrintSetup print_setup(const RenderOptions& options) {
  const PictureOptions& p = options.picture;
  PrintSetup setup;
  const bool text = !options.no_text;
  if (p.page) {
    const double margin_mm = p.margin ? p.margin->millimetres(96) : page_margin_mm;
    const int dpi = p.dpi;
    // The raster is measured in pixels and the vector page in millimetres, so the margin is
    // converted for the first only: 10 mm at 300 dpi is about 118 pixels.
    setup.raster = fitted(p.page->width_px(dpi), p.page->height_px(dpi), margin_mm / 25.4 * dpi, text);
    setup.vector = fitted(p.page->width_mm, p.page->height_mm, margin_mm, text);
    setup.vector_page = {p.page->width_mm, p.page->height_mm, "mm"};
    // Pen widths as on a print of the same pixels; a pixel of the vector
    // page is a pixel at the raster's dpi.
    const double mm_per_px = 25.4 / dpi;
    for (PrintGeometry* g : {&setup.raster, &setup.vector}) {
      // One raster pixel in the units of this geometry. At 254 dpi it is 0.1 mm, so the thinnest
      // line is 0.75 pixels on the PNG and 0.075 mm on the vector page, the same width on paper.
      const double unit = g == &setup.raster ? 1 : mm_per_px;
      g->dot_radius = options.dot_radius > 0 ? options.dot_radius * unit
                                             : std::max(0.5 * unit, 0.35 * g->scale);
      g->line_width = std::max(0.75 * unit, 0.3 * g->scale);
      if (p.pen_width) {
        const double width = g == &setup.raster ? p.pen_width->pixels(dpi) : p.pen_width->millimetres(dpi);
        g->line_width = width;
        // A dot becomes as wide as the pen's line, unless a dot radius was given; 0 stands for not
        // given.
        if (options.dot_radius == 0) g->dot_radius = width / 2;
      }
    }
    return setup;
  }
  // The width alone decides whether a print size was given, so print_width and print_height have
  // to be set together.
  const int width = options.print_width > 0 ? options.print_width : 640;
  const int height = options.print_width > 0 ? options.print_height : 480;
  setup.raster = print_geometry(width, height, options.dot_radius, text);
  if (p.pen_width) {
    // A pixel print's pixels are measured at 96 to the inch, as the SVG's.
    setup.raster.line_width = p.pen_width->pixels(96);
    if (options.dot_radius == 0) setup.raster.dot_radius = setup.raster.line_width / 2;
  }
  // Copied only after the pen width is applied, so that the vector print gets it too.
  setup.vector = setup.raster;
  setup.vector_page = {static_cast<double>(width), static_cast<double>(height), "px"};
  return setup;
}

}  // namespace orbitweave
