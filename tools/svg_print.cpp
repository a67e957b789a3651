/*
 * Turns screen coordinates into SVG text that gathers in text_ and goes to the output in large
 * pieces. draw_start comes first: it writes the root element and sets the point a linked path
 * starts from. add_points then extends the open path or opens a new one, and command_written
 * closes a path that has reached its limit, which is also when gathered text is passed on. finish
 * closes what is still open and writes the rest.
 */
#include "tools/svg_print.h"

#include <charconv>
#include <cmath>

#include "tools/echo_runs.h"

namespace orbitweave {
namespace {

constexpr std::size_t commands_per_line = 64;
constexpr std::size_t flush_bytes = 1 << 16;
constexpr double star_radius_px = 4;  // on the screen

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

// One pass over the input, so the ampersands it adds are not escaped again: "a<b&c" gives
// "a&lt;b&amp;c". Apostrophes pass unchanged, so attributes must be in double quotes.
std::string xml_escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped.push_back(c);
    }
  }
  return escaped;
}

// Keeps a reference to out, which must outlive the print; the other arguments are held by value.
SvgPrint::SvgPrint(const PrintGeometry& geometry, const SvgPage& page, const PrintStyle& style, std::string recipe,
                   FileOutput& out)
    : geometry_(geometry), page_(page), style_(style), recipe_(std::move(recipe)), out_(out) {}

// A hundredth of the unit, without trailing zeros: "320.5", "12", "-0.25".
void SvgPrint::number(double value) {
  char digits[32];
  double rounded = std::nearbyint(value * 100) / 100;
  if (rounded == 0) rounded = 0;  // no "-0"
  const auto [end, problem] = std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, 2);
  char* last = end;
  // Two decimals are always written, so the zeros stop at the point at the latest: "320.50"
  // becomes "320.5", and "100.00" becomes "100." and then "100".
  if (problem == std::errc{}) {
    while (last[-1] == '0') --last;
    if (last[-1] == '.') --last;
  }
  text_.append(digits, last);
}

void SvgPrint::draw_start(std::string_view echo, double first_x, double first_y) {
  const PrintGeometry& g = geometry_;
  text_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  number(page_.width);
  text_ += page_.unit + "\" height=\"";
  number(page_.height);
  text_ += page_.unit + "\" viewBox=\"0 0 ";
  number(page_.width);
  text_ += " ";
  number(page_.height);
  text_ += "\">\n";
  if (!recipe_.empty()) {
    const std::string escaped = xml_escaped(recipe_);
    text_ += "<title>orbitweave, increment " + xml_escaped(trimmed(echo)) + "</title>\n";
    text_ += "<desc>" + escaped + "</desc>\n<metadata>" +
             escaped + "</metadata>\n";
  }
  if (style_.background) {
    text_ += "<rect width=\"100%\" height=\"100%\" fill=\"" + colour_text(*style_.background) + "\"/>\n";
  }
  if (g.text) {
    // The echo's glyphs as runs of pixels along each row, at the figure's
    // scale from the corner: as the screen's row 1 shows it.
    text_ += "<path fill=\"" + colour_text(style_.colour_of(3)) + "\" d=\"";
    // Each run is a closed rectangle: right, down, back left, and z draws the last side.
    const auto run = [&](double left, double top, double width, double height) {
      text_ += "M";
      number(left);
      text_ += " ";
      number(top);
      text_ += "h";
      number(width);
      text_ += "v";
      number(height);
      text_ += "h";
      number(-width);
      text_ += "z";
    };
    for_each_echo_run(echo, g, run, [&] { text_ += "\n"; });
    text_ += "\"/>\n<circle fill=\"none\" stroke=\"" + colour_text(style_.colour_of(14)) + "\" stroke-width=\"";
    number(g.line_width);
    text_ += "\" cx=\"";
    number(g.x(320));
    text_ += "\" cy=\"";
    number(g.y(240));
    text_ += "\" r=\"";
    number(star_radius_px * g.scale);
    text_ += "\"/>\n";
  }
  // Kept in page units, for dots too; the first linked path begins here.
  last_x_ = g.x(first_x);
  last_y_ = g.y(first_y);
  // The group is closed at once, because add_points would otherwise carry on inside this path.
  open_path(3, 2 * g.dot_radius, false);
  text_ += "M";
  number(last_x_);
  text_ += " ";
  number(last_y_);
  text_ += "h0";
  close_group();
}

// Paths of one style share a group that carries it, so that each element
// holds little more than its commands.
void SvgPrint::open_path(int colour, double width, bool link) {
  // The width is not compared: a colour and link pair must always come with the same width, as it
  // does for the three pairs used here.
  if (!group_open_ || group_colour_ != colour || group_linked_ != link) {
    close_group();
    text_ += "<g fill=\"none\" stroke=\"" + colour_text(style_.colour_of(colour)) + "\" stroke-width=\"";
    number(width);
    text_ += link ? "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n" : "\" stroke-linecap=\"round\">\n";
    group_open_ = true;
    group_colour_ = colour;
    group_linked_ = link;
  }
  text_ += "<path d=\"";
  path_open_ = true;
  commands_ = 0;
}

void SvgPrint::close_path() {
  if (!path_open_) return;
  text_ += "\"/>\n";
  path_open_ = false;
  flush();
}

void SvgPrint::close_group() {
  close_path();
  if (!group_open_) return;
  text_ += "</g>\n";
  group_open_ = false;
}

// Called after a command's coordinates are in the text. A polyline's starting point is not
// counted, so a full one has 129 vertices, with line breaks after points 64 and 128.
void SvgPrint::command_written() {
  ++commands_;
  if (commands_ % commands_per_line == 0) text_ += "\n";
  if (commands_ == (group_linked_ ? svg_points_per_polyline : svg_taps_per_path)) close_path();
}

// xy holds count pairs. A path stays open between calls, so points may be split among them
// anywhere, but link must not change while one is open.
void SvgPrint::add_points(const double* xy, std::size_t count, bool link) {
  const PrintGeometry& g = geometry_;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = g.x(xy[2 * i]), y = g.y(xy[2 * i + 1]);
    if (link) {
      if (!path_open_) {
        // A new element goes on from where the last one ended.
        open_path(3, g.line_width, true);
        // Pairs after the L are further line ends, so later points need only a space before them.
        text_ += "M";
        number(last_x_);
        text_ += " ";
        number(last_y_);
        text_ += "L";
      } else {
        text_ += " ";
      }
      number(x);
      text_ += " ";
      number(y);
      // The next element starts from this same value, which number rounds to the same digits, so
      // the two meet exactly.
      last_x_ = x;
      last_y_ = y;
    } else {
      if (!path_open_) open_path(11, 2 * g.dot_radius, false);
      text_ += "M";
      number(x);
      text_ += " ";
      number(y);
      text_ += "h0";
    }
    command_written();
  }
}

void SvgPrint::flush() {
  if (text_.size() < flush_bytes) return;
  out_.write(text_.data(), text_.size());
  text_.clear();
}

// Failed writes are not checked along the way; they show up here.
bool SvgPrint::finish(std::string& error) {
  close_group();
  text_ += "</svg>\n";
  out_.write(text_.data(), text_.size());
  text_.clear();
  if (out_.failed()) {
    error = out_.write_error();
    return false;
  }
  return true;
}

}  // namespace orbitweave
