// The two ways to decimal digits and back give the same text and the same
// doubles, for a large table of doubles from every binade, subnormals, ties
// and the edges of the range; the web build has only the C library's way.
#include "services/number/decimal_conversion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace orbitweave {
namespace {

std::vector<double> table_of_doubles() {
  std::vector<double> values = {0x1p-1074, 0x1p-1022, DBL_MAX, 0.5, 1, 0.1, 1e23, 5e-324, 9007199254740993.0,
                                123456789012345678.0, 2.5, 0.125, 1e15, 999999999999999.5, 1e-5};
  std::mt19937_64 random(23);
  for (int i = 0; i < 400'000; ++i) {
    // Random bit patterns reach the whole range of exponents. The mask drops the sign, so the
    // table holds no negative numbers.
    std::uint64_t bits = random() & 0x7fffffffffffffff;
    if (i % 4 == 1) bits &= 0x000fffffffffffff;  // subnormal
    // Keeps the exponent and at most the top 12 of the 52 fraction bits.
    if (i % 4 == 2) bits &= 0xfff0000000000000 | (random() % 4096) << 40;  // short decimal-ish tails
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  // Short decimals, where a text lies on the tie of its two neighbours.
  for (int i = 1; i < 20'000; ++i) values.push_back(i * 0.05);
  return values;
}

std::string scientific(double value, int decimals, ConversionWay way) {
  // A sign, a digit, the point, 17 decimals and an exponent such as e-308 take 25 characters, so
  // 64 is ample.
  char text[64];
  return std::string(text, scientific_text(text, value, decimals, way));
}

TEST(DecimalConversion, BothWaysGiveTheSameDigits) {
  if (!charconv_for_doubles) GTEST_SKIP() << "this library has only the C library's way";
  for (const double value : table_of_doubles()) {
    // These ask for 18, 15 and 1 significant digits, as one digit stands before the point.
    for (const int decimals : {17, 14, 0}) {
      const std::string charconv = scientific(value, decimals, ConversionWay::charconv);
      ASSERT_EQ(charconv, scientific(value, decimals, ConversionWay::c_library)) << std::hexfloat << value;
    }
  }
}

// Where the two spellings tie in length, both ways must choose alike: 1200000 and 1.2e+06 are both
// seven characters. The added list also brings in negative values, which the table lacks.
TEST(DecimalConversion, BothWaysGiveTheSameShortestText) {
  if (!charconv_for_doubles) GTEST_SKIP() << "this library has only the C library's way";
  std::vector<double> values = table_of_doubles();
  // Where plain and exponent spellings are of equal length or nearly so.
  for (const double value : {1200000.0, 1e22, 1e23, 1e-5, 1.5e-4, 0.001, 123456789012.0, -0.0, -721.3, 5e-324,
                             1.7976931348623157e308, 3600.1, 1e16, 1.25e15}) {
    values.push_back(value);
  }
  for (const double value : values) {
    ASSERT_EQ(shortest_text(value, ConversionWay::charconv), shortest_text(value, ConversionWay::c_library))
        << std::hexfloat << value;
  }
}

TEST(DecimalConversion, BothWaysReadTheSameDoubles) {
  if (!charconv_for_doubles) GTEST_SKIP() << "this library has only the C library's way";
  // The long texts sit in pairs on either side of a rounding limit: 24703282292062327e-340 lies
  // just below half the smallest subnormal and 24703282292062328e-340 just above it. The other
  // pair straddles the midpoint above DBL_MAX in the same way.
  std::vector<std::string> texts = {"1e400", "1e-400", "24703282292062327e-340", "24703282292062328e-340",
                                    "17976931348623158e292", "17976931348623159e292", "0e5", "5e-324", "2e-324"};
  for (const double value : table_of_doubles()) texts.push_back(scientific(value, 17, ConversionWay::c_library));
  std::mt19937_64 random(29);
  for (int i = 0; i < 100'000; ++i) {
    // The cast comes before the subtraction, so that exponents from -350 to 349 come out signed;
    // they run past both ends of the range.
    texts.push_back(std::to_string(random() % 1'000'000'000'000'000'000) + "e" +
                    std::to_string(static_cast<int>(random() % 700) - 350));
  }
  for (const std::string& text : texts) {
    // A text out of range leaves its target as it was. Starting both at -1, which no text here
    // stands for, exposes a way that writes a value when the other does not.
    double by_charconv = -1, by_c_library = -1;
    const DecimalRange charconv_range = decimal_value(text, by_charconv, ConversionWay::charconv);
    const DecimalRange c_library_range = decimal_value(text, by_c_library, ConversionWay::c_library);
    ASSERT_EQ(charconv_range, c_library_range) << text;
    ASSERT_EQ(std::memcmp(&by_charconv, &by_c_library, sizeof(double)), 0) << text;
  }
}

TEST(DecimalConversion, TheDefaultWayRoundsCorrectly) {
  char text[64];
  EXPECT_EQ(std::string(text, scientific_text(text, 0.1, 17)), "1.00000000000000006e-01");
  EXPECT_EQ(std::string(text, scientific_text(text, 2.5, 0)), "2e+00");
  EXPECT_EQ(std::string(text, scientific_text(text, 0x1p-1074, 3)), "4.941e-324");
  double value = 0;
  EXPECT_EQ(decimal_value("15e-1", value), DecimalRange::in_range);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(decimal_value("1e999", value), DecimalRange::out_of_range);
  EXPECT_EQ(decimal_value("1e-999", value), DecimalRange::out_of_range);
  EXPECT_EQ(value, 1.5);
  // This is more than half the smallest subnormal, about 2.47e-324, so it rounds up to it and
  // counts as in range, unlike 1e-999.
  EXPECT_EQ(decimal_value("3e-324", value), DecimalRange::in_range);
  EXPECT_EQ(value, 0x1p-1074);
}

}  // namespace
}  // namespace orbitweave
