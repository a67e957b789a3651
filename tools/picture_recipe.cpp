/*
 * Turns the options that decide a picture's pixels into one line of text, and gets such a line
 * back out of a PNG, GIF, SVG or PDF as a list of arguments. picture_recipe writes the line. In
 * the other direction read_picture_recipe has find_picture_recipe choose a reader by the file's
 * content, then passes the line found to parse_picture_recipe, which checks it against the table
 * of options. No state is kept between calls, and the caller's arguments are replaced only once
 * the whole line has passed.
 */
#include "tools/picture_recipe.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <optional>

#include "services/number/decimal_conversion.h"
#include "tools/render_options.h"

namespace orbitweave {
namespace {

constexpr std::string_view recipe_start = "orbitweave-render ";
// Bounds the memory taken for a file of whatever size. A recipe that starts beyond the first
// window, or in a PDF before the last one, is not found.
constexpr std::size_t window_bytes = 64 * 1024;
constexpr std::size_t max_version_length = 32;
// Holds in both directions: parse_picture_recipe refuses a longer value, so picture_recipe
// rewrites a longer sheet list in shorter text.
constexpr std::size_t max_value_length = 4096;

// Quotes text for an error line, with '?' for whatever is not printable ASCII, so that a line
// break or control character from a file never reaches the message. Bytes from 0x80 up fail one of
// the two tests whether char is signed or not.
std::string shortened(std::string_view text) {
  constexpr std::size_t longest = 40;
  std::string shown;
  for (const char c : text.substr(0, longest)) {
    shown.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  }
  std::string result(1, '\'');
  result.append(shown).append(text.size() > longest ? "...'" : "'");
  return result;
}

std::string number_text(double value) { return shortest_text(value); }

// The unit is always written, millimetres too, so that half an inch goes out as "0.5in" and
// read_length gets the same unit back.
std::string length_text(const Length& length) {
  const char* unit = length.unit == LengthUnit::inch ? "in" : length.unit == LengthUnit::pixel ? "px" : "mm";
  return number_text(length.value) + unit;
}

// takes_value decides whether the parser takes the next word as this option's value or as the next
// option's name.
struct RecipeOption {
  std::string_view name;
  bool takes_value;
};

// What a recipe may hold: the options that decide a picture's pixels.
constexpr RecipeOption recipe_options[] = {
    {"--increment", true}, {"--link", false},       {"--points", true},     {"--language", true},
    {"--frames", true},    {"--sheet", true},       {"--columns", true},    {"--print-size", true},
    {"--no-text", false},  {"--dot-radius", true},  {"--page", true},       {"--margin", true},
    {"--dpi", true},       {"--pen-width", true},   {"--background", true}, {"--pen", true},
    {"--sweep", true},     {"--frame-delay", true}, {"--density", false},   {"--smooth", false},
    {"--palette", true},   {"--gamma", true},
};

bool is_version_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
         c == '+' || c == '~';
}

// Goes through unsigned char because a negative char would spread its sign over the higher bytes.
// The bytes 0, 0, 1, 2 give 258. The caller makes sure that four bytes are there.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) | static_cast<unsigned char>(bytes[at + 3]);
}

// PNG: the chunks before the image data, within the window.
std::optional<std::string> png_recipe(const std::string& head) {
  // Chunks start after the 8 bytes of signature. Each has 4 bytes of length, 4 of type, the data
  // and 4 of checksum: 12 bytes besides the data.
  std::size_t at = 8;
  while (at + 12 <= head.size()) {
    const std::uint32_t length = big_endian(head, at);
    const std::string type = head.substr(at + 4, 4);
    // The loop's condition keeps this subtraction from wrapping below zero. Comparing the length
    // with what is left, not adding it first, keeps a huge length from overflowing, and a chunk
    // cut off by the window ends the search.
    if (type == "IDAT" || type == "IEND" || length > head.size() - at - 12) break;
    if (type == "tEXt") {
      const std::string data = head.substr(at + 8, length);
      const std::size_t nul = data.find('\0');
      // A tEXt chunk is a keyword, a zero byte and the text; one under another keyword is passed
      // over.
      if (nul != std::string::npos && data.substr(0, nul) == picture_recipe_keyword) return data.substr(nul + 1);
    }
    at += 12 + length;
  }
  return std::nullopt;
}

// GIF: the extensions before the first image.
std::optional<std::string> gif_recipe(const std::string& head) {
  // The signature and version take 6 bytes and the screen descriptor 7; its flags are byte 10.
  if (head.size() < 13) return std::nullopt;
  const auto flags = static_cast<unsigned char>(head[10]);
  // The flags' top bit says that a global colour table follows, and the low three bits n give it
  // 2^(n+1) entries of 3 bytes. With n = 7 that is 768 bytes, so the extensions start at 781.
  std::size_t at = 13 + ((flags & 0x80) != 0 ? 3u * (2u << (flags & 7)) : 0u);
  while (at + 2 <= head.size() && head[at] == '!') {
    const auto label = static_cast<unsigned char>(head[at + 1]);
    at += 2;
    std::string data;
    // An extension's data comes in sub-blocks of a size byte and up to 255 bytes, ended by a size
    // of 0. A sub-block that runs past the window leaves `at` on its non-zero size, which the
    // check after the loop turns into no recipe.
    while (at < head.size()) {
      const auto size = static_cast<unsigned char>(head[at]);
      if (size == 0 || at + 1 + size > head.size()) break;
      data.append(head, at + 1, size);
      at += 1 + size;
    }
    if (at >= head.size() || head[at] != 0) return std::nullopt;
    ++at;
    // The first comment is taken whatever it says; parse_picture_recipe judges it. Other
    // extensions are only stepped over.
    if (label == 0xfe) return data;
  }
  return std::nullopt;
}

