#include "services/number/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "base/bit_cast.h"
#include "base/program_stop.h"
#include "services/number/decimal_conversion.h"

namespace orbitweave {

namespace {

constexpr int shown_digits = 15;
constexpr int kept_digits = 18;          // digits that enter a parsed value
constexpr long long exponent_cap = 9999;  // a typed exponent saturates here
constexpr long long decimal_limit = 4933;  // |decimal exponent| at which parsing gives up

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::string format_number(double x) {
  if (!std::isfinite(x)) throw FatalError(error_overflow);
  if (x == 0.0) return " 0 ";

  std::string out(1, std::signbit(x) ? '-' : ' ');

  // First rounding: 18 digits of the exact binary value, ties to even, which
  // the standard conversion does for us. Its text is "d.ddddddddddddddddde±x".
  char buf[40];
  const char* const buf_end = scientific_text(buf, std::fabs(x), kept_digits - 1);
  char digits[kept_digits];
  digits[0] = buf[0];
  for (int i = 1; i < kept_digits; ++i) digits[i] = buf[i + 1];
  const char* exp_text = buf + kept_digits + 2;  // past "e"
  const bool exp_negative = *exp_text == '-';
  int exp10 = 0;
  std::from_chars(exp_text + 1, buf_end, exp10);
  if (exp_negative) exp10 = -exp10;
  int e = exp10 + 1;  // value = 0.d1d2... x 10^e

  // Second rounding: 15 digits, up by one unit when the 16th is 5 or more;
  // the 17th and 18th digits play no part.
  if (digits[shown_digits] >= '5') {
    int i = shown_digits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++e;
    }
  }

  int m = shown_digits;
  while (digits[m - 1] == '0') --m;
  const std::string_view mantissa(digits, static_cast<std::size_t>(m));
  const int q = e - m;  // power of ten of the last digit shown

  if (q >= 0 && e <= shown_digits) {
    out += mantissa;
    out.append(static_cast<std::size_t>(q), '0');
  } else if (q < 0 && -q <= shown_digits) {
    if (e <= 0) {
      out += '.';
      out.append(static_cast<std::size_t>(-e), '0');
      out += mantissa;
    } else {
      out += mantissa.substr(0, static_cast<std::size_t>(e));
      out += '.';
      out += mantissa.substr(static_cast<std::size_t>(e));
    }
  } else {
    out += mantissa[0];
    if (m > 1) {
      out += '.';
      out += mantissa.substr(1);
    }
    const int shown_exp = e - 1;
    out += shown_exp < 0 ? "E-" : "E+";
    out += std::to_string(shown_exp < 0 ? -shown_exp : shown_exp);
  }
  out += ' ';
  return out;
}

namespace {

// A digit of a radix number, or -1 when the character is none.
int radix_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

int significant_bits(std::uint64_t v) { return 64 - std::countl_zero(v); }

// pos stands on the "&".
ParsedNumber parse_radix(std::string_view text, std::size_t start, std::size_t pos) {
  ++pos;
  int base = 8;
  if (pos < text.size()) {
    switch (text[pos]) {
      case 'H': case 'h': base = 16; ++pos; break;
      case 'O': case 'o': case 'Q': case 'q': base = 8; ++pos; break;
      case 'B': case 'b': base = 2; ++pos; break;
      default: break;
    }
  }

  const std::size_t first_digit = pos;
  std::uint64_t pattern = 0;
  bool too_wide = false;
  while (pos < text.size()) {
    const int d = radix_digit(static_cast<unsigned char>(text[pos]));
    if (d < 0 || d >= base) break;
    const auto b = static_cast<std::uint64_t>(base);
    const auto u = static_cast<std::uint64_t>(d);
    if (pattern > (std::numeric_limits<std::uint64_t>::max() - u) / b) too_wide = true;
    pattern = pattern * b + u;
    ++pos;
  }
  if (pos == first_digit) return {0.0, false, pos - start};

  enum class Suffix { none, percent, amp, amp_amp, query };
  Suffix suffix = Suffix::none;
  if (pos < text.size()) {
    if (text[pos] == '%') {
      suffix = Suffix::percent;
      ++pos;
    } else if (text[pos] == '&') {
      suffix = Suffix::amp;
      ++pos;
      if (pos < text.size() && text[pos] == '&') {
        suffix = Suffix::amp_amp;
        ++pos;
      }
    } else if (text[pos] == '?') {
      suffix = Suffix::query;
      for (int i = 0; i < 3 && pos < text.size() && text[pos] == '?'; ++i) ++pos;
    }
  }
  const std::size_t length = pos - start;
  if (too_wide) return {0.0, false, length};

  // The pattern is finally a two's-complement 64-bit integer; short patterns
  // count as 16- or 32-bit integers and carry their sign upward, unless a
  // leading zero or a suffix says otherwise.
  constexpr std::uint64_t bit63 = std::uint64_t{1} << 63;
  constexpr std::uint64_t bit31 = std::uint64_t{1} << 31;
  constexpr std::uint64_t bit15 = std::uint64_t{1} << 15;
  const int bits = significant_bits(pattern);
  if (suffix == Suffix::query) {
    if (pattern & bit63) return {0.0, false, length};
  } else if (text[first_digit] == '0' || bits > 32 || suffix == Suffix::amp_amp) {
    // as is
  } else if (bits > 16) {
    if (pattern & bit31) pattern |= ~std::uint64_t{0xFFFFFFFF};
  } else if (suffix != Suffix::amp) {
    if (pattern & bit15) pattern |= ~std::uint64_t{0xFFFF};
  }
  return {static_cast<double>(bit_cast<std::int64_t>(pattern)), true, length};
}

}  // namespace

ParsedNumber parse_number(std::string_view text, std::size_t start) {
  if (start > text.size()) start = text.size();
  std::size_t pos = start;
  while (pos < text.size() && is_blank(static_cast<unsigned char>(text[pos]))) ++pos;
  if (pos == text.size()) return {0.0, false, pos - start};
  if (text[pos] == '&') return parse_radix(text, start, pos);

  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') {
    negative = text[pos] == '-';
    ++pos;
  }
  const double zero = negative ? -0.0 : 0.0;

