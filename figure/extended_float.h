// A binary floating-point number with the x87's extended format in integers:
// a 64-bit significand, the x87's exponent range, and every sum, difference
// and product rounded once to nearest, ties to even. It gives the figure the
// same bits as the x87 where long double is something else (WebAssembly's
// binary128 in software).
//
//   const ExtendedFloat a(0.1), b(3.0);
//   const double d = static_cast<double>(a * b + 1.0);   // rounded once more, as a store
//   ExtendedFloat c = -a - b;                            // negation is exact
//
// Infinities and NaN pass through as the x87 passes them (NaN's payload is
// not kept); gradual underflow is rounded once at its reduced precision.
#pragma once

#include <cstdint>

#include "figure/wide_multiply.h"
#include "base/bit_cast.h"

namespace orbitweave {

class ExtendedFloat {
 public:
  using u64 = std::uint64_t;

  constexpr ExtendedFloat() = default;  // +0
  explicit ExtendedFloat(double value) noexcept { *this = from_double(value); }
  explicit ExtendedFloat(std::int64_t value) noexcept {
    if (value == 0) return;
    negative_ = value < 0;
    const u64 magnitude = negative_ ? u64{0} - static_cast<u64>(value) : static_cast<u64>(value);
    const int lead = __builtin_clzll(magnitude);
    significand_ = magnitude << lead;
    exponent_ = -lead;
  }

  // negative ? -1 : 1 times significand 2^exponent; the significand's top bit
  // set (0 for zero), the value within the x87's normal range.
  static constexpr ExtendedFloat from_parts(bool negative, u64 significand, int exponent) {
    ExtendedFloat x;
    x.negative_ = negative;
    x.significand_ = significand;
    x.exponent_ = significand == 0 ? 0 : exponent;
    return x;
  }

  // Rounded once to the nearest double, ties to even, as a store from the
  // x87: beyond the double range to infinity, below it to a subnormal or 0.
  explicit operator double() const noexcept {
    if (kind_ != Kind::finite) return kind_ == Kind::infinite ? signed_infinity() : nan_double();
    if (significand_ == 0) return negative_ ? -0.0 : 0.0;
    const int lead_exponent = exponent_ + 63;
    u64 mantissa;
    u64 biased;
    if (lead_exponent >= -1022) {
      mantissa = significand_ >> 11;
      const u64 rest = significand_ & 0x7ff;
      if (rest > 0x400 || (rest == 0x400 && (mantissa & 1))) ++mantissa;
      biased = static_cast<u64>(lead_exponent + 1023);
      if (mantissa >> 53) {
        mantissa >>= 1;
        ++biased;
      }
      if (biased >= 0x7ff) return signed_infinity();
      mantissa = (mantissa & ((u64{1} << 52) - 1)) | (biased << 52);
    } else {
      // A subnormal keeps lead_exponent + 1075 bits; the carry of its
      // rounding may make it the smallest normal, which its bits then say.
      const int dropped = 64 - (lead_exponent + 1075);  // 12 or more
      if (dropped > 64) return negative_ ? -0.0 : 0.0;
      mantissa = dropped == 64 ? 0 : significand_ >> dropped;
      const u64 rest = dropped == 64 ? significand_ : significand_ & ((u64{1} << dropped) - 1);
      const u64 half = u64{1} << (dropped - 1);
      if (rest > half || (rest == half && (mantissa & 1))) ++mantissa;
    }
    return bit_cast<double>(mantissa | (static_cast<u64>(negative_) << 63));
  }

  ExtendedFloat operator-() const noexcept {
    ExtendedFloat x = *this;
    x.negative_ = !x.negative_;
    return x;
  }

