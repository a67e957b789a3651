// Decimal numbers held exactly, for stepping through a range without the
// drift of binary arithmetic: 0:1:0.1 reaches .3 as the text "3e-1", which
// reads as the same double as a typed 0.3.
//
//   ExactDecimal from, step;
//   read_exact_decimal("719", from);  read_exact_decimal("0.25", step);
//   ExactDecimal next = add(from, step);          // 719.25 exactly
//   compare(next, from) > 0;                      // true
//   decimal_text(next);                           // "71925e-2"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orbitweave {

// negative, digits (no leading zeros) and a power of ten; zero has no digits.
struct ExactDecimal {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
};

// The grammar of read_decimal: an optional sign, digits with at most one
// ".", an optional exponent. False for anything else.
bool read_exact_decimal(std::string_view text, ExactDecimal& value);

ExactDecimal add(const ExactDecimal& a, const ExactDecimal& b);
// Below 0, 0 or above 0 as a is below, equal to or above b.
int compare(const ExactDecimal& a, const ExactDecimal& b);
bool is_zero(const ExactDecimal& value);
// A text that read_decimal reads as the double nearest to the value.
std::string decimal_text(const ExactDecimal& value);

}  // namespace orbitweave
