// The two correctly rounded conversions between doubles and decimal text
// that number text needs, by the standard library's <charconv> where it has
// them for floating types, by the C library's printf and strtod where it does
// not (emscripten's libc++). Both ways give the same text and the same value.
//
//   char text[32];
//   char* end = scientific_text(text, 0.1, 17);       // "1.00000000000000006e-01"
//   double value;
//   DecimalRange range = decimal_value("15e-1", value);   // 1.5, in_range
//   scientific_text(text, 0.1, 17, ConversionWay::c_library);   // the other way, same text
//   shortest_text(3600.1);                            // "3600.1", as std::to_chars gives it
#pragma once

#include <string>
#include <string_view>
#include <version>

namespace orbitweave {

enum class ConversionWay { charconv, c_library };

#ifdef __cpp_lib_to_chars
inline constexpr bool charconv_for_doubles = true;
inline constexpr ConversionWay default_conversion_way = ConversionWay::charconv;
#else
inline constexpr bool charconv_for_doubles = false;
inline constexpr ConversionWay default_conversion_way = ConversionWay::c_library;
#endif

// x (finite, not negative) as "d.ddd...e+XX" with `decimals` digits after the
// point, rounded to nearest, ties to even, from its exact binary value; the
// exponent has at least two digits. `text` holds at least decimals + 10
// characters; returns the end of the text, which is not terminated.
char* scientific_text(char* text, double x, int decimals, ConversionWay way = default_conversion_way);

// The shortest text that reads back as x (finite), in std::to_chars' form:
// plain or with an exponent, whichever is shorter, plain on a tie.
std::string shortest_text(double x, ConversionWay way = default_conversion_way);

enum class DecimalRange { in_range, out_of_range };

// The double nearest to `text`, a plain decimal number with an optional
// exponent ("123e-4"), read whole. Out of range: beyond the largest double or
// below half the smallest subnormal; `value` is then left alone.
DecimalRange decimal_value(std::string_view text, double& value, ConversionWay way = default_conversion_way);

}  // namespace orbitweave
