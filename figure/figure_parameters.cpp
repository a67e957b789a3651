/*
 * Holds two built-in parameter texts and reads them item by item into the arms' arrays. The
 * reader's position ties the calls together: each completed read leaves it behind the item it
 * took, so loading expects a reader at the start of the text and takes radii, rates and phases in
 * that order. Resetting the phases jumps straight to their line and leaves radii and rates alone.
 */
#include "figure/figure_parameters.h"

#include <string_view>

#include "base/program_stop.h"
#include "services/number/number_text.h"

namespace orbitweave {
namespace {

using namespace std::string_view_literals;

constexpr char end_mark = 26;
constexpr char line_end = '\r';

// The builds differ only in the blanks of the rates' line, and so in where
// the phases' line starts.
constexpr std::string_view english_bytes =
    "60,45.5 ,10.23   \r"
    ".5, 3.123, 10.23   \r"
    "1.0,0.0,2.0,0.   \r"
    "\x1a"sv;
constexpr std::string_view dutch_bytes =
    "60,45.5 ,10.23   \r"
    ".5 ,3.123 ,10.23 \r"
    "1.0,0.0,2.0,0.   \r"
    "\x1a"sv;

// The offsets follow from the line lengths: 18 + 20 = 38 bytes before the phases in one text, 18 +
// 18 = 36 in the other.
static_assert(english_bytes.size() == 57 && dutch_bytes.size() == 55);
static_assert(english_bytes.substr(38, 4) == "1.0,"sv && dutch_bytes.substr(36, 4) == "1.0,"sv);

const ParameterText english_text{english_bytes, 38};
const ParameterText dutch_text{dutch_bytes, 36};

bool only_blanks(std::string_view item) {
  return item.find_first_not_of(" \t\n") == std::string_view::npos;
}

}  // namespace

const ParameterText& english_parameter_text() { return english_text; }
const ParameterText& dutch_parameter_text() { return dutch_text; }

double ParameterReader::read_parameter() {
  const std::string_view bytes = text_.bytes;
  std::size_t at = position_;
  // Running off the end of a text without its end mark counts as the mark.
  auto byte = [&](std::size_t i) { return i < bytes.size() ? bytes[i] : end_mark; };

  // Tested before blanks are skipped, so blanks followed by the mark still read as 0.0 and only
  // the next read throws.
  if (byte(at) == end_mark) throw FatalError(error_parameters_exhausted);
  while (byte(at) == ' ' || byte(at) == '\t') ++at;

  if (byte(at) == '"') {
    ++at;
    while (byte(at) != '"' && byte(at) != line_end && byte(at) != end_mark) ++at;
    while (byte(at) != ',' && byte(at) != line_end && byte(at) != end_mark) ++at;
    if (byte(at) != end_mark) ++at;
    // Stored before the throw, so a caller that catches the error continues with the next item.
    position_ = at;
    throw FatalError(error_bad_parameter);
  }

  const std::size_t start = at;
  while (byte(at) != ',' && byte(at) != line_end && byte(at) != end_mark) ++at;
  std::string_view item = bytes.substr(start, at - start);
  // The end mark is not stepped over, so further reads keep throwing.
  if (byte(at) != end_mark) ++at;
  position_ = at;

  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  if (only_blanks(item)) return 0.0;
  const ParsedNumber number = parse_number(item);
  if (!number.valid) throw FatalError(error_bad_parameter);
  return number.value;
}

void load_figure_parameters(ParameterReader& reader, FigureParameters& figure) {
  for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure.radius[arm] = reader.read_parameter();
  for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure.rate[arm] = reader.read_parameter();
  for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure.phase[arm] = reader.read_parameter();
}

void reset_phases(ParameterReader& reader, FigureParameters& figure) {
  reader.set_read_position(reader.text().phase_line_offset);
  // The built-in phase lines hold four items; the reader stops before the fourth.
  for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure.phase[arm] = reader.read_parameter();
}

}  // namespace orbitweave
