// std::bit_cast where the standard library has it, the compiler's own
// built-in where it does not (emscripten's libc++).
//
//   const std::uint64_t bits = bit_cast<std::uint64_t>(1.0);   // 0x3ff0000000000000
#pragma once

#include <version>

#ifdef __cpp_lib_bit_cast
#include <bit>
#endif

namespace orbitweave {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
#ifdef __cpp_lib_bit_cast
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace orbitweave
