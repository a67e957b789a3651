// The full 128-bit product of two 64-bit integers, as two halves.
//
//   std::uint64_t low;
//   const std::uint64_t high = multiply_full(a, b, low);   // a * b = high * 2^64 + low
#pragma once

#include <cstdint>

namespace orbitweave {

inline std::uint64_t multiply_full(std::uint64_t a, std::uint64_t b, std::uint64_t& low) noexcept {
#if defined(__SIZEOF_INT128__) && defined(__x86_64__)
  __extension__ typedef unsigned __int128 u128;
  const u128 product = static_cast<u128>(a) * b;
  low = static_cast<std::uint64_t>(product);
  return static_cast<std::uint64_t>(product >> 64);
#else
  // Four 32-bit products: elsewhere a 128-bit multiply may be a library call.
  using u64 = std::uint64_t;
  const u64 a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u64 middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  low = (middle << 32) | (p00 & 0xffffffffu);
  return p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

}  // namespace orbitweave
