#include "services/text/line_conversion.h"

#include <cstddef>

#include "services/number/number_text.h"

namespace orbitweave {

namespace {

// Space, tab and line feed; a carriage return is not a blank.
std::size_t skip_blanks(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  return i;
}

}  // namespace

double line_number(std::string_view line) {
  // An invalid reading still carries the value the answer stands for: 0, -0
  // after a lone minus, or the saturated value of an exponent out of range.
  return parse_number(line, skip_blanks(line)).value;
}

std::string line_text(std::string_view line) {
  std::string_view rest = line.substr(skip_blanks(line));
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(rest.substr(0, rest.find(',')));
}

}  // namespace orbitweave
