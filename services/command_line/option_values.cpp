/*
 * Turns an option's whole text into a number and writes the caller's `value` only on success.
 * Decimals go through from_chars where the library has it for double, and otherwise through a
 * grammar check followed by strtod.
 */
#include "services/command_line/option_values.h"

#include <charconv>
#include <cmath>
#include <system_error>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdlib>
#include <string>
#endif

namespace orbitweave {

bool read_whole_number(std::string_view text, std::uint64_t lowest, std::uint64_t highest, std::uint64_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  std::uint64_t read = 0;
  // For an unsigned type from_chars accepts no sign or blanks and reports overflow as an error
  // instead of wrapping. "12x" stops at the x, so `stop` differs from `end`.
  const auto [stop, error] = std::from_chars(text.data(), end, read);
  if (error != std::errc() || stop != end || read < lowest || read > highest) return false;
  value = read;
  return true;
}

ValueReading read_decimal(std::string_view text, double& value) {
  // from_chars takes a "-" but no "+"; "+-1" must stay malformed.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return ValueReading::malformed;
  double read = 0;
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
  // An older libc++ (emscripten's) has no from_chars for double: strtod
  // reads the same grammar once it is checked here.
  std::size_t at = text[0] == '-' ? 1 : 0;
  // Moves `at` past a run of digits and returns how many there were.
  const auto digits = [&text, &at] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  // Digits on either side of the point will do: "5." and ".5" pass, "." and "-" do not.
  if (mantissa == 0) return ValueReading::malformed;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return ValueReading::malformed;
  }
  if (at != text.size()) return ValueReading::malformed;
  // strtod sets errno but does not clear it, so an old ERANGE would be taken for this number's.
  errno = 0;
  // The copy supplies the closing zero that strtod needs and a string_view lacks.
  read = std::strtod(std::string(text).c_str(), nullptr);
  if (errno == ERANGE) return ValueReading::out_of_range;
#else
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, read, std::chars_format::general);
  // Checked before the range, so "1e999x" is malformed while "1e999" is out of range.
  if (stop != end) return ValueReading::malformed;
  if (error == std::errc::result_out_of_range) return ValueReading::out_of_range;
  // from_chars spells out "inf" and "nan"; neither is a decimal number.
  if (error != std::errc() || !std::isfinite(read)) return ValueReading::malformed;
#endif
  value = read;
  return ValueReading::ok;
}

}  // namespace orbitweave
