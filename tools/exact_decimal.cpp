/*
 * Does decimal arithmetic on strings of digits with a power of ten, so that no value is rounded to
 * binary. Reading and adding both end in normalise, which gives equal values equal digits and
 * exponents. Adding and comparing pad two numbers to a common exponent and width with align, after
 * which they can be handled column by column or compared as plain text.
 */
#include "tools/exact_decimal.h"

#include <algorithm>
#include <cctype>

namespace orbitweave {
namespace {

// Beyond this the number has long left the double range; the caller's own
// reading refuses it anyway, so the exponent only needs to stay finite.
constexpr std::int64_t exponent_bound = 1'000'000'000;

// The cast matters: isdigit is undefined for a negative char other than EOF.
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Leading zeros and trailing zeros (into the exponent) go, so that equal
// values have equal forms.
void normalise(ExactDecimal& value) {
  // "0071900" with exponent 0 loses its leading zeros, then its last two, and becomes "719" with
  // exponent 2. If no other digit than 0 is found, the value takes the form of zero, without
  // digits.
  const std::size_t first = value.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    value = {};
    return;
  }
  value.digits.erase(0, first);
  const std::size_t last = value.digits.find_last_not_of('0');
  value.exponent += static_cast<std::int64_t>(value.digits.size() - 1 - last);
  value.digits.erase(last + 1);
}

// The digits of a and b over their common (smaller) exponent, equally long.
void align(const ExactDecimal& a, const ExactDecimal& b, std::string& da, std::string& db, std::int64_t& exponent) {
  // 719 and 25e-2 meet at exponent -2 as "71900" and "00025". The padding grows with the distance
  // between the exponents.
  exponent = std::min(a.exponent, b.exponent);
  da = a.digits + std::string(static_cast<std::size_t>(a.exponent - exponent), '0');
  db = b.digits + std::string(static_cast<std::size_t>(b.exponent - exponent), '0');
  const std::size_t width = std::max(da.size(), db.size());
  da.insert(0, width - da.size(), '0');
  db.insert(0, width - db.size(), '0');
}

int compare_magnitudes(const ExactDecimal& a, const ExactDecimal& b) {
  if (a.digits.empty() || b.digits.empty()) return a.digits.empty() ? (b.digits.empty() ? 0 : -1) : 1;
  // Normalised: the magnitude's order is that of its leading digit's power.
  const std::int64_t top_a = a.exponent + static_cast<std::int64_t>(a.digits.size());
  // 719 has its top at 3 and 25e-2 at 0, which settles the order without padding. This relies on
  // there being no leading zeros.
  const std::int64_t top_b = b.exponent + static_cast<std::int64_t>(b.digits.size());
  if (top_a != top_b) return top_a < top_b ? -1 : 1;
  std::string da, db;
  std::int64_t exponent = 0;
  align(a, b, da, db, exponent);
  // Text order is numeric order here because both strings have the same length.
  return da.compare(db) < 0 ? -1 : (da == db ? 0 : 1);
}

}  // namespace

// The value is assigned only on success, so a refused text leaves the caller's number as it was.
bool read_exact_decimal(std::string_view text, ExactDecimal& value) {
  ExactDecimal read;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) read.negative = text[at++] == '-';
  bool any_digit = false, point = false;
  std::int64_t fraction_digits = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (is_digit(c)) {
      read.digits += c;
      any_digit = true;
      if (point) ++fraction_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return false;
  std::int64_t exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negative_exponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative_exponent = text[at++] == '-';
    if (at == text.size()) return false;
    for (; at < text.size() && is_digit(text[at]); ++at) {
      // Capping at every digit keeps the product far inside 64 bits, however long the exponent is.
      exponent = std::min(exponent * 10 + (text[at] - '0'), exponent_bound);
    }
    if (negative_exponent) exponent = -exponent;
  }
  // Whatever the steps above did not consume makes the text invalid, such as a second point or
  // "1ex".
  if (at != text.size()) return false;
  // "71.25e1" has the digits 7125 and two of them after the point, so its exponent is 1 - 2 = -1.
  read.exponent = exponent - fraction_digits;
  normalise(read);
  value = read;
  return true;
}

bool is_zero(const ExactDecimal& value) { return value.digits.empty(); }

ExactDecimal add(const ExactDecimal& a, const ExactDecimal& b) {
  if (is_zero(a)) return b;
  if (is_zero(b)) return a;
  std::string da, db;
  ExactDecimal sum;
  align(a, b, da, db, sum.exponent);
  if (a.negative == b.negative) {
    sum.negative = a.negative;
    // One column more than the operands, for the last carry: 95 + 07 gives 102.
    sum.digits.assign(da.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = da.size(); i-- > 0;) {
      const int d = (da[i] - '0') + (db[i] - '0') + carry;
      sum.digits[i + 1] = static_cast<char>('0' + d % 10);
      carry = d / 10;
    }
    sum.digits[0] = static_cast<char>('0' + carry);
  } else {
    // The larger magnitude less the smaller, with the larger one's sign.
    const bool a_larger = da.compare(db) >= 0;
    const std::string& big = a_larger ? da : db;
    const std::string& small = a_larger ? db : da;
    sum.negative = a_larger ? a.negative : b.negative;
    sum.digits.assign(big.size(), '0');
    int borrow = 0;
    for (std::size_t i = big.size(); i-- > 0;) {
      // 1 - 0.25 runs as "100" less "025": the columns give 5, 7 and 0 from the right, so "075" at
      // exponent -2. Taking the smaller from the larger means that no borrow is left at the end.
      int d = (big[i] - '0') - (small[i] - '0') - borrow;
      borrow = d < 0;
      if (d < 0) d += 10;
      sum.digits[i] = static_cast<char>('0' + d);
    }
  }
  // Removes an unused carry column and the zeros of a cancellation; 1 + -1 ends without digits.
  normalise(sum);
  return sum;
}

int compare(const ExactDecimal& a, const ExactDecimal& b) {
  const bool a_below_zero = a.negative && !is_zero(a);
  const bool b_below_zero = b.negative && !is_zero(b);
  if (a_below_zero != b_below_zero) return a_below_zero ? -1 : 1;
  const int magnitudes = compare_magnitudes(a, b);
  // For two negative numbers the larger magnitude is the lower value: -3 against -2 gives -1.
  return a_below_zero ? -magnitudes : magnitudes;
}

std::string decimal_text(const ExactDecimal& value) {
  if (is_zero(value)) return value.negative ? "-0" : "0";
  return (value.negative ? "-" : "") + value.digits + "e" + std::to_string(value.exponent);
}

}  // namespace orbitweave
