// Number text: parse_number on any bytes from any start, format_number on any
// double. The first byte picks the operation:
//   0: parse_number(text, start), start from the next two bytes (may lie past the end)
//   1: format_number of the double in the next eight bytes
//   2: parse_number(text) from the start, then the round trip of its value
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "byte_reader.h"
#include "fuzz_target.h"
#include "base/program_stop.h"
#include "services/number/number_text.h"

namespace orbitweave::fuzz {

namespace {

constexpr int shown_digits = 15;

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool same_result(const ParsedNumber& a, const ParsedNumber& b) {
  return same_bits(a.value, b.value) && a.valid == b.valid && a.length == b.length;
}

// The display text's own grammar: sign, mantissa, exponent part, one blank.
void check_display_text(const std::string& text, double x) {
  check(text.size() >= 3 && text.size() <= 23, "a display text has 3 to 23 characters");
  check(text.back() == ' ', "a display text ends in one blank");
  check(text[0] == (x < 0 ? '-' : ' '), "the sign is '-' for a negative value and a blank otherwise");
  const std::string_view body(text.data() + 1, text.size() - 2);
  if (x == 0) {
    check(body == "0", "zero shows as 0");
    return;
  }

  const std::size_t e = body.find('E');
  const std::string_view mantissa = body.substr(0, e);
  check(!mantissa.empty() && mantissa.front() != '0', "no 0 before the digits, nor before a leading point");
  int digits = 0;
  int points = 0;
  bool leading = true;  // zeros after a leading point are not significant
  for (const char c : mantissa) {
    if (c == '.') {
      ++points;
      continue;
    }
    check(is_digit(c), "the mantissa holds digits and a point only");
    if (c != '0') leading = false;
    if (!leading) ++digits;
  }
  check(points <= 1, "at most one point");
  check(digits >= 1 && digits <= shown_digits, "1 to 15 significant digits");
  if (points == 1) {
    check(mantissa.back() != '.' && mantissa.back() != '0', "no trailing point, no trailing zeros after the point");
  }
  if (e == std::string_view::npos) return;

  const std::string_view exponent = body.substr(e + 1);
  check(exponent.size() >= 2 && exponent.size() <= 4, "an exponent part has a sign and 1 to 3 digits");
  check(exponent[0] == '+' || exponent[0] == '-', "the exponent's sign is written");
  check(exponent[1] != '0', "the exponent has no leading zeros");
  for (const char c : exponent.substr(1)) check(is_digit(c), "the exponent is decimal digits");
  check(points == 0 || mantissa[1] == '.', "in exponent layout the point follows the first digit");
}

// format_number of a finite double, and the text read back.
void check_format(double x) {
  const std::string text = format_number(x);
  check_display_text(text, x);

  const ParsedNumber back = parse_number(text);
  check(back.valid, "a display text reads back as a valid number");
  check(back.length == text.size() - 1, "reading back takes everything but the trailing blank");
  if (std::isinf(back.value)) {
    // 15 digits of the largest doubles round up past the range.
    check(text.substr(1) == "1.79769313486232E+308 ", "only the largest doubles read back beyond the range");
    return;
  }
  check(format_number(back.value) == text, "the value read back shows the same text");
  // 15 digits, rounded twice, are within 0.5005 units of the 15th digit of
  // x; reading them back adds half a unit in the last place of a double.
  const long double error = std::fabs(static_cast<long double>(back.value) - x);
  const long double allowed = 5.005e-15L * std::fabs(static_cast<long double>(x)) +
                              0x1p-53L * std::fabs(static_cast<long double>(back.value)) +
                              std::numeric_limits<double>::denorm_min();
  check(error <= allowed, "the text is the value to 15 significant digits");
}

void check_parse(std::string_view text, std::size_t start) {
  const ParsedNumber result = parse_number(text, start);
  const std::size_t from = start < text.size() ? start : text.size();
  check(result.length <= text.size() - from, "the length taken stays inside the text");

  if (!result.valid) {
    const bool huge = std::fabs(result.value) == std::ldexp(1.0, 127);
    check(result.value == 0 || huge, "an invalid result is 0, -0 or 2^127 with the sign");
    check(!huge || text.substr(from, result.length).find('&') == std::string_view::npos,
          "only a decimal exponent beyond the range gives 2^127");
  }
  // Reading stops at the first character that cannot continue the number:
  // what follows the number does not change it.
  check(same_result(parse_number(text.substr(0, from + result.length), start), result),
        "the characters after the number do not change it");
  if (result.valid && std::isfinite(result.value)) check_format(result.value);
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  switch (in.byte() % 3) {
    case 0: {
      const std::size_t start = in.u16() % 1024;
      check_parse(in.rest(), start);
      return 0;
    }
    case 1: {
      const double x = std::bit_cast<double>(in.u64());
      if (std::isfinite(x)) {
        check_format(x);
        return 0;
      }
      try {
        format_number(x);
      } catch (const FatalError& error) {
        check(error.code() == error_overflow, "a value that is not finite is an overflow");
        return 0;
      }
      property_failed("a value that is not finite is an overflow");
    }
    default:
      check_parse(in.rest(), 0);
      return 0;
  }
}

}  // namespace orbitweave::fuzz
