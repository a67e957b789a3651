#include "services/number/decimal_conversion.h"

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