// Works in one pass, so that replaced text is not read again: "&amp;lt;" becomes "&lt;" and not
// "<". Any other entity is copied as it stands.
std::string xml_unescaped(std::string_view text) {
  std::string plain;
  constexpr std::pair<std::string_view, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  for (std::size_t at = 0; at < text.size();) {
    bool matched = false;
    for (const auto& [entity, c] : entities) {
      if (text.substr(at, entity.size()) == entity) {
        plain.push_back(c);
        at += entity.size();
        matched = true;
        break;
      }
    }
    if (!matched) plain.push_back(text[at++]);
  }
  return plain;
}

// Takes the first `open` and the first `close` after it. A text longer than a recipe may be counts
// as not found.
std::optional<std::string> between(const std::string& text, std::string_view open, std::string_view close) {
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t end = text.find(close, start + open.size());
  if (end == std::string::npos || end - start - open.size() > max_recipe_length) return std::nullopt;
  return text.substr(start + open.size(), end - start - open.size());
}

// PDF: the document information's subject, a literal string that the
// recipe's characters never need to escape.
std::optional<std::string> pdf_recipe(const std::string& tail) { return between(tail, "/Subject (", ")"); }

}  // namespace

// Sheet, sweep and single increment exclude each other here, in that order of preference. The
// order of the options is fixed, so equal options give an equal line.
std::string picture_recipe(const RenderOptions& o, RecipeOf of) {
  if (!o.picture.recipe) return {};
  const PictureOptions& p = o.picture;
  std::string line = std::string(recipe_start) + ORBITWEAVE_VERSION + ";";
  // The space before each name also completes the "; " that the parser looks for after the
  // version. An option that needs a value must not come with an empty one: only its name would be
  // written, and the parser would refuse the line.
  const auto add = [&line](std::string_view name, const std::string& value = {}) {
    line.append(" ").append(name);
    if (!value.empty()) line.append(" ").append(value);
  };
  if (!o.sheet.empty()) {
    std::string list = p.sheet_text;
    if (list.size() > max_value_length) {
      // Too long as typed: the very doubles, in the shortest text each.
      list.clear();
      for (const double increment : o.sheet) {
        // A bare comma, since a space would end the value when the line is read back.
        if (!list.empty()) list.push_back(',');
        list.append(number_text(increment));
      }
    }
    add("--sheet", list);
    if (o.columns > 0) add("--columns", std::to_string(o.columns));
  } else if (!p.sweep.empty()) {
    add("--sweep", p.sweep_text);
  } else {
    add("--increment", o.increment_text);
  }
  if (o.link) add("--link");
  // Periods stay periods and are not written as a count: 1 gives "period", 3 gives "3period".
  add("--points", p.points_periods > 0 ? (p.points_periods == 1 ? "" : std::to_string(p.points_periods)) + "period"
                                       : std::to_string(o.points));
  add("--language", o.dutch ? "nl" : "en");
  if (of == RecipeOf::animation && p.sweep.empty()) add("--frames", std::to_string(o.frames));
  // Kept in hundredths of a second, written in seconds: 10 becomes 0.1.
  if (of == RecipeOf::animation && p.have_frame_delay) add("--frame-delay", number_text(p.frame_delay_cs / 100.0));
  // At 640 x 480 a plain print is the screen itself, and says so.
  const bool screen_itself = o.print_width == 640 && o.print_height == 480 && !o.no_text && o.dot_radius == 0 &&
                             !p.styled && !p.pen_width;
  if (o.print_width > 0 && !screen_itself) {
    add("--print-size", std::to_string(o.print_width) + "x" + std::to_string(o.print_height));
  }
  if (p.page) {
    add("--page", p.page->name);
    if (p.margin) add("--margin", length_text(*p.margin));
    if (p.have_dpi) add("--dpi", std::to_string(p.dpi));
  }
  if (o.density) add("--density");
  if (o.smooth) add("--smooth");
  if (o.density && o.palette != "cyan") add("--palette", o.palette);
  if (o.density && o.gamma > 0) add("--gamma", number_text(o.gamma));
  if (o.no_text) add("--no-text");
  if (o.dot_radius > 0) add("--dot-radius", number_text(o.dot_radius));
  if (p.pen_width) add("--pen-width", length_text(*p.pen_width));
  // The background is written even when only the pen was given. An empty one becomes "none", which
  // read_print_colour turns back into no background.
  if (p.styled) {
    add("--background", p.style.background ? colour_text(*p.style.background) : "none");
    if (p.style.pen) add("--pen", colour_text(*p.style.pen));
  }
  return line;
}