  friend ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b) noexcept {
    const bool negative = a.negative_ != b.negative_;
    if ((static_cast<int>(a.kind_) | static_cast<int>(b.kind_)) != 0) return special_product(a, b);
    if (a.significand_ == 0 || b.significand_ == 0) return from_parts(negative, 0, 0);
    u64 low;
    u64 high = multiply_full(a.significand_, b.significand_, low);
    int exponent = a.exponent_ + b.exponent_;
    if (!(high >> 63)) {  // both in [2^63, 2^64): the product is in [2^126, 2^128)
      high = (high << 1) | (low >> 63);
      low <<= 1;
      --exponent;
    }
    return round_to_64(negative, high, low, exponent);
  }

  friend ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b) noexcept {
    if ((static_cast<int>(a.kind_) | static_cast<int>(b.kind_)) != 0) return special_sum(a, b);
    if (b.significand_ == 0) {
      if (a.significand_ == 0) return from_parts(a.negative_ && b.negative_, 0, 0);
      return a;
    }
    if (a.significand_ == 0) return b;
    const bool a_larger = a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
    const ExtendedFloat& big = a_larger ? a : b;
    const ExtendedFloat& small = a_larger ? b : a;
    // The larger one at bits 126..63 of 128, the smaller shifted right to
    // its place with everything shifted out kept as one sticky bit: 63
    // guard bits keep every sum exact enough to round once.
    const u64 big_high = big.significand_ >> 1, big_low = big.significand_ << 63;
    const int distance = big.exponent_ - small.exponent_;
    u64 small_high, small_low;
    shift_right_sticky(small.significand_ >> 1, small.significand_ << 63, distance, small_high, small_low);
    u64 high, low;
    if (big.negative_ == small.negative_) {
      low = big_low + small_low;
      high = big_high + small_high + (low < big_low);
    } else {
      low = big_low - small_low;
      high = big_high - small_high - (big_low < small_low);
      if ((high | low) == 0) return ExtendedFloat{};  // exact cancellation gives +0
    }
    // Normalise so that bit 127 is set; the value is (high, low) 2^(e - 63).
    int exponent = big.exponent_ - 63;
    const int lead = high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(low);
    if (lead >= 64) {
      high = low << (lead - 64);
      low = 0;
    } else if (lead > 0) {
      high = (high << lead) | (low >> (64 - lead));
      low <<= lead;
    }
    exponent -= lead;
    return round_to_64(big.negative_, high, low, exponent);
  }

  friend ExtendedFloat operator-(const ExtendedFloat& a, const ExtendedFloat& b) noexcept { return a + -b; }

  // A double operand is widened exactly first, as the x87 loads it.
  friend ExtendedFloat operator*(const ExtendedFloat& a, double b) noexcept { return a * ExtendedFloat(b); }
  friend ExtendedFloat operator+(const ExtendedFloat& a, double b) noexcept { return a + ExtendedFloat(b); }
  friend ExtendedFloat operator-(const ExtendedFloat& a, double b) noexcept { return a + ExtendedFloat(-b); }

  friend bool same_bits(const ExtendedFloat& a, const ExtendedFloat& b) noexcept {
    return a.kind_ == b.kind_ && a.negative_ == b.negative_ && a.significand_ == b.significand_ &&
           a.exponent_ == b.exponent_;
  }

  bool negative() const noexcept { return negative_; }
  u64 significand() const noexcept { return significand_; }
  int exponent() const noexcept { return exponent_; }

 private:
  enum class Kind : std::uint8_t { finite = 0, infinite = 1, nan = 2 };

  // The x87's exponents of the leading bit: normal from 2^-16382 to 2^16383.
  static constexpr int min_lead_exponent = -16382;
  static constexpr int max_lead_exponent = 16383;

  static ExtendedFloat special(Kind kind, bool negative) noexcept {
    ExtendedFloat x;
    x.kind_ = kind;
    x.negative_ = negative;
    return x;
  }

  double signed_infinity() const noexcept { return bit_cast<double>((u64{0x7ff} << 52) | (u64{negative_} << 63)); }
  static double nan_double() noexcept { return bit_cast<double>(u64{0x7ff8} << 48); }

  static ExtendedFloat from_double(double value) noexcept {
    const u64 bits = bit_cast<u64>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const u64 mantissa = bits & ((u64{1} << 52) - 1);
    if (biased == 0x7ff) return special(mantissa == 0 ? Kind::infinite : Kind::nan, negative);
    if (biased == 0) {
      if (mantissa == 0) return from_parts(negative, 0, 0);
      const int lead = __builtin_clzll(mantissa);
      return from_parts(negative, mantissa << lead, -1074 - lead);
    }
    return from_parts(negative, (mantissa | (u64{1} << 52)) << 11, biased - 1075 - 11);
  }

  // (high, low) >> distance, with every bit shifted out ORed into bit 0.
  static void shift_right_sticky(u64 high, u64 low, int distance, u64& out_high, u64& out_low) noexcept {
    if (distance == 0) {
      out_high = high;
      out_low = low;
    } else if (distance < 64) {
      const u64 lost = low << (64 - distance);
      out_low = (low >> distance) | (high << (64 - distance)) | (lost != 0);
      out_high = high >> distance;
    } else if (distance < 128) {
      const u64 lost = (distance == 64 ? 0 : high << (128 - distance)) | low;
      out_low = (distance == 64 ? high : high >> (distance - 64)) | (lost != 0);
      out_high = 0;
    } else {
      out_low = (high | low) != 0;
      out_high = 0;
    }
  }

  // (high, low) 2^exponent with bit 127 set, rounded once to 64 bits.
  static ExtendedFloat round_to_64(bool negative, u64 high, u64 low, int exponent) noexcept {
    const int lead_exponent = exponent + 127;
    if (lead_exponent < min_lead_exponent || lead_exponent > max_lead_exponent) {
      return round_out_of_range(negative, high, low, exponent);
    }
    constexpr u64 half = u64{1} << 63;
    if (low > half || (low == half && (high & 1))) {
      if (++high == 0) {
        high = half;
        ++exponent;
        if (lead_exponent + 1 > max_lead_exponent) return special(Kind::infinite, negative);
      }
    }
    return from_parts(negative, high, exponent + 64);
  }

  // Overflow gives infinity; below the normal range the significand keeps
  // fewer bits, rounded once from the exact value (the x87's denormals).
  static ExtendedFloat round_out_of_range(bool negative, u64 high, u64 low, int exponent) noexcept {
    const int lead_exponent = exponent + 127;
    if (lead_exponent > max_lead_exponent) return special(Kind::infinite, negative);
    // Keep the bits from 2^(min_lead_exponent - 63) up: shift right so that
    // this unit becomes bit 64.
    const int distance = (min_lead_exponent - 63) - (exponent + 64);  // >= 1
    u64 kept, rest;  // the whole units, and the fraction below them
    shift_right_sticky(high, low, distance, kept, rest);
    constexpr u64 half = u64{1} << 63;
    if (rest > half || (rest == half && (kept & 1))) ++kept;
    if (kept == 0) return from_parts(negative, 0, 0);
    const int lead = __builtin_clzll(kept);
    return from_parts(negative, kept << lead, min_lead_exponent - 63 - lead);
  }

  static ExtendedFloat special_product(const ExtendedFloat& a, const ExtendedFloat& b) noexcept {
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) return special(Kind::nan, true);
    const ExtendedFloat& other = a.kind_ == Kind::infinite ? b : a;
    if (other.kind_ == Kind::finite && other.significand_ == 0) return special(Kind::nan, true);
    return special(Kind::infinite, negative);
  }

  static ExtendedFloat special_sum(const ExtendedFloat& a, const ExtendedFloat& b) noexcept {
    if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) return special(Kind::nan, true);
    if (a.kind_ == Kind::infinite && b.kind_ == Kind::infinite && a.negative_ != b.negative_) {
      return special(Kind::nan, true);
    }
    return a.kind_ == Kind::infinite ? a : b;
  }

  u64 significand_ = 0;
  int exponent_ = 0;
  Kind kind_ = Kind::finite;
  bool negative_ = false;
};

}  // namespace orbitweave
