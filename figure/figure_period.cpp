/*
 * Works out after how many steps each arm, and then the whole figure, returns to its start,
 * without any floating point. The increment and the text's rates become digit strings with a power
 * of ten, and the 2s, 3s and 5s that their digits cancel from the denominator are counted by
 * repeated division. Periods are carried as exponents throughout, so they stay exact even when the
 * plain number no longer fits in 64 bits.
 */
#include "figure/figure_period.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace orbitweave {
namespace {

// A decimal number as an integer of decimal digits times a power of ten.
struct Decimal {
  std::string digits;  // no leading zeros; empty for zero
  std::int64_t exponent = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Accepts the text only if all of it is a number. The sign is skipped and not kept, since turning
// backwards closes after as many steps.
std::optional<Decimal> read_exact(std::string_view text) {
  Decimal value;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool any_digit = false, point = false;
  std::int64_t places = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (is_digit(c)) {
      any_digit = true;
      // Leading zeros are dropped but still count as places after the point: "0.05" gives digits
      // "5" and exponent -2, and "0.0" gives empty digits.
      if (!(value.digits.empty() && c == '0')) value.digits.push_back(c);
      if (point) ++places;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return std::nullopt;
  std::int64_t exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at == text.size()) return std::nullopt;
    for (; at < text.size(); ++at) {
      if (!is_digit(text[at])) return std::nullopt;
      // Held at 10^9 so that a long exponent cannot overflow; the remaining characters are still
      // checked to be digits.
      exponent = std::min<std::int64_t>(exponent * 10 + (text[at] - '0'), 1'000'000'000);
    }
    if (negative) exponent = -exponent;
  }
  if (at != text.size()) return std::nullopt;
  value.exponent = exponent - places;
  return value;
}

// How often `divisor` (2, 3 or 5) divides the digits, up to `cap` times.
std::int64_t valuation(std::string digits, int divisor, std::int64_t cap) {
  std::int64_t count = 0;
  while (!digits.empty() && count < cap) {
    std::string quotient;
    int remainder = 0;
    // Long division, one digit at a time: 3123 by 3 gives 1041, then 347, which leaves a
    // remainder, so 3 divides it twice.
    for (const char c : digits) {
      const int number = remainder * 10 + (c - '0');
      if (!quotient.empty() || number / divisor != 0) quotient.push_back(static_cast<char>('0' + number / divisor));
      remainder = number % divisor;
    }
    if (remainder != 0) break;
    digits = quotient;
    ++count;
  }
  return count;
}

// The items of line `line` (0 radii, 1 rates) of the parameter text.
std::vector<std::string_view> items_of_line(const ParameterText& text, int line) {
  std::string_view bytes = text.bytes;
  for (int skip = 0; skip < line; ++skip) bytes.remove_prefix(std::min(bytes.size(), bytes.find('\r') + 1));
  bytes = bytes.substr(0, bytes.find('\r'));
  std::vector<std::string_view> items;
  while (true) {
    const std::size_t comma = bytes.find(',');
    std::string_view item = bytes.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    items.push_back(item);
    if (comma == std::string_view::npos) break;
    bytes.remove_prefix(comma + 1);
  }
  return items;
}

// The value of 2^a 3^b 5^c when below 2^64.
std::optional<std::uint64_t> value_of(const PeriodExponents& e) {
  __extension__ using wide = unsigned __int128;
  wide value = 1;
  const std::pair<std::int64_t, unsigned> factors[] = {{e.two, 2}, {e.three, 3}, {e.five, 5}};
  for (const auto& [count, base] : factors) {
    for (std::int64_t i = 0; i < count; ++i) {
      value *= base;
      // Checked after each factor, so the 128-bit product cannot overflow and even an exponent
      // near 10^9 ends the loop within 64 rounds.
      if (value > UINT64_MAX) return std::nullopt;
    }
  }
  return static_cast<std::uint64_t>(value);
}

}  // namespace

bool figure_period(std::string_view increment, const ParameterText& parameters, FigurePeriod& period) {
  // Each division in valuation walks all the digits, so this limit also bounds the work.
  if (increment.size() > max_period_increment_length) return false;
  const std::optional<Decimal> step = read_exact(increment);
  if (!step) return false;
  const std::vector<std::string_view> radii = items_of_line(parameters, 0);
  const std::vector<std::string_view> rates = items_of_line(parameters, 1);
  FigurePeriod found;
  for (int arm = 1; arm <= FigurePeriod::arm_count; ++arm) {
    PeriodExponents& e = found.arm_exponents[arm];
    const auto index = static_cast<std::size_t>(arm - 1);
    const std::optional<Decimal> rate = index < rates.size() ? read_exact(rates[index]) : std::nullopt;
    const std::optional<Decimal> radius = index < radii.size() ? read_exact(radii[index]) : std::nullopt;
    // An arm of no length or no turn never holds the figure open.
    if (rate && radius && !rate->digits.empty() && !radius->digits.empty() && !step->digits.empty()) {
      // increment x rate / 360 = (p s) 10^k / (2^3 3^2 5): the denominator
      // in lowest terms keeps what the numerator's 2s, 3s and 5s leave.
      const std::int64_t k = step->exponent + rate->exponent;
      // A negative k puts more 2s and 5s below the line. Increment 1 and rate 3.123 give k = -3,
      // so 6 twos and 4 fives; the digits 3123 cancel both 3s, leaving 2^6 x 5^4 = 40000 points.
      const std::int64_t twos = 3 - k, fives = 1 - k;  // of the denominator before reduction
      const auto cancel = [&](int prime, std::int64_t wanted) {
        if (wanted <= 0) return std::int64_t{0};
        const std::int64_t in_step = valuation(step->digits, prime, wanted);
        // The rate is only asked for the factors the increment's digits left uncancelled.
        return std::max<std::int64_t>(0, wanted - in_step - valuation(rate->digits, prime, wanted - in_step));
      };
      e.two = cancel(2, twos);
      e.three = cancel(3, 2);
      e.five = cancel(5, fives);
    }
    // A skipped arm still has all exponents 0, which makes its period 1 and leaves the maxima
    // below unchanged.
    const std::optional<std::uint64_t> points = value_of(e);
    found.arm_fits[arm] = points.has_value();
    found.arm_points[arm] = points.value_or(0);
    // The largest exponent of each prime gives the least common multiple: 720, 40000 and 12000
    // points combine to 2^6 x 3^2 x 5^4 = 360000.
    found.exponents.two = std::max(found.exponents.two, e.two);
    found.exponents.three = std::max(found.exponents.three, e.three);
    found.exponents.five = std::max(found.exponents.five, e.five);
  }
  const std::optional<std::uint64_t> points = value_of(found.exponents);
  found.fits = points.has_value();
  found.points = points.value_or(0);
  // Written only here, so a false return leaves the caller's period untouched.
  period = found;
  return true;
}

std::string period_text(const PeriodExponents& exponents) {
  std::string text;
  const std::pair<std::int64_t, const char*> factors[] = {
      {exponents.two, "2"}, {exponents.three, "3"}, {exponents.five, "5"}};
  for (const auto& [count, base] : factors) {
    if (count == 0) continue;
    if (!text.empty()) text += " x ";
    text += base;
    if (count > 1) text.append(1, '^').append(std::to_string(count));
  }
  if (text.empty()) text.assign(1, '1');
  const std::optional<std::uint64_t> value = value_of(exponents);
  // A product that already reads as its value is not repeated: 2^2 gives "4 = 2^2", but a single 5
  // gives just "5".
  if (value && text != std::to_string(*value)) return std::to_string(*value) + " = " + text;
  return text;
}

}  // namespace orbitweave
