/*
 * Reads colours, lengths and paper pages as a user types them, and writes colours back as text.
 * The three readers work alike: they return true with the result set, or false with a one-line
 * reason and the result left as it was. A length keeps the unit it was typed in and a page its
 * millimetres; both become pixels only when a caller brings the dpi.
 */
#include "tools/print_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "services/command_line/option_values.h"

namespace orbitweave {
namespace {

// A name's position is its index in vga_palette, and read_print_colour ties the "gray" spellings
// to 7 and 8, so the order must not change.
constexpr std::array<std::string_view, 16> colour_names = {
    "black",      "blue",        "green",      "cyan",      "red",           "magenta", "brown",  "light-grey",
    "dark-grey",  "light-blue",  "light-green", "light-cyan", "light-red", "light-magenta", "yellow", "white"};

constexpr double max_length_mm = 1000;

// Makes "Light_Cyan" into "light-cyan". The cast matters because std::tolower is undefined for a
// negative char.
std::string lower_dashed(std::string_view text) {
  std::string word;
  for (const char c : text) {
    word.push_back(c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return word;
}

// The -1 lets read_print_colour test each character first, so that its channels are worked out
// from real digits only.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Long texts are quoted shortened: an error line stays a line.
std::string quoted(std::string_view text) {
  constexpr std::size_t longest = 40;
  std::string result(1, '\'');
  result.append(text.substr(0, longest)).append(text.size() > longest ? "...'" : "'");
  return result;
}

struct PaperSize {
  std::string_view name;
  double width_mm, height_mm;
};

// Names are in lower case because they are compared with lower_dashed text. The width is the short
// side, so landscape is a plain swap.
constexpr PaperSize paper_sizes[] = {
    {"a4", 210, 297},          {"a3", 297, 420},          {"a2", 420, 594},    {"a1", 594, 841},
    {"a0", 841, 1189},         {"letter", 215.9, 279.4},  {"legal", 215.9, 355.6}, {"tabloid", 279.4, 431.8},
};

}  // namespace

// Tries none, a number, the names and #rrggbb in turn. A number above 15, or "none" where it is
// not allowed, matches nothing and ends in the error.
bool read_print_colour(std::string_view text, std::optional<Rgb>& colour, std::string& error, bool allow_none) {
  const std::string word = lower_dashed(text);
  if (word == "none" && allow_none) {
    colour.reset();
    return true;
  }
  std::uint64_t number = 0;
  if (read_whole_number(text, 0, 15, number)) {
    colour = vga_palette[number];
    return true;
  }
  for (std::size_t i = 0; i < colour_names.size(); ++i) {
    std::string joined(colour_names[i]);
    joined.erase(std::remove(joined.begin(), joined.end(), '-'), joined.end());
    if (word == colour_names[i] || word == joined || (word == "light-gray" && i == 7) ||
        (word == "dark-gray" && i == 8) || (word == "lightgray" && i == 7) || (word == "darkgray" && i == 8)) {
      colour = vga_palette[i];
      return true;
    }
  }
  if (text.size() == 7 && text[0] == '#' &&
      std::all_of(text.begin() + 1, text.end(), [](char c) { return hex_digit(c) >= 0; })) {
    // Two hex digits from `at` make one channel: "#0a80ff" gives 10, 128 and 255.
    const auto channel = [&](int at) {
      return static_cast<std::uint8_t>(hex_digit(text[at]) * 16 + hex_digit(text[at + 1]));
    };
    colour = Rgb{channel(1), channel(3), channel(5)};
    return true;
  }
  error = quoted(text) + " is not a colour: a name such as light-cyan, a number 0 to 15 or #rrggbb" +
          (allow_none ? ", or none" : "");
  return false;
}

// The high four bits give the first digit and the low four the second, so 10 is "0a" and
// read_print_colour gets the same colour back.
std::string colour_text(const Rgb& colour) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
    text.push_back(digits[channel >> 4]);
    text.push_back(digits[channel & 15]);
  }
  return text;
}

double Length::millimetres(double dpi) const {
  switch (unit) {
    case LengthUnit::millimetre: return value;
    case LengthUnit::inch: return value * 25.4;
    case LengthUnit::pixel: return value * 25.4 / dpi;
  }
  return value;
}

bool read_length(std::string_view text, Length& length, std::string& error, bool pixels_allowed) {
  Length read;
  std::string_view number = text;
  // The text must be longer than the suffix, so "mm" alone keeps its letters and fails as a
  // number. So does "3px" where pixels are not allowed.
  const auto ends_with = [&](std::string_view suffix) {
    return number.size() > suffix.size() && number.substr(number.size() - suffix.size()) == suffix;
  };
  if (ends_with("mm")) {
    number.remove_suffix(2);
  } else if (ends_with("in")) {
    number.remove_suffix(2);
    read.unit = LengthUnit::inch;
  } else if (pixels_allowed && ends_with("px")) {
    number.remove_suffix(2);
    read.unit = LengthUnit::pixel;
  }
  const bool ok = read_decimal(number, read.value) == ValueReading::ok;
  // Written as !(value > 0) so that a NaN would fail too. The dpi is not known yet, so pixels are
  // measured at 96 to the inch: 3779px is 999.9 mm and passes, 3780px is 1000.1 mm and does not.
  if (!ok || !(read.value > 0) || read.millimetres(96) > max_length_mm || read.value > 1e6) {
    error = quoted(text) + " is not a length above 0 and up to a metre, such as 10mm or 0.5in" +
            (pixels_allowed ? " or 2px" : "");
    return false;
  }
  length = read;
  return true;
}

// Rounds to the nearest pixel: A4's 297 mm at 150 dpi is 1753.9, so 1754 where a plain cast would
// give 1753.
int PaperPage::width_px(int dpi) const { return static_cast<int>(std::lround(width_mm / 25.4 * dpi)); }
int PaperPage::height_px(int dpi) const { return static_cast<int>(std::lround(height_mm / 25.4 * dpi)); }

bool read_paper_page(std::string_view text, PaperPage& page, std::string& error) {
  std::string word = lower_dashed(text);
  bool landscape = false;
  // What follows the first comma must be the bare word; a space after the comma is refused.
  if (const std::size_t comma = word.find(','); comma != std::string::npos) {
    const std::string orientation = word.substr(comma + 1);
    word.resize(comma);
    if (orientation == "landscape") {
      landscape = true;
    } else if (orientation != "portrait") {
      error = quoted(text) + ": after the comma, landscape or portrait";
      return false;
    }
  }
  for (const PaperSize& size : paper_sizes) {
    if (size.name != word) continue;
    // Keeps the text as typed, orientation included, so that the name alone is enough to read the
    // same page again.
    page.name = std::string(text);
    page.width_mm = landscape ? size.height_mm : size.width_mm;
    page.height_mm = landscape ? size.width_mm : size.height_mm;
    return true;
  }
  error = quoted(text) + " is not a page: A4, A3, A2, A1, A0, Letter, Legal or Tabloid, with ,landscape if wanted";
  return false;
}

}  // namespace orbitweave
