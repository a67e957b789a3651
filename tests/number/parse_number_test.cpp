#include "services/number/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace orbitweave {
namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

std::string describe(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g (0x%016llx)", x, static_cast<unsigned long long>(bits(x)));
  return buf;
}

const double inf = std::numeric_limits<double>::infinity();
const double two_127 = 1.7014118346046923e+38;

struct ParseCase {
  std::string text;
  double value;
  bool valid;
  std::size_t length;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

void expect_parse(const ParseCase& c, std::size_t start = 0) {
  const ParsedNumber p = parse_number(c.text, start);
  EXPECT_EQ(bits(p.value), bits(c.value))
      << "text \"" << c.text << "\": value " << describe(p.value) << ", expected " << describe(c.value);
  EXPECT_EQ(p.valid, c.valid) << "text \"" << c.text << "\"";
  EXPECT_EQ(p.length, c.length) << "text \"" << c.text << "\"";
}

class ParseNumberTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTable, ReadsValueValidityAndLength) { expect_parse(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseNumberTable,
    ::testing::Values(
        ParseCase{"721", 721, true, 3}, ParseCase{" 3.123", 3.123, true, 6},
        ParseCase{"45.5 ", 45.5, true, 4}, ParseCase{".5", 0.5, true, 2},
        ParseCase{"0.", 0, true, 2}, ParseCase{"00.000", 0, true, 6},
        ParseCase{"3600.1", 3600.1, true, 6}, ParseCase{"-0.50", -0.5, true, 5},
        ParseCase{"007.250", 7.25, true, 7}, ParseCase{".005", 0.005, true, 4},
        // Blanks are space, tab and line feed; a carriage return is not one.
        ParseCase{" \t\n12", 12, true, 5}, ParseCase{"\r12", 0, false, 0},
        ParseCase{"", 0, false, 0}, ParseCase{"   ", 0, false, 3},
        // Nothing after the number is taken.
        ParseCase{"12abc", 12, true, 2}, ParseCase{"1,5", 1, true, 1},
        ParseCase{"1 000", 1, true, 1}, ParseCase{"1.2.3", 1.2, true, 3},
        // No digits: what was read of sign and point is still taken.
        ParseCase{".", 0, false, 1}, ParseCase{"abc", 0, false, 0}, ParseCase{"E5", 0, false, 0},
        ParseCase{".E5", 0, false, 1}, ParseCase{"-", -0.0, false, 1},
        ParseCase{"-.", -0.0, false, 2}, ParseCase{"+-5", 0, false, 1},
        ParseCase{"- 5", -0.0, false, 1}, ParseCase{"-&H10", -0.0, false, 1},
        // Signs and signed zero.
        ParseCase{"+5", 5, true, 2}, ParseCase{"-.5", -0.5, true, 3},
        ParseCase{"-0", -0.0, true, 2}, ParseCase{"-0.0E5", -0.0, true, 6},
        ParseCase{"0E99999", 0, true, 7},
        // Exponent letters, signs, and a letter without digits.
        ParseCase{"1e-5", 1e-5, true, 4}, ParseCase{"1E-5", 1e-5, true, 4},
        ParseCase{"1d-5", 1e-5, true, 4}, ParseCase{"1D-5", 1e-5, true, 4},
        ParseCase{"1.5D3", 1500, true, 5}, ParseCase{"2e+3", 2000, true, 4},
        ParseCase{"5E", 5, true, 2}, ParseCase{"1E+x", 1, true, 3}, ParseCase{"1E-", 1, true, 3},
        ParseCase{"1EE5", 1, true, 2}, ParseCase{"1.5 E3", 1.5, true, 3},
        ParseCase{".5e1", 5, true, 4}));

INSTANTIATE_TEST_SUITE_P(
    Digits, ParseNumberTable,
    ::testing::Values(
        // Past 18 significant digits the rest only moves the point.
        ParseCase{"12345678901234567890", 12345678901234567800.0, true, 20},
        ParseCase{"9999999999999999999999", 9999999999999999990000.0, true, 22},
        // 1 + 2^-53 is 1.00000000000000011102...: the kept digits lie below
        // that midpoint although the whole text lies above it.
        ParseCase{"1.000000000000000112", 1.0, true, 20},
        ParseCase{"1.00000000000000011103", 1.0, true, 22},
        ParseCase{"1.0000000000000001111", 1.0, true, 21},
        ParseCase{"0.00000000001000000000000000112E11", 1.0, true, 34}));

INSTANTIATE_TEST_SUITE_P(
    Range, ParseNumberTable,
    ::testing::Values(
        // Inside the decimal range but beyond a double: an infinity, valid.
        ParseCase{"1E4931", inf, true, 6}, ParseCase{"-1E4931", -inf, true, 7},
        ParseCase{"1E309", inf, true, 5},
        // Beyond the decimal range.
        ParseCase{"1E4932", two_127, false, 6}, ParseCase{"-1E4932", -two_127, false, 7},
        ParseCase{"10E4931", two_127, false, 7}, ParseCase{".1E4933", two_127, false, 7},
        ParseCase{"1E99999", two_127, false, 7},
        ParseCase{"1E-4934", 0, false, 7}, ParseCase{"-1E-4934", -0.0, false, 8},
        ParseCase{"1E-99999", 0, false, 8}, ParseCase{".01E-4931", 0, true, 9},
        // Below the smallest subnormal: zero with the sign, valid.
        ParseCase{"1E-400", 0, true, 6}, ParseCase{"-1E-400", -0.0, true, 7},
        ParseCase{"1E-4933", 0, true, 7},
        // The largest double and the midpoint above it.
        ParseCase{"1.7976931348623157E308", std::numeric_limits<double>::max(), true, 22},
        ParseCase{"1.79769313486231580E308", std::numeric_limits<double>::max(), true, 23},
        ParseCase{"1.79769313486231581E308", inf, true, 23},
        // The smallest subnormal, and half of it (2.4703282292062327208...E-324).
        ParseCase{"4.94065645841247E-324", std::numeric_limits<double>::denorm_min(), true, 21},
        ParseCase{"2.47032822920623273E-324", std::numeric_limits<double>::denorm_min(), true, 24},
        ParseCase{"2.47032822920623272E-324", 0, true, 24},
        ParseCase{"-2.47032822920623272E-324", -0.0, true, 25},
        ParseCase{"2.2250738585072014E-308", std::numeric_limits<double>::min(), true, 23}));

INSTANTIATE_TEST_SUITE_P(
    Radix, ParseNumberTable,
    ::testing::Values(
        // Bases and digits.
        ParseCase{"&777", 511, true, 4}, ParseCase{"&18", 1, true, 2},
        ParseCase{"&H1F", 31, true, 4}, ParseCase{"&h1f", 31, true, 4},
        ParseCase{"&B101", 5, true, 5}, ParseCase{"&b2", 0, false, 2},
        ParseCase{"&O17", 15, true, 4}, ParseCase{"&Q17", 15, true, 4}, ParseCase{"&q17", 15, true, 4},
        ParseCase{"&HFx", 15, true, 3}, ParseCase{"  &H10", 16, true, 6},
        ParseCase{"&", 0, false, 1}, ParseCase{"&H", 0, false, 2}, ParseCase{"&HG", 0, false, 2},
        ParseCase{"&B2", 0, false, 2}, ParseCase{"&Z", 0, false, 1}, ParseCase{"&H%", 0, false, 2},
        // Up to 16 significant bits: bit 15 extends unless "&" or a leading 0.
        ParseCase{"&HFFFF", -1, true, 6}, ParseCase{"&HFFFF%", -1, true, 7},
        ParseCase{"&H8000", -32768, true, 6}, ParseCase{"&H7FFF", 32767, true, 6},
        ParseCase{"&HFFFF&", 65535, true, 7}, ParseCase{"&H0FFFF", 65535, true, 7},
        ParseCase{"&HFFFF&&", 65535, true, 8}, ParseCase{"&HFFFF&&&", 65535, true, 8},
        ParseCase{"&b1111111111111111", -1, true, 18}, ParseCase{"&177777", -1, true, 7},
        // 17 to 32 significant bits: bit 31 extends unless "&&" or a leading 0.
        ParseCase{"&H10000", 65536, true, 7}, ParseCase{"&HFFFFFFFF", -1, true, 10},
        ParseCase{"&HFFFFFFFF&", -1, true, 11}, ParseCase{"&HFFFFFFFF%", -1, true, 11},
        ParseCase{"&H80000000", -2147483648.0, true, 10},
        ParseCase{"&HFFFFFFFF&&", 4294967295.0, true, 12},
        ParseCase{"&H0FFFFFFFF", 4294967295.0, true, 11},
        ParseCase{"&37777777777", -1, true, 12}, ParseCase{"&1777777", 524287, true, 8},
        // More than 32 bits: the 64-bit pattern as is.
        ParseCase{"&H1FFFFFFFF", 8589934591.0, true, 11},
        ParseCase{"&HFFFFFFFFFFFFFFFF", -1, true, 18},
        ParseCase{"&H8000000000000000", -9223372036854775808.0, true, 18},
        ParseCase{"&1777777777777777777777", -1, true, 23},
        ParseCase{"&H00000000000000001", 1, true, 19},
        // More than 64 bits.
        ParseCase{"&H10000000000000000", 0, false, 19},
        ParseCase{"&2000000000000000000000", 0, false, 23},
        // "?": the pattern as is, but never with bit 63 set.
        ParseCase{"&HFFFF?", 65535, true, 7}, ParseCase{"&HFFFF??", 65535, true, 8},
        ParseCase{"&H8000???", 32768, true, 9}, ParseCase{"&H8000????", 32768, true, 9},
        ParseCase{"&HFFFFFFFF?", 4294967295.0, true, 11},
        ParseCase{"&H7FFFFFFFFFFFFFFF?", 9223372036854775807.0, true, 19},
        ParseCase{"&HFFFFFFFFFFFFFFFF?", 0, false, 19}));

TEST(ParseNumber, RadixNumberOfMoreThan64BitsIsNotValid) {
  const std::string ones = "&B" + std::string(65, '1');
  expect_parse({ones, 0, false, ones.size()});
  expect_parse({ones.substr(0, 66), -1, true, 66});
}

TEST(ParseNumber, StartsAtTheGivenPosition) {
  expect_parse({"ab 12x", 12, true, 3}, 2);
  expect_parse({"1,-2.5", -2.5, true, 4}, 2);
  expect_parse({"12", 0, false, 0}, 2);
  expect_parse({"12", 0, false, 0}, 7);
}

// A very negative point position shows whether the exponent saturated
// before it was added: 5067 zeros after the point put P at -5067.
TEST(ParseNumber, ExponentSaturatesBeforeThePointIsApplied) {
  const std::string zeros(5067, '0');
  const std::string tiny = "." + zeros + "1";
  expect_parse({tiny + "E10000", inf, true, tiny.size() + 6});
  expect_parse({tiny + "E123456789", inf, true, tiny.size() + 10});
  expect_parse({tiny + "E5000", 1e-68, true, tiny.size() + 5});

  std::string huge(5067, '0');  // P is 5067
  huge[0] = '1';
  expect_parse({huge + "E-10000", 0, true, huge.size() + 7});
  expect_parse({huge + "E-10001", 0, true, huge.size() + 7});
  expect_parse({huge + "E-10", two_127, false, huge.size() + 4});
}

TEST(ParseNumber, DigitsPastTheEighteenthStillMoveThePoint) {
  const std::string many = "1" + std::string(400, '7');
  expect_parse({many, inf, true, many.size()});
  expect_parse({many + "E-100", std::strtod("177777777777777777e283", nullptr), true, many.size() + 5});
  expect_parse({".000" + many + "E-90", std::strtod("177777777777777777e-111", nullptr), true,
                many.size() + 8});
}

// Display text read back gives the double nearest to what is shown, and
// showing that double again gives the same text.
TEST(ParseNumber, ReadsBackDisplayText) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) {
    double x = std::bit_cast<double>(rng());
    if (i % 2 == 0) x = ordinary(rng);
    if (!std::isfinite(x)) continue;

    const std::string text = format_number(x);
    const ParsedNumber p = parse_number(text);
    ASSERT_TRUE(p.valid) << text;
    ASSERT_EQ(p.length, text.size() - 1) << text;
    const double nearest = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(bits(p.value), bits(nearest)) << text << " read as " << describe(p.value);
    if (std::fabs(x) >= std::numeric_limits<double>::min()) {
      // Half a unit of the 15th digit, plus what the 18-digit step can add.
      ASSERT_LE(std::fabs(p.value - x), 5.1e-15 * std::fabs(x)) << text;
      ASSERT_EQ(format_number(p.value), text) << "from " << describe(x);
    }
  }
}

}  // namespace
}  // namespace orbitweave
