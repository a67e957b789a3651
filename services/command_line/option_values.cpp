/*
 * Both readers parse with from_chars, which ignores the locale, and write the caller's value only
 * on success, so a default set beforehand survives a failed reading.
 */
#include "services/command_line/option_values.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace orbitweave {

bool read_whole_number(std::string_view text, std::uint64_t lowest, std::uint64_t highest, std::uint64_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  std::uint64_t read = 0;
  const auto [stop, error] = std::from_chars(text.data(), end, read);
  // Reading "16x" stops before the end, "-1" fails at its sign, and a number beyond 64 bits sets
  // error.
  if (error != std::errc() || stop != end || read < lowest || read > highest) return false;
  value = read;
  return true;
}

ValueReading read_decimal(std::string_view text, double& value) {
  // from_chars takes a "-" but no "+"; "+-1" must stay malformed.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return ValueReading::malformed;
  const char* end = text.data() + text.size();
  double read = 0;
  const auto [stop, error] = std::from_chars(text.data(), end, read, std::chars_format::general);
  // Checked before the range, so "1e999x" is malformed while "1e999" is out_of_range.
  if (stop != end) return ValueReading::malformed;
  if (error == std::errc::result_out_of_range) return ValueReading::out_of_range;
  // from_chars spells out "inf" and "nan"; neither is a decimal number.
  if (error != std::errc() || !std::isfinite(read)) return ValueReading::malformed;
  value = read;
  return ValueReading::ok;
}

}  // namespace orbitweave
