// Numbers as the screen shows them and as the user types them.
//
//   std::string t = format_number(3600.1);       // " 3600.1 "
//   std::string u = format_number(-0.5);         // "-.5 "
//   ParsedNumber p = parse_number("  45.5 ,x");  // value 45.5, valid, length 6
//   ParsedNumber h = parse_number("&HFFFF");     // value -1, valid, length 6
//
// Both are pure functions. format_number throws FatalError(error_overflow)
// for a value that is not finite. parse_number never throws: a text that
// holds no number, or a decimal exponent outside its range, comes back with
// `valid` false, and what that means is up to the caller.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orbitweave {

// The display text of x: "-" or a blank, at most 15 significant digits
// (no "0" before a leading "."), an "E+n"/"E-n" part only when the digits do
// not fit without one, and a trailing blank.
std::string format_number(double x);

struct ParsedNumber {
  double value;        // 0 (or -0) when nothing could be read
  bool valid;          // digits were found and the number is within range
  std::size_t length;  // characters taken from the start position, leading blanks included
};

// Reads one number from text at `start`: a decimal number with an optional
// sign and exponent (E, e, D or d), or a radix number after "&" (H, O, Q, B
// or none for octal) with an optional %, &, &&, ?, ?? or ??? suffix. Reading
// stops at the first character that cannot continue the number.
ParsedNumber parse_number(std::string_view text, std::size_t start = 0);

}  // namespace orbitweave