  // Mantissa. Leading zeros only move the point; of the significant digits
  // the first 18 are kept and the rest only count for the point's position.
  char kept[kept_digits + 24];
  int n_kept = 0;
  long long n = 0;                  // significant digits
  long long before_point = 0;       // significant digits before the point
  long long zeros_after_point = 0;  // zeros between the point and the first significant digit
  bool any_digit = false;
  bool point = false;
  while (pos < text.size()) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (is_digit(c)) {
      any_digit = true;
      if (n == 0 && c == '0') {
        if (point) ++zeros_after_point;
      } else {
        ++n;
        if (!point) ++before_point;
        if (n_kept < kept_digits) kept[n_kept++] = static_cast<char>(c);
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++pos;
  }
  if (!any_digit) return {zero, false, pos - start};

  long long exponent = 0;
  if (pos < text.size()) {
    const char c = text[pos];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++pos;
      bool exp_negative = false;
      if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        exp_negative = text[pos] == '-';
        ++pos;
      }
      while (pos < text.size() && is_digit(static_cast<unsigned char>(text[pos]))) {
        exponent = std::min(exponent_cap, exponent * 10 + (text[pos] - '0'));
        ++pos;
      }
      if (exp_negative) exponent = -exponent;
    }
  }
  const std::size_t length = pos - start;

  if (n == 0) return {zero, true, length};
  const long long point_pos = !point ? n : (before_point > 0 ? before_point : -zeros_after_point);
  const long long decimal_exp = point_pos + exponent;
  if (decimal_exp >= decimal_limit) {
    const double huge = std::ldexp(1.0, 127);
    return {negative ? -huge : huge, false, length};
  }
  if (decimal_exp <= -decimal_limit) return {zero, false, length};

  // The kept digits as an integer times a power of ten, rounded once to the
  // nearest double by the standard conversion.
  const long long scale = decimal_exp - n_kept;
  char* end = kept + n_kept;
  *end++ = 'e';
  end = std::to_chars(end, kept + sizeof kept, scale).ptr;
  double magnitude = 0.0;
  if (decimal_value(std::string_view(kept, static_cast<std::size_t>(end - kept)), magnitude) ==
      DecimalRange::out_of_range) {
    // The conversion leaves the value alone here; the digits lie beyond the
    // largest double or below half the smallest subnormal.
    magnitude = decimal_exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return {negative ? -magnitude : magnitude, true, length};
}

}  // namespace orbitweave
