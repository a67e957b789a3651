/*
 * Splits the list at its commas and sends each item either to the range reader or to the single
 * number reader. Both append to one vector, so the cell limit counts the whole list and not each
 * range. The first item that cannot be read ends the reading with its reason in `error`.
 */
#include "tools/sheet_list.h"

#include "services/command_line/command_line_reply.h"
#include "services/command_line/option_values.h"
#include "tools/exact_decimal.h"

namespace orbitweave {
namespace {

const std::string too_many = "more than " + std::to_string(max_sheet_cells) + " increments";

// A long text by its start and end, as every message shows one.
std::string quoted(std::string_view text) { return fill_in("'{}'", text); }

bool read_number(std::string_view text, double& value, std::string& error) {
  switch (read_decimal(text, value)) {
    case ValueReading::ok: return true;
    case ValueReading::malformed: error = quoted(text) + " is not a decimal number"; return false;
    case ValueReading::out_of_range: error = quoted(text) + " is out of range"; return false;
  }
  return false;
}

// Needs an item with at least one colon, which the caller has checked. On failure, increments
// already appended stay in the vector, so the caller passes a scratch one.
bool read_range(std::string_view item, std::vector<double>& increments, std::string& error) {
  const std::size_t first = item.find(':');
  const std::size_t second = item.find(':', first + 1);
  if (second == std::string_view::npos || item.find(':', second + 1) != std::string_view::npos) {
    error = quoted(item) + " is not a range FROM:TO:STEP";
    return false;
  }
  const std::string_view parts[] = {item.substr(0, first), item.substr(first + 1, second - first - 1),
                                    item.substr(second + 1)};
  ExactDecimal from, to, step;
  ExactDecimal* exact[] = {&from, &to, &step};
  // Each part must first read as a double, so malformed text gets its message here, before the
  // exact reading, whose result is not looked at.
  for (int i = 0; i < 3; ++i) {
    double checked = 0;
    if (!read_number(parts[i], checked, error)) {
      error = "in the range " + quoted(item) + ": " + error;
      return false;
    }
    read_exact_decimal(parts[i], *exact[i]);
  }
  if (is_zero(step)) {
    error = "the range " + quoted(item) + " has a step of 0";
    return false;
  }
  const int direction = step.negative ? -1 : 1;
  // Multiplying by the direction lets one test serve both ways: 5:1:1 is refused, 5:1:-1 counts
  // down, and 5:5:1 passes and gives the single increment 5.
  if (compare(from, to) * direction > 0) {
    error = "the range " + quoted(item) + " holds no increment: its step leads away from " + fill_in("{}", parts[1]);
    return false;
  }
  for (ExactDecimal value = from; compare(value, to) * direction <= 0; value = add(value, step)) {
    // Tested before each append, so a tiny step over a wide range ends here after at most 1024
    // increments.
    if (increments.size() == max_sheet_cells) {
      error = too_many;
      return false;
    }
    double increment = 0;
    if (read_decimal(decimal_text(value), increment) != ValueReading::ok) {
      error = "the range " + quoted(item) + " reaches an increment out of range";
      return false;
    }
    increments.push_back(increment);
  }
  return true;
}

}  // namespace

bool read_sheet_list(std::string_view list, std::vector<double>& increments, std::string& error) {
  // Collected apart, so `increments` keeps its old contents when any item fails.
  std::vector<double> read;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    // After a trailing comma, as in "90,", `start` equals the list's length and the item is empty,
    // hence refused.
    const std::string_view item = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
    if (item.empty()) {
      error = list.empty() ? "the list is empty" : "the list " + quoted(list) + " has an empty item";
      return false;
    }
    if (item.find(':') != std::string_view::npos) {
      if (!read_range(item, read, error)) return false;
    } else {
      double increment = 0;
      if (!read_number(item, increment, error)) return false;
      if (read.size() == max_sheet_cells) {
        error = too_many;
        return false;
      }
      read.push_back(increment);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  increments = std::move(read);
  return true;
}

}  // namespace orbitweave
