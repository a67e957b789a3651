// Reading the value of an option: a whole number within bounds, or a decimal
// number.
//
//   std::uint64_t scale;
//   if (!read_whole_number(given.value, 1, 16, scale)) complain(...);
//   double degrees;
//   if (read_decimal(given.value, degrees) == ValueReading::out_of_range) ...
//
// Both take the whole text: no blanks around it, nothing after the number.
#pragma once

#include <cstdint>
#include <string_view>

namespace orbitweave {

// Decimal digits only, no sign; false also outside [lowest, highest].
bool read_whole_number(std::string_view text, std::uint64_t lowest, std::uint64_t highest, std::uint64_t& value);

enum class ValueReading { ok, malformed, out_of_range };

// An optional sign, digits with at most one ".", an optional exponent: "1",
// "-0.25", "+3e1". No infinity, no NaN, no hexadecimal. out_of_range when the
// number is beyond the double range or too small to be told from 0.
ValueReading read_decimal(std::string_view text, double& value);

}  // namespace orbitweave