// Checks the form of the line and the names of its options. Of a value it checks only that it is
// there, is not too long and does not begin with "--"; what it means is left to whoever reads the
// arguments.
bool parse_picture_recipe(std::string_view line, std::vector<std::string>& arguments, std::string& error) {
  if (line.size() > max_recipe_length) {
    error = "the recipe is longer than " + std::to_string(max_recipe_length) + " characters";
    return false;
  }
  if (const auto bad = std::find_if(line.begin(), line.end(), [](char c) { return c < 0x20 || c >= 0x7f; });
      bad != line.end()) {
    error = "the recipe holds a character that is not printable ASCII: " + shortened(line);
    return false;
  }
  // The tool's pictures, the screenshots of the two programs and the explorer's pictures.
  std::string_view rest;
  // Each name ends in its space, so "orbitweave " does not match a line that starts with
  // "orbitweave-render".
  for (const std::string_view program : {recipe_start, std::string_view("orbitweave "),
                                         std::string_view("baanweving "), std::string_view("orbitweave-explore ")}) {
    if (line.rfind(program, 0) == 0) {
      rest = line.substr(program.size());
      break;
    }
  }
  if (rest.empty()) {
    error = "the recipe " + shortened(line) + " is not one of orbitweave-render, orbitweave, baanweving or orbitweave-explore";
    return false;
  }
  const std::size_t semicolon = rest.find("; ");
  const std::string_view version = rest.substr(0, semicolon);
  if (semicolon == std::string_view::npos || version.empty() || version.size() > max_version_length ||
      !std::all_of(version.begin(), version.end(), is_version_character)) {
    error = "the recipe's version " + shortened(version) + " is not a version";
    return false;
  }
  rest.remove_prefix(semicolon + 2);
  std::vector<std::string> read;
  // Words are parted by exactly one space: a second one makes an empty name or value, and both are
  // refused.
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string_view name = rest.substr(0, space);
    // At the last word `space` is npos, and npos + 1 wraps to 0: without this test the same word
    // would be read forever.
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
    const auto rule = std::find_if(std::begin(recipe_options), std::end(recipe_options),
                                   [&](const RecipeOption& option) { return option.name == name; });
    if (rule == std::end(recipe_options)) {
      error = "the recipe holds " + shortened(name) + ", which is not an option a recipe holds";
      return false;
    }
    read.emplace_back(name);
    if (!rule->takes_value) continue;
    const std::size_t end = rest.find(' ');
    const std::string_view value = rest.substr(0, end);
    // Refuses "--increment --link" instead of taking "--link" for the increment. A single minus
    // may begin a value.
    if (value.empty() || value.size() > max_value_length || value.substr(0, 2) == "--") {
      error = "the recipe's " + std::string(name) + " has no value";
      return false;
    }
    read.emplace_back(value);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  if (read.empty()) {
    error = "the recipe holds no options";
    return false;
  }
  arguments = std::move(read);
  return true;
}

bool find_picture_recipe(const std::string& path, std::string& line, std::string& error) {
  if (path.empty()) {
    error = "the file name is empty";
    return false;
  }
  // Cleared first so that an older error is not reported as this one's reason; a stream need not
  // set errno, hence the test below.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be read" + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  std::string head(window_bytes, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts the buffer to what was read, or a short file would seem to go on in zero bytes.
  head.resize(static_cast<std::size_t>(file.gcount()));
  std::optional<std::string> found;
  if (head.rfind("\x89PNG\r\n\x1a\n", 0) == 0) {
    found = png_recipe(head);
  } else if (head.rfind("GIF87a", 0) == 0 || head.rfind("GIF89a", 0) == 0) {
    found = gif_recipe(head);
  } else if (head.rfind("%PDF-", 0) == 0) {
    // A file shorter than the window has left the stream failed at its end, and a failed stream
    // neither seeks nor tells its position.
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // A file of 100000 bytes is read from 34464 on, a shorter one than the window from 0.
    const std::streamoff from = std::max<std::streamoff>(0, size - static_cast<std::streamoff>(window_bytes));
    file.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    found = pdf_recipe(tail);
  } else if (head.find("<svg") != std::string::npos) {
    // An XML declaration or comment may come before the root element, so "<svg" is looked for
    // anywhere in the window, after the formats known by their first bytes.
    if (const auto text = between(head, "<metadata>", "</metadata>")) found = xml_unescaped(*text);
  } else {
    error = path + ": not a PNG, GIF, SVG or PDF picture";
    return false;
  }
  if (!found) {
    error = path + ": holds no recipe (written by another program, or with --no-recipe)";
    return false;
  }
  line = *found;
  return true;
}

bool read_picture_recipe(const std::string& path, std::vector<std::string>& arguments, std::string& error) {
  std::string line;
  if (!find_picture_recipe(path, line, error)) return false;
  if (!parse_picture_recipe(line, arguments, error)) {
    // find_picture_recipe names the file in its own reasons; the parser knows only the line, so
    // its reasons get the path here.
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace orbitweave
