#include "services/number/decimal_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __cpp_lib_to_chars
#include <charconv>
#include <system_error>
#define ORBITWEAVE_CHARCONV_DOUBLES 1
#endif

namespace orbitweave {

char* scientific_text(char* text, double x, int decimals, ConversionWay way) {
#ifdef ORBITWEAVE_CHARCONV_DOUBLES
  if (way == ConversionWay::charconv) {
    return std::to_chars(text, text + decimals + 10, x, std::chars_format::scientific, decimals).ptr;
  }
#endif
  (void)way;
  // printf needs room for its terminating zero.
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*e", decimals, x);
  std::memcpy(text, buffer, static_cast<std::size_t>(length));
  return text + length;
}

namespace {

// The shortest significant digits (no trailing zeros) and the decimal
// exponent of the first one, that strtod reads back as x (finite, positive).
// Of each length the nearest spelling is tried first, then its neighbours:
// beside a power of two the interval that reads back is lopsided.
void shortest_digits(double x, std::string& digits, int& exponent) {
  char text[48];
  for (int decimals = 0;; ++decimals) {
    std::snprintf(text, sizeof text, "%.*e", decimals, x);
    const char* e = std::strchr(text, 'e');
    std::string nearest(text, static_cast<std::size_t>(e - text));
    nearest.erase(std::remove(nearest.begin(), nearest.end(), '.'), nearest.end());
    const int nearest_exponent = std::atoi(e + 1);
    const unsigned long long m = std::strtoull(nearest.c_str(), nullptr, 10);
    const auto reads_back = [x, decimals, nearest_exponent, &text](unsigned long long candidate) {
      std::snprintf(text, sizeof text, "%llue%d", candidate, nearest_exponent - decimals);
      return std::strtod(text, nullptr) == x;
    };
    unsigned long long found = 0;
    if (reads_back(m)) {
      found = m;
    } else if (decimals < 17) {
      const bool above = std::strtod(text, nullptr) < x;
      for (const unsigned long long candidate : {above ? m + 1 : m - 1, above ? m - 1 : m + 1}) {
        if (candidate > 0 && reads_back(candidate)) {
          found = candidate;
          break;
        }
      }
    }
    if (found == 0) continue;
    digits = std::to_string(found);
    // A carry (9.99 to 10.0) adds a digit in front.
    exponent = nearest_exponent + static_cast<int>(digits.size()) - (decimals + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return;
  }
}

}  // namespace

std::string shortest_text(double x, ConversionWay way) {
#ifdef ORBITWEAVE_CHARCONV_DOUBLES
  if (way == ConversionWay::charconv) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
  }
#endif
  (void)way;
  const std::string sign = std::signbit(x) ? "-" : "";
  if (x == 0) return sign + "0";
  std::string digits;
  int exponent = 0;
  shortest_digits(std::fabs(x), digits, exponent);
  const int count = static_cast<int>(digits.size());
  std::string plain = sign;
  if (exponent >= count - 1) {
    // A whole number is spelled with its exact digits, as to_chars does.
    char text[320];
    std::snprintf(text, sizeof text, "%.0f", std::fabs(x));
    plain += text;
  } else if (exponent >= 0) {
    plain.append(digits, 0, static_cast<std::size_t>(exponent) + 1).append(".").append(
        digits, static_cast<std::size_t>(exponent) + 1);
  } else {
    plain.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  }
  std::string scientific = sign;
  scientific.append(digits, 0, 1);
  if (count > 1) scientific.append(".").append(digits, 1);
  scientific += exponent < 0 ? "e-" : "e+";
  if (std::abs(exponent) < 10) scientific += '0';
  scientific += std::to_string(std::abs(exponent));
  return plain.size() <= scientific.size() ? plain : scientific;
}

DecimalRange decimal_value(std::string_view text, double& value, ConversionWay way) {
#ifdef ORBITWEAVE_CHARCONV_DOUBLES
  if (way == ConversionWay::charconv) {
    double read = 0;
    const auto conv = std::from_chars(text.data(), text.data() + text.size(), read);
    if (conv.ec == std::errc::result_out_of_range) return DecimalRange::out_of_range;
    value = read;
    return DecimalRange::in_range;
  }
#endif
  (void)way;
  // strtod says ERANGE also for a subnormal result, which from_chars gives
  // as it is; only infinity and zero (the text holds no zero digits only
  // when a caller says so) are out of range.
  const std::string terminated(text);
  errno = 0;
  const double read = std::strtod(terminated.c_str(), nullptr);
  if (errno == ERANGE && (std::isinf(read) || read == 0)) return DecimalRange::out_of_range;
  value = read;
  return DecimalRange::in_range;
}

}  // namespace orbitweave
