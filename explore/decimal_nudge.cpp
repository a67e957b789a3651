#include "explore/decimal_nudge.h"

#include <cmath>
#include <cstdint>

#include "services/command_line/option_values.h"
#include "services/number/decimal_conversion.h"

namespace orbitweave {
namespace {

__extension__ using Wide = __int128;

// Below 10^30 a plain decimal's digits, scaled to a whole number, fit.
constexpr int max_digits = 30;

Wide power_of_ten(int n) {
  Wide value = 1;
  for (int i = 0; i < n; ++i) value *= 10;
  return value;
}

// "[+-]digits[.digits]": the digits as one whole number and how many follow
// the point. False for anything else, or too many digits.
bool read_plain(const std::string& text, Wide& scaled, int& decimals) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  scaled = 0;
  decimals = 0;
  int digits = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > max_digits) return false;
      scaled = scaled * 10 + (c - '0');
      if (point) ++decimals;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  if (negative) scaled = -scaled;
  return true;
}

std::string write_plain(Wide scaled, int decimals) {
  const bool negative = scaled < 0;
  if (negative) scaled = -scaled;
  // The fraction's trailing zeros say nothing the reader needs.
  while (decimals > 0 && scaled % 10 == 0) {
    scaled /= 10;
    --decimals;
  }
  const bool zero = scaled == 0;
  // Digits from the last one back, the point among them, at least one before it.
  char reversed[80];
  int length = 0;
  for (int place = 0; scaled != 0 || place <= decimals; ++place) {
    if (place == decimals && decimals > 0) reversed[length++] = '.';
    reversed[length++] = static_cast<char>('0' + static_cast<int>(scaled % 10));
    scaled /= 10;
  }
  if (negative && !zero) reversed[length++] = '-';
  std::string text;
  for (int i = length - 1; i >= 0; --i) text += reversed[i];
  return text;
}

}  // namespace

bool nudge_decimal(std::string& text, int steps, int power) {
  Wide scaled = 0;
  int decimals = 0;
  if (read_plain(text, scaled, decimals)) {
    const int step_decimals = power < 0 ? -power : 0;
    if (step_decimals > decimals) {
      scaled *= power_of_ten(step_decimals - decimals);
      decimals = step_decimals;
    }
    const Wide step = power >= 0 ? power_of_ten(power) : power_of_ten(decimals - step_decimals);
    scaled += step * steps * (power >= 0 ? power_of_ten(decimals) : 1);
    text = write_plain(scaled, decimals);
    return true;
  }
  double value = 0;
  if (read_decimal(text, value) != ValueReading::ok) return false;
  const double next = value + steps * std::pow(10.0, power);
  if (!std::isfinite(next)) return false;
  text = shortest_text(next);
  return true;
}

}  // namespace orbitweave
